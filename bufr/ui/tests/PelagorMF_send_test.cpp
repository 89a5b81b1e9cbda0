// Sending the parts of a release that the telegram generator wrote from a synthetic flight,
// through each channel of ZOLK.CNF [SPOOLING]: the text file beside the release, the clipboard,
// an FTP server and an SMTP server on 127.0.0.1, system mail through a command, the BUFR spool
// folder; what is marked sent in the window and the release journal, and the sequence numbers
// in the state file right after each send.

#include "MiscLib.h"
#include "StationError.h"
#include "fViewCheckData.h"
#include "readers/ReleaseReaders.h"
#include "send/TextBulletins.h"
#include "settings/ReleaseState.h"
#include "settings/StateFileLock.h"
#include "settings/uMyIni.h"
#include "support/pelagor_test_support.h"
#include "support/python_server.h"
#include "support/qevra_chain.h"
#include "support/send_dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pelagor_test;

namespace {

QByteArray readFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A release of station 27612 (system 5) with the shipped settings, no dialog before a send,
// and the channels and task sections that a test gives.
class SendFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        flightgen::FlightOptions o;
        o.hour = 5;
        o.minute = 40;
        o.sonde_type = 90;
        o.burst_height = 16000;
        release = MakeQevraChainRelease(dir.path(), flightgen::FlightProfile::standard(), o, 5);
        ASSERT_TRUE(release.ok) << release.error.toStdString();
        const QString examples = qEnvironmentVariable("STATION_SOURCE_DIR") + "/examples/pelagor/";
        QString settings = QString::fromLatin1(readFile(examples + "Pelagor.CNF"));
        settings.replace("ViewDATA=1", "ViewDATA=0").replace("DisplayTLG=1", "DisplayTLG=0");
        SaveFileAtomic(dir.filePath("Pelagor.CNF"), settings.toLatin1());
        zolk = FromCp1251(readFile(examples + "ZOLK.CNF"));
        zolk.truncate(zolk.indexOf("[SPOOLING]"));
    }

    // ZOLK.CNF with Spooling ([SPOOLING] lines) and further sections; then the window on the
    // release, started with Switches after "/I <release>".
    std::unique_ptr<TmfPelagor> window(const QString& Spooling, const QString& Sections = {},
                                       const QStringList& Switches = {})
    {
        SaveFileAtomic(dir.filePath("ZOLK.CNF"),
                       ToCp1251(zolk + "[SPOOLING]\r\n" + Spooling + "\r\n" + Sections));
        auto w = MakeWindow(dir.path(), recorder, CreateReleaseReader,
                            QStringList{"/I", release.info, "/T", "1"} + Switches);
        w->Initialise();
        if (w->FormReady()) {
            // The metadata that "BUFR I" needs.
            w->cmbObserver->setEditText(QString::fromUtf8("ИВА"));
            w->CheckField(3);
            w->edtSondeId->setText("123456");
            w->CheckField(5);
        }
        return w;
    }

    // What the builder makes of the release's TEMP file with the window's ZOLK.CNF.
    QString tempBulletin(int Part, int SondeTypeCode = 88)
    {
        TFM35Layout f;
        ReadFM35(TMyIniFile(dir.filePath("ZOLK.CNF")), f);
        QString kn04;
        for (const QString& n : QDir(dir.path()).entryList({"*.KN04*"}))
            kn04 = FromCp1251(readFile(dir.filePath(n)));
        TTTBBEdits e;
        e.FixRaRa = true;
        e.SondeTypeCode = SondeTypeCode;
        return BuildTempBulletin(kn04, Part, f, QDateTime(QDate(2026, 11, 23), QTime(6, 0)), "", e)
            .Text;
    }

    QString journalValue(const QString& Section, const QString& Key)
    {
        return TMyIniFile(ReleaseJournalPath(release.info)).ReadString(Section, Key, "");
    }
    int stateValue(const QString& Section, const QString& Key)
    {
        return TMyIniFile(dir.filePath("ASCVAR.CNF")).ReadInteger(Section, Key, -1);
    }

    std::unique_ptr<PythonServer> ftpServer(const QString& Root, const QString& Perm = "elradfmw")
    {
        auto s = std::make_unique<PythonServer>();
        QString error;
        EXPECT_TRUE(s->start(
            "ftp_server.py",
            {"--root", Root, "--user", "station", "--password", "secret", "--perm", Perm}, &error))
            << error.toStdString();
        return s;
    }
    static QString ftpTask(const QString& Section, int Port)
    {
        return "[" + Section + "]\r\nURL=127.0.0.1\r\nPort=" + QString::number(Port) +
               "\r\nUSER=station\r\nPWD=secret\r\nCCCC0=RUMS\r\nPASV=1\r\n";
    }

    QTemporaryDir dir;
    QevraChainRelease release;
    QString zolk;
    TRecorder recorder;
};

