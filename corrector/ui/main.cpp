// Korvane, the archive corrector. One optional parameter: the folder the open dialog starts in.
// A second start while the corrector runs only brings the running window to the front.
#include "KorvaneSettings.h"
#include "MainWindow.h"
#include "QtRussian.h"
#include "SingleInstance.h"
#include "StationError.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallQtRussian(app);
    std::unique_ptr<TSingleInstance> instance;
    try {
        instance = std::make_unique<TSingleInstance>("eZemrakKorvane#");
    } catch (const StationError& e) {
        // No safe place for the lock: say so rather than start or end without a word.
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QString::fromUtf8("Корректор"), e.message());
        return 1;
    }
    if (!instance->IsFirst())
        return 0;
    // Numbers are read and written with '.' whatever the observer's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    app.setApplicationDisplayName(QString::fromUtf8("Корректор (Vestrel - ЮР версия)"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfmMainFrm window(KorvaneSettingsPath(), app.arguments().mid(1));
    instance->SetWindow(&window);
    QApplication::restoreOverrideCursor();
    window.show();
    return app.exec();
}
