// The report listing: one golden listing of a decoded message with a comment per line, then
// the cases of the station, time, level, flag and cloud texts.

#include "support/bufr_builder.h"
#include "support/decoded_message.h"
#include "support/pelagor_messages.h"
#include "support/qt_print.h"

#include "MiscLib.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace {

// A report with a parsed message behind it, for setting fields by hand.
struct Fixture {
    // Owns the decoded message. The reference that report() returns points into its first subset
    // and is valid only while this Fixture lives.
    std::unique_ptr<DecodedMessage> decoded;
    tUAInBound& report() { return *decoded->subsets.front(); }
};

// Builds a message containing only template 3 09 052 with the given level and shear counts, then
// decodes it. A decoding error is not caught here, so the exception ends the test.
Fixture message052(int levels = 1, int shears = 0)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    b.template052(levels, shears);
    return {DecodeMessage(b.message())};
}

// ReportText returns whether it wrote a report. A false return is recorded as a failure, but the
// list is still returned for later checks.
QStringList listing(const tUAInBound& r)
{
    QStringList lines;
    EXPECT_TRUE(r.ReportText(&lines));
    return lines;
}

} // namespace

TEST(UAReportText, ListingOfOurEncodersMessage)
{
    PelagorOptions o;
    o.variant = 1;
    o.levels = 2;
    o.shears = 1;
    const auto d = DecodeMessage(PelagorMessage(o));
    const QStringList expected = {
        "Станция(001001 001002 001011):26063", // identifier all code 255: not shown
        "Время выпуска(004001 004002 004003 004004 004005):018 2025-11-03 23:14:41",
        // 59.97 N, 30.3 E, ground 4 m, barometer 5.5 m, release 6 m, no quality mark
        "Координаты(005001 006001 007030 007031 007007 033024): 59.97000   30.30000    4.0    5.5"
        "     6",
        "Оборудование(002011 002013 002014 002003):088 01 008 00",
        // 72645: Nh 7, CL 2, h 6 (1250 m), CM 4, CH 5; low clouds decide the significance
        "Облачность(008002):07 CL Nh(020011):07 h(020013):1250 CL(020012):2 CM(020012):4 "
        "CH(020012):5",
        "Число уровней с данными(031002):2",
        QString(67, '-'),
        "004086 007004 012101 012103  010- 011- 011-  005015   006015 008042",
        "                              009 001   002",
        "    t       P      T     Td     H   D     V    dLat     dLon Flags",
        QString(67, '-'),
        "    0 1010.00    8.5    4.0     6 360   2.5  0.0000   0.0000 S", // a north wind is 360
        "   30  975.00    6.3    1.5   336  10   4.0  0.0123  -0.0217 TL",
        "Число уровней со сдвигом ветра(031001):1",
        QString(54, '-'),
        "004086 007004  007-  011-  011-  005015   006015 008042",
        "                009   061   062",
        "    t       P     H  1км-  1км+    dLat     dLon Flags",
        QString(54, '-'),
        "  900  250.00     -   7.5   4.2  0.2500  -0.5000 MW",
        "Номер наблюдения(001082):745",
        "Метод определения геопотенциальной высоты(002191):2",
        "ПО, версия(025061):2.0.11      ", // texts as the message holds them
        "Серийный номер радиозонда(001081):N7781204            ",
        "Текстовая информация:61616 31502",
        "Алгоритм поправок для измерений влажности (002017):3",
        "Несущая частота(002067):1680.000",
        "Тип датчика давления(002095):2",
        "Тип датчика температуры(002096):4",
        "Тип датчика влажности(002097):6",
        "Тип оболочки(002081):9",
        "Масса оболочки(002082):0.35",
        "Газ для наполнения оболочки(002084):2",
        "Текстовая информация:BALLOON BURST AT 31 KM" + QString(38, ' '),
    };
    const QStringList lines = listing(*d->subsets.at(0));
    // The loop runs to the length of the longer list, and QStringList::value gives an empty string
    // past the end. A missing or extra line therefore fails with its index instead of ending the
    // comparison early.
    for (int i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines.value(i), expected.value(i)) << "line " << i;
    EXPECT_EQ(d->subsets.at(0)->StationIdText(), "26063");
    EXPECT_EQ(d->subsets.at(0)->LaunchTimeText(), "20251103231441");
}

