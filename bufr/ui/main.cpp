// Pelagor, the BUFR maker and sender. Without arguments the observer picks a release in the
// window; the telegram generator starts it with "/I <release .info> /T <termination>" and, for
// a batch run that sends one BUFR message and ends, "/B1 1" or "/B2 1". One window runs per
// user: a later start hands its release and switches to the running copy and ends.
//
// A batch start shows no window and no box, from its first step on: its messages go to the
// error output and to the log of switch L, and a start that cannot go on ends with status 1.
// Its status tells the script whether the message went out (0) or not (1); a batch handed to a
// running window ends with that window's result. A batch is handed only to a window of its own
// configuration folder and state file, and runs alone when that window declines it or has not
// begun it within kBeginWaitMs.

#include "PelagorMF.h"
#include "QtRussian.h"
#include "SingleInstance.h"
#include "base/UAuxUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// ASCVAR.CNF lives in the program folder when it can be written there, else in the user's
// configuration folder.
QString stateFolderFor(const QString& ProgramFolder)
{
    if (QFileInfo(ProgramFolder).isWritable())
        return ProgramFolder;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pelagor";
    QDir().mkpath(folder);
    return folder;
}

// A batch run's message: into the log (when there is one) and onto the error output.
void batchReport(const QString& Text)
{
    WriteLog(Text);
    std::fprintf(stderr, "%s\n", qPrintable(QString(Text).replace('\r', ' ')));
}

using TReport = std::function<void(const QString& Text)>;

// Numbers are read and written with '.' whatever the observer's locale; Qt's own texts in
// Russian.
void setUpApplication(QApplication& App)
{
    std::setlocale(LC_NUMERIC, "C");
    InstallQtRussian(App);
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagor"));
}

// The log of switch L first, so that every later message of a batch reaches it; then the
// switches. False when the start ends (status 1): a batch without its log, switches that do
// not read, a batch without a release.
bool readStart(const QStringList& Arguments, bool Batch, const TReport& Report,
               TStartSwitches& Switches)
{
    const QString logFile = SwitchValue(Arguments, "L");
    if (!logFile.isEmpty() && !OpenLog(logFile)) {
        Report(QStringLiteral("Ошибка создания лог-файла"));
        if (Batch)
            return false;
    }
    try {
        Switches = ReadStartSwitches(Arguments);
    } catch (const StationError& e) {
        Report(e.message());
        return false;
    }
    if (Batch && !AcceptStartRelease(Switches.Release)) {
        // Nothing to send: the batch ends at once and says so by its status.
        Report(QStringLiteral("Пакетный запуск без выпуска"));
        return false;
    }
    return true;
}

// The start handed to a running copy: the status to end with when that copy took it (a batch
// with the batch's result, a plain start with 0), nothing when this run goes on.
std::optional<int> handToRunningCopy(TSingleInstance& Instance, const TStartContext& Context,
                                     bool Batch)
{
    const TStartSwitches& s = Context.Switches;
    if (!Batch)
        return Instance.ActivateRunningInstance(HandOverArguments(s, QDir::currentPath()))
                   ? std::optional<int>(0)
                   : std::nullopt;
    const QString config =
        Context.ConfigFolder.isEmpty() ? Context.ProgramFolder : Context.ConfigFolder;
    const QStringList handed = HandOverArguments(s, QDir::currentPath(), config,
                                                 TmfPelagor::StateFileIn(Context.StateFolder));
    int status = 1;
    QStringList messages;
    switch (Instance.HandOverBatch(handed, status, messages)) {
    case TSingleInstance::TBatchHandOver::Done:
        for (const QString& m : messages)
            batchReport(m);
        return status == 0 ? 0 : 1;
    case TSingleInstance::TBatchHandOver::Unreachable:
        // Its numbers are safe beside a copy that hangs: they are taken under the lock.
        batchReport(QStringLiteral("Работающая копия Pelagor не отвечает: пакетный запуск "
                                   "выполняется отдельно"));
        break;
    case TSingleInstance::TBatchHandOver::NotTaken:
        // Nothing of it is done there: it goes out from here, its numbers safe under the lock.
        for (const QString& m : messages)
            batchReport(m + QStringLiteral(": пакетный запуск выполняется отдельно"));
        break;
    case TSingleInstance::TBatchHandOver::NoCopy:
        break;
    }
    return std::nullopt;
}

