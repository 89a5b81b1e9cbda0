/*
 * Runs the telegram program's main window end to end on a copy of the example configuration and an
 * archive holding copies of one sample launch, all kept in temporary folders. Each fixture test
 * points QSettings at a private store and the settings module at the copied configuration. It
 * gives the window a prompt recorder that declines every question, and runs a watchdog that closes
 * any message box no test expected. Chooser and selector dialogs are driven by callbacks queued
 * before the blocking call. The text boxes are then compared with the files the encoders wrote
 * beside the launch. Two tests run the separate drosmin program as a process.
 */
#include "form_main.h"
#include "support/graph_test_support.h"

#include "base/command_line_flags.h"
#include "base/user_prompts.h"
#include "form_select_launch.h"
#include "launch/launch_info.h"
#include "settings/equation_set.h"
#include "settings/settings.h"
#include "telegramm_selector.h"
#include "telegrams/telegramm_layers.h"

#include <gtest/gtest.h>
#include <qwt_plot.h>
#include <qwt_text.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {

using graph_test::app;

// Base name of the example launch in compact naming. Every archive copy and every expected output
// name in this file is built from it, as in sample + ".KN04".
const QString sample = "20261123-2330";

// Answers the window's questions with "Нет" and keeps every warning.
struct RecordingPrompts : UserPrompts {
    // Declining every question keeps each test off any path that only a yes answer would open.
    bool question(const QString&, const QString&) override { return false; }
    // Warnings are kept in order, so tests can compare the exact list and not just its size.
    void warning(const QString&, const QString& text) override { warnings << text; }
    void progress(int) override {}
    QStringList warnings;
};

// A missing or unreadable file gives an empty array instead of a failure, so two absent files
// compare equal.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a text box shows of a telegram file: the CP1251 text with its line ends as LF.
QString shownText(const QString& path)
{
    // Telegram files are written in CP1251. Decoding them the same way and turning CRLF into LF
    // gives exactly what QTextEdit::toPlainText returns for the box.
    QString text = QTextCodec::codecForName("Windows-1251")->toUnicode(readFile(path));
    text.replace("\r\n", "\n");
    return text;
}

// Runs `drive` as soon as the next modal dialog (chooser, selector) is open.
void whenModalOpens(std::function<void(QWidget*)> drive)
{
    // A zero-delay single shot runs only once control is back in an event loop, here the modal
    // dialog's own. So the callback must be queued before the call that opens the dialog. A failed
    // ASSERT inside the lambda returns from the lambda only.
    QTimer::singleShot(0, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        drive(modal);
    });
}

