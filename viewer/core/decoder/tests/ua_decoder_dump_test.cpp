// The decoder against ecCodes: messages made by ecCodes' codes_bufr_filter from the rules files
// in data/eccodes, and messages of the suite's own encoder in every metadata variant, are each
// decoded by the viewer and by bufr_dump -jf and compared field by field.

#include "support/decoded_message.h"
#include "support/dump_compare.h"
#include "support/pelagor_messages.h"
#include "support/qt_print.h"

#include "StationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ecCodes is needed; without it the test fails under CI and is skipped elsewhere.
#define REQUIRE_ECCODES()                                                                          \
    do {                                                                                           \
        if (!ToolAvailable("bufr_dump") || !ToolAvailable("codes_bufr_filter")) {                  \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                FAIL() << "ecCodes tools (bufr_dump, codes_bufr_filter) are not installed";        \
            GTEST_SKIP() << "ecCodes tools are not installed";                                     \
        }                                                                                          \
    } while (0)

// Built from STATION_SOURCE_DIR; when the variable is unset the path starts at the filesystem
// root.
QString rulesFolder()
{
    return qEnvironmentVariable("STATION_SOURCE_DIR") + "/viewer/core/tests/data/eccodes";
}

// Runs the rules file on the ecCodes sample and returns the message file written.
QString makeWithEcCodes(const QString& folder, const QString& rules, const QString& sample)
{
    // The file is named after the rules file, so each case in one temporary folder writes its own
    // message.
    const QString out = QDir(folder).filePath(rules + ".bufr");
    int rc = 0;
    QString errors;
    // Samples are taken from the fixed /usr/share/eccodes/samples folder.
    RunTool({"codes_bufr_filter", "-o", out, rulesFolder() + "/" + rules + ".filter",
             "/usr/share/eccodes/samples/" + sample},
            rc, errors);
    // A failing filter is recorded, but the path is still returned and the caller goes on to read
    // whatever that file holds.
    EXPECT_EQ(rc, 0) << errors.toStdString();
    return out;
}

// A character field up to its first NUL (ecCodes fills unset characters with NUL).
QByteArray cut(const QByteArray& chars)
{
    const int nul = chars.indexOf('\0');
    // When there is no NUL, the whole field is returned.
    return nul < 0 ? chars : chars.left(nul);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which the decoder then has to reject.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected edition, template Y, subset count, Section 2 presence and AllKnown flag of one
// rules file.
struct EcCodesCase {
    const char* rules;
    const char* sample;
    int edition;
    int templateY; // 0: no template
    size_t subsets;
    bool section2;
    bool allKnown;
};

} // namespace

TEST(UADecoderDump, MessagesMadeByEcCodes)
{
    REQUIRE_ECCODES();
    // t054 has no template the decoder knows: TemplateFound and AllKnown are false, and the dump
    // comparison is skipped for it.
    const EcCodesCase cases[] = {
        {"t050", "BUFR4.tmpl", 4, 50, 1, false, true},
        {"t051", "BUFR4.tmpl", 4, 51, 1, false, true},
        {"t052_metadata", "BUFR4.tmpl", 4, 52, 1, false, true},
        {"t053", "BUFR4.tmpl", 4, 53, 1, false, true},
        {"edition3", "BUFR3.tmpl", 3, 52, 1, false, true},
        {"three_subsets", "BUFR4.tmpl", 4, 52, 3, false, true},
        {"section2", "BUFR4_local.tmpl", 4, 52, 1, true, true},
        {"operators", "BUFR4.tmpl", 4, 52, 1, false, true},
        {"missing", "BUFR4.tmpl", 4, 52, 1, false, true},
        {"t054", "BUFR4.tmpl", 4, 0, 1, false, false},
    };
    QTemporaryDir dir;
    for (const EcCodesCase& c : cases) {
        SCOPED_TRACE(c.rules);
        const QString file = makeWithEcCodes(dir.path(), c.rules, c.sample);
        std::unique_ptr<DecodedMessage> d;
        // A StationError is recorded and the loop moves on to the next case, so one bad message
        // does not hide the rest.
        try {
            d = DecodeMessage(readAll(file));
        } catch (const StationError& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(d->message.Edition(), c.edition);
        EXPECT_EQ(bool(d->message.Section2), c.section2);
        ASSERT_EQ(d->subsets.size(), c.subsets);
        // The template and AllKnown checks look only at the first subset; every subset is checked
        // for completeness below.
        const tUAInBound& r = *d->subsets.front();
        EXPECT_EQ(r.TemplateFound, c.templateY != 0);
        EXPECT_EQ(r.TemplateY, c.templateY);
        EXPECT_EQ(r.AllKnown, c.allKnown);
        // Every subset read to its end, and nothing left after the last.
        for (const auto& subset : d->subsets)
            EXPECT_FALSE(subset->Incomplete) << subset->IncompleteReason.toStdString();
        if (!r.TemplateFound)
            continue;
        const BufrDump dump = DumpBUFR(file);
        ASSERT_TRUE(dump.ok) << dump.error.toStdString();
        // TotalLength, taken from Section 0, must equal the file size, so no octets lie after the
        // message.
        EXPECT_EQ(d->message.TotalLength(), uint32_t(QFileInfo(file).size()));
        ExpectHeaderMatchesDump(d->message, dump);
        // The returned count of compared fields must exceed 20, so the comparison cannot pass by
        // matching almost nothing.
        EXPECT_GT(ExpectMatchesDump(*d, dump), 20);
    }
}

TEST(UADecoderDump, CompressedMessagesAreRefused)
{
    REQUIRE_ECCODES();
    QTemporaryDir dir;
    try {
        DecodeMessage(readAll(makeWithEcCodes(dir.path(), "compressed", "BUFR4.tmpl")));
        ADD_FAILURE() << "no error";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), "Сжатые данные не поддерживаются");
    }
}

