#include "settings/equation_set.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Height of a target above a sphere of radius kR, seen from a station raised h0 above it, by
// plane coordinates: station at (0, kR + h0), target d away at elevation el.
double beamHeight(double d, double el, double h0)
{
    const double kR = 6371000.0 * 8.0 / 7.0;
    const double x = d * std::cos(el);
    const double y = kR + h0 + d * std::sin(el);
    return std::hypot(x, y) - kR;
}

TEST(EquationSetDefaults, WindZoneAndSpeed)
{
    EquationSet eq;
    const struct {
        double h, zone;
    } cases[] = {{0, 200}, {5999, 200}, {6000, 400}, {13999, 400}, {14000, 800}, {30000, 800}};
    for (const auto& c : cases) {
        EXPECT_EQ(eq.evaluateWindZone(c.h), c.zone) << c.h;
        EXPECT_EQ(eq.actZoneValue, c.zone);
    }
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5);
    EXPECT_DOUBLE_EQ(eq.windSpeedValue, 5);
}

TEST(EquationSetDefaults, RadiationCorrection)
{
    EquationSet eq;
    EXPECT_EQ(eq.evaluateRadAct(5000, -6, 10), 0);
    EXPECT_EQ(eq.evaluateRadAct(0, -5.9, -40), 1);
    EXPECT_EQ(eq.evaluateStartH(45), 1000);
    EXPECT_EQ(eq.evaluateRadMul(1000, 30, 0), 1);

    // exp(0.0815 * (h/1 km - 1/(0.0014 * 30 + 0.038))) with 0.0014 * 30 + 0.038 = 0.08
    const double expected = std::exp(0.0815 * (1.0 - 12.5));
    for (double t : {-50.0, 0.0, 25.0}) {
        EXPECT_NEAR(eq.evaluateRadCorrection(1000, 30, t), expected, 1e-12);
        EXPECT_NEAR(eq.radValue, expected, 1e-12);
    }
    EXPECT_EQ(eq.rad1 + eq.rad2 + eq.rad3 + eq.rad4, 0);
}

TEST(EquationSetDefaults, HeightFollowsTheEffectiveEarthRadiusGeometry)
{
    EquationSet eq;
    const double pi = std::acos(-1.0);
    const struct {
        double d, el, h0;
    } cases[] = {{0, 0.3, 150},      {1000, 0, 0},        {25000, 0.2, 187}, {80000, 0.05, 1200},
                 {150000, 0.01, 40}, {5000, pi / 2, 150}, {40000, 1.2, -28}};
    for (const auto& c : cases)
        EXPECT_NEAR(eq.evaluateHeight(c.d, 0.7, c.el, c.h0), beamHeight(c.d, c.el, c.h0), 1e-5)
            << c.d << " " << c.el;
    // Straight up: station height plus range.
    EXPECT_NEAR(eq.evaluateHeight(12345, 0, pi / 2, 150), 12345 + 150, 1e-6);
    EXPECT_EQ(eq.az, 0);
    EXPECT_NEAR(eq.heightValue, 12345 + 150, 1e-6);
}

TEST(EquationSetDefaults, ErrorLimitsStoreTheirInputs)
{
    EquationSet eq;
    EXPECT_DOUBLE_EQ(eq.evaluateAzError(300, 1.25), 0.02);
    EXPECT_EQ(eq.az, 1.25);
    EXPECT_EQ(eq.h, 300);
    EXPECT_DOUBLE_EQ(eq.evaluateElevError(1, 0.5), 0.05);
    EXPECT_EQ(eq.el, 0.5);
    EXPECT_DOUBLE_EQ(eq.evaluateTempError(1, 2), 0.75);
    EXPECT_DOUBLE_EQ(eq.evaluateHumError(1, 2), 10);
    EXPECT_DOUBLE_EQ(eq.evaluateDistError(1, 2), 100);
    EXPECT_DOUBLE_EQ(eq.evaluateVvError(1, 2), 10);
    EXPECT_DOUBLE_EQ(eq.evaluateVhError(1, 2), 100);
    EXPECT_EQ(eq.dist, 2);
}

