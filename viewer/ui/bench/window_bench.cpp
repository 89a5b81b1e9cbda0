// Vestrel's window from the open command to the pages drawn, as the observer sees it: a
// three-hour launch sampled every second (ТАЭ-3 table with its profile table, telemetry and
// coordinates) and a 9000-level BUFR message. Each case opens the file through the primary open
// command in a shown window and then draws either the page that is active after the load (the
// temperature page, which the observer was looking at) or every page whose tab is shown, one
// after the other. The offscreen platform is set here, so the program runs without a display.
#include "MainWindow.h"
#include "message/BUFREncoder.h"
#include "support/chart_test_support.h"
#include "support/scripted_dialogs.h"
#include "support/ua_test_message.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

const chart_test::SyntheticLaunch& threeHourLaunch()
{
    static const chart_test::SyntheticLaunch* launch = chart_test::WriteLaunch(3, 32500, 1);
    return *launch;
}

// A message of 9000 levels, one a second (the longest the BUFR maker writes), by the suite's
// own encoder.
const QString& longMessage()
{
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = [] {
        TestUAMessage m;
        m.stationIndex = 27612;
        m.stationLat = 55.75;
        m.stationLon = 37.62;
        m.launchTime = m.nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 30));
        for (int i = 0; i < MaxMsgLevels; ++i)
            m.AddLevel(MakeLevel(float(i), 1000.f - 0.11f * float(i), 150.f + 3.3f * float(i),
                                 15.f - 0.006f * float(i), 10.f - 0.007f * float(i), float(i % 360),
                                 5.f + 0.002f * float(i), 0.0001 * i, 0.0002 * i));
        const QString file = folder->filePath("LONG.BIN");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(EncodeBUFR(m));
        return file;
    }();
    return path;
}

class TWindowRun {
public:
    TWindowRun(const QString& File, int Filter)
        : m_file(File), m_filter(Filter), m_window(m_settings.filePath("vestrel.CNFG"), &m_dialogs)
    {
        m_window.resize(1198, 776);
        m_window.show();
        // A first load, so that the observer's page is there to stay active.
        Open();
        m_window.PageControlTU->setCurrentWidget(m_window.Charts().TempPage);
        QApplication::processEvents();
        m_window.repaint();
    }

    // The open command as the menu runs it, the file chosen in the open dialog.
    void Open()
    {
        m_dialogs.Files.push_back({m_file, m_filter});
        m_window.idPrimaryAroundClick(m_window.idPrimary);
        m_dialogs.Messages.clear();
    }
    // Lets the window draw what it shows now, as the event loop does after a command.
    void Draw() { QApplication::processEvents(); }
    // Makes every shown page active in turn and draws it; the count of pages.
    int DrawEveryPage()
    {
        QTabWidget* pages = m_window.PageControlTU;
        int shown = 0;
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            pages->setCurrentIndex(i);
            Draw();
            ++shown;
        }
        return shown;
    }
    TfmMainFrm& Window() { return m_window; }

private:
    QString m_file;
    int m_filter;
    QTemporaryDir m_settings;
    TScriptedDialogs m_dialogs;
    TfmMainFrm m_window;
};

QString launchTable()
{
    return threeHourLaunch().base + ".tae03";
}

void BM_OpenLaunchActivePage(benchmark::State& state)
{
    TWindowRun run(launchTable(), 1);
    for (auto _ : state) {
        run.Open();
        run.Draw();
    }
    state.counters["levels"] = run.Window().Charts().Series.rawTH.Count();
}
BENCHMARK(BM_OpenLaunchActivePage)->Unit(benchmark::kMillisecond);

void BM_OpenLaunchEveryPage(benchmark::State& state)
{
    TWindowRun run(launchTable(), 1);
    int pages = 0;
    for (auto _ : state) {
        run.Open();
        pages = run.DrawEveryPage();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenLaunchEveryPage)->Unit(benchmark::kMillisecond);

void BM_OpenBUFRActivePage(benchmark::State& state)
{
    TWindowRun run(longMessage(), 5);
    for (auto _ : state) {
        run.Open();
        run.Draw();
    }
    state.counters["levels"] = run.Window().Charts().Series.T1.Count();
}
BENCHMARK(BM_OpenBUFRActivePage)->Unit(benchmark::kMillisecond);

void BM_OpenBUFREveryPage(benchmark::State& state)
{
    TWindowRun run(longMessage(), 5);
    int pages = 0;
    for (auto _ : state) {
        run.Open();
        pages = run.DrawEveryPage();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenBUFREveryPage)->Unit(benchmark::kMillisecond);

} // namespace
