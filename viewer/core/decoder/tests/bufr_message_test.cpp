// Sections of a BUFR message: the fields of each edition, the dump, and every section length
// checked against the message before anything inside the section is read.

#include "support/bufr_builder.h"
#include "support/pelagor_messages.h"
#include "support/qt_print.h"

#include "StationError.h"
#include "decoder/BUFRMessage.h"

#include <gtest/gtest.h>

namespace {

// Returns the text of the StationError thrown by Parse, or an empty string when Parse returns
// normally; true and false returns therefore both give an empty string here.
QString parseError(const QByteArray& m)
{
    TBUFRMessage msg;
    try {
        msg.Parse(m);
    } catch (const StationError& e) {
        return e.message();
    }
    return QString();
}

// Writes a 3-octet big-endian length as BUFR section lengths are stored; 260 becomes 00 01 04, and
// bits above 2^24 − 1 are dropped.
void setLength24(QByteArray& m, int at, uint32_t value)
{
    m[at] = char(value >> 16);
    m[at + 1] = char(value >> 8);
    m[at + 2] = char(value);
}

} // namespace

// Variant 3 with one level and no shears gives the three descriptors 3-01-128, 3-09-052 and
// 2-05-011 listed in the expected dump.
TEST(BUFRMessage, DumpOfOurEncodersMessage)
{
    PelagorOptions o;
    o.variant = 3;
    o.levels = 1;
    o.shears = 0;
    const QByteArray m = PelagorMessage(o);
    TBUFRMessage msg;
    ASSERT_TRUE(msg.Parse(m));
    // A 23-octet Section 1 is the 22 octets of the edition 4 layout plus one local octet.
    EXPECT_EQ(msg.Section1.LocalLength, 1u); // Section 1 of 23 octets
    QStringList lines;
    ASSERT_TRUE(msg.DumpText(&lines));
    const QStringList expected = {
        "::::Раздел указателя(0)",
        "Длина сообщения:" + QString::number(m.size()) + " октет(ов)",
        "Издание BUFR:4",
        "::::Раздел идентификации(1)",
        "Основная таблица:0",
        "Центр-поставщик:4",
        "Подцентр-поставщик:255",
        "Последовательный номер обновления:0",
        "Факультативный раздел:-",
        "Длина необязательного раздела:0 октет(ов)",
        "Категория данных:2",
        "Международная подкатегория данных:4",
        "Национальная подкатегория данных:255",
        "Номер версии основной таблицы:25",
        "Номер версии национальной таблицы:0",
        "Дата и срок:2025-11-4 0:0:0",
        "Национальные данные в разделе 1:+",
        "::::Раздел описания данных(3)",
        "Количество поднаборов данных:1",
        "Данные наблюдений:+",
        "Данные сжаты:-",
        "Количество дескрипторов:3",
        "Дескрипторы 0:3-01-128 1:3-09-052 2:2-05-011",
        "::::Раздел данных(4)",
        "Длина раздела данных:" + QString::number(msg.Section4.Length) + " октет(ов)",
    };
    // The dump ends at the Section 4 length line; it prints no data values.
    EXPECT_EQ(lines, expected);
    // Unlike the dump line "2025-11-4 0:0:0", this text pads every part to a fixed width: 14
    // digits in all.
    EXPECT_EQ(msg.Section1.DateTimeText(), "20251104000000");
}

