// The send operation behind the eight send buttons and the batch switches: a text part is cut
// from the sounding system's telegram file and framed, a BUFR part is encoded from the release;
// either goes out through the channel that ZOLK.CNF [SPOOLING] chooses, and the part is then
// marked sent. A sequence number that a send used is written to the state file at once, so that
// no later run can use it again.

#include "PelagorMF.h"

#include "BUFREncoder.h"
#include "FtpPayload.h"
#include "FtpSender.h"
#include "MiscLib.h"
#include "SequenceNumbers.h"
#include "SmtpSender.h"
#include "TextBulletins.h"
#include "UAuxUtils.h"
#include "dDisplayTLG.h"
#include "dlgSendFTP2.h"
#include "dlgSendSMTP.h"
#include "fMCMbx.h"
#include "fViewCheckData.h"
#include "uMyIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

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
// failure to Show.
bool batchTransfer(const TfrmSendProgress::Transfer& Work,
                   const std::function<void(const QString&)>& Show)
{
    SendEvents events;
    events.Phase = [](const QString& Text, bool) { WriteLog(Text); };
    events.Status = [](const QString& Text) { WriteLog(Text); };
    const CancelFlag cancel{false};
    const SendResult r = Work(events, cancel);
    if (!r.sent())
        Show(r.Phase + QStringLiteral(": ") + r.Detail);
    return r.sent();
}

} // namespace

bool TmfPelagor::SendPart(int Tag)
{
    if (!message || !formReady || Tag < SendTag::TTAA || Tag > SendTag::BUFR2)
        return false;
    try {
        return SendTag::IsText(Tag) ? sendText(Tag) : sendBUFR(Tag);
    } catch (const StationError& e) {
        ShowMessage(e.message());
        return false;
    }
}

void TmfPelagor::saveSequenceNumbers()
{
    TMyIniFile ini(StateFile());
    SaveSequenceNumbers(ini, counters);
}

bool TmfPelagor::transferFtp(tFTPTaskRecord& Task)
{
    if (!batchMode)
        return SendByFtp(this, Task);
    return batchTransfer(
        [&Task](const SendEvents& E, const CancelFlag& C) { return UploadByFtp(Task, E, C); },
        ShowMessage);
}

bool TmfPelagor::transferSmtp(const tSMTPTaskRecord& Task)
{
    if (!batchMode)
        return SendBySmtp(this, Task);
    return batchTransfer(
        [&Task](const SendEvents& E, const CancelFlag& C) { return SendMailBySmtp(Task, E, C); },
        ShowMessage);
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
    if (!spooling.TLGSave.isEmpty())
        QDir().mkpath(QFileInfo(Path).absolutePath());
    SaveFileAtomic(Path, ToCp1251(Text));
    ShowMessage(QStringLiteral("Файл ") + QFileInfo(Path).fileName() +
                QStringLiteral(" сохранен в папку\r") + spooling.TLGSave);
}

