// The trajectory exports of the "Экспорт траектории" menu: the static map page and the KML
// document of the primary sounding's track, written beside the primary file.
#include "MainWindow.h"

#include "StationError.h"
#include "exports/TrajectoryExport.h"

#include <QMenu>

#include <algorithm>

void TfmMainFrm::idGMStaticClick()
{
    exportTrajectory(false);
}

void TfmMainFrm::idKMLClick()
{
    exportTrajectory(true);
}

void TfmMainFrm::exportTrajectory(bool Kml)
{
    // Only while the menu offers the exports: they are enabled while the primary's data are
    // all of the file last opened, so no export writes the track of another file in its name.
    if (!idExportTraj->isEnabled())
        return;
    const QString primary = m_archive.LastPrimFile;
    std::optional<tTrajectory> trajectory;
    try {
        if (m_primaryKind == 5) {
            trajectory = ReportTrajectory(m_archive.PrimUARep);
        } else {
            // The radar samples of the profile, by the same index in the four series.
            const TViewerSeries& s = m_charts->Series;
            const int count =
                std::min({s.rD1.Count(), s.rA1.Count(), s.rE1.Count(), s.rZ1.Count()});
            std::vector<tRadarSample> samples;
            samples.reserve(size_t(count));
            for (int i = 0; i < count; ++i)
                samples.push_back({s.rD1.Y(i), s.rA1.Y(i), s.rE1.Y(i), s.rZ1.Y(i)});
            trajectory = RadarTrajectory(primary, m_primaryKind == 6, samples);
        }
    } catch (const StationError& e) {
        message(QString::fromUtf8(e.what()));
        return;
    }
    if (!trajectory)
        return;
    const QString what = Kml ? QString("KML") : QString::fromUtf8("Google статика");
    try {
        if (Kml)
            WriteKmlFile(primary, *trajectory);
        else
            WriteStaticMapPage(primary, *trajectory, {m_settings.MapBase, m_settings.MapKey});
    } catch (const StationError& e) {
        message(what + QString::fromUtf8(" ашипка!"));
        message(QString::fromUtf8(e.what()));
        return;
    }
    message(what + (Kml ? " OK!" : "  OK!"));
}