// Acts on the check view once it runs modally.
void OnCheckView(const std::function<void(TfrmViewCheckData*)>& Act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Act] {
        if (auto* v = qobject_cast<TfrmViewCheckData*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Act(v);
        }
    });
    timer->start(10);
}

const QString kTextName = "A_TTAARUMS230600_C_RUMS_202611230540_27612.txt";

} // namespace

TEST_F(SendFixture, TextSavedBesideTheReleaseThenTakenAgain)
{
    auto w = window("TLG=1\r\nBUFR=1\r\n");
    ASSERT_TRUE(w->FormReady());
    ASSERT_TRUE(w->SendPart(1));
    const QString path = dir.filePath(kTextName);
    const QString expected = tempBulletin(0);
    ASSERT_TRUE(expected.startsWith("USRS01 RUMS 230600\r\r\nTTAA ")) << expected.toStdString();
    EXPECT_EQ(FromCp1251(readFile(path)), expected);
    EXPECT_EQ(recorder.Messages.last(),
              QString::fromUtf8("Файл ") + kTextName + QString::fromUtf8(" сохранен в папку\r"));
    EXPECT_TRUE(w->btnTTAA->font().strikeOut());
    EXPECT_EQ(w->btnTTAA->text(), "TTAA");
    EXPECT_FALSE(journalValue("GTS", "AA").isEmpty());
    EXPECT_EQ(journalValue("BUFR", "Pelagorv"), "v3.0.0 build 8");

    // Again: the file exists. Cancel sends nothing; "Использовать существующий" sends the file
    // as it is, also after an edit by hand.
    SaveFileAtomic(path, "edited");
    recorder.Answers = {3, 2};
    EXPECT_FALSE(w->SendPart(1));
    EXPECT_TRUE(w->SendPart(1));
    EXPECT_EQ(recorder.Questions.value(0), kTextName);
    EXPECT_EQ(readFile(path), "edited");
}

TEST_F(SendFixture, TextToTheClipboardAndFormatErrors)
{
    // The TEMP file names the flight's sonde (type 90) in its 31313 group; the chosen one is
    // of type 88.
    const QStringList files = QDir(dir.path()).entryList({"*.KN04*"});
    ASSERT_EQ(files.size(), 1);
    ASSERT_TRUE(readFile(dir.filePath(files[0])).contains("31313 59003"));
    auto w = window("TLG=0\r\nBUFR=1\r\n");
    ASSERT_TRUE(w->FormReady());
    ASSERT_EQ(w->Message()->GetSondeTypeCode(w->cmbRaRa->currentIndex()), 88);
    ASSERT_TRUE(w->SendPart(2));
    EXPECT_EQ(QApplication::clipboard()->text(), tempBulletin(1));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("31313 58803"));
    EXPECT_EQ(recorder.Messages.last(),
              QString::fromUtf8("Сообщение TTBB скопировано в буфер обмена"));

    // The layer and ground-layer bulletins from the generator's files.
    ASSERT_TRUE(w->SendPart(5)) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith("UPRS01 RUMS 230600\r\r\n27612 23060 "))
        << QApplication::clipboard()->text().toStdString();
    ASSERT_TRUE(w->SendPart(6)) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("UXRS01 RUMS 230600\r\n"))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(w->btnPriz->text(), QString::fromUtf8("ПРИЗ"));
    EXPECT_FALSE(journalValue("GTS", "PZ").isEmpty());

    // A TEMP file cut before the end of TTBB: nothing is sent, nothing marked.
    for (const QString& n : QDir(dir.path()).entryList({"*.KN04*"})) {
        const QByteArray kn04 = readFile(dir.filePath(n));
        SaveFileAtomic(dir.filePath(n), kn04.left(kn04.indexOf("TTBB") + 40));
    }
    QFile::remove(dir.filePath(kTextName));
    EXPECT_FALSE(w->SendPart(2));
    EXPECT_EQ(recorder.Messages.last(), QString::fromUtf8("Ошибка формата"));
    EXPECT_FALSE(w->SendPart(3));
    EXPECT_EQ(recorder.Messages.last(), QString::fromUtf8("Часть не найдена"));
    EXPECT_TRUE(journalValue("GTS", "CC").isEmpty());
}

