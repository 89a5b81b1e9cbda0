#include "flight_generator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace flightgen;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The bundled sample launch is what the generator writes with the options of its README, so it
// never drifts from the generator's truth.
TEST(SampleLaunch, MatchesTheGenerator)
{
    FlightOptions o;
    o.year = 2026, o.month = 11, o.day = 23, o.hour = 23, o.minute = 30;
    o.ascent_rate = 4.5;
    o.burst_height = 30500;
    o.duration = 7000;
    o.nebulosity_code = "31500";
    o.sonde_type = 90;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = archive_base_name(o);
    ASSERT_EQ(name, "20261123-2330");
    write_launch(dir.path(), name, FlightProfile::standard(), o);
    const QString sample = qEnvironmentVariable("STATION_SOURCE_DIR") + "/examples/launch/" + name;
    for (const char* ext : {".info", ".crd", ".tu", ".truth.txt"}) {
        const QByteArray expected = contents(sample + ext);
        ASSERT_FALSE(expected.isEmpty()) << ext;
        EXPECT_TRUE(contents(dir.filePath(name + ext)) == expected) << ext;
    }
}
