// The analysis steps on a whole generated flight: tropopauses, maximum wind and standard
// isobaric surfaces against the atmosphere the flight was generated from.
#include "launch/launch_info.h"
#include "passes/old_info_loader.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <map>

namespace {

// Heights in geopotential metres above sea level. The standard atmosphere up to 14 km, then
// 5 K/km to 16 km and isothermal above: tropopauses at 11000 and 16000 gpm. A jet of 50 m/s at
// 11000 gpm veering from 250 to 300 degrees. Dry air (5 %), as the standard atmosphere is.
double temperature(double h)
{
    if (h <= 11000)
        return 15 - 0.0065 * h;
    if (h <= 14000)
        return -56.5;
    if (h <= 16000)
        return -56.5 - 0.005 * (h - 14000);
    return -66.5;
}

double ramp(double h, double h0, double a, double h1, double b)
{
    return h <= h0 ? a : h >= h1 ? b : a + (b - a) * (h - h0) / (h1 - h0);
}

double wind_speed(double h)
{
    return h <= 11000 ? ramp(h, 8000, 10, 11000, 50) : ramp(h, 11000, 50, 13000, 15);
}

double wind_direction(double h)
{
    return h <= 11000 ? ramp(h, 8000, 250, 11000, 280) : ramp(h, 11000, 280, 13000, 300);
}

class ProfileAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        const QString table = dir.path() + "/profile.txt";
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        for (int h = 0; h <= 25000; h += 50)
            out << h << ' ' << temperature(h) << " 5 " << wind_speed(h) << ' ' << wind_direction(h)
                << '\n';
        f.close();

        QProcess p;
        p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
                {"--folder", dir.path(), "--name", "launch", "--profile", table, "--ascent-rate",
                 "5", "--burst-height", "24000", "--start", "2026-11-23T23:30"});
        ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
            << p.readAllStandardError().toStdString();

        settings::instance()->m_gpm = true;
        info.gpm = 1;
        info.quiet = 1;
        info.path = dir.path() + "/launch.*";
        old_info_loader loader(&info);
        loader.quiet = true;
        ASSERT_FALSE(loader.load_info());
        ASSERT_FALSE(loader.load_crd());
        ASSERT_FALSE(loader.load_tu());
        info.build_profile();
        ASSERT_EQ(info.profile_ok, 1);
        info.calculate_isobars(false, false);
    }

    QTemporaryDir dir;
    launch_info info;
};

TEST_F(ProfileAnalysis, TropopausesMaximumWindAndIsobars)
{
    std::vector<float> tropopauses;
    for (const auto& l : info.levels)
        if (l.tropopause)
            tropopauses.push_back(l.height);
    ASSERT_EQ(tropopauses.size(), 2u);
    EXPECT_NEAR(tropopauses[0], 11000, 20);
    EXPECT_NEAR(tropopauses[1], 16000, 20);

    // The measured wind is a mean over a zone of 400 m, given at the zone's top: allow a zone
    // near the peak. The shear's arithmetic is checked exactly on known winds elsewhere.
    std::vector<const profile_level*> maxima;
    for (const auto& l : info.levels)
        if (l.max_wind_m)
            maxima.push_back(&l);
    ASSERT_EQ(maxima.size(), 1u);
    const profile_level& jet = *maxima.front();
    EXPECT_NEAR(jet.height, 11000, 400);
    EXPECT_NEAR(jet.wind_speed, 50, 4);
    EXPECT_GT(jet.shear_below, 0);
    EXPECT_GT(jet.shear_above, 0);

    // Standard isobaric surfaces of the standard atmosphere (the 1000 hPa surface lies below
    // the station at 147 m).
    const std::map<float, float> icao = {{925, 762.0f},   {850, 1457.3f},  {700, 3012.2f},
                                         {500, 5574.4f},  {400, 7185.4f},  {300, 9164.0f},
                                         {250, 10362.9f}, {200, 11784.0f}, {150, 13608.4f}};
    std::map<float, const profile_level*> found;
    for (const auto& l : info.levels)
        if (l.std_isobar)
            found[l.pressure] = &l;
    EXPECT_FALSE(found.count(1000));
    for (const auto& [p, h] : icao) {
        ASSERT_TRUE(found.count(p)) << p;
        EXPECT_NEAR(found[p]->height, h, 1) << p;
        EXPECT_NEAR(found[p]->temperature, temperature(h), 0.02) << p;
    }
}

} // namespace