// Each test gets fresh temporary folders for the settings store, the configuration and the archive
// root, so files written by one test never reach another.
class FormMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        // Native-format user settings are redirected into the temporary store, so neither the
        // window nor the tests touch the real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        const QDir source(QString(qgetenv("STATION_SOURCE_DIR")) + "/examples/config");
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), config.filePath(name));
        // The folder must be set before any FormMain is made, since the window reads its main
        // settings from here.
        settings::setApplicationFolder(config.path());
        // The archive holds one launch, and its path is saved under the archive key before any
        // window exists. Row 0 of the chooser's date list is therefore that launch.
        archive = addArchive(root.filePath("archive"), {sample});
        QSettings("LESMO_METEO", "VOLSTRAND").setValue("/ARCHIVE_PATH", archive);
        // A message box that nobody expected is closed and remembered instead of hanging the test.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                unexpectedBoxes << box->text();
                box->reject();
            }
        });
        watchdog.start(20);
    }
    void TearDown() override
    {
        // Any box the watchdog caught fails the test, unless the test itself cleared the list.
        EXPECT_TRUE(unexpectedBoxes.isEmpty()) << unexpectedBoxes.join('\n').toStdString();
        // The command-line globals are reset after every test, so a test that sets them cannot
        // change how later windows start.
        commandLineMode = 0;
        std::memset(commandLineFile, 0, sizeof commandLineFile);
    }

    // A folder holding copies of the sample launch under the given base names.
    static QString addArchive(const QString& folder, const QStringList& names)
    {
        // mkpath also makes any missing parents. QFile::copy never overwrites, so a name already
        // in the folder keeps its earlier files.
        QDir().mkpath(folder);
        const QString launch =
            QString(qgetenv("STATION_SOURCE_DIR")) + "/examples/launch/" + sample;
        // Only the three input kinds are copied. Every other file beside the launch comes from the
        // window's own pass.
        for (const QString& name : names)
            for (const char* kind : {".info", ".crd", ".tu"})
                QFile::copy(launch + kind, folder + "/" + name + kind);
        return folder;
    }

    // The window owns the recorder. The fixture's raw pointer is valid only while that window
    // lives, and each call repoints it at the newest window's recorder.
    std::unique_ptr<FormMain> makeWindow()
    {
        auto window = std::make_unique<FormMain>();
        auto recorder = std::make_unique<RecordingPrompts>();
        prompts = recorder.get();
        window->prompts = std::move(recorder);
        return window;
    }

    // Chooses the launch of the given date row in the chooser, as the observer does.
    static void choose(FormMain& window, int dateRow)
    {
        // The callback is queued before select_launch, so it runs inside the chooser's modal loop.
        // fillTimeList is called with the chosen date's text, so that the time list holds that
        // date's launches before its first row is taken.
        whenModalOpens([dateRow](QWidget* modal) {
            auto* chooser = qobject_cast<FormSelectLaunch*>(modal);
            ASSERT_NE(chooser, nullptr);
            chooser->form->lstDate->setCurrentRow(dateRow);
            chooser->fillTimeList(chooser->form->lstDate->currentItem()->text());
            chooser->form->lstTime->setCurrentRow(0);
            chooser->cmdOk_clicked();
        });
        window.select_launch();
    }

    // The helper asserts that the text is present before replacing it. A changed example
    // configuration then fails here instead of letting the test run on the old settings. A failed
    // ASSERT only leaves this helper, and the calling test goes on.
    static void replaceInFile(const QString& path, const QString& from, const QString& to)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from.toUtf8()));
        text.replace(from.toUtf8(), to.toUtf8());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir store, config, root;
    QString archive;
    RecordingPrompts* prompts = nullptr;
    QTimer watchdog;
    QStringList unexpectedBoxes;
};

TEST_F(FormMainTest, ConstructionBuildsTheStatusBarAndRemovesPages)
{
    // Each case is a Files element of the main settings and the tabs it should leave present.
    struct Case {
        const char* files;
        bool pilot, sever;
    };
    const Case cases[] = {
        {R"(<Files ob="true" sever="true" pilot="true")", true, true},
        {R"(<Files ob="true" sever="false" pilot="false")", false, false},
        {R"(<Files ob="true" sever="true" pilot="false")", false, true},
    };
    // Holds the text currently in the file, because replaceInFile must find the exact previous
    // element before it can swap in the next case.
    QString files = R"(<Files ob="true" sever="true" pilot="true")";
    for (const Case& c : cases) {
        replaceInFile(config.filePath("DRZ_SETTINGS.XML"), files, c.files);
        files = c.files;
        // A fresh window per case, since pages are removed when the window is built.
        auto window = makeWindow();
        Ui_FormMain& ui = *window->ui;
        SCOPED_TRACE(c.files);
        EXPECT_EQ(mainWindow, window.get());
        EXPECT_TRUE(window->noLaunch);
        EXPECT_EQ(window->launch, nullptr);
        EXPECT_NE(window->compareLaunch, nullptr);
        EXPECT_TRUE(currentLaunchPath.isEmpty());

        // The observation and special-point pages are gone, their boxes still exist.
        EXPECT_EQ(ui.tabWidget3_2->indexOf(ui.tabOB), -1);
        EXPECT_EQ(ui.tab5->parent() != nullptr && ui.tabWidget3_2->indexOf(ui.tab5) == -1, true);
        EXPECT_EQ(ui.tabWidget3_2->indexOf(ui.tabPILOT) >= 0, c.pilot);
        EXPECT_EQ(ui.tabWidget3_2->indexOf(ui.tabSEVER) >= 0, c.sever);
        // Nine tabs with both optional pages present; each switched-off page takes one away. For
        // example pilot="false" sever="true" gives 9 - 1 - 0 = 8.
        EXPECT_EQ(ui.tabWidget3_2->count(), 9 - !c.pilot - !c.sever);
        EXPECT_TRUE(ui.pushButton5->isHidden());

        // Status bar, left to right: progress, the empty label, the sonde, the version.
        ASSERT_NE(window->progressBar, nullptr);
        EXPECT_EQ(window->progressBar->parentWidget(), window->statusBar());
        EXPECT_EQ(window->progressBar->value(), 0);
        EXPECT_FALSE(window->progressBar->isTextVisible());
        EXPECT_TRUE(statusLabel->text().isEmpty());
        EXPECT_EQ(versionLabel->text(), QString::fromUtf8("Версия ПО: 1.01.33"));
        // Positions are only laid out once the window has a size and is shown, so the
        // left-to-right checks come after show.
        window->resize(960, 713);
        window->show();
        EXPECT_LT(window->progressBar->mapTo(window.get(), QPoint()).x(),
                  statusLabel->mapTo(window.get(), QPoint()).x());
        EXPECT_LT(statusLabel->mapTo(window.get(), QPoint()).x(),
                  sondeLabel->mapTo(window.get(), QPoint()).x());
        EXPECT_LT(sondeLabel->mapTo(window.get(), QPoint()).x(),
                  versionLabel->mapTo(window.get(), QPoint()).x());

        // The auto-update timer starts at 10000 ms and stays stopped until it is toggled.
        ASSERT_NE(window->updateTimer, nullptr);
        EXPECT_EQ(window->updateTimer->interval(), 10000);
        EXPECT_FALSE(window->updateTimer->isActive());
        EXPECT_EQ(window->launchChooser->parent(), window.get());
    }
}