TEST(UAReportText, StationAndTimeTexts)
{
    {
        Fixture f = message052();
        tUAInBound& r = f.report();
        // When a station index is set, the listing and StationIdText both show the index, and the
        // identifier of 0xFF bytes plays no part.
        r.StationIndex = 12345;
        r.BlockNumber = 12;
        r.StationId = QByteArray(9, '\xFF');
        EXPECT_EQ(listing(r).at(0), "Станция(001001 001002 001011):12345");
        EXPECT_EQ(r.StationIdText(), "12345");
        // With no index, the listing falls back to the identifier as held. StationIdText gives
        // "xxxxx" for this identifier but returns the next identifier unchanged.
        r.StationIndex = 0;
        r.StationId = "SHIP/A23";
        EXPECT_EQ(listing(r).at(0), "Станция(001001 001002 001011):SHIP/A23");
        EXPECT_EQ(r.StationIdText(), "xxxxx");
        r.StationId = "UAPX 01";
        EXPECT_EQ(r.StationIdText(), "UAPX 01");
        r.StationId.clear();
        EXPECT_EQ(listing(r).at(0), "Станция(001001 001002 001011):?");
    }
    {
        Fixture f = message052();
        tUAInBound& r = f.report();
        // A month of 13 makes no valid date, so LaunchTimeText takes Section 1's date and time.
        // The listing still prints the launch fields unchanged, month 13 included.
        r.LaunchMonth = 13;
        EXPECT_EQ(r.LaunchTimeText(), "20250714060000"); // Section 1's date and time
        EXPECT_EQ(listing(r).at(1), "Время выпуска(004001 004002 004003 004004 004005):018 "
                                    "2025-13-14 05:30:02");
        r.LaunchMonth = 7;
        EXPECT_EQ(r.LaunchTimeText(), "20250714053002");
        // With these year and month values, the listing replaces year and month with dashes but
        // still prints the day and the time.
        r.LaunchYear = 4095;
        r.LaunchMonth = 15;
        EXPECT_EQ(listing(r).at(1), "Время выпуска(004001 004002 004003 004004 004005):018 "
                                    "--------14 05:30:02");
    }
    {
        // 3 09 054 is counted as unknown and no template is read. The listing shrinks to two
        // lines, and the station and time texts fall back to "xxxxx" and an empty string.
        TestBUFRBuilder b;
        b.descriptors = {Fxy(0, 1, 82), Fxy(3, 9, 54)};
        b.bits(14, 5);
        const auto d = DecodeMessage(b.message());
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_EQ(listing(r),
                  QStringList({"Количество неизвестных дескрипторов:1",
                               "Данных 3-09-050, 3-09-051, 3-09-052 или 3-09-053 нет"}));
        EXPECT_EQ(r.StationIdText(), "xxxxx");
        EXPECT_EQ(r.LaunchTimeText(), "");
    }
    // A default-constructed report holds no decoded data. ReportText returns false, adds no line,
    // and the station text is empty.
    tUAInBound fresh;
    QStringList none;
    EXPECT_FALSE(fresh.ReportText(&none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(fresh.StationIdText(), "");
}

TEST(UAReportText, LevelShearAndFlagTexts)
{
    Fixture f = message052(1, 1);
    tUAInBound& r = f.report();
    // Pressure is set in Pa and temperature in K, and the listing shows them as 850.00 and -10.0.
    // Time and dew point stay missing from the decoded level and print as "-".
    tUALevel& l = r.Levels[0];
    l.Pressure = 85000;
    l.Temperature = 263.15;
    l.Height = 1500;
    l.WindDirection = 270;
    l.WindSpeed = 12.5;
    l.DLat = -0.01234;
    l.DLon = 123.45678;
    l.Flags = 0x20000 | 0x2000;
    // time, P, T, Td, H, D and V, dLat, dLon, flags in the widths of the header line
    EXPECT_EQ(r.LevelText(0), "    -  850.00  -10.0      -  1500 270  12.5 -0.0123 123.4568 ST");
    // A missing wind speed blanks the direction column too, even though the direction still holds
    // 270. A time of -8191 fills its five-character column exactly.
    l.WindSpeed = UAMissing;
    l.Time = -8191;
    EXPECT_EQ(r.LevelText(0), "-8191  850.00  -10.0      -  1500   -     - -0.0123 123.4568 ST");
    EXPECT_EQ(r.LevelText(1), "");
    tUAShearLevel& s = r.ShearLevels[0];
    s.Time = 1234;
    // A pressure of 0 prints as "-" like a missing value. Flags with every bit set print no
    // letters, leaving only the trailing space.
    s.Pressure = 0;
    s.ShearBelow = 12.25f;
    s.Flags = 0x3FFFF;
    EXPECT_EQ(r.ShearLevelText(0),
              " 1234       -     -  12.3     -       -        - "); // a half rounds away from 0

    // All ones and zero both give no letters. The 17 bits set in 0x3FFFE give 23 letters, so some
    // bits print more than one letter.
    EXPECT_EQ(LevelFlagsText(0x3FFFF), "");
    EXPECT_EQ(LevelFlagsText(0), "");
    EXPECT_EQ(LevelFlagsText(0x3FFFE), "SCRMTUWmttmmuummwwmLrFH");
    EXPECT_EQ(LevelFlagsText(0x4810), "MWL");
}

TEST(UAReportText, CloudLineAndMetadataPresence)
{
    Fixture f = message052();
    tUAInBound& r = f.report();
    // These cloud codes are not printed as plain digits. The amount of 15 and the missing base
    // print as "/", and the three cloud types print as the quoted texts below.
    r.CloudSignificance = 7;
    r.CloudAmount = 15;
    r.CloudBase = UAMissing;
    r.CloudLow = 62;
    r.CloudMiddle = 63;
    r.CloudHigh = 60;
    // An ascension number of 16383 leaves its line out of the listing, while 16382 brings it back.
    r.AscensionNumber = 16383;
    QStringList lines = listing(r);
    EXPECT_TRUE(
        lines.contains("Облачность(008002):07 CL Nh(020011):/ h(020013):/ "
                       "CL(020012):\"N=9|CL=/\" CM(020012):\"N=/\" CH(020012):\"N=9|CH=/\""));
    EXPECT_FALSE(lines.join('\n').contains("Номер наблюдения"));
    r.AscensionNumber = 16382;
    r.Radome = 2;
    r.MetadataHeight = 157.5;
    r.AzimuthCorrection = -3.75;
    lines = listing(r);
    EXPECT_TRUE(lines.contains("Номер наблюдения(001082):16382"));
    EXPECT_TRUE(lines.contains("Радиопрозрачное укрытие(002103):2"));
    EXPECT_TRUE(lines.contains("Высота(007007):157.5"));
    EXPECT_TRUE(lines.contains("Поправка к ориентации по азимуту(025065):-3.75"));
    // An incomplete report ends its listing with the note followed by the reason.
    r.Incomplete = true;
    r.IncompleteReason = "Оператор 2-02-129 не поддерживается";
    lines = listing(r);
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"Сообщение декодировано не полностью",
                                                        "Оператор 2-02-129 не поддерживается"}));
}

