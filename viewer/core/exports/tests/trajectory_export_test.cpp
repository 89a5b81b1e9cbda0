// The trajectory exports: the launch point from the launch description, the track on the
// sphere checked with the inverse navigation formulas, the KML document checked by xmllint
// against the schema of the elements written and read back, the map page opened in headless
// Chromium without network, and the track of a BUFR message from the suite's own encoder.

#include "MiscLib.h"
#include "TextReader.h"
#include "exports/EncodedPolyline.h"
#include "exports/TrajectoryExport.h"
#include "loaders/Archive.h"
#include "support/archive_fixture.h"
#include "support/pelagor_messages.h"
#include "support/polyline_decoder.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

constexpr double kRadian = M_PI / 180.0;

// An outside tool is needed: the test fails under CI and is skipped elsewhere.
#define REQUIRE_TOOL(program)                                                                      \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(program).isEmpty()) {                                   \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                FAIL() << program << " is not installed";                                          \
            GTEST_SKIP() << program << " is not installed";                                        \
        }                                                                                          \
    } while (0)

// Runs a program to its end, however long a busy machine makes it take; its standard output,
// the exit code in ExitCode (-1 when it did not run or crashed).
QByteArray run(const QString& Program, const QStringList& Args, int& ExitCode)
{
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        ExitCode = -1;
        return p.readAllStandardOutput();
    }
    ExitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// The text that an XPath expression selects in a file, read by xmllint.
QString xpathText(const QString& File, const char* Expression)
{
    int rc = 0;
    QString value = QString::fromUtf8(run("xmllint", {"--nonet", "--xpath", Expression, File}, rc));
    if (value.endsWith('\n')) // xmllint ends its output with a line break
        value.chop(1);
    return value;
}

QString schemaPath()
{
    return qEnvironmentVariable("STATION_SOURCE_DIR") +
           "/viewer/core/tests/data/kml/kml22-subset.xsd";
}

// The launch description of a station at 55.75 N 37.5 E, 250 m, index 27612.
QStringList infoLines()
{
    return {"StartDay:\t5",
            "StationHeightAboveSeaLevel:\t250",
            "StationSynopticIndex:\t27612",
            "StationLongitude:\t37.5",
            "StationLattitude:\t55.75",
            "RadioZondType:\t90"};
}

// Great-circle distance (km, haversine) and initial bearing (degrees) from point 1 to 2:
// the inverse of the destination point, written from the navigation formulas.
void distanceAndBearing(double Lat1, double Lon1, double Lat2, double Lon2, double& Km,
                        double& Bearing)
{
    const double p1 = Lat1 * kRadian, p2 = Lat2 * kRadian, dl = (Lon2 - Lon1) * kRadian;
    const double a = std::pow(std::sin((p2 - p1) / 2), 2) +
                     std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    Km = 2 * 6371 * std::asin(std::sqrt(a));
    Bearing = std::atan2(std::sin(dl) * std::cos(p2),
                         std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
              kRadian;
    if (Bearing < 0)
        Bearing += 360;
}

QString htmlUnescape(QString Text)
{
    Text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    return Text.replace("&amp;", "&");
}

std::vector<tRadarSample> climbSamples(std::initializer_list<double> Heights)
{
    std::vector<tRadarSample> samples;
    double range = 1;
    for (double h : Heights)
        samples.push_back({range += 0.5, 45, 30, h});
    return samples;
}

} // namespace

