#pragma once
// The balloon trajectory of the primary sounding as a static map page (".htm") and as a KML
// 2.2 document (".kml"), both written beside the primary file.
//
// A trajectory is the launch point followed by one point for every 0.25 km of climb (or
// more) since the last point taken. It comes either from the radar samples of the profile
// table (azimuth, elevation, slant range and height above the launch point, placed on the
// sphere from the launch point of the launch description file beside the primary file) or,
// for a BUFR primary, from the decoded report's own launch position and level displacements.
// Heights are metres above sea level throughout.
//
// The window runs a command as: get the trajectory (nothing to do when there is none; a
// StationError here is shown and no file is written), then write the file (a StationError
// there means "... ашипка!" followed by the error).

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class tUAInBound;

// One point of the trajectory.
struct tTrackPoint {
    double Latitude = 0;  // degrees north
    double Longitude = 0; // degrees east
    double Height = 0;    // m above sea level
};

// The station's name for the titles and the points, launch point first.
struct tTrajectory {
    QString Station; // synoptic index in decimal, or the report's station identifier
    std::vector<tTrackPoint> Points;
};

// One radar sample of the primary profile: the values of the series rD1, rA1, rE1 and rZ1 at
// one index.
struct tRadarSample {
    double SlantRange = 0; // km
    double Azimuth = 0;    // degrees from north
    double Elevation = 0;  // degrees
    double Height = 0;     // km above the launch point
};

// Where the map page takes its image: the service's scheme, host and optional path prefix
// (e.g. "https://maps.example.org"), and an access key added to the query when not empty.
struct tMapService {
    QString BaseAddress;
    QString Key;
};

// Climb between two trajectory points, km.
constexpr double TrackClimbStep = 0.25;

// The trajectory of a primary sounding with radar samples. The launch point comes from
// PrimaryFile with the extension ".info" (the extension's letter case ignored): the keys
// "StationLattitude:", "StationLongitude:", "StationHeightAboveSeaLevel:" (m) and
// "StationSynopticIndex:" at the start of a line, each followed by a TAB and the value.
// InvertLongitude: the primary was loaded as an АВК-ЮР table, whose launch files keep the
// longitude with the opposite sign. Nothing when the file does not exist or lacks the
// latitude or the longitude; TextReadError when a value is not a number, RangeError naming
// the value and the file when the launch point's latitude lies beyond 90 degrees or its
// longitude beyond 180. The track's longitudes lie within -180..180, also across the date
// line.
std::optional<tTrajectory> RadarTrajectory(const QString& PrimaryFile, bool InvertLongitude,
                                           const std::vector<tRadarSample>& Samples);
// The trajectory of a decoded BUFR report: the launch position and station ground height of
// the report (without one, the first level height present, else 0), then the levels with a
// height and both displacements, placed by their displacements from the launch position and
// brought onto the globe (longitudes within -180..180 across the date line, a latitude past a
// pole on the far meridian). Nothing when the report has no launch position; RangeError
// naming the value when the launch position lies beyond 90 degrees of latitude or 180 of
// longitude.
std::optional<tTrajectory> ReportTrajectory(const tUAInBound& Report);

// The encoded path of the map service: the first point's latitude and longitude, then for
// every further point the differences from the point before, all taken between coordinates
// rounded to 1e-5 degree, latitude before longitude.
QString EncodedPath(const std::vector<tTrackPoint>& Points);

// The two exports of a trajectory (whose Points hold at least the launch point and only
// positions on the globe, as the two functions above give it).
// The map page (three lines, CR LF, UTF-8) for the primary file of base name BaseName.
// StationError when the service's address is not an http or https address.
QByteArray StaticMapPage(const tTrajectory& Trajectory, const QString& BaseName,
                         const tMapService& Service);
// The KML document (LF line ends, UTF-8): a placemark named after the station and BaseName,
// a view of the launch point, the line style and the track as an extruded line at absolute
// heights.
QByteArray KmlDocument(const tTrajectory& Trajectory, const QString& BaseName);

// PrimaryFile with its extension replaced by Extension (".htm", ".kml").
QString ExportFileName(const QString& PrimaryFile, const QString& Extension);
// Write the page or the document beside PrimaryFile, atomically; the path written.
// StationError (InOutError for the file) on failure, the old file then staying as it was.
QString WriteStaticMapPage(const QString& PrimaryFile, const tTrajectory& Trajectory,
                           const tMapService& Service);
QString WriteKmlFile(const QString& PrimaryFile, const tTrajectory& Trajectory);
