#pragma once
// "3D": the 3D track of both soundings (X east, height, Y north, km), turned with the right
// mouse button and zoomed with the wheel. The 3D view needs OpenGL; where the display offers
// none the page says so and keeps the points.

#include "ChartPages.h"

#include <QtDataVisualization/QScatterDataArray>

namespace QtDataVisualization {
class Q3DScatter;
class QScatter3DSeries;
} // namespace QtDataVisualization

class TTrack3DPage : public TChartPage {
    Q_OBJECT
public:
    explicit TTrack3DPage(QWidget* Parent = nullptr);
    void ResetZoom() override;

    // Null without OpenGL.
    QtDataVisualization::Q3DScatter* Chrt3D = nullptr;
    // The points shown: "XYZ1" (primary) and "XYZ2" (secondary).
    const QtDataVisualization::QScatterDataArray& Points(int Sounding) const
    {
        return m_points[Sounding];
    }

protected:
    void refreshNow(const TViewerSeries& Series) override;

private:
    QtDataVisualization::QScatter3DSeries* m_series[2] = {nullptr, nullptr};
    QtDataVisualization::QScatterDataArray m_points[2];
};