TEST_F(SendFixture, TextByFtpAdvancesAndSavesItsNumbersAtOnce)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    QTemporaryDir root;
    auto server = ftpServer(root.path());
    auto w = window("TLG=2\r\nBUFR=1\r\n", ftpTask("FTPTXT", server->port()));
    ASSERT_TRUE(w->FormReady());
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (!d->okButton()->isEnabled())
            return false;
        d->okButton()->click();
        return true;
    });
    ASSERT_TRUE(w->SendPart(1)) << recorder.Messages.join('|').toStdString();
    const QByteArray text = ToCp1251(tempBulletin(0));
    const QByteArray received = readFile(root.filePath("RUMS00000000.a"));
    EXPECT_EQ(received, IntToFixedWidth(text.size() + 14, 8).toLatin1() + "00\x01\r\r\n000\r\r\n" +
                            text + "\r\r\n\x03");
    // Saved at once, not only when the window closes.
    EXPECT_EQ(stateValue("TLG", "tNNN"), 1);
    EXPECT_EQ(stateValue("TLG", "tNNNNNNNN"), 1);
    EXPECT_FALSE(journalValue("GTS", "AA").isEmpty());

    // A refused upload: the part is not marked, the numbers it used are not used again.
    server.reset();
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (d->running() || d->cancelButton()->text() != QString::fromUtf8("Отмена"))
            return false;
        d->cancelButton()->click();
        return true;
    });
    EXPECT_FALSE(w->SendPart(3));
    EXPECT_EQ(recorder.Messages.last(), QString::fromUtf8("Ошибка отправки.."));
    EXPECT_TRUE(journalValue("GTS", "CC").isEmpty());
    EXPECT_EQ(stateValue("TLG", "tNNNNNNNN"), 2);
}

TEST_F(SendFixture, TextBySmtp)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    QTemporaryDir store;
    PythonServer server;
    QString error;
    ASSERT_TRUE(
        server.start("smtp_server.py", {"--store", store.path(), "--password", "pw"}, &error))
        << error.toStdString();
    const QString zolkMail = "[SMTPTXT]\r\nhost=127.0.0.1:" + QString::number(server.port()) +
                             "\r\nlogin=station\r\nkenwort=pw\r\n";
    zolk.replace("MailTo=\r\nSubjA", "MailTo=gts@example.org\r\nSubjA");
    zolk.replace("MailFrom=\r\nMailTo=gts", "MailFrom=station@example.org\r\nMailTo=gts");
    auto w = window("TLG=4\r\nBUFR=1\r\n", zolkMail);
    ASSERT_TRUE(w->FormReady());
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (!d->okButton()->isEnabled())
            return d->cancelButton()->text() == QString::fromUtf8("Отмена") &&
                   (d->cancelButton()->click(), true);
        d->okButton()->click();
        return true;
    });
    ASSERT_TRUE(w->SendPart(1)) << recorder.Messages.join('|').toStdString();
    const QString mail = QString::fromLatin1(readFile(store.filePath("1.eml")));
    EXPECT_TRUE(mail.contains("Subject: TTAA:20261123-06")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("TTAA ")) << mail.toStdString();
    EXPECT_FALSE(journalValue("GTS", "AA").isEmpty());
}

