// The code-table file: its companion check, its readers on the shipped file and on broken
// copies of a small valid one.

#include "MiscLib.h"
#include "StationError.h"
#include "settings/BUFRCodes.h"
#include "settings/uMyIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The shipped example files are found under STATION_SOURCE_DIR, which the test run must set.
QString examples()
{
    return QString::fromLocal8Bit(qgetenv("STATION_SOURCE_DIR")) + "/examples/pelagor/";
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The open result is not checked, so a file that cannot be read yields an empty array.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A minimal code-table file that all four readers accept for system 3. The keys ending in 3 select
// [GroundSys] entry 0 and [RSSet1], which lists rs5 and rs6; both of these point to [rsmeta1]. The
// tests edit it with replace, which changes every occurrence. That is why a key that repeats is
// matched together with its section header, e.g. "[gas0]\ncode=0".
const char* const kValid =
    "[BUFR]\n"
    "[ARVK]\nTitle3=System\nHiRes3=1\nGroundSys3=0\nRSSet3=1\n"
    "[GroundSys]\nGroundSys0=6\n"
    "[RSSet1]\nN=2\nrs0=5\nrs1=6\n"
    "[rs5]\ncode=88\ntype=Sonde A\nmanuf=1\nmodel=2\nrsmeta=1\n"
    "[rs6]\ncode=27\ntype=Sonde B\nmanuf=3\nrsmeta=1\n"
    "[rsmeta1]\nradcor=6\ntrackt=3\nwindeq=3\nfreq=1680.5\ncomplet=4\nconf=0\npsensor=4\ntsensor="
    "0\n"
    "usensor=30\nhumcor=0\ngeopcalc=2\n"
    "[balloon]\nN=1\n[balloon0]\nmanuf=0\nweight=0.8\ntype=30\n[manuf0]\ncode=62\ntype=Shell\n"
    "[gas]\nN=1\n[gas0]\ncode=0\ntype=Hydrogen\n"
    "[Termination]\nN=2\ncode0=1\ncode1=30\n[eterm]\necod0=BALLOON BURST\necod1=OTHER\n"
    "[rterm]\nrcod0=Burst\nrcod1=Other\n";

// One flag per reader, true when it returned without throwing a StationError, together with the
// tables it filled.
struct Tables {
    bool ground, balloons, gases, terminations;
    tGSSystemCodes gs;
    tBalloonCodesArray b;
    tGasCodesArray g;
    tTerminationCodesArray t;
    QStringList refusals; // texts of the values refused
    QString path;
};

// Each reader on its own; a refused value counts as that reader's failure.
Tables readAllTables(const QString& path, int system)
{
    const TMyIniFile ini(path);
    Tables r;
    r.path = path;
    const auto read = [&](const std::function<void()>& reader) {
        try {
            reader();
            return true;
        } catch (const StationError& e) {
            r.refusals << e.message();
            return false;
        }
    };
    r.ground = read([&] { ReadGroundSystem(ini, system, r.gs); });
    r.balloons = read([&] { ReadBalloonCodes(ini, r.b); });
    r.gases = read([&] { ReadGasCodes(ini, r.g); });
    r.terminations = read([&] { ReadTerminationCodes(ini, r.t); });
    return r;
}

// The tables of a copy of kValid in dir with `from` replaced by `to`.
Tables readEdited(const QTemporaryDir& dir, const char* from, const char* to)
{
    const QString path = dir.filePath("codes.cnf");
    QByteArray text(kValid);
    // A `from` that does not occur in kValid fails here, instead of silently testing the unchanged
    // file.
    EXPECT_TRUE(text.contains(from)) << from;
    text.replace(from, to);
    SaveFileAtomic(path, text);
    // System 3 is the one kValid is written for, matching ValidSmallFile.
    return readAllTables(path, 3);
}

} // namespace