// The configuration folder of switch C, checked: a batch ends on one that does not exist, the
// observer may go on without it. False when the start ends (status 1).
bool findConfigFolder(const TStartSwitches& S, bool Batch, const TReport& Report, QString& Folder)
{
    if (S.ConfigFolder.isEmpty())
        return true;
    if (QFileInfo(S.ConfigFolder).isDir()) {
        Folder = QFileInfo(S.ConfigFolder).absoluteFilePath();
        return true;
    }
    if (Batch) {
        Report(QStringLiteral("Не найдена папка для файлов настроек\r") + S.ConfigFolder);
        return false;
    }
    const auto answer = QMessageBox::question(
        nullptr, QStringLiteral("Продолжить работу?"),
        QStringLiteral("Не найдена папка для файлов настроек\n") + S.ConfigFolder,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// The start release, the batch switches and the termination reason, where the window's
// creation finds them.
void setStartValues(const TStartSwitches& S)
{
    if (AcceptStartRelease(S.Release))
        SetStartRelease(QFileInfo(S.Release).absoluteFilePath());
    SetBatchFirst(S.BatchFirst);
    SetBatchSecond(S.BatchSecond);
    SetStartTermination(S.Termination);
}

// Makes the window and runs it: a batch ends when its parts are sent (0) or not (1), a window
// runs until it is closed.
int runWindow(QApplication& App, const TStartContext& Context, TSingleInstance& Instance,
              bool Batch, bool Minimise)
{
    TmfPelagor window(Context);
    if (Batch)
        window.UseBatchAnswers(batchReport);
    // Hand-overs that come while the window is made wait until it is ready.
    window.TakeHandOvers(Instance);
    try {
        window.Initialise();
    } catch (const StationError& e) {
        window.FatalStop(e.message());
    }
    WriteLog(QStringLiteral("Run"));
    if (window.BatchRan())
        return window.BatchSucceeded() ? 0 : 1;

    window.show();
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    if (Minimise)
        QTimer::singleShot(0, &window, &QWidget::showMinimized);
    return App.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);

    const QStringList arguments = app.arguments().mid(1);
    const bool batch =
        !SwitchValue(arguments, "B1").isEmpty() || !SwitchValue(arguments, "B2").isEmpty();
    const TReport report = [batch](const QString& Text) {
        if (batch)
            batchReport(Text);
        else
            QMessageBox::warning(nullptr, QStringLiteral("Pelagor"),
                                 QString(Text).replace('\r', '\n'));
    };

    TStartContext context;
    if (!readStart(arguments, batch, report, context.Switches))
        return 1;
    const TStartSwitches& s = context.Switches;

    std::unique_ptr<TSingleInstance> instance;
    try {
        instance = std::make_unique<TSingleInstance>();
    } catch (const StationError& e) {
        report(e.message());
        return 1;
    }
    context.ProgramFolder = s.WorkingFolder ? QDir::currentPath() : app.applicationDirPath();
    const auto findFolders = [&] {
        if (!findConfigFolder(s, batch, report, context.ConfigFolder))
            return false;
        context.StateFolder = stateFolderFor(context.ProgramFolder);
        return true;
    };
    // A batch (which asks nothing) knows its folders before it is handed over: it goes only to a
    // window of the same ones. A plain start hands over before anything is asked.
    if (batch && !findFolders())
        return 1;
    if (const std::optional<int> status = handToRunningCopy(*instance, context, batch))
        return *status;
    if (!batch && !findFolders())
        return 1;
    setStartValues(s);
    return runWindow(app, context, *instance, batch, !arguments.isEmpty() && s.Minimise);
}