TEST_F(SendFixture, SystemMailThatFailsIsNotMarkedSent)
{
    const QString script = dir.filePath("mail.sh");
    SaveFileAtomic(script, "#!/bin/sh\ncat > \"$(dirname \"$0\")/mail.out\"\nexit $MAIL_STATUS\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    zolk.replace("MailTo=\r\nSubjA", "MailTo=gts@example.org\r\nSubjA");
    zolk.replace("MailTo=\r\nSubj2AB", "MailTo=bufr@example.org\r\nSubj2AB");
    auto w = window("TLG=3\r\nBUFR=3\r\n", "[SYSMAIL]\r\nCommand=" + script + "\r\n");
    ASSERT_TRUE(w->FormReady());

    qputenv("MAIL_STATUS", "1");
    EXPECT_FALSE(w->SendPart(1));
    EXPECT_EQ(recorder.Questions.last(), QString::fromUtf8("Ошибка отправки!"));
    EXPECT_FALSE(w->btnTTAA->font().strikeOut());
    EXPECT_TRUE(journalValue("GTS", "AA").isEmpty());

    qputenv("MAIL_STATUS", "0");
    recorder.Answers = {2}; // the text file of the first attempt is taken
    EXPECT_TRUE(w->SendPart(1));
    EXPECT_TRUE(readFile(dir.filePath("mail.out")).contains("TTAA "));
    EXPECT_TRUE(w->btnTTAA->font().strikeOut());

    // A BUFR message goes as the attachment of a mail without text.
    EXPECT_TRUE(w->SendPart(8));
    const QByteArray mail = readFile(dir.filePath("mail.out"));
    EXPECT_TRUE(mail.contains("Subject: IUS:20261123-06")) << mail.left(400).toStdString();
    EXPECT_TRUE(mail.contains("bufr@example.org"));
    EXPECT_TRUE(mail.contains(QFileInfo(w->Message()->bufrFile).fileName().toLatin1()));
    EXPECT_EQ(stateValue("BUFR", "NNN"), 1);
    EXPECT_FALSE(journalValue("GTS", "CD").isEmpty());
    qunsetenv("MAIL_STATUS");
}

TEST_F(SendFixture, BUFRKeptBesideTheRelease)
{
    auto w = window("TLG=1\r\nBUFR=0\r\n");
    ASSERT_TRUE(w->FormReady());
    ASSERT_TRUE(w->SendPart(7));
    const QString file = w->Message()->bufrFile;
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(release.info).absolutePath());
    EXPECT_EQ(recorder.Messages.last(), ExtractNameNoExt(file) + QString::fromUtf8("\rсохранен"));
    // The existing file taken: no message, the number still advances, the part is marked.
    const int messages = recorder.Messages.size();
    recorder.Answers = {2};
    ASSERT_TRUE(w->SendPart(7));
    EXPECT_EQ(recorder.Questions.last(), file);
    EXPECT_EQ(recorder.Messages.size(), messages);
    EXPECT_EQ(w->Counters().NNN, 2);
    EXPECT_FALSE(journalValue("GTS", "AB").isEmpty());
}

// A lock file that cannot be made stops the send and is said once; the close's state write,
// which meets it again, says it again only when the last send had taken the lock.
TEST_F(SendFixture, AnUnusableLockFileIsReportedOnceForTheSendThatMetIt)
{
    for (const bool sentBetween : {false, true}) {
        auto w = window("TLG=1\r\nBUFR=0\r\n");
        ASSERT_TRUE(w->FormReady());
        const QString lock = TStateFileLock::LockFileOf(w->StateFile());
        const QString refused = QString::fromUtf8("Не удалось создать файл блокировки ") + lock;
        const auto reported = [&] { return recorder.Messages.filter(refused).size(); };
        recorder.Messages.clear();
        ASSERT_TRUE(QDir().mkdir(lock));
        EXPECT_FALSE(w->SendPart(7));
        EXPECT_EQ(reported(), 1);
        if (sentBetween) {
            ASSERT_TRUE(QDir().rmdir(lock));
            recorder.Answers = {2}; // a file left by an earlier send is taken
            EXPECT_TRUE(w->SendPart(7));
            ASSERT_TRUE(QDir().mkdir(lock));
        }
        w->close();
        EXPECT_EQ(reported(), sentBetween ? 2 : 1) << recorder.Messages.join('|').toStdString();
        ASSERT_TRUE(QDir().rmdir(lock));
    }
}

