// ZOLK.CNF as Pelagor reads it: defaults of an empty file, decoded values, reductions, and
// the shipped file's headings expanded for a known time.

#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "settings/ZolkCnf.h"
#include "settings/uMyIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Reads STATION_SOURCE_DIR from the environment; when it is unset the path becomes
// "/examples/pelagor/" from the root, so the shipped-file test relies on that variable.
QString examples()
{
    return QString::fromLocal8Bit(qgetenv("STATION_SOURCE_DIR")) + "/examples/pelagor/";
}
} // namespace

TEST(LayoutFile, DefaultsOfAnEmptyFile)
{
    // A path that does not exist reads as empty, so each Read call below yields its built-in
    // default and ReadSpooling adds no warning.
    const TMyIniFile ini("/nonexistent/ZOLK.CNF");
    TFM35Layout f;
    ReadFM35(ini, f);
    EXPECT_EQ(f.Head[0], "");
    EXPECT_EQ(f.OrgSecHead[3], "TTDD");
    EXPECT_EQ(f.SecHead[0], "TTAA ");
    EXPECT_EQ(f.TEMPOrgSep, "=");
    EXPECT_EQ(f.TEMPSep, "=");
    EXPECT_EQ(f.TEMPTail, "\r\nNNNN");
    EXPECT_EQ(f.TEMPBBBHead, " ");
    EXPECT_EQ(f.SLOYBBBHead, " ");
    TPrizLayout p;
    ReadPriz(ini, p);
    EXPECT_EQ(p.CRLF, "\r\n");
    EXPECT_EQ(p.PrizBBBHead, "");
    TSLOYLayout s;
    ReadSLOY(ini, s);
    EXPECT_EQ(s.SLOYOrgSecHead, QStringLiteral("СЛОЙ"));
    EXPECT_EQ(s.YYGGChar, "0");
    EXPECT_EQ(s.UTCBias, 0);
    TMailLayout m;
    ReadMailTxt(ini, m);
    ReadMailBin(ini, m);
    EXPECT_EQ(m.SubjC, "TTCC:{yyyymmdd-hh}");
    EXPECT_EQ(m.Subj2ABCD, "IUS:{yyyymmdd-hh}");
    TBUFRLayout b;
    ReadBUFRLayout(ini, b);
    EXPECT_EQ(b.Center, 4);
    EXPECT_EQ(b.IUKHead, "IUKD90 RUMS {ddhh}00<BBB>");
    EXPECT_EQ(b.BUFRBBBHead, " ");
    EXPECT_TRUE(b.WMOMssgFmt);
    TSpooling sp;
    QStringList warnings;
    ReadSpooling(ini, sp, warnings);
    EXPECT_EQ(sp.TLG, 1);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(LayoutFile, ValuesDecodedAndReduced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZOLK.CNF");
    // Each value is given in a coded or out-of-range form: "#$" codes, UTCBias 15, YYGGChar 12,
    // TLG -7 and BUFR 9. TLGSave names a subfolder that is never created, while BUFRSave names the
    // temporary folder itself.
    SaveFileAtomic(path, "[FM35]\r\nASecHead=TTAA#$20#$20\r\nTEMPOrgSep=#$3D#$3D\r\n"
                         "[Priz]\r\nPrizBBBHead=#$5F\r\n"
                         "[SLOY]\r\nUTCBias=15\r\nYYGGChar=12\r\nSLOYLoc=1\r\n"
                         "[MAILTXT]\r\nSubjA=#$20A\r\n"
                         "[SPOOLING]\r\nTLG=-7\r\nBUFR=9\r\nTLGSave=" +
                             dir.path().toUtf8() +
                             "/none\r\n"
                             "BUFRSave=" +
                             dir.path().toUtf8() + "\r\n");
    const TMyIniFile ini(path);
    TFM35Layout f;
    ReadFM35(ini, f);
    EXPECT_EQ(f.SecHead[0], "TTAA  ");
    EXPECT_EQ(f.TEMPOrgSep, "==");
    // The file sets only TEMPOrgSep, yet TEMPSep comes out as the same decoded "==".
    EXPECT_EQ(f.TEMPSep, "==");
    TPrizLayout p;
    ReadPriz(ini, p);
    EXPECT_EQ(p.PrizBBBHead, "_");
    TSLOYLayout s;
    ReadSLOY(ini, s);
    EXPECT_EQ(s.UTCBias, 2);
    EXPECT_EQ(s.YYGGChar, "1");
    EXPECT_TRUE(s.SLOYLoc);
    TMailLayout m;
    ReadMailTxt(ini, m);
    EXPECT_EQ(m.SubjA, "#$20A"); // mail values are not decoded
    TSpooling sp;
    QStringList warnings;
    ReadSpooling(ini, sp, warnings);
    EXPECT_EQ(sp.TLG, 2);
    EXPECT_EQ(sp.BUFR, 4);
    EXPECT_EQ(sp.TLGSave, "");
    // A missing save folder leaves TLGSave empty and adds one warning naming the folder with a
    // trailing slash; an existing folder is kept and gains that slash.
    EXPECT_EQ(warnings, QStringList{dir.path() + QStringLiteral("/none/ папка не найдена!")});
    EXPECT_EQ(sp.BUFRSave, dir.path() + "/");

    // SaveFileAtomic replaces the whole file, so this read sees only UTCBias; -15 reduces to -2
    // just as 15 reduced to 2.
    SaveFileAtomic(path, "[SLOY]\r\nUTCBias=-15\r\n");
    ReadSLOY(TMyIniFile(path), s);
    EXPECT_EQ(s.UTCBias, -2);
}

TEST(LayoutFile, ShippedHeadingsForAKnownTime)
{
    const TMyIniFile ini(examples() + "ZOLK.CNF");
    // Day 12, hour 06: a "{ddhh}" field followed by "00" becomes "120600", and "{yyyymmdd-hh}"
    // becomes "20240512-06".
    const QDateTime nominal(QDate(2024, 5, 12), QTime(6, 0));
    TBUFRLayout b;
    ReadBUFRLayout(ini, b);
    // Date fields are expanded first and the BBB part is added afterwards; with an empty BBB group
    // the heading ends at the time group, as the IUK case shows.
    auto heading = [&](const QString& tpl, const QString& head, const QString& bbb,
                       const QString& tail) {
        return ExpandBBBTemplate(ExpandDateTemplate(tpl, nominal), head, bbb, tail);
    };
    EXPECT_EQ(heading(b.IUKHead, b.BUFRBBBHead, "", b.BUFRBBBTail), "IUKD90 RUMS 120600");
    EXPECT_EQ(heading(b.IUSHead, b.BUFRBBBHead, "CCA", b.BUFRBBBTail), "IUSD90 RUMS 120600 CCA");
    TFM35Layout f;
    ReadFM35(ini, f);
    // The lambda adds nothing of its own, so the blank and the CR CR LF after "RRB" come from the
    // shipped head, BBB and tail values.
    EXPECT_EQ(heading(f.Head[1], f.TEMPBBBHead, "RRB", f.TEMPBBBTail),
              "UKRS01 RUMS 120600 RRB \r\r\n");
    EXPECT_EQ(f.TEMPTail, "\r\nNNNN");
    EXPECT_EQ(f.SecHead[2], "TTCC ");
    TMailLayout m;
    ReadMailTxt(ini, m);
    EXPECT_EQ(ExpandDateTemplate(m.SubjA, nominal), "TTAA:20240512-06");
    TSLOYLayout s;
    ReadSLOY(ini, s);
    EXPECT_EQ(s.SLOYOrgSecHead, QStringLiteral("СЛОЙ"));
}
