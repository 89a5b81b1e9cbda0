// Pelagor.CNF and STATION.CNF as read: the shipped files and the reductions of the program
// settings.

#include "MiscLib.h"
#include "PelagorCnf.h"
#include "uMyIni.h"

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
