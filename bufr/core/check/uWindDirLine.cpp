/*
 * Appends a direction point to the series; when the step from the last point exceeds 180°, it
 * first inserts a point on the edge the line leaves, a gap and a point on the edge it enters, so
 * the line takes the short way round through north.
 */
#include "check/uWindDirLine.h"

#include <cmath>

void tWindProfileSeries::AddXY(double X, double Y)
{
    if (!m_points.isEmpty()) {
        const TWindProfilePoint last = m_points.last();
        const double d = X - last.X;
        if (std::fabs(d) > 180) {
            // The shorter arc passes through north; cut the line where it crosses 0/360.
            double s = d > 0 ? 360 - d : d + 360;
            if (s == 0)
                s = 1;
            const double leave = d > 0 ? 0 : 360;
            const double enter = 360 - leave;
            // The fraction of the short arc that lies before the edge, e.g. 350 to 10: d = -340, s
            // = 20, share = (360 - 350) / 20 = 0.5.
            const double share = d > 0 ? last.X / s : (360 - last.X) / s;
            const double ym = last.Y + (Y - last.Y) * share;
            m_points << TWindProfilePoint{leave, ym, false} << TWindProfilePoint{leave, ym, true}
                     << TWindProfilePoint{enter, ym, false};
        }
    }
    m_points << TWindProfilePoint{X, Y, false};
}
