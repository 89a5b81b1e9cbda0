/*
 * Builds a balloon track either from radar samples plus a launch description file or from a
 * decoded upper-air report. It then writes the track beside the primary file as an HTML page with
 * a static map image or as a KML document. Both builders put the launch point first. They keep a
 * later point only after a climb of TrackClimbStep, in km, since the last point kept.
 * StaticMapPage and KmlDocument read Points.at(0) as the launch, so they need a track with at
 * least one point. The map path is delta-encoded through EncodedPolyline.
 */
#include "exports/TrajectoryExport.h"

#include "GreatCircle.h"
#include "MiscLib.h"
#include "TextReader.h"
#include "decoder/UAReport.h"
#include "exports/EncodedPolyline.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadian = M_PI / 180.0;

// The title of both exports: the station and the primary file's base name.
QString flightTitle(const tTrajectory& Trajectory, const QString& BaseName)
{
    return QStringLiteral("Полет радиозонда ВЕ") + Trajectory.Station + QLatin1Char(':') + BaseName;
}

QString fixed(double Value, int Decimals)
{
    // QString::number ignores the locale, so the decimal separator is always '.', which URLs and
    // KML require.
    return QString::number(Value, 'f', Decimals);
}

// The defaults -99 and -999 lie outside any valid coordinate. If a coordinate key never appears,
// its default stays and the launch point is refused.
struct tLaunchPoint {
    double Latitude = -99, Longitude = -999;
    double Height = 0; // m
    int StationIndex = 0;
};

// The four keys of the launch description; the last line of a key counts.
std::optional<tLaunchPoint> readLaunchPoint(const QString& Path)
{
    QFile file(Path);
    // A missing file means there is no radar track, and that is not an error. A file that exists
    // but will not open is an error.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Ошибка открытия файла %1: %2").arg(Path, file.errorString()));
    tLaunchPoint launch;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Each key must start the line, tab included. The value is the rest of the line, trimmed.
        // A line that starts with no key is passed over.
        const auto value = [&line](const char* key) -> std::optional<QByteArray> {
            if (!line.startsWith(key))
                return std::nullopt;
            return line.mid(int(qstrlen(key))).trimmed();
        };
        if (const auto v = value("StationHeightAboveSeaLevel:\t"))
            launch.Height = ParseReal(*v);
        else if (const auto v = value("StationSynopticIndex:\t"))
            launch.StationIndex = ParseInteger(*v);
        else if (const auto v = value("StationLongitude:\t"))
            launch.Longitude = ParseReal(*v);
        else if (const auto v = value("StationLattitude:\t"))
            launch.Latitude = ParseReal(*v);
    }
    if (launch.Latitude < -98 || launch.Longitude < -990)
        return std::nullopt;
    return launch;
}

// Refuses a launch point that no map has (a latitude beyond 90 degrees, a longitude beyond
// 180) as it was read, naming the value; Origin says where it came from. The track's points
// are computed onto the globe from it.
void checkLaunchPoint(double Latitude, double Longitude, const QString& Origin)
{
    const auto refuse = [&](const char* What, double Value, int Limit) {
        QString text = QStringLiteral("%1 пункта выпуска %2 вне пределов от -%3 до %3")
                           .arg(QString::fromUtf8(What), QString::number(Value))
                           .arg(Limit);
        // Origin, when given, is appended in parentheses so the message names where the value came
        // from.
        if (!Origin.isEmpty())
            text += QStringLiteral(" (%1)").arg(Origin);
        throw RangeError(text);
    };
    // The test is written as a negated <= so that NaN is refused as well, because every comparison
    // with NaN is false.
    if (!(std::fabs(Latitude) <= 90))
        refuse("Широта", Latitude, 90);
    if (!(std::fabs(Longitude) <= 180))
        refuse("Долгота", Longitude, 180);
}

// A query value with everything but letters, digits, "-._~" and the separators the service
// reads within a value (":" "," "|") percent-encoded.
QString queryValue(const QString& Text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(Text, ":,|"));
}

