// The upper-air decoder on messages built field by field: the expansion of Section 3, the
// operators, the level and shear limits, and the decisions that keep a damaged or unusual
// message from giving wrong values.

#include "support/bufr_builder.h"
#include "support/decoded_message.h"
#include "support/qt_print.h"

#include "StationError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The message decoded; the test fails when it raises.
std::unique_ptr<DecodedMessage> decode(const TestBUFRBuilder& b)
{
    try {
        return DecodeMessage(b.message());
    } catch (const StationError& e) {
        ADD_FAILURE() << e.message().toStdString();
        return nullptr;
    }
}

QString decodeError(const TestBUFRBuilder& b)
{
    try {
        DecodeMessage(b.message());
    } catch (const StationError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(UADecoder, MetadataSequenceTemplateAndTextAreAllKnown)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 1, 128), Fxy(3, 9, 52), Fxy(2, 5, 11)};
    b.chars("SN-0042             ");
    b.bits(14, 745);
    b.bits(3, 2);
    b.chars(QByteArray(4, '\xFF')); // observer missing
    for (int w : {4, 5, 5, 6})
        b.missing(w);
    b.bits(15, 4030); // 0 02 067: 4030 x 10^5 Hz
    b.missing(6);
    b.missing(5);
    b.bits(12, 350); // 0 02 082: 0.350 kg
    b.bits(4, 2);    // 0 02 083
    b.missing(4);
    b.missing(13);
    b.bits(10, 250); // 0 02 086: 25.0 m
    for (int w : {5, 5, 5, 2, 4})
        b.missing(w);
    b.chars("1.2.3       ");
    b.bits(5, 3);
    b.template052(1, 0);
    b.chars("61616 20715");
    const auto d = decode(b);
    ASSERT_TRUE(d);
    const tUAInBound& r = *d->subsets.at(0);
    EXPECT_EQ(r.KnownCount, 25u);
    EXPECT_TRUE(r.AllKnown);
    EXPECT_FALSE(r.Incomplete);
    EXPECT_EQ(r.SerialNumber, "SN-0042             ");
    EXPECT_EQ(r.AscensionNumber, 745);
    EXPECT_EQ(r.ReleaseNumber, 2);
    EXPECT_TRUE(r.ObserverId.isEmpty()); // all code 255: missing
    EXPECT_DOUBLE_EQ(r.Frequency, 4030e5);
    EXPECT_DOUBLE_EQ(r.BalloonWeight, 0.35);
    EXPECT_EQ(r.ShelterType, 2);
    EXPECT_DOUBLE_EQ(r.TrainLength, 25.0);
    EXPECT_TRUE(UAIsMissing(r.GasAmount));
    EXPECT_EQ(r.SoftwareVersion, "1.2.3       ");
    EXPECT_EQ(r.TerminationReason, 3);
    EXPECT_EQ(r.ShortText, "61616 20715");
    EXPECT_EQ(r.StationIndex, 27612);
    EXPECT_EQ(r.LevelCount(), 1);
}

TEST(UADecoder, DescriptorListStopsAtTheFirstUnknownDescriptor)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(0, 1, 82), Fxy(0, 1, 83), Fxy(2, 1, 133), Fxy(2, 1, 0),  Fxy(1, 1, 0),
                     Fxy(0, 31, 1), Fxy(0, 1, 82), Fxy(3, 9, 52),  Fxy(0, 2, 17), Fxy(0, 2, 15)};
    b.bits(14, 1);
    b.bits(3, 1);
    const auto d = decode(b);
    ASSERT_TRUE(d);
    const tUAInBound& r = *d->subsets.at(0);
    EXPECT_EQ(r.KnownCount, 4u);
    EXPECT_EQ(r.UnknownCount, 6u);
    EXPECT_FALSE(r.AllKnown);
    EXPECT_FALSE(r.TemplateFound);

    TestBUFRBuilder two;
    two.descriptors = {Fxy(3, 9, 52), Fxy(3, 9, 54)};
    EXPECT_EQ(decodeError(two), "Поддерживается использование только одного из "
                                "шаблонов:3-09-050,3-09-051,3-09-052 или 3-09-053!");
    TestBUFRBuilder other;
    other.descriptors = {Fxy(3, 9, 54), Fxy(3, 9, 52)};
    other.template052(0, 0);
    const auto o = decode(other);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->subsets.at(0)->TemplateFound);
    EXPECT_EQ(o->subsets.at(0)->UnknownCount, 2u);
}