// An edition 3 Section 1 from the builder is 18 octets and has no seconds field, so Second reads
// 0; the year and centre the builder writes come back as 2098 and 98.
TEST(BUFRMessage, EditionsAndSectionTwo)
{
    TestBUFRBuilder b;
    b.edition = 3;
    b.descriptors = {Fxy(3, 9, 52)};
    b.bits(8, 0);
    const QByteArray ed3m = b.message();
    TBUFRMessage msg;
    ASSERT_TRUE(msg.Parse(ed3m));
    EXPECT_EQ(msg.Section1.Length, 18u);
    EXPECT_EQ(msg.Section1.Year, 2098);
    EXPECT_EQ(msg.Section1.Centre, 98);
    EXPECT_EQ(msg.Section1.Second, 0);
    // The same builder with only the edition changed; edition 2 is read with the same year.
    b.edition = 2;
    const QByteArray ed2 = b.message();
    ASSERT_TRUE(msg.Parse(ed2));
    EXPECT_EQ(msg.Edition(), 2);
    EXPECT_EQ(msg.Section1.Year, 2098);

    TestBUFRBuilder s2;
    s2.descriptors = {Fxy(3, 9, 52)};
    s2.section2Length = 10;
    const QByteArray with = s2.message();
    ASSERT_TRUE(msg.Parse(with));
    QStringList lines;
    ASSERT_TRUE(msg.DumpText(&lines));
    EXPECT_EQ(lines.at(8), "Факультативный раздел:+");
    EXPECT_EQ(lines.at(9), "Длина необязательного раздела:10 октет(ов)");
    s2.section2Length = 0;
    const QByteArray without = s2.message();
    ASSERT_TRUE(msg.Parse(without));
    lines.clear();
    ASSERT_TRUE(msg.DumpText(&lines));
    EXPECT_EQ(lines.at(9), "Длина необязательного раздела:0 октет(ов)");

    // Octet 7 of Section 0 holds the edition; editions 0, 1 and 5 are refused with the edition
    // number in the message.
    for (int edition : {0, 1, 5}) {
        QByteArray m = with;
        m[7] = char(edition);
        EXPECT_EQ(parseError(m), QString("Раздел 0:Неподдерживаемое издание BUFR:%1").arg(edition));
    }
}

// An entry such as "10:0-02-110" is at most 11 characters. A line breaks only once it has passed
// 120 characters, so it may exceed 120 by one entry: entries 0–9, 10–19 and 20–24 fall on three
// lines.
TEST(BUFRMessage, DescriptorLinesBreakAfter120Characters)
{
    TestBUFRBuilder b;
    for (int i = 0; i < 25; ++i)
        b.descriptors.push_back(Fxy(0, 2, 100 + i));
    const QByteArray m = b.message();
    TBUFRMessage msg;
    ASSERT_TRUE(msg.Parse(m));
    QStringList lines;
    ASSERT_TRUE(msg.DumpText(&lines));
    EXPECT_EQ(lines.at(21), "Количество дескрипторов:25");
    // Skips the 22 lines before the descriptors and the 2 Section 4 lines after them.
    const QStringList descriptors = lines.mid(22, lines.size() - 22 - 2);
    ASSERT_EQ(descriptors.size(), 3);
    EXPECT_TRUE(descriptors[0].startsWith("Дескрипторы 0:0-02-100 1:0-02-101"));
    EXPECT_GT(descriptors[0].size(), 120);
    EXPECT_LE(descriptors[0].size(), 120 + 11);
    EXPECT_TRUE(descriptors[1].startsWith("10:0-02-110 11:0-02-111"));
    EXPECT_TRUE(descriptors[2].endsWith("24:0-02-124"));
    uint8_t f, x, y;
    EXPECT_TRUE(msg.Section3.GetDescriptor(24, f, x, y));
    EXPECT_EQ(y, 124);
    // Indexes are zero-based, so 25 is one past the last of the 25 descriptors.
    EXPECT_FALSE(msg.Section3.GetDescriptor(25, f, x, y));

    // A message that was never parsed and a null output list both make DumpText return false.
    TBUFRMessage empty;
    EXPECT_FALSE(empty.DumpText(&lines));
    EXPECT_FALSE(msg.DumpText(nullptr));
}

