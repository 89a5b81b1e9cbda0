/*
 * Builds the 3D scatter page that shows the tracks of both soundings and refills it on each
 * refresh. The constructor tests OpenGL first. Without it the page holds only a label, and Chrt3D
 * and both series stay null, but refreshNow still copies the points into m_points, so Points keeps
 * working. With OpenGL it makes the two series, adds them to the chart and embeds the chart's
 * window in the page. ResetZoom acts only when the chart exists.
 */
#include "Track3DPage.h"

#include <QLabel>
#include <QOpenGLContext>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/QScatter3DSeries>
#include <QtDataVisualization/QValue3DAxis>

using namespace QtDataVisualization;

namespace {

bool openGLAvailable()
{
    // A throwaway context: whether it can be created tells whether the platform offers OpenGL at
    // all.
    QOpenGLContext context;
    return context.create();
}

} // namespace

TTrack3DPage::TTrack3DPage(QWidget* Parent) : TChartPage(Parent)
{
    if (!openGLAvailable()) {
        auto* label = new QLabel("Трехмерный вид недоступен: нет OpenGL", this);
        label->setAlignment(Qt::AlignCenter);
        layOut({{label, 1}});
        return;
    }
    Chrt3D = new Q3DScatter;
    Chrt3D->axisX()->setTitle("X, км");
    Chrt3D->axisY()->setTitle("H, км");
    Chrt3D->axisZ()->setTitle("Y, км");
    for (QValue3DAxis* axis : {Chrt3D->axisX(), Chrt3D->axisY(), Chrt3D->axisZ()})
        axis->setTitleVisible(true);
    // Depth at 40 percent of the width.
    Chrt3D->setHorizontalAspectRatio(2.5);
    const char* names[] = {"XYZ1", "XYZ2"};
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 2; ++i) {
        m_series[i] = new QScatter3DSeries;
        m_series[i]->setName(names[i]);
        m_series[i]->setBaseColor(colours[i]);
        m_series[i]->setItemSize(0.05f);
        m_series[i]->setMesh(QAbstract3DSeries::MeshPoint);
        Chrt3D->addSeries(m_series[i]);
    }
    layOut({{QWidget::createWindowContainer(Chrt3D, this), 1}});
}

void TTrack3DPage::refreshNow(const TViewerSeries& Series)
{
    TChartPage::refreshNow(Series);
    // Index 0 is the primary sounding's track and index 1 the secondary's, in the same order as
    // the series XYZ1 and XYZ2.
    const t3DSeries* tracks[] = {&Series.p3D, &Series.p3D2};
    for (int i = 0; i < 2; ++i) {
        const t3DSeries& t = *tracks[i];
        m_points[i].resize(t.Count());
        // Each point takes the track's X, Y and Z in that order, for the chart axes titled X, H
        // and Y.
        for (int k = 0; k < t.Count(); ++k)
            m_points[i][k].setPosition(
                QVector3D(float(t.X[size_t(k)]), float(t.Y[size_t(k)]), float(t.Z[size_t(k)])));
        // The series is null without OpenGL, but the points above are kept. resetArray is given a
        // new copy of m_points, which the proxy takes over.
        if (m_series[i])
            m_series[i]->dataProxy()->resetArray(new QScatterDataArray(m_points[i]));
    }
}

void TTrack3DPage::ResetZoom()
{
    if (Chrt3D)
        Chrt3D->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRight);
}