TEST_F(FormMainTest, ChoosingALaunchFillsEveryTabAndWritesEveryFile)
{
    auto window = makeWindow();
    // Row 0 is the only date in the archive, the sample launch.
    choose(*window, 0);
    Ui_FormMain& ui = *window->ui;
    ASSERT_NE(window->launch, nullptr);
    EXPECT_FALSE(window->noLaunch);
    // The launch path is the base name up to and including its dot, so a file kind is appended
    // directly, as in base + "KN04".
    EXPECT_EQ(currentLaunchPath, archive + "/" + sample + ".");
    EXPECT_EQ(editedLaunch, window->launch.get());
    EXPECT_EQ(ui.edit_date->text(), "2026.11.23");
    EXPECT_EQ(ui.edit_time->text(), "23:30");
    EXPECT_EQ(ui.qualityReport->toPlainText(), QString::fromUtf8("Приземное давление 996\n"));
    EXPECT_EQ(window->progressBar->value(), 100);
    EXPECT_EQ(window->progressBar->text(), "OK");

    // Each box shows what its encoder wrote beside the launch.
    const QString base = archive + "/" + sample + ".";
    // Box names and file kinds differ for some telegrams, as with text_tae3 and "TAE03", so each
    // box is paired with its file suffix by hand.
    const struct {
        QTextEdit* box;
        const char* kind;
    } telegrams[] = {
        {ui.text_kn04, "KN04"},     {ui.text_tae3, "TAE03"},    {ui.text_raw, "RAW"},
        {ui.text_prof, "prof.1"},   {ui.text_sever, "SEVER"},   {ui.text_ob, "ob"},
        {ui.text_layers, "LAYERS"}, {ui.text_ground, "GROUND"}, {ui.text_pilot, "PILOT"},
        {ui.text_tae16, "TAE16"},
    };
    for (const auto& t : telegrams) {
        SCOPED_TRACE(t.kind);
        ASSERT_TRUE(QFile::exists(base + t.kind));
        EXPECT_FALSE(t.box->toPlainText().isEmpty());
        // Both sides are trimmed, so leading or trailing whitespace does not count. They are
        // converted to std::string so a failure prints both texts.
        EXPECT_EQ(t.box->toPlainText().trimmed().toStdString(),
                  shownText(base + t.kind).trimmed().toStdString());
    }
    EXPECT_TRUE(ui.text_kn04->toPlainText().contains("TTAA"));
    EXPECT_TRUE(ui.text_kn04->toPlainText().contains("27612"));
    EXPECT_EQ(window->profFilePath, base + "prof.1");
    // profText holds the whole prof.1 file decoded from CP1251, untrimmed.
    EXPECT_EQ(window->profText,
              QTextCodec::codecForName("Windows-1251")->toUnicode(readFile(base + "prof.1")));
    // The special-point box shows the observer's saved edits: none yet, though the list is written.
    EXPECT_TRUE(QFile::exists(base + "sp"));
    EXPECT_TRUE(ui.text_sp->toPlainText().isEmpty());
    EXPECT_TRUE(prompts->warnings.isEmpty()) << prompts->warnings.join('\n').toStdString();
}