TEST_F(SendFixture, BUFRCopyThatFailsIsNotCountedAsSent)
{
    QTemporaryDir spool;
    // The month folder cannot be made: a file stands where its year folder would go.
    SaveFileAtomic(spool.filePath("2026"), "x");
    auto w = window("TLG=1\r\nBUFR=1\r\nBUFRSave=" + spool.path() + "\r\n");
    ASSERT_TRUE(w->FormReady());
    EXPECT_FALSE(w->SendPart(7));
    EXPECT_EQ(recorder.Messages.last(),
              QString::fromUtf8("Ошибка копирования в папку:") + spool.path() + "/");
    // The number went into the encoded file before the copy: it is never used again.
    EXPECT_EQ(w->Counters().NNN, 1);
    EXPECT_TRUE(journalValue("GTS", "AB").isEmpty());
    EXPECT_FALSE(w->btnBUFRAB->font().strikeOut());

    QFile::remove(spool.filePath("2026"));
    recorder.Answers = {2}; // the BUFR file of the first attempt is taken
    ASSERT_TRUE(w->SendPart(7)) << recorder.Messages.join('|').toStdString();
    const QStringList copied = QDir(spool.filePath("2026/11")).entryList(QDir::Files);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(readFile(spool.filePath("2026/11/" + copied[0])).contains("BUFR"));
    EXPECT_EQ(w->Counters().NNN, 2);
    EXPECT_EQ(stateValue("BUFR", "NNN"), 2);
    EXPECT_FALSE(journalValue("GTS", "AB").isEmpty());
    EXPECT_EQ(w->btnBUFRAB->text(), "BUFR I");

    // A correction, CCB: the message's update number is 2, the indicator goes into the caption
    // and the journal, and the bulletin takes the next number.
    w->cbxBBB->click();
    w->rbtCCx->click();
    w->cmbBBBChar->setCurrentIndex(1);
    emit w->cmbBBBChar->activated(1);
    ASSERT_EQ(w->BBBText(), "CCB");
    ASSERT_TRUE(w->SendPart(7)) << recorder.Messages.join('|').toStdString();
    EXPECT_EQ(w->Message()->updateSequenceNumber, 2);
    EXPECT_EQ(w->Message()->bulletinSequence, "002");
    EXPECT_EQ(w->btnBUFRAB->text(), "BUFR I-CCB");
    EXPECT_EQ(journalValue("GTS", "BBB_AB"), "CCB");
    EXPECT_EQ(stateValue("BUFR", "NNN"), 3);
}