TEST(TrajectoryExport, LaunchPointFromTheLaunchDescription)
{
    FixtureFolder folder;
    const QString primary = folder.Path("20210305-1200.TAE03");
    const std::vector<tRadarSample> none;
    // No launch description: nothing.
    EXPECT_FALSE(RadarTrajectory(primary, false, none).has_value());

    // The extension's letter case is ignored; keys count only at the start of a line.
    folder.WriteText("20210305-1200.INFO", infoLines());
    auto t = RadarTrajectory(primary, false, none);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->Station, "27612");
    ASSERT_EQ(t->Points.size(), 1u) << "only the launch point without radar samples";
    EXPECT_DOUBLE_EQ(t->Points[0].Latitude, 55.75);
    EXPECT_DOUBLE_EQ(t->Points[0].Longitude, 37.5);
    EXPECT_DOUBLE_EQ(t->Points[0].Height, 250);
    // An АВК-ЮР primary keeps the longitude with the opposite sign.
    EXPECT_DOUBLE_EQ(RadarTrajectory(primary, true, none)->Points[0].Longitude, -37.5);

    const struct {
        const char* what;
        QStringList lines;
        bool found;
        double latitude, height;
        const char* station;
    } cases[] = {
        {"latitude missing", {"StationLongitude:\t37.5"}, false, 0, 0, ""},
        {"longitude missing", {"StationLattitude:\t55.75"}, false, 0, 0, ""},
        {"key inside a line",
         {" StationLattitude:\t55.75", "StationLongitude:\t37.5"},
         false,
         0,
         0,
         ""},
        {"defaults",
         {"StationLattitude:\t-12.5  ", "StationLongitude:\t37.5"},
         true,
         -12.5,
         0,
         "0"},
        {"last line counts",
         {"StationLattitude:\t1", "StationLongitude:\t37.5", "StationLattitude:\t2"},
         true,
         2,
         0,
         "0"},
        {"lattitude below -98 is missing",
         {"StationLattitude:\t-98.5", "StationLongitude:\t1"},
         false,
         0,
         0,
         ""},
    };
    for (const auto& c : cases) {
        folder.WriteText("20210305-1200.INFO", c.lines);
        t = RadarTrajectory(primary, false, none);
        EXPECT_EQ(t.has_value(), c.found) << c.what;
        if (t && c.found) {
            EXPECT_DOUBLE_EQ(t->Points[0].Latitude, c.latitude) << c.what;
            EXPECT_DOUBLE_EQ(t->Points[0].Height, c.height) << c.what;
            EXPECT_EQ(t->Station, c.station) << c.what;
        }
    }
    // A value that is not a number is an error, whichever key it belongs to.
    for (const char* bad : {"StationLongitude:\t37,5", "StationHeightAboveSeaLevel:\t",
                            "StationSynopticIndex:\t27612.5"}) {
        QStringList lines = infoLines();
        lines << bad;
        folder.WriteText("20210305-1200.INFO", lines);
        EXPECT_THROW(RadarTrajectory(primary, false, none), TextReadError) << bad;
    }
}