TEST(EquationSetFormulas, PartialCorrectionsFeedTheAdditiveFormula)
{
    EquationSet eq;
    eq.rad1Equation = "h/1000";
    eq.rad2Equation = "2*TEMP"; // names are case-insensitive
    eq.radEquation = "rad1+rad2";
    ASSERT_TRUE(eq.setRad1Equation());
    ASSERT_TRUE(eq.setRad2Equation());
    ASSERT_TRUE(eq.setRadEquation());
    EXPECT_DOUBLE_EQ(eq.evaluateRadCorrection(2500, 10, -3), 2.5 - 6);
    EXPECT_DOUBLE_EQ(eq.rad1, 2.5);
    EXPECT_DOUBLE_EQ(eq.rad2, -6);
}

TEST(EquationSetFormulas, ExprtkSyntax)
{
    EquationSet eq;
    // Equality is '=' as well as '==', never an assignment; 'and', 'or' and if() without a blank.
    const struct {
        const char* text;
        double h;
        double expected;
    } cases[] = {
        {"if(h=6000, 1, 2)", 6000, 1},
        {"if(h=6000, 1, 2)", 5000, 2},
        {"if (h == 6000, 1, 2)", 6000, 1},
        {"if (h > 100 and h < 200, 1, 0)", 150, 1},
        {"if (h < 100 or h > 200, 1, 0)", 150, 0},
        {"H*PI/180", 90, std::acos(-1.0) / 2},
        {"min(h, 500) + max(1, 2)", 100, 102},
        {"h % 7", 23, 2},
    };
    for (const auto& c : cases) {
        eq.windZoneEquation = c.text;
        ASSERT_TRUE(eq.setWindZoneEquation()) << c.text << ": " << eq.lastError().toStdString();
        EXPECT_DOUBLE_EQ(eq.evaluateWindZone(c.h), c.expected) << c.text;
        EXPECT_EQ(eq.h, c.h) << c.text;
    }
}

TEST(EquationSetFormulas, TextThatDoesNotCompileLeavesTheFormulaInForce)
{
    EquationSet eq;
    // A dangling operator, a name the wind-speed formula does not bind, an empty text.
    for (const char* text : {"sqrt(vx*vx+vz*vz)+", "vx + h", ""}) {
        eq.windSpeedEquation = text;
        EXPECT_FALSE(eq.setWindSpeedEquation()) << text;
        EXPECT_FALSE(eq.lastError().isEmpty()) << text;
        EXPECT_EQ(eq.windSpeedEquation, text);
        EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5) << text;
    }
    eq.windSpeedEquation = "abs(vx)+abs(vz)";
    EXPECT_TRUE(eq.setWindSpeedEquation());
    EXPECT_TRUE(eq.lastError().isEmpty());
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, -4), 7);
}

TEST(EquationSetFormulas, LoopsAndDefinitionsAreRefused)
{
    // Each would hang or exhaust memory at every evaluation of the profile.
    EquationSet eq;
    const char* const texts[] = {
        "while (true) { vx += 1; }; vx",
        "for (var i := 0; i < 1e12; i += 1) { vx += 1; }; vx",
        "repeat vx += 1; until (vx < 0); vx",
        "var v[100000000] := {1}; vx",
        "var x := 2; x * vx",
        "return [vx]; vx",
    };
    for (const char* text : texts) {
        eq.windSpeedEquation = text;
        EXPECT_FALSE(eq.setWindSpeedEquation()) << text;
        EXPECT_TRUE(eq.lastError().contains("for, while, repeat")) << eq.lastError().toStdString();
        EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5) << text;
        EXPECT_TRUE(std::isnan(eq.evaluateText(text))) << text;
        EXPECT_TRUE(eq.lastError().contains("for, while, repeat")) << text;
    }
    // Expressions with a condition and several statements stay allowed.
    eq.windSpeedEquation = "if (vx > 0) vx; else -vx;";
    ASSERT_TRUE(eq.setWindSpeedEquation()) << eq.lastError().toStdString();
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(-3, 4), 3);
    EXPECT_DOUBLE_EQ(eq.evaluateText("switch { case h > 1: 2; default: 3; }"), 3);
}