TEST(UADecoder, OrientationCorrectionsFollowTheOperators)
{
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(2, 1, 133), Fxy(0, 25, 65), Fxy(0, 25, 66), Fxy(2, 1, 0),
                         Fxy(3, 9, 52)};
        b.bits(16, 1250);
        b.bits(16, 65535);
        b.template052(0, 0);
        const auto d = decode(b);
        ASSERT_TRUE(d);
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_FALSE(r.Incomplete);
        EXPECT_DOUBLE_EQ(r.AzimuthCorrection, 2.5);
        EXPECT_TRUE(UAIsMissing(r.ElevationCorrection));
    }
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(2, 3, 10), Fxy(0, 25, 65), Fxy(2, 3, 255), Fxy(0, 25, 65),
                         Fxy(2, 3, 0),  Fxy(0, 25, 65), Fxy(3, 9, 52)};
        b.bits(10, 517);  // new reference -5
        b.bits(11, 1255); // (1255 - 5) / 100
        b.bits(11, 1255); // the table reference again: (1255 - 1000) / 100
        b.template052(0, 0);
        const auto d = decode(b);
        ASSERT_TRUE(d);
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_FALSE(r.Incomplete) << r.IncompleteReason.toStdString();
        EXPECT_DOUBLE_EQ(r.AzimuthCorrection, 2.55);
    }
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(2, 3, 10), Fxy(0, 25, 65), Fxy(2, 3, 255), Fxy(0, 25, 65),
                         Fxy(3, 9, 52)};
        b.bits(10, 517);
        b.bits(11, 1255);
        b.template052(0, 0);
        const auto d = decode(b);
        ASSERT_TRUE(d);
        EXPECT_DOUBLE_EQ(d->subsets.at(0)->AzimuthCorrection, 12.5);
    }
}

// Each case stops the walk at an operator the decoder cannot follow safely: the values before
// it are kept, nothing after it is read, and the report says why.
TEST(UADecoder, OperatorsItCannotFollowStopTheWalk)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> descriptors;
        const char* reason;
    };
    const Case cases[] = {
        {"2 02 changes scales",
         {Fxy(0, 1, 82), Fxy(2, 2, 129), Fxy(3, 9, 52)},
         "Оператор 2-02-129 не поддерживается"},
        {"2 02 as the last entry",
         {Fxy(0, 1, 82), Fxy(3, 9, 52), Fxy(2, 2, 129)},
         "Оператор 2-02-129 не поддерживается"},
        {"a width change over another element",
         {Fxy(0, 1, 82), Fxy(2, 1, 130), Fxy(0, 2, 67), Fxy(2, 1, 0)},
         "Оператор 2-01 действует вне поправок ориентации (0-25-065, 0-25-066)"},
        {"a width change over the template",
         {Fxy(0, 1, 82), Fxy(2, 1, 130)},
         "Оператор 2-01 действует вне поправок ориентации (0-25-065, 0-25-066)"},
        {"a reference definition over another element",
         {Fxy(0, 1, 82), Fxy(2, 3, 12), Fxy(0, 2, 82), Fxy(2, 3, 255)},
         "Оператор 2-03 действует вне поправок ориентации (0-25-065, 0-25-066)"},
        {"a width that leaves no bit",
         {Fxy(0, 1, 82), Fxy(2, 1, 117), Fxy(0, 25, 65)},
         "Недопустимая ширина 0 бит элемента 0-25-065"},
        {"a width of more than 32 bits",
         {Fxy(0, 1, 82), Fxy(2, 1, 150), Fxy(0, 25, 66)},
         "Недопустимая ширина 33 бит элемента 0-25-066"},
        {"a reference wider than 32 bits",
         {Fxy(0, 1, 82), Fxy(2, 3, 40), Fxy(0, 25, 65)},
         "Ширина нового опорного значения 40 бит не поддерживается"},
        {"2 01 000 without a width change",
         {Fxy(0, 1, 82), Fxy(2, 1, 0)},
         "Оператор 2-01-000 не на своём месте"},
        {"a second width change",
         {Fxy(0, 1, 82), Fxy(2, 1, 130), Fxy(2, 1, 131)},
         "Оператор 2-01-131 не на своём месте"},
        {"2 03 255 without a definition",
         {Fxy(0, 1, 82), Fxy(2, 3, 255)},
         "Оператор 2-03-255 не на своём месте"},
        {"2 03 000 with nothing to cancel",
         {Fxy(0, 1, 82), Fxy(2, 3, 0)},
         "Оператор 2-03-000 не на своём месте"},
        {"a text of another length",
         {Fxy(0, 1, 82), Fxy(2, 5, 12)},
         "Текст длиной 12 знаков (2-05-012) не поддерживается"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBUFRBuilder b;
        b.descriptors = c.descriptors;
        if (std::find(b.descriptors.begin(), b.descriptors.end(), Fxy(3, 9, 52)) ==
            b.descriptors.end())
            b.descriptors.push_back(Fxy(3, 9, 52));
        b.bits(14, 4321);
        b.template052(0, 0); // data enough for whatever would wrongly be read
        const auto d = decode(b);
        ASSERT_TRUE(d);
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_TRUE(r.Incomplete);
        EXPECT_EQ(r.IncompleteReason, QString::fromUtf8(c.reason));
        EXPECT_EQ(r.AscensionNumber, 4321);
        EXPECT_TRUE(UAIsMissing(r.Frequency));
        EXPECT_TRUE(UAIsMissing(r.BalloonWeight));
    }
}

