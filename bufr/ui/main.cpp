// Pelagor, the BUFR maker and sender. Without arguments the observer picks a release in the
// window; the telegram generator starts it with "/I <release .info> /T <termination>" and, for
// a batch run that sends one BUFR message and ends, "/B1 1" or "/B2 1". One window runs per
// user: a later start hands its release and switches to the running copy and ends.
//
// A batch start shows no window and no box, from its first step on: its messages go to the
// error output and to the log of switch L, and a start that cannot go on ends with status 1.
// Its status tells the script whether the message went out (0) or not (1); a batch handed to a
// running window ends with that window's result.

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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Numbers are read and written with '.' whatever the observer's locale.
    std::setlocale(LC_NUMERIC, "C");
    InstallQtRussian(app);
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagor"));

    const QStringList arguments = app.arguments().mid(1);
    const bool batch =
        !SwitchValue(arguments, "B1").isEmpty() || !SwitchValue(arguments, "B2").isEmpty();
    const auto report = [batch](const QString& Text) {
        if (batch)
            batchReport(Text);
        else
            QMessageBox::warning(nullptr, QStringLiteral("Pelagor"),
                                 QString(Text).replace('\r', '\n'));
    };

    // The log first, so that every later message of a batch reaches it.
    const QString logFile = SwitchValue(arguments, "L");
    if (!logFile.isEmpty() && !OpenLog(logFile)) {
        report(QStringLiteral("Ошибка создания лог-файла"));
        if (batch)
            return 1;
    }

    TStartContext context;
    try {
        context.Switches = ReadStartSwitches(arguments);
    } catch (const StationError& e) {
        report(e.message());
        return 1;
    }
    const TStartSwitches& s = context.Switches;
    if (batch && !AcceptStartRelease(s.Release)) {
        // Nothing to send: the batch ends at once and says so by its status.
        report(QStringLiteral("Пакетный запуск без выпуска"));
        return 1;
    }

    std::unique_ptr<TSingleInstance> instance;
    try {
        instance = std::make_unique<TSingleInstance>();
    } catch (const StationError& e) {
        report(e.message());
        return 1;
    }
    const QStringList handed = HandOverArguments(s, QDir::currentPath());
    if (batch) {
        int status = 1;
        QStringList messages;
        switch (instance->HandOverBatch(handed, status, messages)) {
        case TSingleInstance::TBatchHandOver::Done:
            for (const QString& m : messages)
                batchReport(m);
            return status == 0 ? 0 : 1;
        case TSingleInstance::TBatchHandOver::Unreachable:
            // Its numbers are safe beside a copy that hangs: they are taken under the lock.
            batchReport(QStringLiteral("Работающая копия Pelagor не отвечает: пакетный запуск "
                                       "выполняется отдельно"));
            break;
        case TSingleInstance::TBatchHandOver::NoCopy:
            break;
        }
    } else if (instance->ActivateRunningInstance(handed)) {
        return 0;
    }

    context.ProgramFolder = s.WorkingFolder ? QDir::currentPath() : app.applicationDirPath();
    if (!s.ConfigFolder.isEmpty()) {
        if (QFileInfo(s.ConfigFolder).isDir()) {
            context.ConfigFolder = QFileInfo(s.ConfigFolder).absoluteFilePath();
        } else if (batch) {
            report(QStringLiteral("Не найдена папка для файлов настроек\r") + s.ConfigFolder);
            return 1;
        } else {
            const auto answer = QMessageBox::question(
                nullptr, QStringLiteral("Продолжить работу?"),
                QStringLiteral("Не найдена папка для файлов настроек\n") + s.ConfigFolder,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return 1;
        }
    }
    if (AcceptStartRelease(s.Release))
        SetStartRelease(QFileInfo(s.Release).absoluteFilePath());
    SetBatchFirst(s.BatchFirst);
    SetBatchSecond(s.BatchSecond);
    SetStartTermination(s.Termination);
    context.StateFolder = stateFolderFor(context.ProgramFolder);

    TmfPelagor window(context);
    if (batch)
        window.UseBatchAnswers(batchReport);
    // Hand-overs that come while the window is made wait until it is ready.
    QObject::connect(instance.get(), &TSingleInstance::ArgumentsReceived, &window,
                     &TmfPelagor::HandOver);
    QObject::connect(&window, &TmfPelagor::HandOverDone, instance.get(), &TSingleInstance::Reply);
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
    if (!arguments.isEmpty() && s.Minimise)
        QTimer::singleShot(0, &window, &QWidget::showMinimized);
    return app.exec();
}
