// Pelagor, the BUFR maker and sender. Without arguments the observer picks a release in the
// window; the telegram generator starts it with "/I <release .info> /T <termination>" and, for
// a batch run that sends one BUFR message and ends, "/B1 1" or "/B2 1". One copy runs per
// user: a later start hands its release and switches to the running copy and ends.

#include "PelagorMF.h"
#include "QtRussian.h"
#include "SingleInstance.h"
#include "UAuxUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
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
    TStartContext context;
    try {
        context.Switches = ReadStartSwitches(arguments);
    } catch (const StationError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelagor"), e.message());
        return 2;
    }
    const TStartSwitches& s = context.Switches;

    TSingleInstance instance;
    if (instance.ActivateRunningInstance(HandOverArguments(s, QDir::currentPath())))
        return 0;

    if ((s.BatchFirst || s.BatchSecond) && !AcceptStartRelease(s.Release)) {
        // Nothing to send: the batch ends at once and says so by its status.
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Пакетный запуск без выпуска")));
        return 1;
    }
    context.ProgramFolder = s.WorkingFolder ? QDir::currentPath() : app.applicationDirPath();
    if (!s.ConfigFolder.isEmpty()) {
        if (QFileInfo(s.ConfigFolder).isDir()) {
            context.ConfigFolder = QFileInfo(s.ConfigFolder).absoluteFilePath();
        } else {
            const auto answer = QMessageBox::question(
                nullptr, QStringLiteral("Продолжить работу?"),
                QStringLiteral("Не найдена папка для файлов настроек\n") + s.ConfigFolder,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return 1;
        }
    }
    if (!s.LogFile.isEmpty() && !OpenLog(s.LogFile))
        QMessageBox::warning(nullptr, QStringLiteral("Pelagor"),
                             QStringLiteral("Ошибка создания лог-файла"));
    if (AcceptStartRelease(s.Release))
        SetStartRelease(QFileInfo(s.Release).absoluteFilePath());
    SetBatchFirst(s.BatchFirst);
    SetBatchSecond(s.BatchSecond);
    SetStartTermination(s.Termination);
    context.StateFolder = stateFolderFor(context.ProgramFolder);

    TmfPelagor window(context);
    if (BatchFirst() || BatchSecond()) {
        // A batch run asks nothing and shows nothing: its messages go to the log and to the
        // error output, and every question takes its default answer.
        window.ShowMessage = [](const QString& Text) {
            WriteLog(Text);
            std::fprintf(stderr, "%s\n", qPrintable(QString(Text).replace('\r', ' ')));
        };
        window.AskMC = [&window](const QStringList& Strings, int, int DefaultButton, int) {
            window.ShowMessage(Strings.mid(0, 2).join(": "));
            return std::max(DefaultButton, 1);
        };
    }
    try {
        window.Initialise();
    } catch (const StationError& e) {
        window.FatalStop(e.message());
    }
    WriteLog(QStringLiteral("Run"));
    if (window.BatchRan())
        return window.BatchSucceeded() ? 0 : 1;

    QObject::connect(&instance, &TSingleInstance::ArgumentsReceived, &window,
                     &TmfPelagor::HandOver);
    window.show();
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    if (!arguments.isEmpty() && s.Minimise)
        QTimer::singleShot(0, &window, &QWidget::showMinimized);
    return app.exec();
}