TEST(UADecoder, LevelLimits)
{
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(3, 9, 52)};
        b.template052(9000, 0);
        const auto d = decode(b);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->subsets.at(0)->LevelCount(), 9000);
    }
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(3, 9, 52)};
        b.template052(9001, 0);
        EXPECT_EQ(decodeError(b), "Слишком много уровней");
    }
    {
        // A count that promises more levels than the data hold.
        TestBUFRBuilder lying;
        lying.descriptors = {Fxy(3, 9, 52)};
        lying.template052(0, 0);
        // The count says 2 levels; only the 8 bits of the shear count follow.
        QByteArray octets = lying.message();
        const int dataStart = 8 + 22 + 9 + 4;
        // 0 31 002 starts at bit 322 of the data: octet 40, bit 2.
        octets[dataStart + 40] = char(uchar(octets[dataStart + 40]) & 0xC0);
        octets[dataStart + 41] = 0;
        octets[dataStart + 42] = char(uchar(octets[dataStart + 42]) | 0x80); // 2 << 6
        try {
            DecodeMessage(octets);
            ADD_FAILURE() << "no error";
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), "Ошибка размера данных: число уровней больше, чем допускает "
                                   "размер раздела данных");
        }
    }
    {
        TestBUFRBuilder b;
        b.descriptors = {Fxy(3, 9, 52)};
        b.chars("BUFR"); // 32 bits where 322 are needed
        EXPECT_EQ(decodeError(b), "Слишком малый размер данных");
    }
}

TEST(UADecoder, ShearRecordsThatDoNotFitAreNotCounted)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    b.template052(0, 5);
    QByteArray m = b.message();
    // Cut the data after two whole records (and the end marker is moved in by the length).
    const int cut = (5 - 2) * 122 / 8;
    m.chop(4 + cut);
    m += "7777";
    const uint32_t total = uint32_t(m.size());
    m[4] = char(total >> 16);
    m[5] = char(total >> 8);
    m[6] = char(total);
    const int s4 = 8 + 22 + 9;
    const uint32_t len4 = total - 4 - s4;
    m[s4] = char(len4 >> 16);
    m[s4 + 1] = char(len4 >> 8);
    m[s4 + 2] = char(len4);
    const auto d = DecodeMessage(m);
    EXPECT_EQ(d->subsets.at(0)->ShearCount(), 2);
}

