// The element table against ecCodes' copy of WMO Table B: every element has the width, scale,
// reference and kind (character, code or flag table, numeric) the WMO gives it.

#include "BufrElements.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// ecCodes' element table of WMO master table version 25, the version our messages declare.
const char* const WmoTableFile =
    "/usr/share/eccodes/definitions/bufr/tables/0/wmo/25/element.table";

} // namespace

// Parses ecCodes' pipe-separated element table into a map keyed by descriptor, then checks each
// element of AllBufrElements against its row; the unit column decides the element's kind.
TEST(BufrElements, AgreeWithWmoTableB)
{
    QFile file(WmoTableFile);
    if (!file.open(QIODevice::ReadOnly)) {
        // Without the table the test fails when the CI variable is set and only skips elsewhere,
        // so an automated build cannot pass it by skipping.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no ecCodes element table " << WmoTableFile;
        GTEST_SKIP() << "no ecCodes element table";
    }
    // code|abbreviation|type|name|unit|scale|reference|width|...
    QMap<uint16_t, QStringList> wmo;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split('|');
        // Comment lines and lines with fewer than eight fields, such as the empty piece after the
        // last newline, are left out.
        if (f.size() < 8 || f[0].startsWith('#'))
            continue;
        // The code column is FXXYYY with leading zeros, which toInt drops: 002103 gives 2103, so X
        // = 2103 / 1000 % 100 = 2 and Y = 2103 % 1000 = 103; F is 0 for every Table B element.
        const int code = f[0].toInt();
        wmo.insert(BufrDescriptor(0, code / 1000 % 100, code % 1000), f);
    }
    // A table split into far fewer rows, say by a wrong separator, stops here rather than failing
    // element by element.
    ASSERT_GT(wmo.size(), 1000);
    for (const BufrElement* e : AllBufrElements()) {
        SCOPED_TRACE(e->text().toStdString());
        // An assertion, because wmo[] below would otherwise insert an empty list and f[5] would
        // index past it.
        ASSERT_TRUE(wmo.contains(e->descriptor));
        const QStringList& f = wmo[e->descriptor];
        EXPECT_EQ(e->scale, f[5].toInt());
        EXPECT_EQ(e->reference, f[6].toInt());
        EXPECT_EQ(e->width, f[7].toInt());
        EXPECT_EQ(e->isCharacter(), f[4] == "CCITT IA5");
        EXPECT_EQ(e->isCodeOrFlag(), f[4] == "CODE TABLE" || f[4] == "FLAG TABLE");
        if (!e->isCharacter() && !e->isCodeOrFlag() && f[4] != "Numeric") {
            EXPECT_EQ(QString(e->unit), f[4]);
        }
    }
}

TEST(BufrElements, LookupByDescriptor)
{
    const auto& all = AllBufrElements();
    // The list must be strictly ascending by descriptor, which also rules out duplicates.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1]->descriptor, all[i]->descriptor) << all[i]->text().toStdString();
    for (const BufrElement* e : all)
        EXPECT_EQ(FindBufrElement(e->descriptor), e);
    EXPECT_EQ(FindBufrElement(BufrDescriptor(0, 2, 103)), &BufrEl::Radome);
    // A neighbouring descriptor absent from the list and an F = 3 sequence descriptor are both not
    // found; the text form still prints F, XX and YYY zero-padded.
    EXPECT_EQ(FindBufrElement(BufrDescriptor(0, 2, 104)), nullptr);
    EXPECT_EQ(FindBufrElement(BufrDescriptor(3, 9, 52)), nullptr);
    EXPECT_EQ(BufrDescriptorText(BufrDescriptor(3, 9, 52)), "3 09 052");
    EXPECT_EQ(BufrEl::Radome.text(), "0 02 103 (радиопрозрачный колпак)");
}

TEST(BufrElements, RangesOfTheFields) {
    struct Case {
        const BufrElement& e;
        int widthChange;
        double minimum, maximum;
    };
    // The limits follow the BUFR rule that all ones means missing, so the largest value is
    // (2^width − 2 + reference) · 10^−scale: 254 = 2^8 − 2, and ElevationCorrection's −10 and
    // 10.46 fit scale 2, reference −1000 and 11 bits, while five more bits give (65536 − 2 − 1000)
    // / 100 = 645.34.
    const Case cases[] = {
        {BufrEl::AntennaHeight, 0, 0, 254},
        {BufrEl::BalloonWeight, 0, 0, 4.094},
        {BufrEl::AmountOfGas, 0, 0, 8.19},
        {BufrEl::ElevationCorrection, 5, -10, 645.34},  // widened by 2 01 133
        {BufrEl::ElevationCorrection, 0, -10, 10.46},
        {BufrEl::Frequency, 0, 0, 3276.6e6},
        {BufrEl::TimePeriod, 0, -8192, 24574},
        {BufrEl::GroundHeight, 0, -400, 12707},
        {BufrEl::Latitude, 0, -90, 245.5443},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e.text().toStdString());
        EXPECT_DOUBLE_EQ(c.e.minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(c.e.maximum(c.widthChange), c.maximum);
    }
    // The missing code is all ones of the width: 3 for 2 bits, 0x3FFFF for 18; factor is
    // 10^−scale, and 27315 · 0.01 = 273.15.
    EXPECT_EQ(BufrEl::Radome.missingCode(), 3u);
    EXPECT_EQ(BufrEl::LevelSignificance.missingCode(), 0x3FFFFu);
    EXPECT_DOUBLE_EQ(BufrEl::Pressure.factor(), 0.1);
    EXPECT_DOUBLE_EQ(BufrEl::Temperature.decode(27315), 273.15);
}