// A formula of the main profile that is refused is told once, at start; the launches that
// follow say nothing more of it.
TEST_F(FormMainTest, RefusedFormulaOfTheMainProfileIsToldOnceAtStart)
{
    // A wind-speed formula with an assignment added before the original expression. The window is
    // expected to refuse it.
    replaceInFile(config.filePath("DRZ_SETTINGS.XML"), "wv=\"sqrt(vx*vx+vz*vz)\"",
                  "wv=\"vz := 0; sqrt(vx*vx+vz*vz)\"");
    auto window = makeWindow();
    // The refusal is shown as a message box while the window is being built, and the watchdog
    // catches it. The list is then cleared by hand, so TearDown does not count it as unexpected.
    ASSERT_EQ(unexpectedBoxes.size(), 1);
    EXPECT_TRUE(unexpectedBoxes[0].contains("WindEquation wv (DRZ_SETTINGS.XML)"))
        << unexpectedBoxes[0].toStdString();
    unexpectedBoxes.clear();
    choose(*window, 0);
    window->update_launch();
    EXPECT_TRUE(prompts->warnings.isEmpty()) << prompts->warnings.join('\n').toStdString();
    // After the refusal the equation keeps its unchanged form from the configuration.
    EXPECT_EQ(EquationSet::instance()->windSpeedEquation, "sqrt(vx*vx+vz*vz)");
}

// A slant range past the 264 km cap ends the profile; the status bar says so until another
// launch is processed.
TEST_F(FormMainTest, StatusBarSaysWhyTheProfileEndsAtTheRangeCap)
{
    // A profile table for the flight generator, read only by the generator.
    const QString table = root.filePath("jet.txt");
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 15 60 80 270\n30000 -55 5 80 270\n");
    }
    // The example inputs are removed so that only the generated flight carries the sample's name.
    // A second launch is added from the example as the next row.
    for (const char* kind : {".info", ".crd", ".tu"})
        QFile::remove(archive + "/" + sample + kind);
    QProcess p;
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
            {"--folder", archive, "--name", sample, "--start", "2026-11-23T23:30", "--profile",
             table, "--burst-height", "25000"});
    ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0);
    addArchive(archive, {"20261124-2330"});

    auto window = makeWindow();
    choose(*window, 0);
    ASSERT_NE(window->launch, nullptr);
    // The message begins with the range-cap text and must equal the launch's notice. Choosing the
    // second launch must then empty both the status bar and the status label.
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QString::fromUtf8("Дальность превысила 264 км на ")))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(window->statusBar()->currentMessage(), window->launch->notice);
    EXPECT_EQ(statusLabel->text(), window->launch->notice); // where it can be seen
    EXPECT_TRUE(prompts->warnings.isEmpty()) << prompts->warnings.join('\n').toStdString();
    choose(*window, 1);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(statusLabel->text().isEmpty());
}

// Compact names give year.month.day and dotted names give zero-padded day.month.year. For example
// "15.12.2023-23.5" becomes 15.12.2023 and 23:05. A trailing ".", ".*" or ".info" and backslash
// separators are all accepted. A name in the other naming, or one with no date, leaves both fields
// empty.
TEST_F(FormMainTest, DateAndTimeComeFromEitherNaming)
{
    const struct {
        int naming;
        const char* path;
        const char* date;
        const char* time;
    } cases[] = {
        {FormSelectLaunch::compact_naming, "/arc/20261123-0530.", "2026.11.23", "05:30"},
        {FormSelectLaunch::compact_naming, "/arc/20240305-0930.*", "2024.03.05", "09:30"},
        {FormSelectLaunch::dotted_naming, "/arc/5.3.2024-9.30.info", "05.03.2024", "09:30"},
        {FormSelectLaunch::dotted_naming, "C:\\arc\\15.12.2023-23.5.*", "15.12.2023", "23:05"},
        {FormSelectLaunch::dotted_naming, "/arc/20240305-0930.", "", ""},
        {FormSelectLaunch::compact_naming, "/arc/launch.", "", ""},
    };
    auto window = makeWindow();
    for (const auto& c : cases) {
        // One window serves every case, so each case sets the naming first and must overwrite both
        // fields, including with empty text.
        window->launchNaming = c.naming;
        window->encode_date_time(c.path);
        EXPECT_EQ(window->ui->edit_date->text(), c.date) << c.path;
        EXPECT_EQ(window->ui->edit_time->text(), c.time) << c.path;
    }
}

