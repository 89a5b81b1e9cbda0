#pragma once
// The viewer's charts: the chart series of both soundings and the pages that show them. The
// main window fills the series from the archive (through Series), calls Refresh, and shows
// the pages whose Has... test of the series is true. A double click on any chart opens the
// chart editor on the clicked part; its caption comes from EditorCaption.

#include "ChartPages.h"
#include "Track3DPage.h"
#include "series/ViewerSeries.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TViewerCharts : public QObject {
    Q_OBJECT
public:
    // The pages are made without a parent; the window takes them into its page control. The
    // pages draw from Series: the window keeps this object while it shows them.
    explicit TViewerCharts(QObject* Parent = nullptr);
    ~TViewerCharts() override;

    TViewerSeries Series;

    TTemperaturePage* TempPage;
    TWindPage* WindPage;
    TTelemetryPage* TLMPage;
    TCoordinatesPage* CRDPage;
    TTrackPage* XYPage;
    TAscentRatePage* ZPage;
    TPeriodsPage* TDPage;
    TTrack3DPage* Page3D;

    QList<TChartPage*> Pages() const;

    // Copies the series into every page and fits the charts: the pages shown now at once, the
    // others when they are first shown.
    void Refresh();
    // Undoes the zoom of every chart (the primary load's reset).
    void ResetZoom();

    // The editor's caption; the window's title when not set.
    std::function<QString()> EditorCaption;

private:
    void edit(TChartPlot* Plot, const tClickedPart& Part);

    // The pages, to free those that the window did not take.
    QList<QPointer<TChartPage>> m_pages;
};
