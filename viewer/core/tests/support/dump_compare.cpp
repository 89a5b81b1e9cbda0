/*
 * Checks a decoded message against a bufr_dump result. ExpectMatchesDump rebuilds, per element
 * code, the values the decoder kept, in descriptor order subset after subset. It then compares
 * them position by position with the dump's values for that code. ExpectHeaderMatchesDump compares
 * Section 1 and Section 3 fields by dump key. Missing values become JSON null on both sides, and a
 * value the decoder reads but does not keep is held as nullopt and skipped.
 */
#include "dump_compare.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Expected values by element code ("001001", ..., "text" for the operator texts); nullopt
// marks a value that is read and not kept, so it is not compared.
using Expected = std::map<QString, std::vector<std::optional<QJsonValue>>>;

// f, then x padded to two digits and y to three: 3, 9, 52 gives "309052".
QString code(int f, int x, int y)
{
    return QStringLiteral("%1%2%3")
        .arg(f)
        .arg(x, 2, 10, QLatin1Char('0'))
        .arg(y, 3, 10, QLatin1Char('0'));
}

QJsonValue integer(uint32_t v, int width)
{
    // All ones in Width bits is the missing value and becomes null; width 7 gives 127. Width 32
    // avoids the overflowing shift.
    return v == (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1) ? QJsonValue()
                                                                : QJsonValue(qint64(v));
}

QJsonValue real(double v)
{
    return UAIsMissing(v) ? QJsonValue() : QJsonValue(v);
}

// A text up to its first NUL; null for a text of code 255 only, as ecCodes gives it.
QJsonValue text(const QByteArray& chars)
{
    // An empty text, or one made only of 0xFF, is null; any other text is read as Latin-1 up to
    // its first NUL.
    if (chars.isEmpty() || chars.count('\xFF') == chars.size())
        return QJsonValue();
    const int nul = chars.indexOf('\0');
    return QJsonValue(QString::fromLatin1(nul < 0 ? chars : chars.left(nul)));
}

void addTemplate(Expected& e, const tUAInBound& r)
{
    // The template's Y picks the fields. 53 carries 001006 instead of block, station and
    // identifier, 52 and above add 002013, and 52 alone adds the cloud and sea fields.
    const int y = r.TemplateY;
    const auto add = [&](const QString& c, std::optional<QJsonValue> v) { e[c].push_back(v); };
    if (y != 53) {
        add("001001", integer(r.BlockNumber, 7));
        add("001002", integer(r.StationNumber, 10));
        add("001011", text(r.StationId));
    } else {
        add("001006", text(r.StationId));
    }
    add("002011", integer(r.SondeType, 8));
    if (y >= 52)
        add("002013", integer(r.SolarIRCorrection, 4));
    add("002014", integer(r.TrackingTechnique, 7));
    add("002003", integer(r.MeasuringEquipment, 4));
    add("008021", integer(r.TimeSignificance, 5));
    add("004001", integer(r.LaunchYear, 12));
    add("004002", integer(r.LaunchMonth, 4));
    add("004003", integer(r.LaunchDay, 6));
    add("004004", integer(r.LaunchHour, 5));
    add("004005", integer(r.LaunchMinute, 6));
    add("004006", integer(r.LaunchSecond, 6));
    add("005001", real(r.Latitude));
    add("006001", real(r.Longitude));
    add("007030", real(r.GroundHeight));
    add("007031", real(r.BarometerHeight));
    add("007007", real(r.ReleaseHeight));
    add("033024", integer(r.QualityMark, 4));
    if (y == 52) {
        add("008002", integer(r.CloudSignificance, 6));
        add("020011", integer(r.CloudAmount, 4));
        add("020013", real(r.CloudBase));
        add("020012", integer(r.CloudLow, 6));
        add("020012", integer(r.CloudMiddle, 6));
        add("020012", integer(r.CloudHigh, 6));
        // The second 008002 takes a slot that is not compared.
        add("008002", std::nullopt);
        add("022043", real(r.SeaTemperature));
    }
    add("031002", QJsonValue(r.LevelCount()));
    for (const tUALevel& l : r.Levels) {
        add("004086", real(l.Time));
        // 0x3FFFF, all 18 bits set, is the missing flag word.
        add("008042", l.Flags == 0x3FFFF ? QJsonValue() : QJsonValue(qint64(l.Flags)));
        if (y != 51)
            add("007004", real(l.Pressure));
        if (y >= 52)
            add("010009", real(l.Height));
        if (y == 51)
            add("007009", real(l.Height));
        add("005015", real(l.DLat));
        add("006015", real(l.DLon));
        if (y >= 52) {
            add("012101", real(l.Temperature));
            add("012103", real(l.DewPoint));
        }
        add("011001", real(l.WindDirection));
        add("011002", real(l.WindSpeed));
    }
    add("031001", QJsonValue(r.ShearCount()));
    for (const tUAShearLevel& s : r.ShearLevels) {
        add("004086", real(s.Time));
        add("008042", s.Flags == 0x3FFFF ? QJsonValue() : QJsonValue(qint64(s.Flags)));
        // Y 51 gives shear heights; the other templates give pressures.
        add(y == 51 ? "007009" : "007004", real(y == 51 ? s.Height : s.Pressure));
        add("005015", real(s.DLat));
        add("006015", real(s.DLon));
        add("011061", real(s.ShearBelow));
        add("011062", real(s.ShearAbove));
    }
}