TEST_F(FormMainTest, UpdateReloadsTheLaunchOnScreen)
{
    addArchive(archive, {"20261124-2330"});
    auto window = makeWindow();
    choose(*window, 0);
    const QString chosen = currentLaunchPath;
    ASSERT_TRUE(chosen.endsWith(sample + "."));
    // KN04 is removed, so a rewrite by the reload shows up as the file existing again.
    QFile::remove(chosen + "KN04");

    // The chooser now shows another launch; the update still reloads the one on screen.
    window->launchChooser->form->lstDate->setCurrentRow(1);
    // The chooser is moved to the other launch without being accepted. selectedLaunchPath confirms
    // it now points there.
    window->launchChooser->fillTimeList(
        window->launchChooser->form->lstDate->currentItem()->text());
    window->launchChooser->form->lstTime->setCurrentRow(0);
    ASSERT_TRUE(window->launchChooser->selectedLaunchPath().endsWith("20261124-2330."));
    window->update_launch();
    EXPECT_EQ(currentLaunchPath, chosen);
    EXPECT_TRUE(QFile::exists(chosen + "KN04"));
    // The highlighted launch must not be processed: no KN04 appears for it.
    EXPECT_FALSE(QFile::exists(archive + "/20261124-2330.KN04"));
    EXPECT_EQ(window->ui->edit_date->text(), "2026.11.23");
}