// A launch point that no map has is refused with its value, never written into an export: from
// the launch description (which the message names) and from a BUFR report. The edges of the
// globe are positions like any other, and a track that drifts past a pole is placed beyond it.
TEST(TrajectoryExport, LaunchPointsOffTheGlobeAreRefused)
{
    FixtureFolder folder;
    const QString primary = folder.Path("20210305-1200.TAE03");
    const struct {
        const char* latitude;
        const char* longitude;
        const char* refused; // the value named, or none
    } cases[] = {
        {"95.5", "37.5", "Широта пункта выпуска 95.5 вне пределов от -90 до 90"},
        {"-90.25", "37.5", "Широта пункта выпуска -90.25"},
        {"55.75", "180.5", "Долгота пункта выпуска 180.5 вне пределов от -180 до 180"},
        {"55.75", "-200", "Долгота пункта выпуска -200"},
        {"90", "-180", nullptr},
        {"-90", "180", nullptr},
    };
    const std::vector<tRadarSample> samples = climbSamples({0.3, 0.6});
    for (const auto& c : cases) {
        folder.WriteText("20210305-1200.info", {QString("StationLattitude:\t") + c.latitude,
                                                QString("StationLongitude:\t") + c.longitude});
        if (!c.refused) {
            EXPECT_EQ(RadarTrajectory(primary, false, samples)->Points.size(), 3u) << c.latitude;
            continue;
        }
        try {
            RadarTrajectory(primary, false, samples);
            ADD_FAILURE() << c.latitude << " " << c.longitude << " accepted";
        } catch (const RangeError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.refused)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("20210305-1200.info")) << e.message().toStdString();
        }
    }

    PelagorOptions options;
    options.levels = 8;
    const QString name = folder.WriteBytes("release.bin", PelagorMessage(options));
    TArchive archive;
    QStringList list;
    ASSERT_TRUE(archive.LoadBUFR(name, true, list));
    tUAInBound& report = archive.PrimUARep;
    report.Latitude = 95.5;
    try {
        ReportTrajectory(report);
        ADD_FAILURE() << "a launch point beyond the pole accepted";
    } catch (const RangeError& e) {
        EXPECT_EQ(e.message(), "Широта пункта выпуска 95.5 вне пределов от -90 до 90");
    }
    // A station near the pole whose track drifts past it: from level 5 (0.0615 degrees north
    // of the station) on, the points lie beyond the pole, on the far meridian.
    report.Latitude = 89.95;
    const auto t = ReportTrajectory(report);
    ASSERT_EQ(t->Points.size(), 8u);
    EXPECT_NEAR(t->Points[4].Latitude, 89.95 + 4 * 0.0123, 1e-5);
    EXPECT_NEAR(t->Points[4].Longitude, 30.3 - 4 * 0.0217, 1e-5);
    EXPECT_NEAR(t->Points[5].Latitude, 180 - (89.95 + 5 * 0.0123), 1e-5);
    EXPECT_NEAR(t->Points[5].Longitude, 30.3 - 5 * 0.0217 - 180, 1e-5);
}

// A BUFR track that drifts across the date line, east from 179.995 E and west from 179.995 W:
// the KML document validates and its coordinates, and the map page's marker and decoded path,
// lie where the station's position plus each level's displacement puts them on the globe.
TEST(TrajectoryExport, BUFRTrackAcrossTheDateLine)
{
    REQUIRE_TOOL("xmllint");
    const struct {
        const char* what;
        double stationLon, step; // degrees; the displacement grows by one step a level
        const char* marker;
    } cases[] = {
        {"east from 179.995 E", 179.995, 0.004, "label:0|59.97000,179.99500"},
        {"west from 179.995 W", -179.995, -0.004, "label:0|59.97000,-179.99500"},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        PelagorOptions options;
        options.levels = 8;
        options.stationLon = c.stationLon;
        options.levelDLon = c.step;
        const QString name = folder.WriteBytes("release.bin", PelagorMessage(options));
        TArchive archive;
        QStringList list;
        ASSERT_TRUE(archive.LoadBUFR(name, true, list)) << c.what;
        const auto t = ReportTrajectory(archive.PrimUARep);
        ASSERT_TRUE(t.has_value()) << c.what;
        // The launch point, then levels 1 to 7 (level 0 is 2 m above the ground).
        std::vector<std::pair<double, double>> expected;
        for (int i = 0; i < options.levels; ++i) {
            double lon = c.stationLon + c.step * i;
            if (lon > 180)
                lon -= 360;
            else if (lon < -180)
                lon += 360;
            expected.push_back({59.97 + 0.0123 * i, lon});
        }
        ASSERT_GT(std::fabs(c.stationLon + c.step * (options.levels - 1)), 180)
            << "the track crosses";

        const QString kmlPath = WriteKmlFile(name, *t);
        int rc = 0;
        run("xmllint", {"--nonet", "--noout", "--schema", schemaPath(), kmlPath}, rc);
        EXPECT_EQ(rc, 0) << c.what << ": the KML document must validate";
        const QStringList tuples = xpathText(kmlPath, "string(//*[local-name()='coordinates'])")
                                       .split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(tuples.size(), int(expected.size())) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            const QStringList v = tuples[int(i)].split(',');
            ASSERT_EQ(v.size(), 3) << tuples[int(i)].toStdString();
            EXPECT_NEAR(v[0].toDouble(), expected[i].second, 2e-5) << c.what << " " << i;
            EXPECT_NEAR(v[1].toDouble(), expected[i].first, 2e-5) << c.what << " " << i;
        }

        const QString page = WriteStaticMapPage(name, *t, {"https://maps.example.org", ""});
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto img =
            QRegularExpression("<img src=\"([^\"]*)\">").match(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(img.hasMatch()) << c.what;
        const QUrlQuery query(QUrl(htmlUnescape(img.captured(1))));
        EXPECT_EQ(query.queryItemValue("markers"), c.marker);
        const QString path = query.queryItemValue("path", QUrl::FullyDecoded);
        const QString prefix = "color:0x0000FF80|weight:5|enc:";
        ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
        const auto decoded = DecodePolylinePath(path.mid(prefix.size()));
        ASSERT_TRUE(decoded.has_value()) << path.toStdString();
        ASSERT_EQ(decoded->size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR((*decoded)[i].first, expected[i].first, 2e-5) << c.what << " " << i;
            EXPECT_NEAR((*decoded)[i].second, expected[i].second, 2e-5) << c.what << " " << i;
        }
    }
}

