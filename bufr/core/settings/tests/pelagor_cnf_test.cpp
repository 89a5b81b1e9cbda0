// Pelagor.CNF and STATION.CNF as read: the shipped files and the reductions of the program
// settings; and values typed wrong in any of the station's settings files.

#include "MiscLib.h"
#include "StationError.h"
#include "settings/BUFRCodes.h"
#include "settings/PelagorCnf.h"
#include "settings/ZolkCnf.h"
#include "settings/uMyIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString examples()
{
    return QString::fromLocal8Bit(qgetenv("STATION_SOURCE_DIR")) + "/examples/pelagor/";
}
} // namespace

TEST(ProgramSettings, ShippedAndDefaultValues)
{
    const TPelagorCnf shipped =
        ReadPelagorCnf(TMyIniFile(examples() + "Pelagor.CNF"), "/etc/pelagor/");
    EXPECT_EQ(shipped.BUFRCNF, "/etc/pelagor/BUFRCODES.CNF");
    EXPECT_EQ(shipped.RaRaOn, 2);
    EXPECT_TRUE(shipped.InjectRaRa);

    QTemporaryDir dir;
    SaveFileAtomic(dir.filePath("P.CNF"),
                   "[OPTIONS]\r\nRaRaOn=-6\r\nBUFRCNF=/x/codes.cnf\r\n[FM35]\r\nInjectRaRa=1\r\n");
    const TPelagorCnf c = ReadPelagorCnf(TMyIniFile(dir.filePath("P.CNF")), "/etc/");
    EXPECT_EQ(c.RaRaOn, 1);
    EXPECT_FALSE(c.InjectRaRa); // RaRaOn 1: the sonde type is never injected
    EXPECT_EQ(c.BUFRCNF, "/x/codes.cnf");

    const TStationCnf st = ReadStationCnf(TMyIniFile(examples() + "STATION.CNF"));
    EXPECT_EQ(st.StationInd, 27612);
    EXPECT_TRUE(st.HasARVK);
    EXPECT_EQ(st.ARVK, 5); // a system with the compact archive names of the sample launch
    EXPECT_TRUE(st.HasCorrAz && st.HasCorrEl);
    EXPECT_EQ(st.SoftVer, "?");
    EXPECT_DOUBLE_EQ(st.StationLat, 55.75);
}

// A value typed wrong stops the start: the message names the file, the key and the allowed
// values, where it used to be read silently as the default (Radome=1.0 as no radome,
// StationInd=27612x as station 00 000) or wrapped (Center=70000 as 4464).
TEST(ProgramSettings, ValuesTypedWrongAreRefusedNamingFileKeyAndAllowedValues)
{
    struct Case {
        const char* file;
        const char* section;
        const char* line;
        const char* allowed;
    } cases[] = {
        {"STATION.CNF", "ARVK", "Radome=1.0", "целое число"}, // 0..1 checked by the message
        {"STATION.CNF", "ARVK", "Radome=yes", "целое число"},
        {"STATION.CNF", "Station", "StationInd=27612x", "целое число"},
        {"STATION.CNF", "Station", "StationLat=55,75", "число"},
        {"STATION.CNF", "ARVK", "ARVK=5a", "целое число"},
        {"STATION.CNF", "ARVK", "single=yes", "0 или 1"},
        {"Pelagor.CNF", "OPTIONS", "FilterOn=yes", "0 или 1"},
        {"Pelagor.CNF", "OPTIONS", "RaRaOn=2.5", "целое число"},
        {"ZOLK.CNF", "BUFR", "Center=70000", "0..32767"},
        {"ZOLK.CNF", "BUFR", "Center=-4", "0..32767"},
        {"ZOLK.CNF", "BUFR", "WMOMssgFmt=да", "0 или 1"},
        {"ZOLK.CNF", "SPOOLING", "BUFR=two", "целое число"},
        {"ZOLK.CNF", "SLOY", "UTCBias=+3h", "целое число"},
        {"BUFRCODES.CNF", "BUFR", "ExtMeta=2.0", "0..255"},
        {"BUFRCODES.CNF", "BUFR", "61616=true", "0 или 1"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = dir.filePath(c.file);
        SaveFileAtomic(path, ToCp1251(QString("[%1]\r\n%2\r\n").arg(c.section, c.line)));
        const TMyIniFile ini(path);
        try {
            const QString file = c.file;
            if (file == "STATION.CNF") {
                ReadStationCnf(ini);
            } else if (file == "Pelagor.CNF") {
                ReadPelagorCnf(ini, "/etc/");
            } else if (file == "ZOLK.CNF") {
                TBUFRLayout b;
                ReadBUFRLayout(ini, b);
                TSLOYLayout s;
                ReadSLOY(ini, s);
                TSpooling sp;
                QStringList warnings;
                ReadSpooling(ini, sp, warnings);
            } else {
                ReadBUFRCodesOptions(ini);
            }
            ADD_FAILURE() << "read without an error";
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QString("Проверьте настройки в файле %1\r[%2] %3: допустимо %4")
                                       .arg(path, c.section, c.line, c.allowed));
        }
    }
    // Absent and empty values keep their defaults; whole numbers in either form are read.
    SaveFileAtomic(dir.filePath("ZOLK.CNF"),
                   "[BUFR]\r\nCenter=\r\nSubCenter=0x10\r\n[SPOOLING]\r\nBUFR= 2 \r\n");
    TBUFRLayout b;
    ReadBUFRLayout(TMyIniFile(dir.filePath("ZOLK.CNF")), b);
    EXPECT_EQ(b.Center, 4);
    EXPECT_EQ(b.SubCenter, 16);
    EXPECT_TRUE(b.WMOMssgFmt);
}