TEST_F(FormMainTest, FailedLoadLeavesNothingOfThePreviousLaunch)
{
    addArchive(archive, {"20261124-2330"});
    // Without its .tu file the second launch cannot load, so choosing it fails after the first
    // launch has filled every box.
    QFile::remove(archive + "/20261124-2330.tu");
    auto window = makeWindow();
    choose(*window, 0);
    ASSERT_FALSE(window->ui->text_kn04->toPlainText().isEmpty());
    prompts->warnings.clear();

    choose(*window, 1);
    ASSERT_TRUE(currentLaunchPath.endsWith("20261124-2330."));
    EXPECT_FALSE(prompts->warnings.isEmpty()); // the loader's own report
    for (QTextEdit* box :
         {window->ui->text_kn04, window->ui->text_tae3, window->ui->text_raw, window->ui->text_prof,
          window->ui->text_sever, window->ui->text_ob, window->ui->text_sp, window->ui->text_layers,
          window->ui->text_ground, window->ui->text_pilot, window->ui->text_tae16})
        EXPECT_TRUE(box->toPlainText().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(window->profText.isEmpty());
    EXPECT_TRUE(window->ui->qualityReport->toPlainText().isEmpty());

    // Nothing can be saved under the failed launch's name.
    prompts->warnings.clear();
    // With the failed launch current, printTelegramm warns that there is no telegram yet and opens
    // no selector. No KN4 file is written under the failed name.
    window->printTelegramm();
    EXPECT_EQ(prompts->warnings, QStringList{QString::fromUtf8(
                                     "Для отправки телеграммы необходимо сначала ее получить.")});
    EXPECT_FALSE(QFile::exists(archive + "/20261124-2330.KN4"));
}

TEST_F(FormMainTest, SavingWritesTheChosenTextBesideTheLaunch)
{
    auto window = makeWindow();
    // Before any launch is chosen, the same warning is given.
    window->printTelegramm();
    EXPECT_EQ(prompts->warnings, QStringList{QString::fromUtf8(
                                     "Для отправки телеграммы необходимо сначала ее получить.")});
    choose(*window, 0);

    // The saved KN-04 and TAE-3 texts are the encoders' own files under the observer's kinds.
    const QString base = archive + "/" + sample + ".";
    // Each radio button's saved kind is paired with the encoder file it must copy, for example KN4
    // from KN04 and TAE3 from TAE03.
    const struct {
        const char* radio;
        const char* saved;
        const char* encoded;
    } cases[] = {{"radioButton6", "KN4", "KN04"},
                 {"radioButton7", "TAE3", "TAE03"},
                 {"radioButton8", "LAYER", "LAYERS"},
                 {"radioButton9", "GROUND", "GROUND"}};
    for (const auto& c : cases) {
        prompts->warnings.clear();
        // Capturing c by reference holds, because the callback runs inside printTelegramm, before
        // the loop moves on.
        whenModalOpens([&c](QWidget* modal) {
            auto* selector = qobject_cast<telegrammSelector*>(modal);
            ASSERT_NE(selector, nullptr);
            selector->findChild<QRadioButton*>(c.radio)->setChecked(true);
            selector->saveRadioButton->setChecked(true);
            selector->pushButton1->click();
        });
        window->printTelegramm();
        EXPECT_EQ(prompts->warnings, QStringList{QString::fromUtf8("Файл записан на диск")});
        EXPECT_EQ(readFile(base + c.saved).trimmed(), readFile(base + c.encoded).trimmed())
            << c.saved;
    }

    // A file that cannot be written is reported.
    QDir().mkpath(base + "KN4x");
    settings::instance()->m_filenamePrefix = "x";
    prompts->warnings.clear();
    window->copyTlgToDisk("KN4", "text");
    // The prefix is cleared before the assertion, so a failing check cannot leave it set for later
    // tests in the same process.
    settings::instance()->m_filenamePrefix.clear();
    EXPECT_EQ(prompts->warnings, QStringList{QString::fromUtf8("Ошибка записи на диск")});
}

TEST_F(FormMainTest, PrintingPutsTheTelegramOnThePage)
{
    auto window = makeWindow();
    choose(*window, 0);
    const QString pdf = root.filePath("kn04.pdf");
    // choosePrinter replaces the print dialog. Here it sends the output to a PDF file and returns
    // true, while returning false acts as a cancelled dialog.
    window->choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    whenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); }); // KN-04, print
    window->printTelegramm();
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess pdftotext;
    // The pdftotext program must be on the PATH. Both texts are split on whitespace, so only the
    // order of words is compared, not the line layout.
    pdftotext.start("pdftotext", {"-raw", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QStringList printed = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                    .split(QRegExp("\\s+"), Qt::SkipEmptyParts);
    const QStringList shown =
        window->ui->text_kn04->toPlainText().split(QRegExp("\\s+"), Qt::SkipEmptyParts);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(printed, shown);

    // A cancelled print dialog prints nothing and says so.
    QFile::remove(pdf);
    window->choosePrinter = [](QPrinter&) { return false; };
    whenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    window->printTelegramm();
    EXPECT_FALSE(QFile::exists(pdf));
    // value(0) gives an empty string when there is no warning, so the check cannot index past the
    // list.
    EXPECT_EQ(prompts->warnings.value(0), QString::fromUtf8("Принтер не найден"));
}

TEST_F(FormMainTest, BufrMakerGetsTheLaunchAndItsTerminationCode)
{
    // A stand-in for the BUFR maker that writes down its arguments, one a line.
    const QString standIn = root.filePath("bufr maker");
    const QString record = root.filePath("arguments");
    {
        QFile script(standIn);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its argument count, then each argument, one per line, into a temporary
        // file and then renames it. The reader never sees a half-written record.
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" +
                      record + ".tmp' '" + record + "'\n")
                         .toUtf8());
        // The owner-execute bit lets QProcess run the script. The blank in its name checks that
        // the program path is passed whole.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // Polls until the record exists and removes it afterwards, so the next call waits for a new
    // run.
    const auto startedWith = [&record] {
        while (!QFile::exists(record)) // written whole, then renamed
            QThread::msleep(20);
        const QStringList lines =
            QString::fromUtf8(readFile(record)).split('\n', Qt::SkipEmptyParts);
        QFile::remove(record);
        return lines;
    };

    // A termination code of 3 in the .info file, a launch folder with a blank in its name.
    const QString folder = addArchive(root.filePath("arc hive"), {sample});
    QSettings("LESMO_METEO", "VOLSTRAND").setValue("/ARCHIVE_PATH", folder);
    replaceInFile(folder + "/" + sample + ".info", "termcode:\t1", "termcode:\t3");

    auto window = makeWindow();
    settings::instance()->m_bufrPath = standIn;
    // With no launch chosen, both the BUFR button and the PILOT action start the program with no
    // arguments, so the record is just "0".
    window->ui->cmd_bufr->click();
    EXPECT_EQ(startedWith(), QStringList{"0"});
    settings::instance()->m_pilotPath = standIn;
    window->ui->mRunPILOT->trigger();
    EXPECT_EQ(startedWith(), QStringList{"0"});
    // A program that is not there is named in the status bar.
    settings::instance()->m_pilotPath = root.filePath("no such program");
    window->ui->mRunPILOT->trigger();
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("no such program"));

    choose(*window, 0);
    ASSERT_EQ(window->launch->termcode, 3);
    window->ui->mRunBUFR->trigger();
    // With a launch chosen, there are four arguments: /I with the .info path, then /T with the
    // termination code. The folder with a blank arrives as one argument.
    EXPECT_EQ(startedWith(), (QStringList{"4", "/I", folder + "/" + sample + ".info", "/T", "3"}));

    // An archive from Windows names its files in capitals: the maker gets the real name.
    ASSERT_TRUE(QFile::rename(folder + "/" + sample + ".info", folder + "/" + sample + ".INFO"));
    window->update_launch();
    ASSERT_EQ(window->launch->termcode, 3);
    window->ui->mRunBUFR->trigger();
    EXPECT_EQ(startedWith(), (QStringList{"4", "/I", folder + "/" + sample + ".INFO", "/T", "3"}));
}