TEST(CodeTables, CompanionRuleAgainstAHandMadeCompanion)
{
    // Companion worked out by hand from the documented rule for this exact content.
    QTemporaryDir dir;
    const QString path = dir.filePath("BUFRCODES.CNF");
    // The expected digest depends on these exact bytes, including the CRLF line ends.
    SaveFileAtomic(path, "[BUFR]\r\nCnfVer=7\r\n");
    EXPECT_EQ(CodeTablesDigest(path), "6CCC8A0C5FBBF5BE2AA6B411394A64A5");
    // The companion is looked up by the state file's stem with ".crc" beside it; until it exists
    // the check fails.
    EXPECT_FALSE(CheckCrcFile(path)); // no companion yet
    SaveFileAtomic(dir.filePath("BUFRCODES.crc"),
                   "DxG#$0E.#$1E#$182#$0FE#$0EW#$18#$122|0#$0AUkd[#$090y*hdX#$03A|\r\n");
    EXPECT_TRUE(CheckCrcFile(path));
    // Scrambling and unscrambling must give back the digest unchanged.
    EXPECT_EQ(UnscrambleDigest(ScrambleDigest("6CCC8A0C5FBBF5BE2AA6B411394A64A5")),
              "6CCC8A0C5FBBF5BE2AA6B411394A64A5");

    // A lower-case digest in the companion is refused.
    SaveFileAtomic(dir.filePath("BUFRCODES.crc"),
                   ToCp1251(ScrambleDigest("6ccc8a0c5fbbf5be2aa6b411394a64a5")));
    EXPECT_FALSE(CheckCrcFile(path));
}

TEST(CodeTables, ShippedFilePassesAndOneChangedByteFails)
{
    EXPECT_TRUE(CheckCrcFile(examples() + "BUFRCODES.CNF"));

    QTemporaryDir dir;
    const QByteArray original = readAll(examples() + "BUFRCODES.CNF");
    const QString copy = dir.filePath("BUFRCODES.CNF");
    SaveFileAtomic(copy, original);
    SaveFileAtomic(dir.filePath("BUFRCODES.crc"), readAll(examples() + "BUFRCODES.crc"));
    EXPECT_TRUE(CheckCrcFile(copy));
    // The lowest bit is flipped at the first, middle and last byte; for a 1000-byte file these are
    // positions 0, 500 and 999. Each change alone must fail the check.
    for (int at : {0, int(original.size()) / 2, int(original.size()) - 1}) {
        QByteArray changed = original;
        changed[at] = char(changed[at] ^ 0x01);
        SaveFileAtomic(copy, changed);
        EXPECT_FALSE(CheckCrcFile(copy)) << at;
    }
    // The original bytes are restored before WriteCrcFile. The companion it writes must equal the
    // shipped one byte for byte, so writing is deterministic for given content.
    SaveFileAtomic(copy, original);
    WriteCrcFile(copy);
    EXPECT_EQ(readAll(dir.filePath("BUFRCODES.crc")), readAll(examples() + "BUFRCODES.crc"));
    QFile::remove(dir.filePath("BUFRCODES.crc"));
    EXPECT_FALSE(CheckCrcFile(copy));
}

TEST(CodeTables, ShippedFileReadsForEverySystem)
{
    // Every ground system 0..12 of the shipped file must load in all four readers with at least
    // one sonde.
    for (int system = 0; system <= 12; ++system) {
        const Tables t = readAllTables(examples() + "BUFRCODES.CNF", system);
        ASSERT_TRUE(t.ground && t.balloons && t.gases && t.terminations) << system;
        EXPECT_FALSE(t.gs.Sondes.isEmpty());
        for (const tRsSystemCodes& s : t.gs.Sondes)
            EXPECT_NE(s.TypeCode, (system == 8 || system == 9) ? 27 : 1000) << system;
    }
    const Tables t = readAllTables(examples() + "BUFRCODES.CNF", 8);
    // In system 8, the list line of the first sonde shows code 75 while its text names sonde 27.
    EXPECT_EQ(SondeListLine(t.gs.Sondes[0]), QStringLiteral("75:Радиозонд 27"));
    EXPECT_EQ(BalloonListLine(t.b[1]), QStringLiteral("Оболочка 500-800 г:800"));
    EXPECT_EQ(t.t[0].MessageText, "BALLOON BURST");
    EXPECT_EQ(t.t[0].ListText, QStringLiteral("Разрыв оболочки"));

    // The options of the shipped file: configuration version 1, tables version 25.
    const tBUFRCodesOptions o = ReadBUFRCodesOptions(TMyIniFile(examples() + "BUFRCODES.CNF"));
    EXPECT_EQ(o.CnfVer, 1);
    EXPECT_EQ(o.TablesVer, 25);
}

