// TmfPelagor: the start release and the batch - its parts sent by the batch rules, switches
// handed over by later starts and queued while the window is busy, the batch answers.
#include "PelagorMF.h"

#include "SingleInstance.h"
#include "base/UAuxUtils.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdio>

namespace {

// Whether A and B name the same file or folder, links followed; one that does not exist yet
// by its folder and name.
bool samePath(const QString& A, const QString& B)
{
    const auto canonical = [](const QString& Path) {
        const QFileInfo f(Path);
        return f.exists() ? f.canonicalFilePath()
                          : QFileInfo(f.absolutePath()).canonicalFilePath() + '/' + f.fileName();
    };
    return !A.isEmpty() && !B.isEmpty() && canonical(A) == canonical(B);
}

} // namespace

bool TmfPelagor::runStartRelease(const QString& Release, int Reason, bool First, bool Second)
{
    using namespace MetaField;
    // A batch answers no question of the reader from the opening of the release on.
    const bool batch = First || Second;
    batchMode = batch;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{batchMode};
    if (!SelectRelease(Release)) {
        if (batch)
            ShowMessage(QStringLiteral("Выпуск не открыт: ") + Release);
        return false;
    }
    CheckField(Ascent);
    if (options.Repeated)
        CheckField(Repeated);
    if (cmbObserver->count() > 0) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->setCurrentIndex(0);
        if (!cmbObserver->currentText().isEmpty())
            CheckField(Observer);
    }
    CheckField(Sonde);
    if (!edtSondeId->text().isEmpty())
        CheckField(Serial);
    CheckField(Balloon);
    CheckField(Gas);
    CheckField(Nozzle);
    CheckField(Train);
    if (cmbTerminationReason->count() > 0) {
        cmbTerminationReason->setCurrentIndex(0);
        // A reason beyond the list keeps the first one rather than ending the program.
        if (Reason > 0 && Reason <= cmbTerminationReason->count())
            cmbTerminationReason->setCurrentIndex(Reason - 1);
        else if (Reason > cmbTerminationReason->count())
            WriteLog(QStringLiteral("T ") + QString::number(Reason) +
                     QStringLiteral(": нет такой причины прекращения"));
    }
    CheckField(Termination);
    stateChanged = true;
    rules.SetJournalChanged(true);

    bool sent = batch;
    if (First)
        sent = SendPart(7) && sent;
    if (Second)
        sent = SendPart(8) && sent;
    return sent;
}

TmfPelagor::TBusy::TBusy(TmfPelagor& Window) : window(Window)
{
    ++window.busy;
}

TmfPelagor::TBusy::~TBusy()
{
    if (--window.busy == 0 && !window.pendingHandOvers.isEmpty())
        QTimer::singleShot(0, &window, &TmfPelagor::runHandOvers);
}

void TmfPelagor::HandOver(const QStringList& Arguments, int Request)
{
    bool batch = false;
    try {
        const TStartSwitches s = ReadStartSwitches(Arguments);
        batch = s.BatchFirst || s.BatchSecond;
    } catch (const StationError&) {
        // told when it is carried out
    }
    // A plain start only waits until its switches are taken.
    if (!batch) {
        emit HandOverDone(Request, 0, {});
    } else if (closing) {
        emit HandOverDone(Request, kHandOverDeclined,
                          {QStringLiteral("Работающая копия Pelagor завершает работу")});
        return;
    } else if (!samePath(SwitchValue(Arguments, "C"), context.ConfigFolder) ||
               !samePath(SwitchValue(Arguments, "S"), StateFile())) {
        // Sent from here it would go through this window's channels with this window's
        // numbers: its start carries it out with its own.
        const QString why = QStringLiteral("Работающая копия Pelagor работает с другой папкой "
                                           "настроек или другим файлом состояния");
        WriteLog(why + ": " + Arguments.join(' '));
        emit HandOverDone(Request, kHandOverDeclined, {why});
        return;
    }
    pendingHandOvers.append({Arguments, batch ? Request : 0});
    if (busy == 0)
        QTimer::singleShot(0, this, &TmfPelagor::runHandOvers);
}

void TmfPelagor::runHandOvers()
{
    while (busy == 0 && !pendingHandOvers.isEmpty()) {
        const TPendingHandOver h = pendingHandOvers.takeFirst();
        carryOut(h.Arguments, h.Request);
    }
}

void TmfPelagor::carryOut(const QStringList& Arguments, int Request)
{
    const TBusy b(*this);
    TStartSwitches s;
    try {
        s = ReadStartSwitches(Arguments);
    } catch (const StationError& e) {
        ShowMessage(e.message());
        return;
    }
    if (!(s.BatchFirst || s.BatchSecond)) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        try {
            if (AcceptStartRelease(s.Release))
                runStartRelease(s.Release, s.Termination, false, false);
        } catch (const StationError& e) {
            ShowMessage(e.message());
        }
        return;
    }

    // A batch: carried out only while its start still waits for it (it withdraws it when held
    // too long), by the batch rules, its messages to this program's report and back to the
    // start that handed it over.
    if (Request != 0 && !(beginHandOver && beginHandOver(Request))) {
        WriteLog(QStringLiteral("Пакетный запуск отозван: ") + Arguments.join(' '));
        return;
    }
    QStringList reported;
    const auto savedMessage = ShowMessage;
    const auto savedAsk = AskMC;
    UseBatchAnswers([&reported](const QString& Text) {
        const QString line = QString(Text).replace('\r', ' ');
        WriteLog(Text);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        reported << line;
    });
    bool sent = false;
    try {
        if (!message || closing)
            ShowMessage(QStringLiteral("Pelagor завершает работу: пакетный запуск не выполнен"));
        else if (!AcceptStartRelease(s.Release))
            ShowMessage(QStringLiteral("Пакетный запуск без выпуска"));
        else
            sent = runStartRelease(s.Release, s.Termination, s.BatchFirst, s.BatchSecond);
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    ShowMessage = savedMessage;
    AskMC = savedAsk;
    emit HandOverDone(Request, sent ? 0 : 1, reported);
}

void TmfPelagor::TakeHandOvers(TSingleInstance& Instance)
{
    connect(&Instance, &TSingleInstance::ArgumentsReceived, this, &TmfPelagor::HandOver);
    connect(this, &TmfPelagor::HandOverDone, &Instance, &TSingleInstance::Reply);
    beginHandOver = [&Instance](int Request) { return Instance.Begin(Request); };
}

void TmfPelagor::UseBatchAnswers(const std::function<void(const QString&)>& Report)
{
    ShowMessage = Report;
    AskMC = [Report](const QStringList& Strings, int, int DefaultButton, int) {
        const QString question = Strings.mid(0, 2).join(QStringLiteral(": "));
        if (DefaultButton < 1 || DefaultButton + 1 >= Strings.size())
            throw StationError(QStringLiteral("Пакетный запуск: на вопрос нет ответа по "
                                              "умолчанию, сообщение не отправлено. ") +
                               question);
        Report(question + QStringLiteral(" - ") + Strings.at(DefaultButton + 1));
        return DefaultButton;
    };
}
