// The Sun's altitude track of the radiation correction against libnova's altitude computed in
// full, level by level, as floats: over latitudes, seasons and times of day, through the zenith
// of the tropics and across the horizon, and at moments where the nodes alone put a float's
// rounding on the wrong side.
#include "profile/sun_altitude.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The floats of the altitudes at Moments, asked in order from a track of a launch at Start.
std::vector<float> altitudes(double Latitude, double Longitude, std::int64_t Start,
                             const std::vector<std::int64_t>& Moments, bool Full)
{
    sun_altitude_track::full_computation = Full;
    sun_altitude_track track(Longitude, Latitude, Start);
    std::vector<float> result;
    for (std::int64_t m : Moments)
        result.push_back(track.altitude(m));
    sun_altitude_track::full_computation = false;
    return result;
}

// The moments where the two differ, as text.
std::string differences(double Latitude, double Longitude, std::int64_t Start,
                        const std::vector<std::int64_t>& Moments)
{
    const std::vector<float> fast = altitudes(Latitude, Longitude, Start, Moments, false);
    const std::vector<float> full = altitudes(Latitude, Longitude, Start, Moments, true);
    std::string text;
    for (size_t i = 0; i < Moments.size(); ++i)
        if (std::memcmp(&fast[i], &full[i], sizeof(float)) != 0)
            text += " +" + std::to_string(Moments[i] - Start) + " s: " + std::to_string(fast[i]) +
                    " / " + std::to_string(full[i]) + ";";
    return text;
}

TEST(SunAltitudeTrack, EqualToLibnovaAtMomentsWhereTheNodesRoundTheOtherWay)
{
    // Found by a sweep of every third second over three-hour flights: near the horizon, near
    // the zenith, and one in an ordinary morning.
    const struct {
        double lat, lon;
        std::int64_t start;
        int offset; // seconds after the start
    } cases[] = {
        {-25, 103.9, 1784628780, 1194},   {15, -85.3, 1784628780, 4308},
        {45, 56.6, 1779408780, 1812},     {55, 103.9, 1779480780, 2343},
        {-35, 56.6, 1771632780, 4461},    {-65, -85.3, 1784664780, 273},
        {-55, -38, 1779444780, 3183},     {-25, 103.9, 1774224780, 78},
        {-35, 56.6, 1776816780, 6834},    {23.43, -7.13, 1781953111, 5498},
        {23.43, 22.87, 1781945911, 5497}, {0.1, 37.87, 1790150311, 5564},
        {0.2, 172.87, 1774133912, 4760},
    };
    for (const auto& c : cases)
        EXPECT_EQ(differences(c.lat, c.lon, c.start, {c.start, c.start + c.offset}), "")
            << c.lat << " " << c.lon << " " << c.start;
}

TEST(SunAltitudeTrack, EqualToLibnovaOverLatitudesAndSeasons)
{
    // 2026-01-21 .. 2026-12-21, one date a season; starts at 04:13 and 16:13 UTC; levels every
    // 97 s over three hours, so that every flight passes into the second nutation epoch.
    for (int lat = -85; lat <= 85; lat += 10)
        for (int season = 0; season < 4; ++season)
            for (int hour : {4, 16}) {
                const double lon = -179.9 + 47.3 * ((lat + 85) / 10 % 8);
                const std::int64_t start =
                    1767225600LL + (season * 91 + 20) * 86400LL + hour * 3600 + 13 * 60;
                std::vector<std::int64_t> moments;
                for (int s = 0; s < 10800; s += 97)
                    moments.push_back(start + s);
                EXPECT_EQ(differences(lat, lon, start, moments), "")
                    << lat << " " << lon << " " << start;
            }
}

TEST(SunAltitudeTrack, EqualToLibnovaThroughTheZenith)
{
    // The Sun overhead at local noon: 21 June at 23.44 N, the equinox on the equator; every
    // second of the two minutes around noon.
    const struct {
        double lat, lon;
        std::int64_t noon; // about the local noon, UTC
    } cases[] = {
        {23.44, -7.13, 1781953111 + 5440},
        {0.1, 37.87, 1790150311 + 5500},
        {23.43, 22.87, 1781945911 + 5440},
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> moments;
        for (int s = 0; s < 120; ++s)
            moments.push_back(c.noon + s);
        EXPECT_EQ(differences(c.lat, c.lon, c.noon - 600, moments), "") << c.lat << " " << c.lon;
    }
}

} // namespace
