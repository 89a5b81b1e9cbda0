// The main window: the start-up's file checks, opening a release, the metadata fields with
// their colours and buttons, the release journal, the BBB indicator, the start release and the
// batch switches, and the closing questions and state write.

#include "MiscLib.h"
#include "settings/BUFRCodes.h"
#include "settings/uMyIni.h"
#include "support/pelagor_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelagor_test;

namespace {

// Tests read a widget's state colour by comparing this active WindowText colour with kRed, kBlue
// and kBlack; buttonColour reads ButtonText instead, which is where push buttons carry their
// colour.
QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}
QColor buttonColour(QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::ButtonText);
}

// Comparison is exact QColor equality, so the window must set these very RGB values for a colour
// check to pass.
const QColor kRed(0xFF, 0, 0), kBlue(0, 0, 0xFF), kBlack(0, 0, 0);

// Edits one configuration file in place, replacing every occurrence of from; because ASSERT_TRUE
// in a void helper returns only from the helper, a failed assertion here is reported but the
// calling test keeps running.
void replaceInFile(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray content = f.readAll();
    f.close();
    // Without this check a renamed key in the example configuration would make replace a no-op,
    // and the test would silently run against the unchanged setting.
    ASSERT_TRUE(content.contains(from)) << from.toStdString();
    content.replace(from, to);
    SaveFileAtomic(path, content);
}

class PelagorWindow : public ::testing::Test {
protected:
    // TFakeRelease keeps its settings in statics that outlive one test, so resetting launch time,
    // sonde code and Folder here stops a value set by one test from leaking into the next.
    void SetUp() override
    {
        app();
        CopyExampleConfig(dir.path());
        TFakeRelease::LaunchTime = QDateTime(QDate(2026, 11, 23), QTime(23, 30));
        TFakeRelease::SondeCode = 255;
        TFakeRelease::Folder.clear();
        // The release file name matches the launch time set above; tests pass this path to
        // SelectRelease or to the /I switch.
        release = WriteRelease(dir.path(), "20261123-2330.info");
    }

    // Command-line switches take effect inside Initialise, so a window opened with /I is already
    // showing the release when this returns; Initialise throws StationError when a start-up check
    // fails.
    std::unique_ptr<TmfPelagor> open(const QStringList& arguments = {})
    {
        auto w = MakeWindow(dir.path(), recorder, MakeFakeReader, arguments);
        w->Initialise();
        return w;
    }

    // Fills every field as the observer would, each with its edit event.
    void fillAll(TmfPelagor& w)
    {
        // Lower-case initials go in; the later check expects them upper-cased by the window.
        w.cmbObserver->lineEdit()->insert(QString::fromUtf8("ива"));
        // QComboBox emits activated only on user interaction, not on setCurrentIndex, so it is
        // emitted here to run the window's edit handler.
        emit w.cmbRaRa->activated(0);
        // Typing key by key runs the per-key handling; the field ends up upper-cased as "AB-12/7".
        QTest::keyClicks(w.edtSondeId, "ab-12/7");
        emit w.cmbBalloon->activated(0);
        emit w.cmbGas->activated(0);
        w.speNozzleLift->setValue(1.5);
        w.speTrainLen->setValue(25);
        // The index may already be 0, in which case setCurrentIndex emits nothing, so activated is
        // emitted explicitly as the edit event.
        w.cmbTerminationReason->setCurrentIndex(0);
        emit w.cmbTerminationReason->activated(0);
        // No widget edit is made for the ascent number, so that field is checked directly.
        w.CheckField(MetaField::Ascent);
    }

    QTemporaryDir dir;
    QString release;
    // Collects the window's Messages and Questions and supplies queued Answers in place of
    // dialogs.
    TRecorder recorder;
};

} // namespace

