// TmfPelagor: the window itself - its creation, the send button of a part, the state file's
// place, the About text, the fatal stop, the reader's questions and the closing.
#include "PelagorMF.h"

#include "PelagorMF_shared.h"
#include "SingleInstance.h"
#include "base/UAuxUtils.h"
#include "fMCMbx.h"
#include "readers/ReleaseReaders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

#include <cstdlib>

using namespace PelagorWindow;

// Only builds the controls; reading the configuration is left to Initialise. Empty configuration
// and state folders fall back to the program folder.
TmfPelagor::TmfPelagor(const TStartContext& Context, QWidget* Parent)
    : QWidget(Parent), context(Context)
{
    if (context.ConfigFolder.isEmpty())
        context.ConfigFolder = context.ProgramFolder;
    if (context.StateFolder.isEmpty())
        context.StateFolder = context.ProgramFolder;
    ShowMessage = [this](const QString& Text) {
        // Texts use '\r' as the line break, as AboutText does, and the dialog needs '\n'.
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 QString(Text).replace('\r', '\n'));
    };
    // Replaced by UseBatchAnswers in a batch and restored after it.
    AskMC = [this](const QStringList& Strings, int Icon, int Default, int Cancel) {
        return MessageDlgMC(this, Strings, Icon, Default, Cancel);
    };
    ReaderFactory = CreateReleaseReader;
    buildControls();
}

TmfPelagor::~TmfPelagor() = default;

QPushButton* TmfPelagor::SendButton(int Tag) const
{
    // Ordered by Tag as SendPart numbers the parts; Tag 0 or 9 gives nullptr.
    QPushButton* const all[8] = {btnTTAA,  btnTTBB, btnTTCC,   btnTTDD,
                                 btnLayer, btnPriz, btnBUFRAB, btnBUFRCD};
    return Tag >= 1 && Tag <= 8 ? all[Tag - 1] : nullptr;
}

QString TmfPelagor::StateFile() const
{
    return StateFileIn(context.StateFolder);
}

QString TmfPelagor::StateFileIn(const QString& StateFolder)
{
    return cnfPath(StateFolder, "ASCVAR.CNF");
}

QString TmfPelagor::AboutText() const
{
    return QStringLiteral("Pelagor v.") + versionText(QStringLiteral("%1.%2.%3.%4")) +
           QStringLiteral("\rCnf:") + context.ConfigFolder + "\r" + context.ProgramFolder + "\r" +
           codeTablePath;
}

[[noreturn]] void TmfPelagor::FatalStop(const QString& Text)
{
    WriteLog(QStringLiteral("Аварийная остановка :") + Text);
    // Hide and process events so the window is gone before std::exit ends the process; the stack
    // is not unwound.
    ShowMessage(Text);
    hide();
    QCoreApplication::processEvents();
    std::exit(EXIT_FAILURE);
}

int TmfPelagor::TWindowQuestions::Ask(const QString& Title, const QString& Text,
                                      const QStringList& Buttons, int DefaultButton,
                                      int CancelButton)
{
    // In a batch any question from the reader ends the batch, because any answer would send a
    // message with data missing.
    if (window.batchMode)
        throw StationError(QStringLiteral("Пакетный запуск: ") + Text +
                           QStringLiteral("\rСообщение не отправлено"));
    // AskMC takes title and text first, so button n is Strings[n + 1].
    return window.AskMC(QStringList{Title, Text} + Buttons, MCIcon::Question, DefaultButton,
                        CancelButton);
}

void TmfPelagor::TWindowQuestions::Message(const QString& Text)
{
    window.ShowMessage(Text);
}

bool TmfPelagor::closeQuery()
{
    // With no part waiting to go out, the window closes without asking.
    if (!exitGuard)
        return true;
    const int answer =
        AskMC({QApplication::applicationDisplayName(),
               QStringLiteral("Сообщение BUFR еще не отправлено! Пожалуйста, подтвердите выход из "
                              "программы"),
               QStringLiteral("Продолжить работу"), QStringLiteral("Выйти из программы")},
              MCIcon::Question, 1, 1);
    // Default and cancel are both button 1, so only an explicit "Выйти" closes; otherwise the
    // window comes back to the front.
    if (answer == 2)
        return true;
    raise();
    activateWindow();
    return false;
}

bool TmfPelagor::formClose()
{
    if (mailInProgress) {
        const int answer = AskMC(
            {QApplication::applicationDisplayName(),
             QStringLiteral("Отправка e-mail еще не завершена!\rПожалуйста, завершите или прервите "
                            "отправку"),
             QStringLiteral("Продолжить работу"), QStringLiteral("Завершить работу программы")},
            MCIcon::Question, 1, 1);
        // Button 1 keeps the program running; button 2 closes anyway, with a warning if the mail
        // still runs.
        if (answer == 1)
            return false;
        if (mailInProgress)
            ShowMessage(QStringLiteral("Убедитесь, что отправка e-mail завершена!"));
    }
    // Set first so later close events are accepted without questions and HandOver declines new
    // batches.
    closing = true;
    if (stateChanged && message)
        writeState();
    // With the message gone, a batch that carryOut runs later only reports that the program is
    // closing.
    message.reset();
    // Batches handed over and not begun: their starts carry them out themselves.
    for (const TPendingHandOver& h : qAsConst(pendingHandOvers))
        if (h.Request != 0)
            emit HandOverDone(h.Request, kHandOverDeclined,
                              {QStringLiteral("Работающая копия Pelagor завершает работу")});
    pendingHandOvers.clear();
    return true;
}

void TmfPelagor::closeEvent(QCloseEvent* Event)
{
    // Counts the close as busy work so hand-overs arriving meanwhile wait; TBusy's destructor
    // starts them afterwards.
    const TBusy b(*this);
    if (closing || (closeQuery() && formClose()))
        Event->accept();
    else
        Event->ignore();
}