TEST(CodeTables, ValidSmallFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("codes.cnf");
    SaveFileAtomic(path, kValid);
    const Tables t = readAllTables(path, 3);
    ASSERT_TRUE(t.ground && t.balloons && t.gases && t.terminations);
    EXPECT_EQ(t.gs.Title, "System");
    EXPECT_EQ(t.gs.HiRes, 1);
    EXPECT_EQ(t.gs.GroundSystem, 6);
    EXPECT_EQ(t.gs.SondeCount, 2);
    // rs0=5 makes [rs5] the first sonde. Its manuf and model give National1 1 and National2 2, and
    // its metadata comes from [rsmeta1].
    const tRsSystemCodes& a = t.gs.Sondes[0];
    EXPECT_EQ(a.TypeCode, 88);
    EXPECT_EQ(a.National1, 1);
    EXPECT_EQ(a.National2, 2);
    EXPECT_DOUBLE_EQ(a.FrequencyMHz, 1680.5);
    EXPECT_EQ(a.HumSensor, 30);
    EXPECT_EQ(a.GeopMethod, 2);
    // manuf without model: both national codes 0; code 27 stays 27 outside systems 8 and 9.
    EXPECT_EQ(t.gs.Sondes[1].National1, 0);
    EXPECT_EQ(t.gs.Sondes[1].National2, 0);
    EXPECT_EQ(t.gs.Sondes[1].TypeCode, 27);
    EXPECT_EQ(t.b[0].ManufCode, 62);
    EXPECT_DOUBLE_EQ(t.b[0].WeightKg, 0.8);
    EXPECT_EQ(t.t[1].Code, 30);
}

TEST(CodeTables, BrokenValuesFailTheRightReader)
{
    struct Case {
        const char *from, *to;
        int failing;
    }; // 0 ground, 1 balloons, 2 gases, 3 terminations
    // Each edit breaks exactly one value. In this list, "[Termination]\nN=3" asks for a code2 that
    // does not exist, "rs1=7" names a missing [rs7], and renaming [rsmeta1] leaves rsmeta=1
    // pointing nowhere.
    const Case cases[] = {
        {"[balloon]\nN=1", "[balloon]\nN=0", 1},
        {"[gas]\nN=1", "[gas]\nN=0", 2},
        {"[Termination]\nN=2", "[Termination]\nN=0", 3},
        {"[Termination]\nN=2", "[Termination]\nN=3", 3},
        {"weight=0.8", "weight=0.04", 1},
        {"weight=0.8", "weight=5.01", 1},
        {"type=Shell", "type=?", 1},
        {"code=62", "code=256", 1},
        {"[gas0]\ncode=0", "[gas0]\ncode=-1", 2},
        {"type=Hydrogen", "", 2},
        {"rcod1=Other", "rcod1=?", 3},
        {"Title3=System", "Title3=?", 0},
        {"HiRes3=1", "HiRes3=2", 0},
        {"GroundSys0=6", "GroundSys0=x", 0},
        {"[RSSet1]\nN=2", "[RSSet1]\nN=256", 0},
        {"rs1=6", "rs1=7", 0},
        {"freq=1680.5", "freq=2000.5", 0},
        {"geopcalc=2", "", 0},
        {"model=2", "model=300", 0},
        {"[rsmeta1]", "[rsmeta9]", 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const Tables t = readEdited(dir, c.from, c.to);
        const bool ok[4] = {t.ground, t.balloons, t.gases, t.terminations};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ok[i], i != c.failing) << c.from << " -> " << c.to << " reader " << i;
        const bool empty[4] = {t.gs.Sondes.isEmpty(), t.b.isEmpty(), t.g.isEmpty(), t.t.isEmpty()};
        // The failing reader's table must be empty afterwards, not partly filled.
        EXPECT_TRUE(empty[c.failing]) << c.to;
    }
}