// An assignment would change the formula's inputs, or values kept for the next evaluation:
// every form of it is refused, and the inputs stay as the evaluator wrote them.
TEST(EquationSetFormulas, AssignmentsAreRefused)
{
    EquationSet eq;
    const char* const texts[] = {
        "vx := vx * 2",
        "vx += 1; sqrt(vx*vx+vz*vz)",
        "vz -= 1; vx",
        "vx *= 2",
        "vx /= 2",
        "vx %= 2",
        "vx <=> vz; vx",
        "swap(vx, vz); vx",
        "SWAP(vx, vz); vx",
        // Every operator with white space or a comment between its characters, as the parser
        // joins them.
        "vx : = vx * 2",
        "vx :/* c */= 2",
        "vx + = 1; vx",
        "vx +/**/= 1; vx",
        "vz - = 1; vx",
        "vz -\n= 1; vx",
        "vx * = 2",
        "vx *# c\n= 2",
        "vx / = 2",
        "vx /# c\n= 2",
        "vx % = 2",
        "vx %/* c */= 2",
        "vx <= > vz; vx",
        "vx <=/* c */> vz; vx",
        "vx <=\t\n> vz; vx",
        "vx <= // c\n> vz; vx",
    };
    for (const char* text : texts) {
        eq.windSpeedEquation = text;
        EXPECT_FALSE(eq.setWindSpeedEquation()) << text;
        EXPECT_TRUE(eq.lastError().contains(QString::fromUtf8("присваивания")))
            << text << ": " << eq.lastError().toStdString();
        EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5) << text;
        EXPECT_EQ(eq.vx, 3) << text;
        EXPECT_EQ(eq.vz, 4) << text;
        EXPECT_TRUE(std::isnan(eq.evaluateText(text))) << text;
    }
    // The parser joins two tokens, never three: "< = >" is no exchange but no formula either.
    eq.windSpeedEquation = "vx < = > vz; vx";
    EXPECT_FALSE(eq.setWindSpeedEquation());
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5);
    // The height formula may not change the Earth radius it keeps between evaluations.
    const double height = eq.evaluateHeight(100000, 0, 0.1, 150);
    for (const char* text : {"earth_radius := 1; dist", "earth_radius <= > emi_refract; dist",
                             "earth_radius < = > emi_refract; dist"}) {
        eq.heightEquation = text;
        EXPECT_FALSE(eq.setHeightEquation()) << text;
        for (int i = 0; i < 2; ++i)
            EXPECT_DOUBLE_EQ(eq.evaluateHeight(100000, 0, 0.1, 150), height) << text;
        EXPECT_EQ(eq.earth_radius, 6371000);
        EXPECT_EQ(eq.emi_refract, 8.0 / 7.0);
    }
    // A single '=' compares, as exprtk reads it, and stays allowed.
    eq.windSpeedEquation = "if (vx = 3, 1, 0)";
    ASSERT_TRUE(eq.setWindSpeedEquation()) << eq.lastError().toStdString();
    EXPECT_EQ(eq.evaluateWindSpeed(3, 4), 1);
    EXPECT_EQ(eq.evaluateWindSpeed(2, 4), 0);
    EXPECT_EQ(eq.vx, 2);
}

TEST(EquationSetFormulas, FreeExpression)
{
    EquationSet eq;
    EXPECT_TRUE(std::isnan(eq.evaluateText("1+")));
    EXPECT_FALSE(eq.lastError().isEmpty());

    const double expected = 10 * std::exp(-100.0) * 0.6565 * 0.6565; // about 1.6e-43
    EXPECT_NEAR(eq.evaluateText("10*exp(-100)*0.6565^2") / expected, 1.0, 1e-12);
    EXPECT_TRUE(eq.lastError().isEmpty());

    // A bad text after a good one is not answered with the good one's value.
    EXPECT_TRUE(std::isnan(eq.evaluateText("2*")));

    eq.evaluateRadCorrection(1000, 30, 0);
    EXPECT_DOUBLE_EQ(eq.evaluateText("h/100 + sunAlt"), 40);
    EXPECT_NEAR(eq.evaluateRadCorrection(1000, 30, 0), std::exp(0.0815 * (1.0 - 12.5)), 1e-12);
}

TEST(EquationSetFormulas, ProcessWideInstanceIsCreatedOnce)
{
    EquationSet* first = EquationSet::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EquationSet::instance(), first);
}

} // namespace