TEST(UADecoder, LevelValuesFlagsAndHumidity)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    // The fixed part with block and station missing, then two levels and one shear record.
    b.missing(7);
    b.missing(10);
    b.chars("ABC/12345");
    for (int w :
         {8, 4, 7, 4, 5, 12, 4, 6, 5, 6, 6, 25, 26, 17, 17, 17, 4, 6, 4, 11, 6, 6, 6, 6, 15})
        b.missing(w);
    b.bits(16, 2);
    // time 35 s, flags 0x20001 (surface and its lowest bit), 850 hPa, 1500 m, displacements
    // 0.5 and -1.25 degrees, T = Td = 263.15 K, wind 270 degrees 12.5 m/s
    b.bits(15, 8192 + 35);
    b.bits(18, 0x20001);
    b.bits(14, 8500);
    b.bits(17, 2500);
    b.bits(25, 9050000);
    b.bits(26, 17875000);
    b.bits(16, 26315);
    b.bits(16, 26315);
    b.bits(9, 270);
    b.bits(12, 125);
    // all ones everywhere but the temperature
    for (int w : {15, 18, 14, 17, 25, 26})
        b.missing(w);
    b.bits(16, 25000);
    for (int w : {16, 9, 12})
        b.missing(w);
    b.bits(8, 1);
    b.bits(15, 8192 + 600);
    b.bits(18, 0x3FFFD); // every bit but 2^1: a shear record keeps nine of them
    b.bits(14, 2000);
    b.bits(25, 9000000);
    b.bits(26, 18000000);
    b.bits(12, 95);
    b.missing(12);
    const auto d = decode(b);
    ASSERT_TRUE(d);
    const tUAInBound& r = *d->subsets.at(0);
    EXPECT_EQ(r.StationIndex, 0); // block and station missing: no index
    EXPECT_EQ(r.StationId, "ABC/12345");
    ASSERT_EQ(r.LevelCount(), 2);
    const tUALevel& l = r.GetLevel(0);
    EXPECT_DOUBLE_EQ(l.Time, 35);
    EXPECT_EQ(l.Flags, 0x20000u);
    EXPECT_DOUBLE_EQ(l.Pressure, 85000);
    EXPECT_DOUBLE_EQ(l.Height, 1500);
    EXPECT_DOUBLE_EQ(l.DLat, 0.5);
    EXPECT_DOUBLE_EQ(l.DLon, -1.25);
    EXPECT_DOUBLE_EQ(l.Temperature, 263.15);
    EXPECT_DOUBLE_EQ(l.Humidity, 100);
    EXPECT_DOUBLE_EQ(l.WindDirection, 270);
    EXPECT_DOUBLE_EQ(l.WindSpeed, 12.5);
    const tUALevel& m = r.GetLevel(1);
    EXPECT_EQ(m.Flags, 0x3FFFFu);
    EXPECT_TRUE(UAIsMissing(m.Time));
    EXPECT_TRUE(UAIsMissing(m.DewPoint));
    EXPECT_TRUE(UAIsMissing(m.Humidity));
    EXPECT_DOUBLE_EQ(m.Temperature, 250);
    ASSERT_EQ(r.ShearCount(), 1);
    const tUAShearLevel& s = r.GetShearLevel(0);
    EXPECT_EQ(s.Flags, 0x3F812u & 0x3FFFDu);
    EXPECT_DOUBLE_EQ(s.Pressure, 20000);
    EXPECT_TRUE(UAIsMissing(s.Height));
    EXPECT_FLOAT_EQ(s.ShearBelow, 9.5f);
    EXPECT_TRUE(UAIsMissing(s.ShearAbove));
}

TEST(UADecoder, CompressedDataAreRefused)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    b.section3Flags = 128 | 64;
    b.subsets = 2;
    b.template052(1, 0);
    EXPECT_EQ(decodeError(b), "Сжатые данные не поддерживаются");
    b.descriptors = {Fxy(0, 1, 82)}; // refused also without a template
    EXPECT_EQ(decodeError(b), "Сжатые данные не поддерживаются");
}