// The steps are cumulative on one configuration: the system number is broken, then restored while
// the code tables' companion is removed, then a code value is emptied with the companion
// rewritten, so each start fails for exactly one reason.
TEST_F(PelagorWindow, MissingOrWrongStationFileStopsTheStart)
{
    QTemporaryDir empty;
    auto w = MakeWindow(empty.path(), recorder);
    try {
        w->Initialise();
        FAIL() << "started without STATION.CNF";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Не найден ") + empty.filePath("STATION.CNF"));
    }

    replaceInFile(dir.filePath("STATION.CNF"), "ARVK=5", "ARVK=13");
    auto wrong = MakeWindow(dir.path(), recorder);
    try {
        wrong->Initialise();
        FAIL() << "started with system 13";
    } catch (const StationError& e) {
        EXPECT_TRUE(
            e.message().contains(QString::fromUtf8("Система зондирования указана неверно!")));
    }

    QFile::remove(dir.filePath("BUFRCODES.crc"));
    // Restoring ARVK=5 leaves the missing companion as the only fault.
    replaceInFile(dir.filePath("STATION.CNF"), "ARVK=13", "ARVK=5");
    auto codes = MakeWindow(dir.path(), recorder);
    try {
        codes->Initialise();
        FAIL() << "started without the code tables' companion";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Ошибка загрузки настроек BUFR"));
    }

    // A code-table value left empty, with the companion made again: refused by name.
    const QString codeTables = dir.filePath("BUFRCODES.CNF");
    // The configuration uses CRLF line endings, so the searched text must carry them; the
    // companion is rewritten so only the empty value is wrong, and the message names file,
    // section, key and the 1..255 range.
    replaceInFile(codeTables, "[gas]\r\nN=3\r\n", "[gas]\r\nN=\r\n");
    WriteCrcFile(codeTables);
    auto unnamed = MakeWindow(dir.path(), recorder);
    try {
        unnamed->Initialise();
        FAIL() << "started with an empty gas count";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Проверьте настройки в файле ") + codeTables +
                                   QString::fromUtf8("\r[gas] N=: допустимо 1..255"));
    }
}

TEST_F(PelagorWindow, OpensAReleaseAndEnablesButtonsAsFieldsBecomeValid)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("27612-центр сообщений(Система зондирования 5)"));
    EXPECT_FALSE(w->speAscentNumber->isEnabled());
    // Before a release is selected, none of the eight send buttons is enabled.
    for (int tag = 1; tag <= 8; ++tag)
        EXPECT_FALSE(w->SendButton(tag)->isEnabled());

    ASSERT_TRUE(w->SelectRelease(release));
    EXPECT_EQ(w->lblAscent->text(), QString::fromUtf8("20261123-2330|24.11.26 00:00 ВСВ"));
    EXPECT_TRUE(w->speAscentNumber->isEnabled());
    EXPECT_EQ(w->speAscentNumber->value(), 2); // no journal: the state file's last number + 1
    for (QPushButton* b : {w->btnTTAA, w->btnTTCC, w->btnTTDD, w->btnPriz, w->btnLayer})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(w->btnTTBB->isEnabled()); // the sonde waits for the observer
    EXPECT_FALSE(w->btnBUFRAB->isEnabled());
    EXPECT_EQ(textColour(w->gbxInfo), kRed);
    EXPECT_EQ(textColour(w->lblSondeId), kRed);

    fillAll(*w);
    EXPECT_EQ(w->cmbObserver->currentText(), QString::fromUtf8("ИВА"));
    EXPECT_EQ(w->edtSondeId->text(), "AB-12/7");
    EXPECT_EQ(textColour(w->lblSondeId), kBlue);
    EXPECT_TRUE(w->btnTTBB->isEnabled());
    EXPECT_TRUE(w->btnBUFRAB->isEnabled());
    EXPECT_TRUE(w->btnBUFRCD->isEnabled());
    EXPECT_EQ(textColour(w->gbxInfo), kBlue);      // metadata waits for the journal
    EXPECT_EQ(w->lbl61616->text(), "61616 10101"); // radar 1, figures 1 and 1 of the sonde

    // Too short initials turn the field red and take the BUFR buttons back.
    w->cmbObserver->lineEdit()->clear();
    // Typing "x1" leaves only "1": the Latin letter is not taken, and a single character is too
    // short to be valid.
    QTest::keyClicks(w->cmbObserver->lineEdit(), "x1");
    EXPECT_EQ(w->cmbObserver->currentText(), "1");
    EXPECT_EQ(textColour(w->lblObserver), kRed);
    EXPECT_FALSE(w->btnBUFRAB->isEnabled());

    // Out-of-range values are replaced, not refused.
    w->speTrainLen->setValue(90);
    // The replacement is 5, not the nearest limit, so a value outside the range is reset rather
    // than clamped.
    EXPECT_DOUBLE_EQ(w->speTrainLen->value(), 5.0);
    w->speAscentNumber->setValue(1501);
    EXPECT_EQ(w->speAscentNumber->value(), 1);
    // A typed number counts when it is complete: "0" on the way to "0.5" is not replaced.
    w->speNozzleLift->selectAll();
    QTest::keyClicks(w->speNozzleLift, "0.5");
    QTest::keyClick(w->speNozzleLift, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w->speNozzleLift->value(), 0.5);
}

