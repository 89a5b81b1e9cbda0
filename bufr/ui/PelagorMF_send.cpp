// The send operation behind the eight send buttons and the batch switches: a text part is cut
// from the sounding system's telegram file and framed, a BUFR part is encoded from the release;
// either goes out through the channel that ZOLK.CNF [SPOOLING] chooses, and the part is then
// marked sent. The sequence numbers a send uses are taken under the state file's lock, re-read
// from the file and written back before the transfer starts, so that no other run - a batch
// beside the window, two batches at once - and no later run can use them again.

#include "PelagorMF.h"

#include "MiscLib.h"
#include "PelagorMF_shared.h"
#include "base/UAuxUtils.h"
#include "dDisplayTLG.h"
#include "dlgSendFTP2.h"
#include "dlgSendSMTP.h"
#include "fMCMbx.h"
#include "fViewCheckData.h"
#include "message/BUFREncoder.h"
#include "send/FtpLeftovers.h"
#include "send/FtpPayload.h"
#include "send/FtpSender.h"
#include "send/SmtpSender.h"
#include "send/TextBulletins.h"
#include "settings/SequenceNumbers.h"
#include "settings/StateFileLock.h"
#include "settings/uMyIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

using namespace PelagorWindow;

namespace {

const QString kSendError = QStringLiteral("Ошибка отправки..");

QStringList addressList(const QString& Text)
{
    QStringList list;
    for (const QString& a : Text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            list << a.trimmed();
    return list;
}

// The existing-file question: 1 build anew, 2 take the file, anything else cancel.
QStringList existingFileQuestion(const QString& Path, const QString& CancelCaption)
{
    return {QStringLiteral("Файл уже существует"), Path, QStringLiteral("Создать новый"),
            QStringLiteral("Использовать существующий"), CancelCaption};
}

// A transfer of a batch run, without its dialog: the steps go to the log, the reason of a
// failure to Show. It runs on a worker thread while this thread goes on with its events (not
// the observer's input), so that a running window still takes the hand-overs of later starts.
bool batchTransfer(const TfrmSendProgress::Transfer& Work,
                   const std::function<void(const QString&)>& Show)
{
    QEventLoop loop;
    const auto log = [&loop](const QString& Text) {
        QMetaObject::invokeMethod(
            &loop, [Text] { WriteLog(Text); }, Qt::QueuedConnection);
    };
    SendEvents events;
    events.Phase = [log](const QString& Text, bool) { log(Text); };
    events.Status = log;
    const CancelFlag cancel{false};
    SendResult r;
    QThread* worker = QThread::create([&] { r = Work(events, cancel); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    QCoreApplication::sendPostedEvents(&loop); // the last log lines
    if (!r.sent())
        Show(r.Phase + (r.Detail.isEmpty() ? QString() : QStringLiteral(": ") + r.Detail));
    return r.sent();
}

QString notSent(const QString& Folder, const QString& Part)
{
    return Folder + QStringLiteral(" папка не найдена!\r") + Part +
           QStringLiteral(" не отправлено: копия в папку не сделана");
}

} // namespace

bool TmfPelagor::SendPart(int Tag)
{
    if (!message || !formReady || Tag < SendTag::TTAA || Tag > SendTag::BUFR2)
        return false;
    const TBusy b(*this);
    // What the last send found of the state file's lock: the close's write waits for it again
    // only when that send took it.
    stateLockReported = false;
    try {
        return SendTag::IsText(Tag) ? sendText(Tag) : sendBUFR(Tag);
    } catch (const TStateFileLockError& e) {
        stateLockReported = true;
        ShowMessage(e.message());
        return false;
    } catch (const StationError& e) {
        ShowMessage(e.message());
        return false;
    }
}

void TmfPelagor::btnSendClick()
{
    const QVariant tag = sender() ? sender()->property(kTag) : QVariant();
    if (!tag.isValid() || tag.toInt() < 1 || tag.toInt() > 8)
        return;
    try {
        SendPart(tag.toInt());
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
}

void TmfPelagor::resetSendButton(QPushButton* Button, bool Enabled)
{
    Button->setEnabled(Enabled);
    paint(Button, kBlack);
    if (!Enabled) {
        QFont f = Button->font();
        f.setBold(true);
        f.setStrikeOut(false);
        Button->setFont(f);
    }
}

void TmfPelagor::settleLeftovers(const QString& Task, const tFTPTaskRecord& Record,
                                 const QStringList& Claimed)
{
    try {
        const TStateFileLock lock(StateFile());
        TMyIniFile ini(StateFile());
        SettleFtpLeftovers(ini, Task, Record, Claimed);
    } catch (const StationError& e) {
        WriteLog(e.message()); // the next upload deletes what it finds recorded
    }
}

QString TmfPelagor::spoolFolder(bool Text, bool& Found) const
{
    const QString set = Text ? tlgSaveSet : bufrSaveSet;
    const QString used = Text ? spooling.TLGSave : spooling.BUFRSave;
    // A folder missing at start stays unused; one that went away since is missing now.
    Found = !used.isEmpty() && QFileInfo(used).isDir();
    return used.isEmpty() ? set : used;
}

void TmfPelagor::transferFtp(tFTPTaskRecord& Task, const QString& Kind, const QStringList& Claimed)
{
    const auto upload = [&Task](const SendEvents& E, const CancelFlag& C) {
        return UploadByFtp(Task, E, C);
    };
    const bool sent = batchMode ? batchTransfer(upload, ShowMessage) : SendByFtp(this, Task);
    settleLeftovers(Kind, Task, Claimed);
    if (!sent)
        throw StationError(kSendError);
}

void TmfPelagor::transferSmtp(const tSMTPTaskRecord& Task)
{
    const auto send = [&Task](const SendEvents& E, const CancelFlag& C) {
        return SendMailBySmtp(Task, E, C);
    };
    if (!(batchMode ? batchTransfer(send, ShowMessage) : SendBySmtp(this, Task)))
        throw StationError(kSendError);
}

int TmfPelagor::sendSystemMail(const TMailLayout& Mail, const QString& Subject, const QString& Note,
                               const QStringList& Attachments)
{
    SystemMailMessage m;
    m.Subject = Subject;
    m.Note = Note;
    m.Attachments = Attachments;
    m.To = addressList(Mail.MailTo);
    m.CC = addressList(Mail.CCTo);
    m.BCC = addressList(Mail.BCCTo);
    m.From = Mail.MailFrom;
    mailInProgress = true;
    const int result = SendSystemMail(m, sendTasks.SysMail);
    mailInProgress = false;
    if (result != 0)
        AskMC({QStringLiteral("Ошибка."), QStringLiteral("Ошибка отправки!"), QStringLiteral("OK")},
              MCIcon::Error, 1, 1);
    return result;
}

// ---------------------------------------------------------------------------- text parts

bool TmfPelagor::buildText(int Tag, QString& Text)
{
    QString file;
    bool found = false;
    QString missing;
    switch (Tag) {
    case SendTag::Layer:
        found = message->GetLayerFileName(file);
        missing = QStringLiteral("Файл СЛОЙ не найден!");
        break;
    case SendTag::Ground:
        found = message->GetGroundFileName(file);
        missing = QStringLiteral("Файл ПРИЗЕМНЫЙ СЛОЙ не найден!");
        break;
    default:
        found = message->GetTempFileName(Tag, file);
        missing = QStringLiteral("Файл KN4 не найден!");
    }
    QFile f(file);
    if (!found || !f.open(QIODevice::ReadOnly)) {
        ShowMessage(missing);
        return false;
    }
    const QString content = FromCp1251(f.readAll());

    TBulletinText b;
    const QDateTime& nominal = message->nominalTime;
    if (Tag == SendTag::Layer) {
        b = BuildLayerBulletin(content, sloy, fm35, nominal, message->layerTime,
                               message->stationIndexText, bbbText);
    } else if (Tag == SendTag::Ground) {
        b = BuildGroundBulletin(content, priz, nominal, bbbText, message->systemNumber == 8);
    } else {
        TTTBBEdits edits;
        const int sonde = cmbRaRa->currentIndex();
        edits.SondeTypeCode = message->GetSondeTypeCode(sonde);
        edits.FixRaRa = options.InjectRaRa;
        // With a single radar the 61616 group goes only with the sondes of type 90.
        edits.Add61616 = options.Group61616 && (!message->singleRadar || edits.SondeTypeCode == 90);
        edits.NationalDigits = message->NationalDigits(sonde);
        b = BuildTempBulletin(content, Tag - 1, fm35, nominal, bbbText, edits);
    }
    for (const QString& w : b.Warnings)
        ShowMessage(w);
    if (!b.ok()) {
        ShowMessage(b.Error);
        return false;
    }
    Text = b.Text;
    return true;
}

void TmfPelagor::saveTextFile(const QString& Path, const QString& Text)
{
    const QString folder = QFileInfo(Path).absolutePath();
    if (!QDir().mkpath(folder))
        throw InOutError(QStringLiteral("Не удалось создать папку ") + folder);
    SaveFileAtomic(Path, ToCp1251(Text));
    // The spool folder, or nothing when the file went beside the release.
    const bool spooled = !spooling.TLGSave.isEmpty() && Path.startsWith(spooling.TLGSave);
    ShowMessage(QStringLiteral("Файл ") + QFileInfo(Path).fileName() +
                QStringLiteral(" сохранен в папку\r") + (spooled ? spooling.TLGSave : QString()));
}

bool TmfPelagor::spoolReady(bool Text, const QString& Part, bool& Found)
{
    const QString spool = spoolFolder(Text, Found);
    // Channel 1 sends by the copy into the spool folder: without the folder nothing goes out.
    if ((Text ? spooling.TLG : spooling.BUFR) == 1 && !spool.isEmpty() && !Found) {
        ShowMessage(notSent(spool, Part));
        return false;
    }
    return true;
}

int TmfPelagor::askExistingFile(const QString& Shown, const QString& CancelCaption)
{
    return batchMode ? 1
                     : AskMC(existingFileQuestion(Shown, CancelCaption), MCIcon::Question, 1, 3);
}

bool TmfPelagor::sendText(int Tag)
{
    const QString part = PartName(Tag);
    const QDateTime& nominal = message->nominalTime;
    bool spoolFound = false;
    if (!spoolReady(true, part, spoolFound))
        return false;
    const QString folder = !spoolFound ? QFileInfo(message->releaseFile).absolutePath() + "/"
                                       : SpoolMonthFolder(spooling.TLGSave, nominal);
    const QString path = TextFileName(folder, Tag, message->cccc, nominal, bbbText,
                                      message->launchTime, message->stationIndexText);

    QString text;
    bool existing = false;
    if ((options.SaveTLG || spooling.TLG == 1) && QFileInfo::exists(path)) {
        const int answer = askExistingFile(QFileInfo(path).fileName(),
                                           QStringLiteral("Отменить отправку ") + part);
        if (answer == 2) {
            QFile f(path);
            existing = f.open(QIODevice::ReadOnly);
            if (existing)
                text = FromCp1251(f.readAll());
            else
                ShowMessage(QStringLiteral("Ошибка загрузки телеграммы:") + part);
        } else if (answer != 1) {
            return false;
        }
    }
    if (!existing) {
        if (!buildText(Tag, text))
            return false;
        if (options.DisplayTLG && !batchMode &&
            !ShowTelegram(this, text, QStringLiteral("Телеграмма:") + part,
                          QStringLiteral("Отправить"), !options.EditTLG))
            return false;
        if (options.SaveTLG)
            saveTextFile(path, text);
    }
    if (!transferText(Tag, text, path, existing))
        return false;
    markPartSent(Tag);
    return true;
}

bool TmfPelagor::transferText(int Tag, const QString& Text, const QString& Path, bool Existing)
{
    const QString part = PartName(Tag);
    const QString subject =
        TextPartSubject(Tag, mailTxt, fm35, priz, message->nominalTime, bbbText);
    switch (spooling.TLG) {
    case 0:
        QApplication::clipboard()->setText(Text);
        ShowMessage(QStringLiteral("Сообщение ") + part +
                    QStringLiteral(" скопировано в буфер обмена"));
        break;
    case 1:
        if (!options.SaveTLG && !Existing)
            saveTextFile(Path, Text);
        break;
    case 2: {
        QStringList claimed;
        {
            const TStateFileLock lock(StateFile());
            TMyIniFile ini(StateFile());
            RefreshCounters(ini, counters);
            QString error;
            if (!PrepareTextFtpTask(sendTasks.FtpTxt, ToCp1251(Text), part, counters.tNNN,
                                    counters.tNNNNNNNN, Path, message->stationIndexText, error)) {
                ShowMessage(error);
                return false;
            }
            counters.tNNN = NextTextBulletinNumber(counters.tNNN);
            counters.tNNNNNNNN = NextFtpFileNumber(counters.tNNNNNNNN);
            SaveSequenceNumbers(ini, counters);
            claimed = ClaimFtpLeftovers(ini, QStringLiteral("TXT"), sendTasks.FtpTxt);
        }
        transferFtp(sendTasks.FtpTxt, QStringLiteral("TXT"), claimed);
        break;
    }
    case 3:
        // A mail that did not go out is not counted as sent.
        if (sendSystemMail(mailTxt, subject, Text, {}) != 0)
            return false;
        break;
    case 4:
        sendTasks.SmtpTxt.Subject = subject;
        sendTasks.SmtpTxt.Body = Text;
        transferSmtp(sendTasks.SmtpTxt);
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------- BUFR parts

bool TmfPelagor::viewReleaseData(bool ReadOnly)
{
    TCheckViewHooks hooks;
    hooks.ShowMessage = ShowMessage;
    hooks.AskMC = AskMC;
    return CheckReleaseData(this, *message, ReadOnly, &hooks);
}

bool TmfPelagor::sendBUFR(int Tag)
{
    const bool ab = Tag == SendTag::BUFR1;
    prepareBUFRMessage(ab);
    const QString file = message->bufrFile;
    bool spoolFound = false;
    if (!spoolReady(false, PartName(Tag), spoolFound))
        return false;
    bool existing = false;
    if (QFileInfo::exists(file)) {
        const int answer = askExistingFile(file, QStringLiteral("Отменить отправку BUFR"));
        if (answer == 2)
            existing = true;
        else if (answer != 1)
            return false;
    }
    if (!existing && !loadReleaseData())
        return false;
    QStringList claimed;
    if (!writeBUFR(existing, file, claimed))
        return false;
    if (!existing && spooling.BUFR == 0)
        ShowMessage(ExtractNameNoExt(file) + QStringLiteral("\rсохранен"));
    const QString subject = message->MakeHeading(ab ? mailBin.Subj2AB : mailBin.Subj2ABCD, bbbText);
    if (!transferBUFR(file, subject, claimed))
        return false;
    markPartSent(Tag);
    return true;
}

void TmfPelagor::prepareBUFRMessage(bool AB)
{
    message->SetABMessage(AB);
    const TReleaseMetadata meta = currentMetadata();
    if (!message->SetSondeCodes(cmbRaRa->currentIndex()))
        throw StationError(QStringLiteral("Ошибка задания кодов радиозондов"));
    if (message->metadataVariant != 0) {
        message->SetSerialNumber(meta.RS);
        message->SetAscensionNumber(meta.AscentNumber);
        message->SetReleaseNumber(meta.Repeated ? 2 : 1);
        message->SetObserver(ObserverId(meta.Observer));
        message->SetSuspensionLength(meta.TrainM);
        message->SetAmountOfGas(meta.NozzleKg);
        message->SetBalloon(meta.BManuf);
        message->SetGas(meta.Gas);
        if (!AB)
            message->SetTermination(meta.Termination);
    }
    message->MakeBUFRHeading(bbbText);
    MakeBUFRFileName(*message);
    const bool correction = cbxBBB->isChecked() && rbtCCx->isChecked() && bbbText.size() == 3;
    message->SetUpdateSequenceNumber(correction ? bbbText.at(2).unicode() - 'A' + 1 : 0);
}

bool TmfPelagor::loadReleaseData()
{
    if (!message->LoadData()) {
        // At the window the reader has told why; a batch says it where the script sees it.
        const QString why = QStringLiteral("Нет данных выпуска ") + message->releaseName;
        if (batchMode)
            ShowMessage(why);
        else
            WriteLog(why);
        return false;
    }
    // A batch run sends what the release holds: nobody is there to check it.
    return !(options.ViewDATA && !batchMode && !viewReleaseData(!options.EditDATA));
}

bool TmfPelagor::writeBUFR(bool Existing, const QString& File, QStringList& Claimed)
{
    // The numbers of this send, taken under the state file's lock and written back before the
    // transfer. The file is written and, for FTP, read into the send buffer under the lock too,
    // so that a run beside this one cannot put its own message in its place.
    const TStateFileLock lock(StateFile());
    TMyIniFile ini(StateFile());
    RefreshCounters(ini, counters);
    message->SetBulletinSequence(counters.NNN);
    if (!Existing) {
        QString error;
        if (!MakeBUFR(*message, error)) {
            if (!File.isEmpty())
                ShowMessage(QStringLiteral("Ошибка BUFR!") +
                            (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
            return false;
        }
    }
    if (spooling.BUFR == 2) {
        QString error;
        if (!PrepareBufrFtpTask(sendTasks.FtpBin, File, counters.NNNNNNNN,
                                message->stationIndexText, error)) {
            ShowMessage(error);
            return false;
        }
        counters.NNNNNNNN = NextFtpFileNumber(counters.NNNNNNNN);
        Claimed = ClaimFtpLeftovers(ini, QStringLiteral("BIN"), sendTasks.FtpBin);
    } else if (spooling.BUFR == 4) {
        QFile f(File);
        if (!f.open(QIODevice::ReadOnly))
            throw InOutError(File + QStringLiteral(":Ошибка чтения!"));
        sendTasks.SmtpBin.Attachment = f.readAll();
    }
    counters.NNN = NextBUFRBulletinNumber(counters.NNN);
    stateChanged = true;
    SaveSequenceNumbers(ini, counters);
    return true;
}

bool TmfPelagor::copyToSpool(const QString& File)
{
    try {
        // The spool folder must still be there: a share gone since start is not recreated on
        // the local disk.
        if (!QFileInfo(spooling.BUFRSave).isDir())
            throw InOutError(spooling.BUFRSave);
        const QString folder = SpoolMonthFolder(spooling.BUFRSave, message->nominalTime);
        if (!QDir().mkpath(folder))
            throw InOutError(folder);
        CopyFileTo(File, folder + QFileInfo(File).fileName());
    } catch (const StationError&) {
        // The copy is what this channel sends: without it nothing went out.
        ShowMessage(QStringLiteral("Ошибка копирования в папку:") + spooling.BUFRSave);
        return false;
    }
    ShowMessage(QStringLiteral("Файл ") + QFileInfo(File).fileName() +
                QStringLiteral(" скопирован в папку\r") + spooling.BUFRSave);
    return true;
}

bool TmfPelagor::transferBUFR(const QString& File, const QString& Subject,
                              const QStringList& Claimed)
{
    switch (spooling.BUFR) {
    case 1:
        if (spooling.BUFRSave.isEmpty()) {
            ShowMessage(ExtractNameNoExt(File) + QStringLiteral("\rсохранен"));
            break;
        }
        return copyToSpool(File);
    case 2: {
        transferFtp(sendTasks.FtpBin, QStringLiteral("BIN"), Claimed);
        break;
    }
    case 3:
        if (sendSystemMail(mailBin, Subject, QString(), {File}) != 0)
            return false;
        break;
    case 4:
        sendTasks.SmtpBin.Subject = Subject;
        sendTasks.SmtpBin.Body = File;
        transferSmtp(sendTasks.SmtpBin);
        break;
    }
    return true;
}