TEST_F(FormMainTest, CommandLineLaunchGivesTheSameFilesAsTheChooser)
{
    // GPM heights on in the main settings only: a launch processed before they are read differs.
    ASSERT_TRUE(readFile(config.filePath("DRZ_SETTINGS.XML")).contains(R"(<GPM gpm="true"/>)"));
    const QString started = addArchive(root.filePath("started"), {sample});
    // A fresh program: built-in defaults until the window reads the main settings.
    *settings::instance() = settings();
    commandLineMode = 1;
    // strncpy copies at most one byte less than the buffer, and TearDown zeroed it, so the path
    // stays null-terminated.
    std::strncpy(commandLineFile, QFile::encodeName(started + "/" + sample + ".*").constData(),
                 sizeof commandLineFile - 1);
    {
        // The inner scope destroys the command-line window before the chooser window is made.
        auto window = std::make_unique<FormMain>();
        EXPECT_FALSE(window->noLaunch);
        EXPECT_EQ(window->launchNaming, FormSelectLaunch::compact_naming);
        EXPECT_EQ(window->ui->edit_time->text(), "23:30");
    }
    // Cleared before the second window, so that window starts normally and waits for the chooser.
    commandLineMode = 0;
    auto window = makeWindow();
    choose(*window, 0);

    const QStringList written = QDir(archive).entryList(QDir::Files);
    EXPECT_GE(written.size(), 10);
    // Both folders must hold the same file names and byte-identical contents.
    EXPECT_EQ(QDir(started).entryList(QDir::Files), written);
    for (const QString& name : written)
        EXPECT_EQ(readFile(started + "/" + name), readFile(archive + "/" + name))
            << name.toStdString();
}

} // namespace