TEST_F(PelagorWindow, JournalRestoresFieldsAndEditsRedSentParts)
{
    // The journal stores nozzle lift and train length in hundredths: nozzle=150 is shown as 1.5,
    // and a train of 25 is written back as 2500 when the state is saved.
    SaveFileAtomic(dir.filePath("20261123-2330.GTS"),
                   ToCp1251(QString::fromUtf8(
                       "[GTS]\r\nAA=24.11.2026 00:10:00\r\nBBB_AA=\r\nAB=24.11.2026 00:20:00\r\n"
                       "BBB_AB=CCA\r\nCD=0\r\n[BUFR]\r\nbufrcnf=1\r\n"
                       "[Ascent]\r\nnumber=731\r\nRaRa=1\r\nbmanuf=1\r\ngas=2\r\nnozzle=150\r\n"
                       "train=2500\r\ntermination=3\r\nRS=Z77\r\nobserver=ПЕТ\r\n")));
    auto w = open();
    ASSERT_TRUE(w->SelectRelease(release));
    EXPECT_EQ(w->speAscentNumber->value(), 731);
    EXPECT_EQ(w->cmbRaRa->currentIndex(), 1);
    EXPECT_EQ(w->cmbGas->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(w->speNozzleLift->value(), 1.5);
    EXPECT_EQ(w->cmbTerminationReason->currentIndex(), 3);
    EXPECT_EQ(w->edtSondeId->text(), "Z77");
    EXPECT_EQ(w->cmbObserver->currentText(), QString::fromUtf8("ПЕТ"));
    // A part sent with an empty BBB shows a trailing "-" and strike-out, while one sent with CCA
    // carries that suffix.
    EXPECT_EQ(w->btnTTAA->text(), "TTAA-");
    EXPECT_TRUE(w->btnTTAA->font().strikeOut());
    EXPECT_EQ(w->btnBUFRAB->text(), "BUFR I-CCA");
    // CD=0 does not count as sent: the button keeps its plain text and stays enabled, and the key
    // is gone from the journal after opening.
    EXPECT_EQ(w->btnBUFRCD->text(), "BUFRII");
    EXPECT_TRUE(w->btnBUFRCD->isEnabled());
    EXPECT_EQ(textColour(w->gbxInfo), kBlack); // validated without an edit
    EXPECT_FALSE(TMyIniFile(dir.filePath("20261123-2330.GTS")).ValueExists("GTS", "CD"));

    emit w->cmbGas->activated(0);
    EXPECT_EQ(buttonColour(w->btnBUFRAB), kRed);
    EXPECT_EQ(textColour(w->gbxBBB), kRed);
    EXPECT_EQ(buttonColour(w->btnBUFRCD), kBlack); // not sent
    EXPECT_EQ(buttonColour(w->btnTTAA), kBlack);   // not touched by the gas
}

// With RRx=1 the RR choice exists but stays disabled until the BBB box is ticked; ticking gives
// CCA by default.
TEST_F(PelagorWindow, BBBIndicator)
{
    replaceInFile(dir.filePath("Pelagor.CNF"), "RRx=0", "RRx=1");
    auto w = open();
    EXPECT_FALSE(w->rbtRRx->isEnabled());
    w->cbxBBB->click();
    EXPECT_TRUE(w->rbtRRx->isEnabled());
    EXPECT_EQ(w->BBBText(), "CCA");
    w->rbtRRx->click();
    // The index is set and activated is emitted, so the handler sees the third letter and the
    // indicator becomes RRC.
    w->cmbBBBChar->setCurrentIndex(2);
    emit w->cmbBBBChar->activated(2);
    EXPECT_EQ(w->BBBText(), "RRC");
    EXPECT_EQ(w->lblBBB->text(), "RRC");
    EXPECT_EQ(textColour(w->gbxBBB), kBlue);
    // Unticking clears the indicator, resets the letter to A and disables the choices again.
    w->cbxBBB->click();
    EXPECT_EQ(w->BBBText(), "");
    EXPECT_EQ(w->cmbBBBChar->currentText(), "A");
    EXPECT_FALSE(w->rbtCCx->isEnabled());
}

TEST_F(PelagorWindow, SondeCodeOfTheRelease)
{
    // RaRaOn 2: the entry of the release's code is chosen without asking.
    TFakeRelease::SondeCode = 89;
    auto w = open();
    ASSERT_EQ(w->cmbRaRa->currentIndex(), 0);
    ASSERT_TRUE(w->SelectRelease(release));
    EXPECT_EQ(w->cmbRaRa->currentIndex(), 1);
    EXPECT_TRUE(recorder.Questions.isEmpty());

    // A code that no entry has any more.
    TFakeRelease::SondeCode = 27;
    ASSERT_TRUE(w->SelectRelease(release));
    // The same window is reused, so the entry chosen for code 89 stays selected when code 27
    // matches no entry, and a message is shown instead.
    EXPECT_EQ(w->cmbRaRa->currentIndex(), 1);
    ASSERT_FALSE(recorder.Messages.isEmpty());
    EXPECT_TRUE(recorder.Messages.last().endsWith(QString::fromUtf8("\rбольше не используются!")));

    // RaRaOn 3 asks; the second button takes the release's code.
    replaceInFile(dir.filePath("Pelagor.CNF"), "RaRaOn=2", "RaRaOn=3");
    TFakeRelease::SondeCode = 69;
    auto asking = open();
    // Answers are queued before the call because the question is put during SelectRelease.
    recorder.Answers = {2};
    ASSERT_TRUE(asking->SelectRelease(release));
    ASSERT_EQ(recorder.Questions.size(), 1);
    EXPECT_TRUE(recorder.Questions[0].contains(QString::fromUtf8("не совпадают с заданными:88!")));
    EXPECT_EQ(asking->cmbRaRa->currentIndex(), 3);
}

TEST_F(PelagorWindow, StartReleaseFromTheCommandLine)
{
    // Switches are accepted with "-" or "/" and in either case; /T 2 selects index 1, so the
    // reason is counted from one.
    auto w = open({"-i", release, "/t", "2"});
    EXPECT_TRUE(w->FormReady());
    EXPECT_EQ(w->cmbTerminationReason->currentIndex(), 1);
    EXPECT_TRUE(w->Rules().Valid(MetaField::Termination));
    EXPECT_TRUE(w->StateChanged());
    EXPECT_FALSE(w->BatchRan());

    // A reason beyond the list, 0 or below keeps the first one.
    for (const char* t : {"99", "0", "-3"}) {
        auto first = open({"/I", release, "/T", t});
        EXPECT_EQ(first->cmbTerminationReason->currentIndex(), 0) << t;
    }

    // A path without ".info" or ".INFO" opens nothing, and then no batch runs.
    const QString mixed = WriteRelease(dir.path(), "x.Info");
    // Even with /B1 given, the batch does not run when no release was opened.
    auto none = open({"/I", mixed, "/B1", "1"});
    EXPECT_FALSE(none->FormReady());
    EXPECT_FALSE(none->BatchRan());
}

TEST_F(PelagorWindow, BatchSendsThroughTheSendEntryAndWritesTheState)
{
    auto w = open({"/I", release, "/T", "1", "/B1", "1"});
    EXPECT_TRUE(w->BatchRan());
    EXPECT_FALSE(w->BatchSucceeded()); // the fake release holds no levels to send
    const TMyIniFile state(dir.filePath("ASCVAR.CNF"));
    // The written number 2 is the ascent number the window derived, the state file's last number
    // plus one, and dt is the release's launch time, even though the batch failed.
    EXPECT_EQ(state.ReadInteger("LAST", "num", 0), 2);
    EXPECT_EQ(state.ReadDateTime("LAST", "dt", QDateTime()), TFakeRelease::LaunchTime);
}

TEST_F(PelagorWindow, ClosingAsksUnderTheExitGuardAndWritesTheState)
{
    auto w = open({"/Q"});
    ASSERT_TRUE(w->SelectRelease(release));
    fillAll(*w);
    w->show();
    recorder.Answers = {1};
    // With /Q the window asks before closing; answer 1 keeps it open, close returns false, and no
    // state is written.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(recorder.Questions.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("ASCVAR.CNF")));

    recorder.Answers = {2};
    EXPECT_TRUE(w->close());
    const TMyIniFile state(dir.filePath("ASCVAR.CNF"));
    // Gas index 0 and a train of 25 saved as 2500 come from fillAll; the observer list holds the
    // upper-cased initials.
    EXPECT_EQ(state.ReadInteger("Ascent", "gas", -1), 0);
    EXPECT_EQ(state.ReadInteger("Ascent", "train", 0), 2500);
    EXPECT_EQ(state.ReadInteger("LAST", "num", 0), 2);
    QStringList observers;
    state.ReadObservers(observers);
    EXPECT_EQ(observers, QStringList{QString::fromUtf8("ИВА")});
}

TEST_F(PelagorWindow, ReopensTheLastReleaseWithinSixHours)
{
    // The state file's launch time against the reference time (UTC now - 1 hour).
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    // Rebuilding from date and time drops the UTC spec, keeping the UTC clock figures in a
    // QDateTime of the default local spec.
    const QDateTime recent(utc.date(), utc.time());
    // Folder points the fake release at the temporary directory, where no release file exists yet.
    TFakeRelease::Folder = dir.path();
    TFakeRelease::LaunchTime = recent;
    SaveFileAtomic(dir.filePath("ASCVAR.CNF"),
                   "[LAST]\r\nnum=5\r\ndt=" + TMyIniFile::FormatDateTime(recent).toLatin1() +
                       "\r\n");
    auto missing = open();
    EXPECT_FALSE(missing->FormReady());
    ASSERT_EQ(recorder.Messages.size(), 1);
    EXPECT_TRUE(recorder.Messages[0].startsWith(QString::fromUtf8("Не могу найти ")));

    // The release name uses the same time in the yyyyMMdd-hhmm form, so the window can find the
    // release recorded in the state file.
    WriteRelease(dir.path(), recent.toString("yyyyMMdd-hhmm") + ".info");
    auto w = open();
    EXPECT_TRUE(w->FormReady());
    EXPECT_EQ(textColour(w->lblAscent), kBlue);

    // A launch time eight hours back falls outside the reopening window, so nothing opens.
    SaveFileAtomic(dir.filePath("ASCVAR.CNF"),
                   "[LAST]\r\nnum=5\r\ndt=" +
                       TMyIniFile::FormatDateTime(recent.addSecs(-8 * 3600)).toLatin1() + "\r\n");
    EXPECT_FALSE(open()->FormReady());
}

TEST_F(PelagorWindow, DeletingAnObserverAndTheAboutText)
{
    SaveFileAtomic(dir.filePath("ASCVAR.CNF"),
                   ToCp1251(QString::fromUtf8("[SMENA]\r\nN=2\r\nsmena0=АБВ\r\nsmena1=ЭЮЯ\r\n")));
    auto w = open();
    ASSERT_TRUE(w->SelectRelease(release));
    ASSERT_EQ(w->cmbObserver->count(), 2);
    w->cmbObserver->setCurrentIndex(1);
    w->show();
    w->activateWindow();
    // The window must be active before the key click, or Alt+Minus never reaches the observer
    // combo.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->cmbObserver, Qt::Key_Minus, Qt::AltModifier);
    EXPECT_EQ(w->cmbObserver->count(), 1);
    // After the second observer is deleted, the remaining one becomes current and is still valid.
    EXPECT_EQ(w->cmbObserver->currentText(), QString::fromUtf8("АБВ"));
    EXPECT_TRUE(w->Rules().Valid(MetaField::Observer));
    EXPECT_TRUE(w->StateChanged());

    // The about text joins the version, configuration folder, two more folders and the code
    // tables' path with "\r".
    EXPECT_EQ(w->AboutText(), "Pelagor v.3.0.0.8\rCnf:" + dir.path() + "\r" + dir.path() + "\r" +
                                  dir.path() + "/BUFRCODES.CNF");
}