bool TmfPelagor::sendText(int Tag)
{
    const QString part = PartName(Tag);
    const QDateTime& nominal = message->nominalTime;
    const QString folder = spooling.TLGSave.isEmpty()
                               ? QFileInfo(message->releaseFile).absolutePath() + "/"
                               : SpoolMonthFolder(spooling.TLGSave, nominal);
    const QString path = TextFileName(folder, Tag, message->cccc, nominal, bbbText,
                                      message->launchTime, message->stationIndexText);

    QString text;
    bool existing = false;
    if ((options.SaveTLG || spooling.TLG == 1) && QFileInfo::exists(path)) {
        const int answer =
            batchMode ? 1
                      : AskMC(existingFileQuestion(QFileInfo(path).fileName(),
                                                   QStringLiteral("Отменить отправку ") + part),
                              MCIcon::Question, 1, 3);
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
    const QString subject = TextPartSubject(Tag, mailTxt, fm35, priz, nominal, bbbText);

    switch (spooling.TLG) {
    case 0:
        QApplication::clipboard()->setText(text);
        ShowMessage(QStringLiteral("Сообщение ") + part +
                    QStringLiteral(" скопировано в буфер обмена"));
        break;
    case 1:
        if (!options.SaveTLG && !existing)
            saveTextFile(path, text);
        break;
    case 2: {
        QString error;
        if (!PrepareTextFtpTask(sendTasks.FtpTxt, ToCp1251(text), part, counters.tNNN,
                                counters.tNNNNNNNN, path, message->stationIndexText, error)) {
            ShowMessage(error);
            return false;
        }
        counters.tNNN = NextTextBulletinNumber(counters.tNNN);
        counters.tNNNNNNNN = NextFtpFileNumber(counters.tNNNNNNNN);
        saveSequenceNumbers();
        if (!transferFtp(sendTasks.FtpTxt))
            throw StationError(kSendError);
        break;
    }
    case 3:
        // A mail that did not go out is not counted as sent.
        if (sendSystemMail(mailTxt, subject, text, {}) != 0)
            return false;
        break;
    case 4:
        sendTasks.SmtpTxt.Subject = subject;
        sendTasks.SmtpTxt.Body = text;
        if (!transferSmtp(sendTasks.SmtpTxt))
            throw StationError(kSendError);
        break;
    }
    markPartSent(Tag);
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
    const QString subjectTemplate = ab ? mailBin.Subj2AB : mailBin.Subj2ABCD;
    message->SetABMessage(ab);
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
        if (!ab)
            message->SetTermination(meta.Termination);
    }
    message->MakeBUFRHeading(bbbText);
    MakeBUFRFileName(*message);
    const bool correction = cbxBBB->isChecked() && rbtCCx->isChecked() && bbbText.size() == 3;
    message->SetUpdateSequenceNumber(correction ? bbbText.at(2).unicode() - 'A' + 1 : 0);
    message->SetBulletinSequence(counters.NNN);

    const QString file = message->bufrFile;
    const QString shortName = ExtractNameNoExt(file);
    bool existing = false;
    if (QFileInfo::exists(file)) {
        const int answer =
            batchMode ? 1
                      : AskMC(existingFileQuestion(file, QStringLiteral("Отменить отправку BUFR")),
                              MCIcon::Question, 1, 3);
        if (answer == 2)
            existing = true;
        else if (answer != 1)
            return false;
    }
    if (!existing) {
        if (!message->LoadData()) {
            WriteLog(QStringLiteral("Нет данных выпуска ") + message->releaseName);
            return false;
        }
        // A batch run sends what the release holds: nobody is there to check it.
        if (options.ViewDATA && !batchMode && !viewReleaseData(!options.EditDATA))
            return false;
        QString error;
        if (!MakeBUFR(*message, error)) {
            if (!file.isEmpty())
                ShowMessage(QStringLiteral("Ошибка BUFR!") +
                            (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
            return false;
        }
        if (spooling.BUFR == 0)
            ShowMessage(shortName + QStringLiteral("\rсохранен"));
    }
    const QString subject = message->MakeHeading(subjectTemplate, bbbText);

    switch (spooling.BUFR) {
    case 1:
        if (spooling.BUFRSave.isEmpty()) {
            ShowMessage(shortName + QStringLiteral("\rсохранен"));
            break;
        }
        try {
            const QString folder = SpoolMonthFolder(spooling.BUFRSave, message->nominalTime);
            if (!QDir().mkpath(folder))
                throw InOutError(folder);
            CopyFileTo(file, folder + QFileInfo(file).fileName());
        } catch (const StationError&) {
            // The copy is what this channel sends: without it nothing went out.
            ShowMessage(QStringLiteral("Ошибка копирования в папку:") + spooling.BUFRSave);
            return false;
        }
        ShowMessage(QStringLiteral("Файл ") + QFileInfo(file).fileName() +
                    QStringLiteral(" скопирован в папку\r") + spooling.BUFRSave);
        break;
    case 2: {
        QString error;
        if (!PrepareBufrFtpTask(sendTasks.FtpBin, file, counters.NNNNNNNN,
                                message->stationIndexText, error)) {
            ShowMessage(error);
            return false;
        }
        counters.NNNNNNNN = NextFtpFileNumber(counters.NNNNNNNN);
        saveSequenceNumbers();
        if (!transferFtp(sendTasks.FtpBin))
            throw StationError(kSendError);
        break;
    }
    case 3:
        if (sendSystemMail(mailBin, subject, QString(), {file}) != 0)
            return false;
        break;
    case 4:
        sendTasks.SmtpBin.Subject = subject;
        sendTasks.SmtpBin.Body = file;
        if (!transferSmtp(sendTasks.SmtpBin))
            throw StationError(kSendError);
        break;
    }
    counters.NNN = NextBUFRBulletinNumber(counters.NNN);
    stateChanged = true;
    saveSequenceNumbers();
    markPartSent(Tag);
    return true;
}