TEST(CodeTables, TableVersionFollowsTheMetadataVariant)
{
    QTemporaryDir dir;
    struct {
        const char* text;
        int version;
    } cases[] = {
        {"[BUFR]\nExtMeta=0\nTablesVer=-10\n", 13},
        {"[BUFR]\nExtMeta=1\nTablesVer=14\n", 22},
        {"[BUFR]\nExtMeta=3\nTablesVer=23\n", 25},
        {"[BUFR]\nTablesVer=30\n", 30},
        {"", 25},
    };
    for (auto& c : cases) {
        SaveFileAtomic(dir.filePath("c.cnf"), c.text);
        EXPECT_EQ(ReadBUFRCodesOptions(TMyIniFile(dir.filePath("c.cnf"))).TablesVer, c.version)
            << c.text;
    }
}

// A value that is missing, empty, not a number, that its BUFR field cannot carry, or outside its
// key's range, is refused when the file loads, with the file, the section, the key, the value and
// the allowed values named.
TEST(CodeTables, BadOrMissingValuesAreRefusedByName)
{
    struct Case {
        const char *from, *to, *refusal;
    };
    // Each refusal ends in "[section] key=value: допустимо" followed by the allowed values. It
    // names the key that is missing when a section points to one that is absent, as with code2 and
    // [rs7].
    const Case cases[] = {
        {"radcor=6", "radcor=16", "[rsmeta1] radcor=16: допустимо 0..15"},
        {"trackt=3", "trackt=128", "[rsmeta1] trackt=128: допустимо 0..127"},
        {"conf=0", "conf=32", "[rsmeta1] conf=32: допустимо 0..31"},
        {"geopcalc=2", "geopcalc=16", "[rsmeta1] geopcalc=16: допустимо 0..15"},
        {"GroundSys0=6", "GroundSys0=64", "[GroundSys] GroundSys0=64: допустимо 0..63"},
        {"weight=0.8", "weight=4.5", "[balloon0] weight=4.5: допустимо 0.05..4.094"},
        {"weight=0.8", "weight=0.04", "[balloon0] weight=0.04: допустимо 0.05..4.094"},
        {"type=30", "type=32", "[balloon0] type=32: допустимо 0..31"},
        {"code=62", "code=64", "[manuf0] code=64: допустимо 0..63"},
        {"[gas0]\ncode=0", "[gas0]\ncode=16", "[gas0] code=16: допустимо 0..15"},
        {"code1=30", "code1=32", "[Termination] code1=32: допустимо 0..31"},
        {"[RSSet1]\nN=2", "[RSSet1]\nN=0", "[RSSet1] N=0: допустимо 1..255"},
        // values that are not numbers at all
        {"radcor=6", "radcor=6x", "[rsmeta1] radcor=6x: допустимо 0..15"},
        {"weight=0.8", "weight=0,5", "[balloon0] weight=0,5: допустимо 0.05..4.094"},
        {"freq=1680.5", "freq=1680,5", "[rsmeta1] freq=1680,5: допустимо 0..2000"},
        {"[RSSet1]\nN=2", "[RSSet1]\nN=5a", "[RSSet1] N=5a: допустимо 1..255"},
        {"rs0=5", "rs0=5.", "[RSSet1] rs0=5.: допустимо 0..2147483647"},
        {"[gas]\nN=1", "[gas]\nN=1 1", "[gas] N=1 1: допустимо 1..255"},
        {"GroundSys0=6", "GroundSys0=x", "[GroundSys] GroundSys0=x: допустимо 0..63"},
        // values that are empty or missing, a section named by another one that is missing
        {"radcor=6", "radcor=", "[rsmeta1] radcor=: допустимо 0..15"},
        {"radcor=6\n", "", "[rsmeta1] radcor=: допустимо 0..15"},
        {"weight=0.8", "weight=", "[balloon0] weight=: допустимо 0.05..4.094"},
        {"[balloon]\nN=1", "[balloon]\nN=", "[balloon] N=: допустимо 1..255"},
        {"[Termination]\nN=2", "[Termination]\nN=3", "[Termination] code2=: допустимо 0..31"},
        {"rs1=6", "rs1=7", "[rs7] code=: допустимо 0..255"},
        {"type=Shell", "type=?", "[manuf0] type=?: допустимо текст, кроме ?"},
        {"type=Hydrogen\n", "", "[gas0] type=: допустимо текст, кроме ?"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const Tables t = readEdited(dir, c.from, c.to);
        // Exactly one refusal per case: a single bad value must stop exactly one reader.
        ASSERT_EQ(t.refusals.size(), 1) << c.to;
        // The message is the fixed prefix, the file's path, a carriage return and the specific
        // refusal.
        EXPECT_EQ(t.refusals[0], QStringLiteral("Проверьте настройки в файле ") + t.path + "\r" +
                                     QString::fromUtf8(c.refusal));
    }
    // the widest figure of a field is its missing value, which a station may choose
    QTemporaryDir dir;
    const Tables t = readEdited(dir, "radcor=6", "radcor=15");
    EXPECT_TRUE(t.refusals.isEmpty()) << t.refusals.join(", ").toStdString();
    // Fifteen is stored as given, not turned into a default.
    EXPECT_EQ(t.gs.Sondes[0].RadCorrection, 15);
}

// [BUFR] values are taken by absolute value; those without one (the most negative integer) or
// outside a byte are refused instead of changing the table versions silently.
TEST(CodeTables, BUFROptionsOutsideTheirRangeAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.cnf");
    struct {
        const char *text, *refusal;
    } cases[] = {
        {"TablesVer=-2147483648", "TablesVer=-2147483648: допустимо -255..255"},
        {"TablesVer=300", "TablesVer=300: допустимо -255..255"},
        {"LocTablesVer=-2147483648", "LocTablesVer=-2147483648: допустимо -255..255"},
        {"CnfVer=-2147483648", "CnfVer=-2147483648: допустимо -2147483647..2147483647"},
        {"ExtMeta=-1", "ExtMeta=-1: допустимо 0..255"},
    };
    for (auto& c : cases) {
        SaveFileAtomic(path, QByteArray("[BUFR]\n") + c.text + "\n");
        try {
            ReadBUFRCodesOptions(TMyIniFile(path));
            // Reaching this line means the value was accepted, which the test reports as a
            // failure.
            ADD_FAILURE() << c.text << " is accepted";
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Проверьте настройки в файле ") + path +
                                       "\r[BUFR] " + QString::fromUtf8(c.refusal));
        }
    }
    // Negative values are read by absolute value: -30 gives 30, -255 gives 255 and -2147483647
    // gives 2147483647.
    SaveFileAtomic(path, "[BUFR]\nTablesVer=-30\nLocTablesVer=-255\nCnfVer=-2147483647\n");
    const tBUFRCodesOptions o = ReadBUFRCodesOptions(TMyIniFile(path));
    EXPECT_EQ(o.TablesVer, 30);
    EXPECT_EQ(o.LocTablesVer, 255);
    EXPECT_EQ(o.CnfVer, 2147483647);
}
