// The main window's meteorological graph slots: they hand the current launch and the window's
// state to the graph drawing and let the zoomers reach the window for edits.
#include "editor_host.h"
#include "form_main.h"
#include "launch/launch_info.h"
#include "meteo_graphs.h"

namespace {

// The zoomers' way to the main window: the launch under edit and the telegram pass.
class MainWindowHost : public EditorHost {
public:
    launch_info* editedLaunch() override { return ::editedLaunch; }
    bool noLaunch() override { return !mainWindow || mainWindow->noLaunch; }
    void makeTelegramms() override
    {
        if (mainWindow)
            mainWindow->makeTelegramms(1);
    }
    void updateStatus(double y, double x, int type) override
    {
        if (mainWindow)
            mainWindow->updateStatus(y, x, type);
    }
};

}  // namespace

MeteoGraphs& FormMain::graphs()
{
    if (!meteoGraphs) {
        const GraphSlots places{{&zoomerTermo, &zoomerWater, &zoomerWindDir, &zoomerWindSpeed},
                                {&zoomZoomerTermo, &zoomZoomerWater, &zoomZoomerWindDir, &zoomZoomerWindSpeed},
                                zoomOrigin,
                                zoomSize};
        meteoGraphs = new MeteoGraphs(*ui, this, places, this);
        static MainWindowHost host;
        EditorHost::setCurrent(&host);
    }
    meteoGraphs->launch = launch.get();
    meteoGraphs->noLaunch = noLaunch;
    meteoGraphs->corridorOn = corridorOn;
    return *meteoGraphs;
}

// The single-tab slots need a launch with levels; without one they leave the plots alone.
static bool drawable(const launch_info* launch)
{
    return launch && !launch->levels.empty();
}

void FormMain::needRepaint()
{
    graphs().needRepaint();
    tempErrCount = graphs().tempErrCount();
    humidErrCount = graphs().humidErrCount();
}

void FormMain::redrawTemperature()
{
    if (!drawable(launch.get()))
        return;
    graphs().redrawTemperature();
    tempErrCount = graphs().tempErrCount();
    humidErrCount = graphs().humidErrCount();
}

void FormMain::redrawHumidity()
{
    if (drawable(launch.get()))
        graphs().redrawHumidity();
}

void FormMain::redrawWindDir()
{
    if (drawable(launch.get()))
        graphs().redrawWindDir();
}

void FormMain::redrawWindSpeed()
{
    if (drawable(launch.get()))
        graphs().redrawWindSpeed();
}

void FormMain::redrawZeroCurve()
{
    if (drawable(launch.get()))
        graphs().redrawZeroCurve();
}

void FormMain::redrawTropopauseCurves()
{
    if (drawable(launch.get()))
        graphs().redrawTropopauseCurves();
}

void FormMain::redraw100mbCurve()
{
    if (drawable(launch.get()))
        graphs().redraw100mbCurve();
}

void FormMain::redraw500mbCurve()
{
    if (drawable(launch.get()))
        graphs().redraw500mbCurve();
}

void FormMain::redrawMaxWindCurve()
{
    if (drawable(launch.get()))
        graphs().redrawMaxWindCurve();
}

void FormMain::redrawErrorCurves()
{
    if (drawable(launch.get()))
        graphs().redrawErrorCurves();
}