// Spot checks that the comparison itself cannot make: what the rules files set.
TEST(UADecoderDump, ValuesSetInTheRulesFiles)
{
    REQUIRE_ECCODES();
    QTemporaryDir dir;
    // Each call runs the filter again and decodes the fresh file; the sample defaults to
    // BUFR4.tmpl.
    const auto decode = [&](const char* rules, const char* sample = "BUFR4.tmpl") {
        return DecodeMessage(readAll(makeWithEcCodes(dir.path(), rules, sample)));
    };
    {
        const auto d = decode("t052_metadata");
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_EQ(r.StationIndex, 27612);
        EXPECT_EQ(cut(r.SerialNumber), "M2340517");
        EXPECT_EQ(r.AscensionNumber, 16382);
        EXPECT_DOUBLE_EQ(r.Frequency, 1.68e9);
        EXPECT_DOUBLE_EQ(r.TrainLength, 25);
        EXPECT_FLOAT_EQ(r.SeaTemperature, 280.45f);
        EXPECT_DOUBLE_EQ(r.CloudBase, 600);
        ASSERT_EQ(r.LevelCount(), 2);
        // With equal temperature and dew point the two saturation pressures are the same, so the
        // ratio is exactly 100.
        EXPECT_DOUBLE_EQ(r.GetLevel(1).Humidity, 100);  // temperature = dew point
        // e(10 °C) ≈ 12.28 hPa over e(15 °C) ≈ 17.05 hPa gives about 0.720, that is 72 %.
        EXPECT_NEAR(r.GetLevel(0).Humidity, 72.0, 0.1); // 15 °C over 10 °C
        ASSERT_EQ(r.ShearCount(), 2);
        EXPECT_EQ(r.GetShearLevel(0).Flags, 0x4000u);
    }
    {
        const auto d = decode("operators");
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_DOUBLE_EQ(r.AzimuthCorrection, 3.5); // the last occurrence, new reference -5
        EXPECT_DOUBLE_EQ(r.ElevationCorrection, 4.25);
        EXPECT_EQ(r.ShortText, "61616 12345");
        EXPECT_EQ(cut(r.LongText), "END OF SOUNDING");
    }
    {
        const auto d = decode("t053");
        const tUAInBound& r = *d->subsets.at(0);
        // t053 identifies the station by text: the index stays 0 and StationIdText falls back to
        // the identifier.
        EXPECT_EQ(r.StationIndex, 0);
        EXPECT_EQ(cut(r.StationId), "UAPX 01");
        EXPECT_FALSE(r.Template050to052);
        EXPECT_EQ(r.StationIdText(), "UAPX 01");
    }
    {
        const auto d = decode("t051");
        const tUAInBound& r = *d->subsets.at(0);
        // The t051 levels carry neither pressure nor humidity, so both are missing on every level.
        for (const tUALevel& l : r.Levels) {
            EXPECT_TRUE(UAIsMissing(l.Pressure));
            EXPECT_TRUE(UAIsMissing(l.Humidity));
        }
        EXPECT_DOUBLE_EQ(r.GetShearLevel(0).Height, 10200);
        EXPECT_TRUE(UAIsMissing(r.GetShearLevel(0).Pressure));
    }
    {
        const auto d = decode("edition3", "BUFR3.tmpl");
        EXPECT_EQ(d->message.Section1.Year, 2025);
        EXPECT_EQ(d->subsets.at(0)->StationIndex, 89009);
    }
}

TEST(UADecoderDump, MessagesOfOurEncoderInEveryMetadataVariant)
{
    REQUIRE_ECCODES();
    QTemporaryDir dir;
    struct Case {
        int variant;
        bool ab;
        bool national;
        bool missing;
    };
    // Five variants each without and with AB, the national group set exactly when AB is not, and
    // then two cases with the metadata missing: 12 cases in all.
    std::vector<Case> cases;
    for (int v = 0; v <= 4; ++v)
        for (bool ab : {false, true})
            cases.push_back({v, ab, !ab, false});
    cases.push_back({2, false, true, true});
    cases.push_back({3, false, false, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("variant %1%2%3%4")
                         .arg(c.variant)
                         .arg(c.ab ? " AB" : "")
                         .arg(c.national ? " national group" : "")
                         .arg(c.missing ? " metadata missing" : "")
                         .toStdString());
        PelagorOptions o;
        o.variant = c.variant;
        o.abMessage = c.ab;
        o.nationalGroup = c.national;
        o.metadataMissing = c.missing;
        const QByteArray message = PelagorMessage(o);
        // The file is written only for bufr_dump; the decoder reads the same bytes from memory.
        const QString file = WriteTempFile(dir.path(), "pelagor.bin", message);
        const auto d = DecodeMessage(message);
        EXPECT_EQ(d->message.TotalLength(), uint32_t(message.size()));
        const tUAInBound& r = *d->subsets.at(0);
        EXPECT_TRUE(r.AllKnown);
        EXPECT_FALSE(r.Incomplete) << r.IncompleteReason.toStdString();
        EXPECT_EQ(r.StationIndex, 26063);
        EXPECT_EQ(r.LevelCount(), 12);
        EXPECT_EQ(r.ShearCount(), 2);
        const BufrDump dump = DumpBUFR(file);
        ASSERT_TRUE(dump.ok) << dump.error.toStdString();
        ExpectHeaderMatchesDump(d->message, dump);
        // At least 151 fields must match, more than for the ecCodes messages, since these messages
        // carry 12 levels and 2 shears.
        EXPECT_GT(ExpectMatchesDump(*d, dump), 150);
    }
}
