// Vestrel, the archive viewer. Every start opens a new window; the settings file is read at
// start and written when the window closes.
#include "MainWindow.h"
#include "QtRussian.h"
#include "settings/VestrelSettings.h"

#include <QApplication>
#include <QLocale>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName("vestrel");
    // Numbers are read and written with '.' whatever the observer's locale.
    std::setlocale(LC_NUMERIC, "C");
    InstallQtRussian(app);
    QLocale::setDefault(QLocale::c());
    app.setApplicationDisplayName(QString::fromUtf8("Архив Vestrel - ВЕ"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfmMainFrm window(VestrelSettingsPath());
    QApplication::restoreOverrideCursor();
    window.show();
    return app.exec();
}
