// Drosmin, the telegram generator. Without arguments the observer chooses launches in the window;
// with a launch as the first argument (any of its files, or its base name and ".*", as the
// archive corrector hands a launch over) the window opens on it. A second argument "100" limits
// the TEMP report to parts A and B.
#include "QtRussian.h"
#include "base/command_line_flags.h"
#include "form_main.h"

#include <QApplication>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::strlen(argv[1]) >= sizeof commandLineFile) {
        std::fprintf(stderr, "Drosmin: the launch path is longer than %zu characters\n",
                     sizeof commandLineFile - 1);
        return 2;
    }
    set_command_line_flags(argc, argv);
    if (commandLineMode)
        std::printf("%s\n", commandLineFile);

    QApplication app(argc, argv);
    // Numbers are read and written with '.' whatever the observer's locale.
    std::setlocale(LC_NUMERIC, "C");

    if (!commandLineMode) {
        std::printf("Drosmin: using %s locale\n",
                    QLocale::system().name().toLocal8Bit().constData());
        InstallQtRussian(app);
    } else if (abPartsOnly) {
        std::printf("AB parts only\n");
    }
    std::fflush(stdout);

    auto window = std::make_unique<FormMain>();
    window->show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int result = app.exec();
    window.reset();
    return result;
}