TEST_F(SendFixture, CopyToASpoolFolderThatIsMissingIsNeverSent)
{
    // An unmounted share: both spool folders are set and neither is there.
    const QString tlg = dir.filePath("share/tlg"), bufr = dir.filePath("share/bufr");
    auto w = window("TLG=1\r\nTLGSave=" + tlg + "\r\nBUFR=1\r\nBUFRSave=" + bufr + "\r\n");
    ASSERT_TRUE(w->FormReady());
    EXPECT_TRUE(recorder.Messages.contains(bufr + QString::fromUtf8("/ папка не найдена!")));
    EXPECT_FALSE(w->SendPart(7));
    EXPECT_TRUE(recorder.Messages.last().startsWith(bufr + QString::fromUtf8(" папка не найдена!")))
        << recorder.Messages.last().toStdString();
    EXPECT_FALSE(w->SendPart(1));
    EXPECT_TRUE(recorder.Messages.last().startsWith(tlg + QString::fromUtf8(" папка не найдена!")))
        << recorder.Messages.last().toStdString();
    for (const char* key : {"AA", "AB"})
        EXPECT_TRUE(journalValue("GTS", key).isEmpty()) << key;
    EXPECT_FALSE(w->btnBUFRAB->font().strikeOut());
    EXPECT_FALSE(QFile::exists(dir.filePath(kTextName)));
    EXPECT_EQ(stateValue("BUFR", "NNN"), -1);

    // A folder there at start and gone when the part is sent: not made again on the local disk.
    ASSERT_TRUE(QDir().mkpath(bufr));
    auto later = window("TLG=1\r\nBUFR=1\r\nBUFRSave=" + bufr + "\r\n");
    ASSERT_TRUE(later->FormReady());
    ASSERT_TRUE(QDir(dir.filePath("share")).removeRecursively());
    EXPECT_FALSE(later->SendPart(7));
    EXPECT_FALSE(QFileInfo::exists(bufr));
    EXPECT_TRUE(journalValue("GTS", "AB").isEmpty());

    // A batch says so by its result.
    auto batch = window("TLG=1\r\nBUFR=1\r\nBUFRSave=" + bufr + "\r\n", {}, {"/B1", "1"});
    EXPECT_TRUE(batch->BatchRan());
    EXPECT_FALSE(batch->BatchSucceeded());
    EXPECT_TRUE(journalValue("GTS", "AB").isEmpty());
}