// The level table writes numbers its own fast way; it must give what FloatToStrPadded gives.
TEST(UAReportText, LevelNumbersAsFloatToStrPadded)
{
    Fixture f = message052(1, 0);
    tUAInBound& r = f.report();
    tUALevel& l = r.Levels[0];
    // A fixed seed gives the same 20000 values on every run, so a failure can be reproduced from
    // the value it prints.
    std::mt19937 random(25);
    std::uniform_real_distribution<double> any(-400, 400);
    for (int i = 0; i < 20000; ++i) {
        // Coded values as the decoder makes them, and halves that printf rounds to even.
        const double v = i % 3 == 0   ? double(int(any(random) * 100)) / 100
                         : i % 3 == 1 ? double(int(any(random) * 2)) / 2 + 0.05
                                      : any(random);
        l.Height = v;
        l.DLat = v / 1000;
        l.DLon = v;
        l.WindDirection = std::abs(v);
        l.WindSpeed = std::abs(v) / 10;
        // Time, P, T and Td stay missing and print as dashes. The other columns use the widths and
        // decimals of the header: H 6.0, D 4.0, V 6.1, dLat 8.4 and dLon 9.4, then the space
        // before the flags.
        const QString expected = "    -       -      -      -" + FloatToStrPadded(v, 6, 0) +
                                 FloatToStrPadded(std::abs(v), 4, 0) +
                                 FloatToStrPadded(std::abs(v) / 10, 6, 1) +
                                 FloatToStrPadded(v / 1000, 8, 4) + FloatToStrPadded(v, 9, 4) + " ";
        // Only the text before the flags is compared. ASSERT stops at the first mismatch and
        // prints the value that caused it.
        ASSERT_EQ(r.LevelText(0).left(expected.size()), expected) << v;
    }
}