// A full disk: the export fails with the system's reason and the earlier file stays. A
// file-size limit stands in for the full disk.
TEST(TrajectoryExport, AFullDiskNamesTheSystemsReason)
{
    FixtureFolder folder;
    folder.WriteText("a.info", infoLines());
    const QString primary = folder.Path("a.tae03");
    const auto t = RadarTrajectory(primary, false, climbSamples({0.3, 0.6, 0.9, 1.2}));
    const QString kml = WriteKmlFile(primary, *t);
    QFile old(kml);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    ASSERT_GT(before.size(), 400);

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    try {
        WriteKmlFile(primary, *t);
    } catch (const InOutError& e) {
        error = e.message();
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(error.contains(kml)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << error.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(folder.Path(".")).entryList({"*.kml"}, QDir::Files), QStringList{"a.kml"});
}

// A point for every 0.25 km of climb since the last point, heights above the launch point
// compared with heights above the launch point (the launch point itself is at 0).
TEST(TrajectoryExport, PointsEveryQuarterKilometreOfClimb)
{
    FixtureFolder folder;
    folder.WriteText("a.info", infoLines());
    const auto heightsOf = [&](std::initializer_list<double> heights) {
        std::vector<double> out;
        const auto track = RadarTrajectory(folder.Path("a.tae03"), false, climbSamples(heights));
        for (const tTrackPoint& p : track->Points)
            out.push_back(p.Height);
        return out;
    };
    EXPECT_EQ(heightsOf({0.125, 0.375, 0.5, 0.75, 1.0}),
              (std::vector<double>{250, 625, 1000, 1250}));
    // A climb short of 0.25 km only through the representation of the reals emits nothing.
    EXPECT_EQ(heightsOf({0.45, 0.7}), (std::vector<double>{250, 700}));
    // A missing height (the profile stores -9999) never emits.
    EXPECT_EQ(heightsOf({-9.999, 0.3}), (std::vector<double>{250, 550}));
}

// Each point lies at the horizontal distance range x cos(elevation) from the launch point on
// the sample's azimuth, as the inverse navigation formulas measure it.
TEST(TrajectoryExport, TrackOnTheSphere)
{
    FixtureFolder folder;
    folder.WriteText("a.info", infoLines());
    const std::vector<tRadarSample> samples = {{10, 90, 30, 5},
                                               {42.5, 0, 12, 8.8},
                                               {60, 225, 20, 20.5},
                                               {95, 359, 10, 24},
                                               {3, 180, 80, 25}};
    const auto t = RadarTrajectory(folder.Path("a.tae03"), false, samples);
    ASSERT_TRUE(t.has_value());
    ASSERT_EQ(t->Points.size(), samples.size() + 1);
    for (size_t i = 0; i < samples.size(); ++i) {
        const tTrackPoint& p = t->Points[i + 1];
        double km, bearing;
        distanceAndBearing(55.75, 37.5, p.Latitude, p.Longitude, km, bearing);
        EXPECT_NEAR(km, samples[i].SlantRange * std::cos(samples[i].Elevation * kRadian), 1e-6)
            << i;
        EXPECT_NEAR(bearing, samples[i].Azimuth, 1e-6) << i;
        EXPECT_DOUBLE_EQ(p.Height, 250 + samples[i].Height * 1000) << i;
    }
}

// The document validates against the schema of the elements written (OGC KML 2.2 order and
// types), the Part-literal misspelling and view order would not, and the name and the
// coordinates read back through xmllint.
TEST(TrajectoryExport, KmlValidatesAndReadsBack)
{
    REQUIRE_TOOL("xmllint");
    FixtureFolder folder;
    folder.WriteText("Запуск & <пробный> №1 ✓.info", infoLines());
    // A base name that needs escaping and is not in any single-octet code page.
    const QString primary = folder.Path("Запуск & <пробный> №1 ✓.tae03");
    const auto t = RadarTrajectory(primary, false, {{10, 90, 30, 5}, {20, 100, 25, 8}});
    ASSERT_TRUE(t.has_value());
    const QString kmlPath = WriteKmlFile(primary, *t);
    EXPECT_EQ(kmlPath, folder.Path("Запуск & <пробный> №1 ✓.kml"));

    int rc = 0;
    run("xmllint", {"--nonet", "--noout", "--schema", schemaPath(), kmlPath}, rc);
    EXPECT_EQ(rc, 0) << "the KML document must validate";

    // The schema does catch what the document must not be.
    QFile file(kmlPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kml = file.readAll();
    EXPECT_TRUE(kml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml "));
    QByteArray literal = kml;
    literal.replace("<tessellate>1</tessellate>", "<tesselate>2</tesselate>");
    QByteArray viewOrder = kml;
    viewOrder.replace("<heading>0</heading><tilt>30</tilt><range>15000</range>",
                      "<range>15000</range><tilt>30</tilt><heading>0</heading>");
    for (const QByteArray& wrong : {literal, viewOrder}) {
        ASSERT_NE(wrong, kml);
        const QString path = folder.WriteBytes("wrong.kml", wrong);
        run("xmllint", {"--nonet", "--noout", "--schema", schemaPath(), path}, rc);
        EXPECT_NE(rc, 0) << wrong.toStdString();
    }

    const auto xpath = [&](const char* expression) { return xpathText(kmlPath, expression); };
    EXPECT_EQ(xpath("string(//*[local-name()='name'])"),
              "Полет радиозонда ВЕ27612:Запуск & <пробный> №1 ✓");
    EXPECT_EQ(xpath("string(//*[local-name()='LookAt']/*[local-name()='longitude'])"), "37.500000");
    EXPECT_EQ(xpath("string(//*[local-name()='LookAt']/*[local-name()='latitude'])"), "55.750000");
    EXPECT_EQ(xpath("string(//*[local-name()='altitudeMode'])"), "absolute");
    const QStringList tuples =
        xpath("string(//*[local-name()='coordinates'])").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(tuples.size(), int(t->Points.size()));
    EXPECT_EQ(tuples[0], "37.500000,55.750000,250.0");
    for (int i = 0; i < tuples.size(); ++i) {
        const QStringList v = tuples[i].split(',');
        ASSERT_EQ(v.size(), 3) << tuples[i].toStdString();
        EXPECT_NEAR(v[0].toDouble(), t->Points[size_t(i)].Longitude, 5e-7);
        EXPECT_NEAR(v[1].toDouble(), t->Points[size_t(i)].Latitude, 5e-7);
        EXPECT_NEAR(v[2].toDouble(), t->Points[size_t(i)].Height, 0.05);
    }
    EXPECT_EQ(tuples[1].section(',', 2), "5250.0") << "heights above sea level";
}

TEST(TrajectoryExport, MapPageText)
{
    tTrajectory t;
    t.Station = "27612";
    t.Points = {{55.75, 37.5, 250}, {55.76, 37.52, 500}, {55.7599999, 37.52, 750}};
    const QString page =
        QString::fromUtf8(StaticMapPage(t, "a&b", {"https://maps.example.org/", "k&y=1"}));
    const QStringList lines = page.split("\r\n");
    ASSERT_EQ(lines.size(), 4) << "three lines ended by CR LF";
    EXPECT_EQ(lines[0], "<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Полет радиозонда "
                        "ВЕ27612:a&amp;b</title></head><body>");
    EXPECT_EQ(lines[1],
              "<img src=\"https://maps.example.org/maps/api/staticmap?size=500x500&amp;"
              "sensor=false&amp;markers=label:0|55.75000,37.50000&amp;path=color:"
              "0x0000FF80|weight:5|enc:otgsI_f%7BcFo%7D%40_|B%3F%3F&amp;key=k%26y%3D1\">");
    // The path: 55.75 and 37.5 ("otgsI" "_f{cF"), then 0.01 and 0.02 ("o}@" "_|B"), then
    // two zeros ("??") for a point that rounds onto the one before.
    EXPECT_EQ(EncodePolyline(55.75) + EncodePolyline(37.5), "otgsI_f{cF");
    EXPECT_EQ(lines[2], "</body></html>");
    EXPECT_EQ(lines[3], "");

    for (const char* address : {"", "maps.example.org", "ftp://maps.example.org",
                                "https://maps.example.org/?q=1", "https://"})
        EXPECT_THROW(StaticMapPage(t, "a", {address, ""}), StationError) << address;
}

// The page as a browser reads it: headless Chromium, no network (the service address is a
// closed port on the loopback), one start.
TEST(TrajectoryExport, MapPageInHeadlessChromium)
{
    REQUIRE_TOOL("chromium");
    FixtureFolder folder;
    folder.WriteText("Запуск & <пробный>.info", infoLines());
    const QString primary = folder.Path("Запуск & <пробный>.tae03");
    // Steps of all sizes, among them climbs whose horizontal step rounds to a negative zero.
    std::vector<tRadarSample> samples;
    for (int i = 1; i <= 60; ++i)
        samples.push_back({0.3 * i + (i % 7 == 0 ? 0.0000004 : 0), 200.0 + (i % 5), 40, 0.3 * i});
    const auto t = RadarTrajectory(primary, false, samples);
    ASSERT_TRUE(t.has_value());
    const tMapService service{"http://127.0.0.1:9", "test-key"};
    const QString page = WriteStaticMapPage(primary, *t, service);

    QTemporaryDir profile;
    int rc = 0;
    const QString dom = QString::fromUtf8(run(
        "chromium",
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run",
         "--user-data-dir=" + profile.path(), "--dump-dom", QUrl::fromLocalFile(page).toString()},
        rc));
    ASSERT_EQ(rc, 0) << dom.toStdString();

    const auto title = QRegularExpression("<title>(.*)</title>").match(dom);
    ASSERT_TRUE(title.hasMatch()) << dom.toStdString();
    EXPECT_EQ(htmlUnescape(title.captured(1)), "Полет радиозонда ВЕ27612:Запуск & <пробный>");

    const auto img = QRegularExpression("<img src=\"([^\"]*)\">").match(dom);
    ASSERT_TRUE(img.hasMatch()) << "the image tag is whole: " << dom.toStdString();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto written =
        QRegularExpression("<img src=\"([^\"]*)\">").match(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(written.hasMatch());
    EXPECT_EQ(htmlUnescape(img.captured(1)), htmlUnescape(written.captured(1)));
    const QUrl url(htmlUnescape(img.captured(1)));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), "http://127.0.0.1:9/maps/api/staticmap");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("size"), "500x500");
    EXPECT_EQ(query.queryItemValue("sensor"), "false");
    EXPECT_EQ(query.queryItemValue("markers"), "label:0|55.75000,37.50000");
    EXPECT_EQ(query.queryItemValue("key"), "test-key");
    const QString path = query.queryItemValue("path", QUrl::FullyDecoded);
    const QString prefix = "color:0x0000FF80|weight:5|enc:";
    ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
    const auto decoded = DecodePolylinePath(path.mid(prefix.size()));
    ASSERT_TRUE(decoded.has_value()) << path.toStdString();
    ASSERT_EQ(decoded->size(), t->Points.size()) << "the whole track";
    for (size_t i = 0; i < decoded->size(); ++i) {
        EXPECT_NEAR((*decoded)[i].first, t->Points[i].Latitude, 1e-5) << i;
        EXPECT_NEAR((*decoded)[i].second, t->Points[i].Longitude, 1e-5) << i;
    }
}