TEST_F(SendFixture, BatchSendsNothingWhenTheReaderWouldGoOnWithDataMissing)
{
    for (const QString& name : QDir(dir.path()).entryList({"*.GROUND*"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(dir.filePath(name)));
    SaveFileAtomic(dir.filePath("ZOLK.CNF"), ToCp1251(zolk + "[SPOOLING]\r\nTLG=1\r\nBUFR=0\r\n"));
    QStringList report;
    auto w = MakeWindow(dir.path(), recorder, CreateReleaseReader,
                        {"/I", release.info, "/T", "1", "/B1", "1"});
    w->UseBatchAnswers([&report](const QString& Text) { report << Text; });
    w->Initialise();
    EXPECT_TRUE(w->BatchRan());
    EXPECT_FALSE(w->BatchSucceeded());
    EXPECT_TRUE(report.join('|').contains(QString::fromUtf8("Нет файла ПРИЗЕМНЫЙ СЛОЙ")))
        << report.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(w->Message() ? w->Message()->bufrFile : QString()));
    EXPECT_TRUE(journalValue("GTS", "AB").isEmpty());
    // A question without a default answer ends a batch too.
    EXPECT_THROW(w->AskMC({"Запрос", "?", "Да", "Нет"}, 3, 0, 0), StationError);
    EXPECT_TRUE(recorder.Questions.isEmpty());

    // At the window the observer is asked and may go on.
    auto observed = window("TLG=1\r\nBUFR=0\r\n");
    ASSERT_TRUE(observed->FormReady());
    recorder.Answers = {1};
    EXPECT_TRUE(observed->SendPart(7)) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(
        recorder.Questions.join('|').contains(QString::fromUtf8("Нет файла ПРИЗЕМНЫЙ СЛОЙ")));
}

TEST_F(SendFixture, BatchLeavesTheOrientationReminderToTheObserver)
{
    // The corrections are known and were last confirmed long ago: the close asks whether they
    // still hold, a question without a default answer.
    QString station = FromCp1251(readFile(dir.filePath("STATION.CNF")));
    station.replace(QRegularExpression("\\[ARVK\\](\r?\n)"),
                    "[ARVK]\\1CorrAz=1.5\\1CorrEl=0.25\\1");
    SaveFileAtomic(dir.filePath("STATION.CNF"), ToCp1251(station));
    const QByteArray azel = "[AZEL]\r\nremind=3\r\ndt=01.01.2020\r\n";
    SaveFileAtomic(dir.filePath("ASCVAR.CNF"), azel);
    SaveFileAtomic(dir.filePath("ZOLK.CNF"), ToCp1251(zolk + "[SPOOLING]\r\nTLG=1\r\nBUFR=0\r\n"));
    QStringList report;
    {
        auto w = MakeWindow(dir.path(), recorder, CreateReleaseReader,
                            {"/I", release.info, "/T", "1", "/B1", "1"});
        w->UseBatchAnswers([&report](const QString& Text) { report << Text; });
        w->Initialise();
        ASSERT_TRUE(w->BatchRan());
    }
    const TMyIniFile state(dir.filePath("ASCVAR.CNF"));
    EXPECT_EQ(state.ReadInteger("AZEL", "remind", -1), 3);
    EXPECT_EQ(state.ReadString("AZEL", "dt", ""), "01.01.2020");
    EXPECT_FALSE(report.join('|').contains(QString::fromUtf8("поправках")));

    // The window's close asks it.
    auto w = window("TLG=1\r\nBUFR=0\r\n");
    ASSERT_TRUE(w->FormReady());
    recorder.Answers = {1};
    w->close();
    EXPECT_TRUE(recorder.Questions.join('|').contains(QString::fromUtf8("могла устареть")));
    EXPECT_EQ(TMyIniFile(dir.filePath("ASCVAR.CNF")).ReadInteger("AZEL", "remind", -1), 0);
}

TEST_F(SendFixture, BatchSendsBUFRByFtpWithoutQuestions)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    QTemporaryDir root;
    auto server = ftpServer(root.path());
    auto w = window("TLG=1\r\nBUFR=2\r\n", ftpTask("FTPBIN", server->port()), {"/B2", "1"});
    EXPECT_TRUE(w->BatchRan());
    EXPECT_TRUE(w->BatchSucceeded()) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(recorder.Questions.isEmpty());
    const QByteArray received = readFile(root.filePath("RUMS00000000.b"));
    ASSERT_GT(received.size(), 10);
    EXPECT_EQ(received.left(10), IntToFixedWidth(received.size() - 10, 8).toLatin1() + "00");
    EXPECT_TRUE(received.mid(10).startsWith("\x01\r\r\n000\r\r\nIUSD90 RUMS 230600"))
        << received.mid(10, 40).toStdString();
    EXPECT_EQ(stateValue("BUFR", "NNN"), 1);
    EXPECT_EQ(stateValue("BUFR", "NNNNNNNN"), 1);
    EXPECT_FALSE(journalValue("GTS", "CD").isEmpty());

    // A batch whose upload fails ends with a failure.
    server = ftpServer(root.path(), "elr"); // no write permission
    auto again = window("TLG=1\r\nBUFR=2\r\n", ftpTask("FTPBIN", server->port()), {"/B1", "1"});
    EXPECT_TRUE(again->BatchRan());
    EXPECT_FALSE(again->BatchSucceeded());
    EXPECT_TRUE(journalValue("GTS", "AB").isEmpty());
    EXPECT_EQ(stateValue("BUFR", "NNNNNNNN"), 2);
}

TEST_F(SendFixture, BUFRShownForCheckingFirst)
{
    QString settings = QString::fromLatin1(readFile(dir.filePath("Pelagor.CNF")));
    SaveFileAtomic(dir.filePath("Pelagor.CNF"),
                   settings.replace("ViewDATA=0", "ViewDATA=1").toLatin1());
    auto w = window("TLG=1\r\nBUFR=0\r\n");
    ASSERT_TRUE(w->FormReady());
    // Cancelled in the check view: no file, nothing marked.
    OnCheckView([](TfrmViewCheckData* v) { v->btnCancel->click(); });
    EXPECT_FALSE(w->SendPart(8));
    EXPECT_FALSE(QFile::exists(w->Message()->bufrFile));
    EXPECT_TRUE(journalValue("GTS", "CD").isEmpty());
    // Sent from the check view, without edits.
    recorder.Answers = {1};
    OnCheckView([](TfrmViewCheckData* v) { v->btnSend->click(); });
    EXPECT_TRUE(w->SendPart(8)) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(w->Message()->bufrFile));
    EXPECT_FALSE(journalValue("GTS", "CD").isEmpty());
}