// The service's address without a trailing '/'; StationError unless http or https.
QString serviceBase(const tMapService& Service)
{
    // StrictMode rejects malformed addresses. An address with a query or fragment is refused
    // because the service path and query are appended after it.
    const QUrl url(Service.BaseAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        throw StationError(QStringLiteral("Неверный адрес картографического сервиса: \"%1\"")
                               .arg(Service.BaseAddress));
    QString base = url.toString(QUrl::FullyEncoded);
    // Trailing slashes are removed so that an address ending in '/' and the path appended after it
    // do not form a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

std::optional<tTrajectory> RadarTrajectory(const QString& PrimaryFile, bool InvertLongitude,
                                           const std::vector<tRadarSample>& Samples)
{
    const QString info = ResolvePathNoCase(ExportFileName(PrimaryFile, ".info"));
    const auto launch = readLaunchPoint(info);
    if (!launch)
        return std::nullopt;
    const double lat0 = launch->Latitude;
    // The longitude is inverted before the check, so both the range test and every track point use
    // the inverted value.
    const double lon0 = InvertLongitude ? -launch->Longitude : launch->Longitude;
    checkLaunchPoint(lat0, lon0, QStringLiteral("файл %1").arg(info));
    tTrajectory trajectory;
    trajectory.Station = QString::number(launch->StationIndex);
    trajectory.Points.push_back({lat0, lon0, launch->Height});
    // Heights of the samples are above the launch point; so is the last height taken.
    double last = 0;
    for (const tRadarSample& s : Samples) {
        if (s.Height - last < TrackClimbStep)
            continue;
        tTrackPoint p;
        // Each point is placed from the launch point, not from the previous point. The horizontal
        // distance along the azimuth is the slant range times the cosine of the elevation.
        DestinationPoint(lat0, lon0, s.SlantRange * std::cos(s.Elevation * kRadian), s.Azimuth,
                         p.Latitude, p.Longitude);
        // Sample heights are in km above the launch, hence the factor 1000 and the added station
        // height. The climb test above compares in km.
        p.Height = launch->Height + s.Height * 1000;
        trajectory.Points.push_back(p);
        last = s.Height;
    }
    return trajectory;
}

std::optional<tTrajectory> ReportTrajectory(const tUAInBound& Report)
{
    if (UAIsMissing(Report.Latitude) || UAIsMissing(Report.Longitude))
        return std::nullopt;
    checkLaunchPoint(Report.Latitude, Report.Longitude, QString());
    // Without a ground height, the first level that has a height stands in for it. If no level has
    // a height, 0 is used.
    double ground = Report.GroundHeight;
    if (UAIsMissing(ground)) {
        const auto first = std::find_if(Report.Levels.begin(), Report.Levels.end(),
                                        [](const tUALevel& l) { return !UAIsMissing(l.Height); });
        ground = first != Report.Levels.end() ? first->Height : 0;
    }
    tTrajectory trajectory;
    trajectory.Station = Report.StationIdText().trimmed();
    trajectory.Points.push_back({Report.Latitude, Report.Longitude, ground});
    double last = ground;
    for (const tUALevel& level : Report.Levels) {
        // Levels lacking a height or either displacement are skipped. Level heights in m are
        // divided by 1000 to compare with TrackClimbStep in km.
        if (UAIsMissing(level.Height) || UAIsMissing(level.DLat) || UAIsMissing(level.DLon) ||
            (level.Height - last) / 1000 < TrackClimbStep)
            continue;
        // DLat and DLon are displacements from the launch point, not from the previous level.
        // Their sum with the launch coordinates may pass ±90 or ±180, so it goes through
        // WrapPosition.
        tTrackPoint p{Report.Latitude + level.DLat, Report.Longitude + level.DLon, level.Height};
        WrapPosition(p.Latitude, p.Longitude);
        trajectory.Points.push_back(p);
        last = level.Height;
    }
    return trajectory;
}

QString EncodedPath(const std::vector<tTrackPoint>& Points)
{
    QString path;
    // Each point is written as its difference from the previous point in 1e-5 degree units, and
    // the first point is measured from 0, 0. Rounding each point before subtracting keeps rounding
    // errors from adding up. For example, 38.5, -120.2 then 40.7, -120.95 give 3850000, -12020000
    // and then 220000, -75000.
    int32_t lat = 0, lon = 0;
    for (const tTrackPoint& p : Points) {
        const int32_t newLat = PolylineUnits(p.Latitude), newLon = PolylineUnits(p.Longitude);
        path += EncodePolylineUnits(newLat - lat) + EncodePolylineUnits(newLon - lon);
        lat = newLat;
        lon = newLon;
    }
    return path;
}

QByteArray StaticMapPage(const tTrajectory& Trajectory, const QString& BaseName,
                         const tMapService& Service)
{
    // Points.at(0) throws std::out_of_range on an empty track.
    const tTrackPoint& launch = Trajectory.Points.at(0);
    QString address =
        serviceBase(Service) + "/maps/api/staticmap?size=500x500&sensor=false&markers=" +
        queryValue("label:0|" + fixed(launch.Latitude, 5) + ',' + fixed(launch.Longitude, 5)) +
        "&path=" + queryValue("color:0x0000FF80|weight:5|enc:" + EncodedPath(Trajectory.Points));
    // The key is percent-encoded with no separators kept, unlike the other query values.
    if (!Service.Key.isEmpty())
        address += "&key=" + QString::fromLatin1(QUrl::toPercentEncoding(Service.Key));
    // The whole address is HTML-escaped because its '&' separators sit inside an attribute.
    const QString page = "<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" +
                         flightTitle(Trajectory, BaseName).toHtmlEscaped() +
                         "</title></head><body>\r\n<img src=\"" + address.toHtmlEscaped() +
                         "\">\r\n</body></html>\r\n";
    return page.toUtf8();
}

QByteArray KmlDocument(const tTrajectory& Trajectory, const QString& BaseName)
{
    const tTrackPoint& launch = Trajectory.Points.at(0);
    QString kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
                  "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                  "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
                  "xmlns:atom=\"http://www.w3.org/2005/Atom\">"
                  "<Placemark><name>" +
                  flightTitle(Trajectory, BaseName).toHtmlEscaped() + "</name>\n";
    kml += "<LookAt><longitude>" + fixed(launch.Longitude, 6) + "</longitude><latitude>" +
           fixed(launch.Latitude, 6) +
           "</latitude><altitude>15000</altitude><heading>0</heading><tilt>30</tilt>"
           "<range>15000</range></LookAt>\n";
    kml += "<Style><LineStyle><color>ff7f00ff</color></LineStyle><PolyStyle><color>45ff55ff</color>"
           "</PolyStyle></Style>\n";
    kml += "<LineString><extrude>1</extrude><tessellate>1</tessellate>"
           "<altitudeMode>absolute</altitudeMode><coordinates>";
    // KML takes longitude first, then latitude, then height in m. Height is read as absolute
    // because of the altitudeMode set above.
    for (const tTrackPoint& p : Trajectory.Points)
        kml += fixed(p.Longitude, 6) + ',' + fixed(p.Latitude, 6) + ',' + fixed(p.Height, 1) + '\n';
    kml += "</coordinates></LineString></Placemark></kml>";
    return kml.toUtf8();
}

QString ExportFileName(const QString& PrimaryFile, const QString& Extension)
{
    // The output goes in the primary file's directory, named by ExtractNameNoExt of that file
    // followed by Extension.
    return QFileInfo(PrimaryFile).path() + QLatin1Char('/') + ExtractNameNoExt(PrimaryFile) +
           Extension;
}

QString WriteStaticMapPage(const QString& PrimaryFile, const tTrajectory& Trajectory,
                           const tMapService& Service)
{
    const QString path = ExportFileName(PrimaryFile, ".htm");
    SaveFileAtomic(path, StaticMapPage(Trajectory, ExtractNameNoExt(path), Service));
    return path;
}

QString WriteKmlFile(const QString& PrimaryFile, const tTrajectory& Trajectory)
{
    const QString path = ExportFileName(PrimaryFile, ".kml");
    SaveFileAtomic(path, KmlDocument(Trajectory, ExtractNameNoExt(PrimaryFile)));
    return path;
}
