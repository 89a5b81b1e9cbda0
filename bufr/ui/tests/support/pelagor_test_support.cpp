/*
 * Helpers for in-process tests of Pelagor's main window. app makes one QApplication that is never
 * deleted. MakeWindow stores the start switches through global setters, builds a TmfPelagor whose
 * program, configuration and state folder is one folder, sends its messages and questions to a
 * TRecorder and gives it a reader factory, by default FakeReader's. FakeReader takes its launch
 * time, sonde code and default folder from TFakeRelease's static fields when a release is opened,
 * so tests set those fields first.
 */
#include "support/pelagor_test_support.h"

#include "base/UAuxUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace pelagor_test {

// Defaults a test may change before a release is opened. An empty Folder makes GetDefaultFolder
// report no folder.
QDateTime TFakeRelease::LaunchTime(QDate(2026, 11, 23), QTime(23, 30));
int TFakeRelease::SondeCode = 255;
QString TFakeRelease::Folder;

QApplication& app()
{
    static int argc = 1;
    static char name[] = "pelagor_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

void OnModal(const std::function<void(QWidget*)>& Act)
{
    app();
    // The zero-time shot runs on the event loop's first pass. If the modal dialog is opened right
    // after this call, that pass comes inside its exec and Act gets the dialog; if no modal is
    // open then, Act gets null.
    QTimer::singleShot(0, [Act] { Act(QApplication::activeModalWidget()); });
}

void CopyExampleConfig(const QString& Folder)
{
    const QDir examples(qEnvironmentVariable("STATION_SOURCE_DIR") + "/examples/pelagor");
    for (const QString& name : examples.entryList(QDir::Files)) {
        // The old file is removed first because QFile::copy does not overwrite. A copy that fails
        // records a failure and the loop goes on.
        QFile::remove(QDir(Folder).filePath(name));
        if (!QFile::copy(examples.filePath(name), QDir(Folder).filePath(name)))
            ADD_FAILURE() << "cannot copy " << name.toStdString();
    }
}

void TRecorder::Attach(TmfPelagor& Window)
{
    Window.ShowMessage = [this](const QString& Text) { Messages << Text; };
    // A question's text is its second string, or empty when there is none. Answers are used in
    // order; when none are left, the default button is returned but never below 1, so a default of
    // 0 gives 1.
    Window.AskMC = [this](const QStringList& Strings, int, int Default, int) {
        Questions << Strings.value(1);
        return Answers.isEmpty() ? std::max(Default, 1) : Answers.takeFirst();
    };
}

namespace {

class FakeReader : public TUAMessage {
public:
    FakeReader() : TUAMessage(0xFFFF) {}
    bool LoadData() override { return false; }
    QString GetOpenFilter(const QDateTime&) override { return QString(); }
    // Any existing regular file is taken; a missing path or a folder is refused.
    bool OpenRelease(const QString& fileName, uint8_t& sondeCode) override
    {
        if (!QFileInfo(fileName).isFile())
            return false;
        releaseFile = fileName;
        releaseName = QFileInfo(fileName).completeBaseName();
        launchTime = TFakeRelease::LaunchTime;
        // The nominal time is the launch time rounded to the nearest hour: 23:29 gives 23:00, and
        // 23:30 gives 00:00 of the next day, since addSecs carries the date.
        nominalTime = QDateTime(launchTime.date(), QTime(launchTime.time().hour(), 0), Qt::UTC);
        if (launchTime.time().minute() >= 30)
            nominalTime = nominalTime.addSecs(3600);
        // The code is cut to 8 bits.
        sondeCode = uint8_t(TFakeRelease::SondeCode);
        return true;
    }
    // No temporary, layer or ground file is ever found, and LoadData always fails.
    bool GetTempFileName(int, QString&) override { return false; }
    bool GetLayerFileName(QString&) override { return false; }
    bool GetGroundFileName(QString&) override { return false; }
    QString MakeInfoFileName(const QDateTime& time) override
    {
        return time.toString("yyyyMMdd-hhmm") + ".info";
    }
    void GetDefaultFolder(const TMyIniFile&, bool& found, QString& folder,
                          const QDateTime&) override
    {
        folder = TFakeRelease::Folder;
        found = !folder.isEmpty();
    }
};

} // namespace

std::unique_ptr<TUAMessage> MakeFakeReader(int, TReleaseQuestions*)
{
    return std::make_unique<FakeReader>();
}

QString WriteRelease(const QString& Folder, const QString& Name)
{
    // The file holds one station index line with a CR LF end.
    const QString path = QDir(Folder).filePath(Name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("StationSynopticIndex:\t27612\r\n");
    return path;
}

std::unique_ptr<TmfPelagor> MakeWindow(const QString& Folder, TRecorder& Recorder,
                                       const TReaderFactory& Factory, const QStringList& Arguments)
{
    app();
    TStartContext c;
    c.ProgramFolder = Folder;
    c.ConfigFolder = Folder;
    c.StateFolder = Folder;
    c.Switches = ReadStartSwitches(Arguments);
    // A release named by the switches is kept only when AcceptStartRelease takes it; otherwise the
    // start release is set empty.
    SetStartRelease(AcceptStartRelease(c.Switches.Release) ? c.Switches.Release : QString());
    SetBatchFirst(c.Switches.BatchFirst);
    SetBatchSecond(c.Switches.BatchSecond);
    SetStartTermination(c.Switches.Termination);
    auto window = std::make_unique<TmfPelagor>(c);
    // The recorder and the factory are set only after the constructor returns, so whatever the
    // constructor itself shows or asks does not reach them.
    Recorder.Attach(*window);
    window->ReaderFactory = Factory;
    return window;
}

} // namespace pelagor_test