namespace {

TEST_F(FormMainTest, PassAppendsLayersToTempAndKeepsSwitchedOffTexts)
{
    auto window = makeWindow();
    choose(*window, 0);
    Ui_FormMain& ui = *window->ui;
    const QString base = archive + "/" + sample + ".";
    settings* s = settings::instance();
    // The settings singleton outlives this window, so the switches are set only around the pass
    // and restored straight after.
    s->m_copySloy1ToKN4 = s->m_copySloy2ToKN4 = true;
    // Boxes are pre-filled and PILOT removed: a switched-off telegram must keep its box text and
    // write no file.
    s->m_pilot = s->m_sever = s->m_ob = false;
    for (QTextEdit* box : {ui.text_pilot, ui.text_sever, ui.text_ob})
        box->setPlainText("previous");
    QFile::remove(base + "PILOT");
    window->makeTelegramms(0);
    s->m_copySloy1ToKN4 = s->m_copySloy2ToKN4 = false;
    s->m_pilot = s->m_sever = s->m_ob = true;

    // The TEMP box: the TEMP report, a line break, the first layer message, a line break, the
    // second.
    telegramm_layers layers(window->launch.get());
    layers.encode();
    QString expected =
        shownText(base + "KN04") + "\n" + layers.sloy1_text() + "\n" + layers.sloy2_text();
    expected.replace("\r\n", "\n");
    EXPECT_EQ(ui.text_kn04->toPlainText().trimmed().toStdString(),
              expected.trimmed().toStdString());
    for (QTextEdit* box : {ui.text_pilot, ui.text_sever, ui.text_ob})
        EXPECT_EQ(box->toPlainText(), "previous") << box->objectName().toStdString();
    EXPECT_FALSE(QFile::exists(base + "PILOT"));
}

TEST(DrosminProgram, LaunchOnTheCommandLineWithPartsAAndBOnly)
{
    QTemporaryDir folder;
    const QString launch = QString(qgetenv("STATION_SOURCE_DIR")) + "/examples/launch/" + sample;
    for (const char* kind : {".info", ".crd", ".tu"})
        QFile::copy(launch + kind, folder.filePath(sample + kind));

    // drosmin runs in the launch folder with a path pattern and a second argument. It is stopped
    // once TAE16 appears or it has ended, because only its files and output are checked.
    QProcess drosmin;
    drosmin.setWorkingDirectory(folder.path());
    drosmin.start(QString(qgetenv("STATION_BINARY_DIR")) + "/telegram/ui/drosmin",
                  {folder.filePath(sample + ".*"), "100"});
    ASSERT_TRUE(drosmin.waitForStarted(-1));
    while (!QFile::exists(folder.filePath(sample + ".TAE16")) &&
           drosmin.state() == QProcess::Running)
        QThread::msleep(50);
    drosmin.kill();
    drosmin.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(drosmin.readAllStandardOutput());
    EXPECT_TRUE(output.contains("AB parts only")) << output.toStdString();

    const QString kn04 = shownText(folder.filePath(sample + ".KN04"));
    EXPECT_TRUE(kn04.contains("TTAA"));
    EXPECT_TRUE(kn04.contains("TTBB"));
    // The TEMP holds parts A and B only: TTAA and TTBB, with no TTCC or TTDD. prof is written and
    // prof.1 is not.
    EXPECT_FALSE(kn04.contains("TTCC"));
    EXPECT_FALSE(kn04.contains("TTDD"));
    EXPECT_TRUE(QFile::exists(folder.filePath(sample + ".prof")));
    EXPECT_FALSE(QFile::exists(folder.filePath(sample + ".prof.1")));
}

} // namespace

namespace {

TEST_F(FormMainTest, MergedTabsCarryTheCombinedTitles)
{
    // Both merge switches on. The humidity and wind-speed tabs must be gone, and the remaining
    // tabs and the temperature plots must carry the combined titles.
    replaceInFile(config.filePath("DRZ_SETTINGS.XML"), R"(mergeTU="false" mergeDV="false")",
                  R"(mergeTU="true" mergeDV="true")");
    auto window = makeWindow();
    Ui_FormMain& ui = *window->ui;
    EXPECT_EQ(ui.tabWidget->indexOf(ui.tabHumid), -1);
    EXPECT_EQ(ui.tabWidget->indexOf(ui.tabWindVel), -1);
    EXPECT_EQ(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.tabMeteo)),
              QString::fromUtf8("Температура/Влажность"));
    EXPECT_EQ(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.tabWindDir)),
              QString::fromUtf8("Направление ветра/Скорость ветра"));
    EXPECT_EQ(ui.qwtPlotTermo->axisTitle(QwtPlot::xBottom).text(), axis_titles::titleTempHumid);
    EXPECT_EQ(ui.qwtPlotTermoZoom->axisTitle(QwtPlot::xBottom).text(), axis_titles::titleTempHumid);
    EXPECT_EQ(ui.textLabel1->text(), QString::fromUtf8("Профиль температуры и влажности"));
}

TEST(DrosminProgram, RefusesALaunchPathLongerThanItsBuffer)
{
    QProcess drosmin;
    // A path of 306 characters is refused before anything is read, with exit code 2 and a message
    // on standard error.
    drosmin.start(QString(qgetenv("STATION_BINARY_DIR")) + "/telegram/ui/drosmin",
                  {"/" + QString(300, 'a') + ".info"});
    ASSERT_TRUE(drosmin.waitForFinished(-1));
    EXPECT_EQ(drosmin.exitCode(), 2);
    EXPECT_TRUE(drosmin.readAllStandardError().contains("longer than 255"));
}

} // namespace
