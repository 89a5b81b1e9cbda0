#include "flight_generator.h"

#include <gtest/gtest.h>

using namespace flightgen;

namespace {

Flight flight_with(const std::string& fault)
{
    FlightOptions o;
    o.burst_height = 3000;
    o.faults = {parse_fault(fault)};
    return simulate_flight(FlightProfile::standard(), o);
}

const TelemetrySample* telemetry_at(const Flight& f, double t)
{
    for (const TelemetrySample& s : f.telemetry)
        if (s.time == t)
            return &s;
    return nullptr;
}

const CoordinateSample* coordinates_at(const Flight& f, double t)
{
    for (const CoordinateSample& s : f.coordinates)
        if (s.time == t)
            return &s;
    return nullptr;
}

} // namespace

TEST(Faults, ValuesChangeOnlyWhereAsked)
{
    const struct {
        const char* fault;
        double TelemetrySample::*tu_field;
        double CoordinateSample::*crd_field;
        double at, expected_change, set_to;
    } cases[] = {
        {"spike:temperature:120:5", &TelemetrySample::temperature, nullptr, 120, 5, NAN},
        {"spike:humidity:300.5:-30", &TelemetrySample::humidity, nullptr, 301, -30, NAN},
        {"set:temperature:200:-300", &TelemetrySample::temperature, nullptr, 200, NAN, -300},
        {"set:humidity:200:150", &TelemetrySample::humidity, nullptr, 200, NAN, 150},
        {"spike:range:400:2000", nullptr, &CoordinateSample::range, 400, 2000, NAN},
        {"spike:azimuth:400:0.3", nullptr, &CoordinateSample::azimuth, 400, 0.3, NAN},
        {"spike:elevation:400:-0.2", nullptr, &CoordinateSample::elevation, 400, -0.2, NAN},
        {"set:range:400:-5000", nullptr, &CoordinateSample::range, 400, NAN, -5000},
    };
    const Flight clean = flight_with("gap:telemetry:0:0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const Flight f = flight_with(c.fault);
        ASSERT_EQ(f.telemetry.size(), clean.telemetry.size());
        ASSERT_EQ(f.coordinates.size(), clean.coordinates.size());
        int changed = 0;
        for (size_t i = 0; i < f.telemetry.size(); ++i)
            for (auto field : {&TelemetrySample::temperature, &TelemetrySample::humidity})
                changed += f.telemetry[i].*field != clean.telemetry[i].*field;
        for (size_t i = 0; i < f.coordinates.size(); ++i)
            for (auto field : {&CoordinateSample::range, &CoordinateSample::azimuth,
                               &CoordinateSample::elevation})
                changed += f.coordinates[i].*field != clean.coordinates[i].*field;
        EXPECT_EQ(changed, 1);
        const double now = c.tu_field ? telemetry_at(f, c.at)->*c.tu_field
                                      : coordinates_at(f, c.at)->*c.crd_field;
        const double before = c.tu_field ? telemetry_at(clean, c.at)->*c.tu_field
                                         : coordinates_at(clean, c.at)->*c.crd_field;
        if (std::isnan(c.set_to))
            EXPECT_NEAR(now - before, c.expected_change, 1e-9);
        else
            EXPECT_EQ(now, c.set_to);
    }
}

TEST(Faults, GapsAndMissingZeroSamples)
{
    const Flight clean = flight_with("gap:telemetry:0:0");
    const Flight tu_gap = flight_with("gap:tu:100:60");
    EXPECT_EQ(tu_gap.telemetry.size(), clean.telemetry.size() - 60);
    EXPECT_EQ(telemetry_at(tu_gap, 99)->time, 99);
    EXPECT_EQ(telemetry_at(tu_gap, 100), nullptr);
    EXPECT_EQ(telemetry_at(tu_gap, 159), nullptr);
    EXPECT_NE(telemetry_at(tu_gap, 160), nullptr);
    EXPECT_EQ(tu_gap.coordinates.size(), clean.coordinates.size());

    const Flight crd_gap = flight_with("gap:coordinates:10:5");
    EXPECT_EQ(crd_gap.coordinates.size(), clean.coordinates.size() - 5);
    EXPECT_EQ(crd_gap.telemetry.size(), clean.telemetry.size());

    const Flight no_tu_zero = flight_with("no_zero:telemetry");
    EXPECT_EQ(no_tu_zero.telemetry.front().time, 1);
    EXPECT_EQ(no_tu_zero.coordinates.front().time, 0);
    const Flight no_crd_zero = flight_with("nozero:crd");
    EXPECT_EQ(no_crd_zero.coordinates.front().time, 1);
    EXPECT_EQ(no_crd_zero.telemetry.front().time, 0);
    // The truth keeps every moment.
    EXPECT_EQ(no_crd_zero.truth.size(), clean.truth.size());
}

TEST(Faults, MalformedOrMisplacedFaultsAreRefused)
{
    for (const char* text : {"", "spike", "spike:temperature", "spike:temperature:10",
                             "spike:telemetry:10:1", "gap:humidity:10:5", "no_zero:range",
                             "no_zero:tu:5:5", "burst:temperature:1:1", "spike:temperature:x:1"})
        EXPECT_THROW(parse_fault(text), std::invalid_argument) << text;
    EXPECT_THROW(flight_with("spike:temperature:99999:5"), std::invalid_argument);
}
