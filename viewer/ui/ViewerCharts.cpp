/*
 * Owns the viewer's chart pages and sends each plot's edit request to the chart editor. The
 * constructor records every page in a guarded list and connects each plot's EditRequested to edit.
 * Refresh and ResetZoom pass to every page in Pages order. The destructor frees only the pages
 * that still exist and have no parent.
 */
#include "ViewerCharts.h"

#include "ChartEditor.h"

// Series is declared before the page members, so it is already constructed when TempPage receives
// it.
TViewerCharts::TViewerCharts(QObject* Parent)
    : QObject(Parent), TempPage(new TTemperaturePage(Series)), WindPage(new TWindPage),
      TLMPage(new TTelemetryPage), CRDPage(new TCoordinatesPage), XYPage(new TTrackPage),
      ZPage(new TAscentRatePage), TDPage(new TPeriodsPage), Page3D(new TTrack3DPage)
{
    for (TChartPage* page : Pages()) {
        m_pages << page;
        for (TChartPlot* plot : page->Plots())
            connect(plot, &TChartPlot::EditRequested, this, &TViewerCharts::edit);
    }
}

TViewerCharts::~TViewerCharts()
{
    // Pages the window did not take are ours.
    for (const QPointer<TChartPage>& page : m_pages)
        if (page && !page->parent())
            delete page;
}

QList<TChartPage*> TViewerCharts::Pages() const
{
    return {TempPage, WindPage, TLMPage, CRDPage, XYPage, ZPage, TDPage, Page3D};
}

void TViewerCharts::Refresh()
{
    for (TChartPage* page : Pages())
        page->Refresh(Series);
}

void TViewerCharts::ResetZoom()
{
    for (TChartPage* page : Pages())
        page->ResetZoom();
}

void TViewerCharts::edit(TChartPlot* Plot, const tClickedPart& Part)
{
    // When EditorCaption is empty, the title of the plot's top-level window is used instead.
    const QString caption = EditorCaption ? EditorCaption() : Plot->window()->windowTitle();
    EditChartPart(Plot->window(), Plot, Part, "Редактор диаграмм", caption);
}