// The values of one subset in the order of its expanded descriptors. A metadata element that
// occurs more than once keeps only its last value, so only that one is compared; elements
// that carry new reference values (between 2 03 YYY and 2 03 255) have no value.
void addSubset(Expected& e, const tUAInBound& r)
{
    const auto& table = UATableB();
    // The first pass counts the value-carrying occurrences of each Table B element, so the second
    // pass can tell which occurrence is the last.
    std::vector<int> occurrences(table.size(), 0);
    std::vector<bool> carriesValue(r.KnownCount, false);
    bool defining = false;
    for (size_t i = 0; i < r.KnownCount; ++i) {
        const tExpandedDescriptor& d = r.Entries[i];
        // 2 03 YYY with YYY other than 0 or 255 starts new reference values, and 000 or 255 ends
        // them; elements in between carry no value.
        if (d.Kind == tExpandedDescriptor::Operator && d.Value == 3)
            defining = d.Extra != 0 && d.Extra != 255;
        if (d.Kind == tExpandedDescriptor::Element && !defining) {
            carriesValue[i] = true;
            ++occurrences[d.Value];
        }
    }
    for (size_t i = 0; i < r.KnownCount; ++i) {
        const tExpandedDescriptor& d = r.Entries[i];
        // A template entry stands for all of its fields, added in addTemplate's own order.
        if (d.Kind == tExpandedDescriptor::Template) {
            addTemplate(e, r);
        } else if (d.Kind == tExpandedDescriptor::Operator && d.Value == 5) {
            // For 2 05 YYY, YYY 11 maps to ShortText and any other YYY to LongText.
            e["text"].push_back(text(d.Extra == 11 ? r.ShortText : r.LongText));
        } else if (carriesValue[i]) {
            const tDescriptorRefRec& t = table[d.Value];
            std::optional<QJsonValue> v;
            // Only the last occurrence gets a value, since the report field holds the last one
            // read. Earlier occurrences stay nullopt but keep their positions.
            if (--occurrences[d.Value] == 0) {
                // The field pointer is one of four alternatives: two integer kinds checked against
                // the width's missing value, a real, or a text.
                switch (t.Field.index()) {
                case 0:
                    v = integer(r.*std::get<0>(t.Field), t.Width);
                    break;
                case 1:
                    v = integer(r.*std::get<1>(t.Field), t.Width);
                    break;
                case 2:
                    v = real(r.*std::get<2>(t.Field));
                    break;
                case 3:
                    v = text(r.*std::get<3>(t.Field));
                    break;
                }
            }
            e[code(t.F, t.X, t.Y)].push_back(v);
        }
    }
}

bool same(const QJsonValue& mine, const QJsonValue& theirs, const QString& c)
{
    // A null matches only a null.
    if (mine.isNull() || theirs.isNull())
        return mine.isNull() && theirs.isNull();
    if (mine.isString()) // ecCodes drops trailing blanks, not always all of them
        return mine.toString().trimmed() == theirs.toString().trimmed();
    const double a = mine.toDouble(), b = theirs.toDouble();
    // ecCodes gives the whole flag word; a level keeps it less its lowest bit, a shear record
    // only its defined bits.
    if (c == "008042")
        return qint64(a) == (qint64(b) & ~1) || qint64(a) == (qint64(b) & 0x3F812);
    // bufr_dump writes reals with six significant digits.
    return std::abs(a - b) <= 6e-6 * std::abs(b) + 1e-12;
}

} // namespace