TEST(UADecoder, DataLeftAfterTheLastSubsetMakeItIncomplete)
{
    // A level count of 0 before the data of five levels: the first octet of the launch level
    // (time 0 s, coded 8192) reads as 64 shear records, of which six fit. The data left after
    // them tell that the count is wrong.
    TestBUFRBuilder lying;
    lying.descriptors = {Fxy(3, 9, 52)};
    lying.template052Head();
    lying.bits(16, 0);
    for (int i = 0; i < 5; ++i) {
        lying.bits(15, uint32_t(8192 + 60 * i));
        for (int w : {18, 14, 17, 25, 26, 16, 16, 9, 12})
            lying.missing(w);
    }
    lying.bits(8, 0);
    auto d = decode(lying);
    ASSERT_TRUE(d);
    const tUAInBound& r = *d->subsets.at(0);
    EXPECT_EQ(r.LevelCount(), 0);
    EXPECT_EQ(r.ShearCount(), 6);
    EXPECT_TRUE(r.Incomplete);
    EXPECT_TRUE(r.TemplateDecoded);
    EXPECT_TRUE(r.IncompleteReason.startsWith("После последнего поднабора в разделе данных "
                                              "осталось "))
        << r.IncompleteReason.toStdString();
    QStringList text;
    r.ReportText(&text);
    EXPECT_TRUE(text.contains("Сообщение декодировано не полностью"));
    EXPECT_TRUE(text.contains(r.IncompleteReason));

    // Left after the data: the padding to the octet and one octet more are no data; 16 bits
    // and more are. The section ends at a whole octet: the data of 804 bits and 0, 8, 16 or
    // 168 bits more leave 4, 12, 20 or 172 bits.
    struct Case {
        int extraBits;
        bool incomplete;
    };
    for (const Case c : {Case{0, false}, Case{8, false}, Case{16, true}, Case{168, true}}) {
        SCOPED_TRACE(c.extraBits);
        TestBUFRBuilder b;
        b.descriptors = {Fxy(3, 9, 52)};
        b.template052(2, 1);
        ASSERT_EQ(b.data.BitPos(), 4u);
        for (int left = c.extraBits; left > 0; left -= 8)
            b.bits(std::min(left, 8), 0);
        d = decode(b);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->subsets.at(0)->Incomplete, c.incomplete);
        EXPECT_EQ(d->subsets.at(0)->ShearCount(), 1);
    }

    // Three subsets' data under a subset count of 2: the second, the last, is marked; with
    // the count of 3 nothing is.
    TestBUFRBuilder three;
    three.descriptors = {Fxy(3, 9, 52)};
    three.subsets = 2;
    for (int k = 0; k < 3; ++k)
        three.template052(1, 0);
    d = decode(three);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->subsets.size(), 2u);
    EXPECT_FALSE(d->subsets[0]->Incomplete);
    EXPECT_TRUE(d->subsets[1]->Incomplete);
    three.subsets = 3;
    d = decode(three);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->subsets.size(), 3u);
    for (const auto& subset : d->subsets)
        EXPECT_FALSE(subset->Incomplete);
}

TEST(UADecoder, LaterSubsetsReadFromWhereTheLastEnded)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(0, 1, 82), Fxy(3, 9, 52)};
    b.subsets = 3;
    for (int k = 0; k < 3; ++k) {
        b.bits(14, uint32_t(100 + k));
        b.template052(k, 2 - k);
    }
    const auto d = decode(b);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->subsets.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(d->subsets[size_t(k)]->AscensionNumber, 100 + k);
        EXPECT_EQ(d->subsets[size_t(k)]->LevelCount(), k);
        EXPECT_EQ(d->subsets[size_t(k)]->ShearCount(), 2 - k);
    }

    // A subset count that promises more than the data hold ends in an error, not in a read
    // past the data.
    b.subsets = 4;
    EXPECT_TRUE(decodeError(b).startsWith("Данные BUFR обрываются"));
}