TEST(BUFRMessage, BufferAndTotalLength)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    // The padding is 240 − 47 = 193 characters. The 47 octets are Section 0 (8), Section 1 (22),
    // Section 3 (7 + 2 for one descriptor = 9), the Section 4 header (4) and the end marker (4).
    b.chars(QByteArray(240 - 8 - 22 - 9 - 4 - 4, 'd'));
    const QByteArray m = b.message();
    ASSERT_EQ(m.size(), 240);
    TBUFRMessage msg;
    const QByteArray padded = m + QByteArray(10, '\0');
    EXPECT_TRUE(msg.Parse(padded)); // a longer buffer: the rest is ignored
    EXPECT_EQ(msg.TotalLength(), 240u);
    QByteArray longer = m + QByteArray(10, '\0');
    // Section 0 claims 260 octets while only 250 are given; the 6-octet buffer below likewise
    // cannot hold even Section 0.
    setLength24(longer, 4, 260);
    EXPECT_EQ(parseError(longer.left(250)), "Раздел 0:Ошибка размера:перебор!");
    EXPECT_EQ(parseError("BUFR\0\0"), "Раздел 0:Ошибка размера:перебор!");
}

// Every section length that does not fit the message is refused before the section is read.
TEST(BUFRMessage, SectionLengthsAreChecked)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52), Fxy(2, 5, 11)};
    b.section2Length = 8;
    b.chars("payload");
    const QByteArray good = b.message();
    // Section 1 starts after the 8 octets of Section 0. Section 2 starts at 30, after the 22-octet
    // Section 1. Section 3 starts at 38, after Section 2's 8 octets. Section 4 starts at 49, after
    // Section 3's 7 + 2·2 = 11 octets.
    const int s1 = 8, s2 = 8 + 22, s3 = s2 + 8, s4 = s3 + 11;
    const uint32_t total = uint32_t(good.size());
    struct Case {
        const char* name;
        int at;
        uint32_t length;
        const char* error; // empty: Parse returns false
    };
    // Each case rewrites one length. A "past the end" value such as total − s2 − 3 leaves 3 octets
    // after the section, fewer than the 4-octet end marker alone.
    const Case cases[] = {
        {"Section 1 shorter than 22", s1, 21, "Ошибка длины Section1"},
        {"Section 1 past the end", s1, total, "Ошибка длины Section1"},
        {"Section 1 of 2^24 - 1", s1, 0xFFFFFF, "Ошибка длины Section1"},
        {"Section 2 shorter than 4", s2, 3, "Ошибка длины Section2"},
        {"Section 2 past the end", s2, total - s2 - 3, "Ошибка длины Section2"},
        {"Section 3 shorter than 7", s3, 6, "Ошибка длины Section3"},
        {"Section 3 past the end", s3, total - s3 - 3, "Ошибка длины Section3"},
        {"Section 4 shorter than 4", s4, 3, ""},
        {"Section 4 into the end marker", s4, total - s4 - 3, ""},
        {"Section 0 shorter than its sections", 4, uint32_t(s4 + 2), "Ошибка длины Section3"},
        {"Section 0 of 8", 4, 8, "Ошибка длины Section1"},
    };
    TBUFRMessage msg;
    // The unchanged message parses, so each failure below comes only from the one length a case
    // changes.
    ASSERT_TRUE(msg.Parse(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray m = good;
        setLength24(m, c.at, c.length);
        // An empty error string means Parse must return false without throwing and leave Section 4
        // marked invalid.
        if (*c.error) {
            EXPECT_EQ(parseError(m), QString::fromUtf8(c.error));
        } else {
            TBUFRMessage p;
            EXPECT_FALSE(p.Parse(m));
            EXPECT_FALSE(p.Section4.Valid);
        }
    }
    QByteArray table = good;
    // s1 + 3 is the first octet after the 3-octet Section 1 length, the master table number;
    // setting it to 1 is refused.
    table[s1 + 3] = 1;
    EXPECT_EQ(parseError(table), "Ошибка Master_Table_Number");

    TestBUFRBuilder ed3;
    ed3.edition = 3;
    ed3.descriptors = {Fxy(3, 9, 52)};
    QByteArray m3 = ed3.message();
    // 17 is one octet short of the 18-octet edition 3 Section 1 the builder writes.
    setLength24(m3, s1, 17);
    EXPECT_EQ(parseError(m3), "Ошибка длины Section1");
}