bool ToolAvailable(const QString& program)
{
    // True when the program is found on the executable search path.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString WriteTempFile(const QString& folder, const QString& name, const QByteArray& octets)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    // A failed write is recorded as a test failure, and the path is returned all the same.
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

int ExpectMatchesDump(const DecodedMessage& decoded, const BufrDump& dump)
{
    Expected expected;
    for (const auto& r : decoded.subsets)
        addSubset(expected, *r);
    std::map<QString, std::vector<QJsonValue>> dumped;
    // Values without a code are grouped by their key, so keyed entries such as "text" line up with
    // the expected lists.
    for (const DumpedValue& d : dump.data)
        dumped[d.code.isEmpty() ? d.key : d.code].push_back(d.value);
    int compared = 0;
    for (const auto& [c, values] : expected) {
        // operator[] yields an empty list for a code the dump lacks, so the size check below fails
        // instead of anything throwing.
        const std::vector<QJsonValue>& theirs = dumped[c];
        EXPECT_EQ(values.size(), theirs.size()) << "number of values of " << c.toStdString();
        // After a size mismatch, only the positions both lists share are compared.
        for (size_t i = 0; i < std::min(values.size(), theirs.size()); ++i) {
            // Nullopt slots keep later values aligned and are skipped.
            if (!values[i])
                continue;
            ++compared;
            EXPECT_TRUE(same(*values[i], theirs[i], c))
                << c.toStdString() << " #" << i << ": decoded "
                << QJsonDocument(QJsonArray{*values[i]})
                       .toJson(QJsonDocument::Compact)
                       .toStdString()
                << ", bufr_dump "
                << QJsonDocument(QJsonArray{theirs[i]})
                       .toJson(QJsonDocument::Compact)
                       .toStdString();
        }
    }
    // The count of values actually compared, with nullopt slots excluded.
    return compared;
}

void ExpectHeaderMatchesDump(const TBUFRMessage& m, const BufrDump& dump)
{
    const tBUFR_Section1_Identification& s1 = m.Section1;
    // Edition 4 adds the international subcategory, a full year and seconds; edition 3 has only a
    // year of the century.
    const bool ed4 = m.Edition() >= 4;
    const std::pair<const char*, int> fields[] = {
        {"edition", m.Edition()},
        {"masterTableNumber", s1.MasterTable},
        {"bufrHeaderCentre", s1.Centre},
        {"bufrHeaderSubCentre", s1.SubCentre},
        {"updateSequenceNumber", s1.UpdateSequence},
        {"dataCategory", s1.DataCategory},
        {"dataSubCategory", s1.LocalSubCategory},
        {"masterTablesVersionNumber", s1.MasterTableVersion},
        {"localTablesVersionNumber", s1.LocalTableVersion},
        {"typicalMonth", s1.Month},
        {"typicalDay", s1.Day},
        {"typicalHour", s1.Hour},
        {"typicalMinute", s1.Minute},
        {"numberOfSubsets", m.Section3.Subsets},
        {"observedData", m.Section3.Observed()},
        {"compressedData", m.Section3.Compressed()},
    };
    for (const auto& [key, value] : fields)
        EXPECT_EQ(dump.headerInt(key), value) << key;
    if (ed4) {
        EXPECT_EQ(dump.headerInt("internationalDataSubCategory"), s1.InternationalSubCategory);
        EXPECT_EQ(dump.headerInt("typicalYear"), s1.Year);
        EXPECT_EQ(dump.headerInt("typicalSecond"), s1.Second);
    } else {
        // s1.Year holds the full year, and the dump's key is the year of the century.
        EXPECT_EQ(dump.headerInt("typicalYearOfCentury"), s1.Year - 2000);
    }
    QStringList descriptors;
    uint8_t f, x, y;
    // Reads Section 3 descriptors until GetDescriptor returns false, then joins them with spaces
    // as the dump does.
    for (uint32_t i = 0; m.Section3.GetDescriptor(i, f, x, y); ++i)
        descriptors << code(f, x, y);
    EXPECT_EQ(dump.header.value("unexpandedDescriptors"), descriptors.join(' '));
}