// A BUFR primary: the report's launch position and ground height, then its levels by their
// own displacements and heights.
TEST(TrajectoryExport, TrackOfABUFRReport)
{
    FixtureFolder folder;
    PelagorOptions options;
    options.levels = 8;
    const QString name = folder.WriteBytes("release.bin", PelagorMessage(options));
    TArchive archive;
    QStringList list;
    ASSERT_TRUE(archive.LoadBUFR(name, true, list));
    const auto t = ReportTrajectory(archive.PrimUARep);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->Station, "26063");
    // Level 0 is 2 m above the ground: no point; every further level climbs 330 m.
    ASSERT_EQ(t->Points.size(), size_t(options.levels));
    EXPECT_NEAR(t->Points[0].Latitude, 59.97, 1e-9);
    EXPECT_NEAR(t->Points[0].Longitude, 30.3, 1e-9);
    EXPECT_DOUBLE_EQ(t->Points[0].Height, 4);
    for (int i = 1; i < options.levels; ++i) {
        EXPECT_NEAR(t->Points[size_t(i)].Latitude, 59.97 + 0.0123 * i, 1e-5) << i;
        EXPECT_NEAR(t->Points[size_t(i)].Longitude, 30.3 - 0.0217 * i, 1e-5) << i;
        EXPECT_NEAR(t->Points[size_t(i)].Height, 6 + 330 * i, 0.5) << i;
    }
    // No launch position, no trajectory.
    archive.PrimUARep.Longitude = UAMissing;
    EXPECT_FALSE(ReportTrajectory(archive.PrimUARep).has_value());
}

TEST(TrajectoryExport, FilesBesideThePrimaryFile)
{
    FixtureFolder folder;
    folder.WriteText("20210305-1200.info", infoLines());
    const QString primary = folder.Path("20210305-1200.TAE03");
    EXPECT_EQ(ExportFileName(primary, ".htm"), folder.Path("20210305-1200.htm"));
    const auto t = RadarTrajectory(primary, false, {});
    const QString page = WriteStaticMapPage(primary, *t, {"https://maps.example.org", ""});
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ВЕ27612:20210305-1200</title>"));
    // A folder that does not exist: a file error, nothing written.
    EXPECT_THROW(WriteKmlFile(folder.Path("missing/x.tae03"), *t), InOutError);
    // An invalid service address: no file either.
    const QString other = folder.Path("b.tae03");
    EXPECT_THROW(WriteStaticMapPage(other, *t, {"", ""}), StationError);
    EXPECT_FALSE(QFile::exists(folder.Path("b.htm")));
}
