// Text bulletins cut from the telegram files that the telegram generator wrote for a synthetic
// flight: TEMP parts with the layout file's defaults and the station's headings, the TTBB
// edits of the 31313 and 61616 groups, the layer and ground-layer bulletins, file names.

#include "MiscLib.h"
#include "send/TextBulletins.h"
#include "settings/uMyIni.h"
#include "support/qevra_chain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime kNominal(QDate(2026, 11, 23), QTime(6, 0), Qt::UTC);

TFM35Layout defaultFm35()
{
    TFM35Layout f;
    ReadFM35(TMyIniFile("/nonexistent/ZOLK.CNF"), f);
    return f;
}

QString readCp1251(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? FromCp1251(f.readAll()) : QString();
}

// The TEMP, layer and ground-layer texts of one generated flight, made once.
class GeneratedTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        flightgen::FlightOptions o;
        o.hour = 5;
        o.minute = 40;
        o.sonde_type = 88;
        const QevraChainRelease r =
            MakeQevraChainRelease(dir->path(), flightgen::FlightProfile::standard(), o, 5);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const QString base = QFileInfo(r.info).completeBaseName();
        const QDir d(dir->path());
        auto companion = [&](const char* Kind) {
            const QStringList found = d.entryList({base + Kind + "*"}, QDir::Files);
            return found.isEmpty() ? QString() : readCp1251(d.filePath(found.first()));
        };
        temp = companion(".KN04");
        layers = companion(".LAYERS");
        ground = companion(".GROUND");
    }
    static void TearDownTestSuite() { delete dir; }

    // The lines of part Start in the generator's text, up to and without its "=".
    static QString partBody(const QString& Start)
    {
        const int from = temp.indexOf(Start);
        return temp.mid(from, temp.indexOf('=', from) - from);
    }

    static QTemporaryDir* dir;
    static QString temp, layers, ground;
};
QTemporaryDir* GeneratedTexts::dir = nullptr;
QString GeneratedTexts::temp, GeneratedTexts::layers, GeneratedTexts::ground;

} // namespace

TEST_F(GeneratedTexts, TempPartsWithTheDefaultLayout)
{
    ASSERT_FALSE(temp.isEmpty());
    const TFM35Layout f = defaultFm35();
    for (int part = 0; part < 4; ++part) {
        const QString start = QStringLiteral("TT") + QString(2, QChar('A' + part));
        SCOPED_TRACE(start.toStdString());
        const TBulletinText b = BuildTempBulletin(temp, part, f, kNominal, QString());
        if (!temp.contains(start)) {
            EXPECT_EQ(b.Error, QString::fromUtf8("Часть не найдена"));
            continue;
        }
        ASSERT_TRUE(b.ok()) << b.Error.toStdString();
        // The second heading is the part's start and a blank, the first line follows without
        // its leading blanks; every line break of the part is kept; "=" and the tail end it.
        QString body = partBody(start).mid(4);
        while (body.startsWith(' '))
            body.remove(0, 1);
        while (body.endsWith(' ') || body.endsWith('\r') || body.endsWith('\n'))
            body.chop(1);
        EXPECT_EQ(b.Text, start + " " + body + "=\r\nNNNN");
        EXPECT_TRUE(b.Warnings.isEmpty());
    }
}

TEST_F(GeneratedTexts, TempHeadingsAndFormatErrors)
{
    TFM35Layout f = defaultFm35();
    f.Head[0] = QStringLiteral("USRS01 RUMS {ddhh}00<BBB>\r\r\n");
    f.TEMPBBBHead = f.TEMPBBBTail = " ";
    const TBulletinText cc = BuildTempBulletin(temp, 0, f, kNominal, "CCA");
    ASSERT_TRUE(cc.ok());
    EXPECT_TRUE(cc.Text.startsWith("USRS01 RUMS 230600 CCA \r\r\nTTAA ")) << cc.Text.toStdString();

    // A TTBB without its "=" before the end of the file, a file without TTCC.
    QString noSep = temp.left(temp.indexOf("TTBB")) + partBody("TTBB");
    EXPECT_EQ(BuildTempBulletin(noSep, 1, f, kNominal, "").Error,
              QString::fromUtf8("Ошибка формата"));
    EXPECT_EQ(BuildTempBulletin(noSep, 2, f, kNominal, "").Error,
              QString::fromUtf8("Часть не найдена"));
    EXPECT_EQ(BuildTempBulletin("", 0, f, kNominal, "").Error,
              QString::fromUtf8("Часть не найдена"));
    // Without a separator the part runs to the end of the file.
    f.TEMPOrgSep.clear();
    f.TEMPSep = "=";
    const TBulletinText all = BuildTempBulletin(noSep, 1, f, kNominal, "");
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all.Text.endsWith("=\r\nNNNN"));
}

TEST_F(GeneratedTexts, TTBBGetsTheSondeTypeAndThe61616Group)
{
    const TFM35Layout f = defaultFm35();
    ASSERT_TRUE(partBody("TTBB").contains("31313 58803"));
    TTTBBEdits e;
    e.FixRaRa = true;
    e.SondeTypeCode = 127;
    e.Add61616 = true;
    e.NationalDigits = "10715";
    const TBulletinText b = BuildTempBulletin(temp, 1, f, kNominal, "", e);
    ASSERT_TRUE(b.ok());
    EXPECT_TRUE(b.Warnings.isEmpty()) << b.Warnings.join('|').toStdString();
    EXPECT_TRUE(b.Text.contains("31313 52703"));
    EXPECT_FALSE(b.Text.contains("58803"));
    EXPECT_TRUE(b.Text.contains(QRegularExpression("61616\\s10715=\r\nNNNN$")))
        << b.Text.toStdString();
    // Parts other than B are never edited.
    const TBulletinText a = BuildTempBulletin(temp, 0, f, kNominal, "", e);
    EXPECT_FALSE(a.Text.contains("61616"));
}

TEST(TextBulletins, FixRaRaIn31313)
{
    struct Case {
        const char* text;
        int code;
        bool ok;
        const char* result;
    } cases[] = {
        {"51515 31313 58803 8////", 27, true, "51515 31313 52703 8////"},
        {"51515 31313\r\n58803", 127, true, "51515 31313\r\n52703"},
        {"51515 31313\n58803", 90, true, "51515 31313\n59003"}, // a file with LF line ends
        {"31313 58802", 27, false, "31313 58802"},
        {"31313 48803", 27, false, "31313 48803"},
        {"11111 31313", 27, false, "11111 31313"}, // the text ends at the group
        {"11111 31313 588", 27, false, "11111 31313 588"},
        {"11111 21212", 27, false, "11111 21212"},
    };
    for (const Case& c : cases) {
        QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(FixRaRaIn31313(t, c.code), c.ok) << c.text;
        EXPECT_EQ(t, QString::fromLatin1(c.result)) << c.text;
    }
}

TEST(TextBulletins, Append61616)
{
    const QString line40 = "TTBB 23061 27612 00995 04756 11850 00512";
    ASSERT_EQ(line40.size(), 40);
    const QString line50 = "21212 00995 31005 11850 30510 22700 28015 33500 28";
    ASSERT_EQ(line50.size(), 50);
    struct Case {
        QString text, result;
        bool ok;
    } cases[] = {
        // A last line (with the line feed before it) shorter than 47: the group on that line.
        {"X\r\n" + line40, "X\r\n" + line40 + " 61616 10715", true},
        // 50 characters: " 61616" ends that line (56 characters), the figures go below.
        {"X\r\n" + line50 + " ", "X\r\n" + line50 + " 61616\r\n10715", true},
        // No line break at all: the last line counts as empty.
        {line50 + line50, line50 + line50 + " 61616 10715", true},
        // Already there: nothing changes.
        {"X\r\n61616 10715", "X\r\n61616 10715", false},
    };
    for (const Case& c : cases) {
        QString t = c.text;
        EXPECT_EQ(Append61616(t, "10715"), c.ok) << c.text.toStdString();
        EXPECT_EQ(t, c.result) << c.text.toStdString();
    }
}

TEST_F(GeneratedTexts, LayerBulletinFromTheLayerFile)
{
    ASSERT_FALSE(layers.isEmpty());
    TSLOYLayout s;
    ReadSLOY(TMyIniFile("/nonexistent/ZOLK.CNF"), s);
    s.SLOYHead = "UPRS01 RUMS {ddhh}00<BBB>\r\r\n";
    s.SLOYYYGG = true;
    const TFM35Layout f = defaultFm35();
    const QDateTime layerTime(QDate(2026, 11, 23), QTime(6, 0));
    const TBulletinText b = BuildLayerBulletin(layers, s, f, kNominal, layerTime, "27612", "");
    ASSERT_TRUE(b.ok()) << b.Error.toStdString();
    // The line that begins with "СЛОЙ" loses its first 4 characters, blanks and 12 more.
    QString line;
    for (const QString& l : layers.split('\n'))
        if (l.startsWith(QString::fromUtf8("СЛОЙ")) && line.isEmpty())
            line = l.mid(4).trimmed().mid(12).trimmed();
    ASSERT_FALSE(line.isEmpty());
    EXPECT_EQ(b.Text, "UPRS01 RUMS 230600\r\r\n27612 23060 " + line);

    s.SLOYYYGG1st = true;
    EXPECT_EQ(BuildLayerBulletin(layers, s, f, kNominal, layerTime, "27612", "").Text,
              "UPRS01 RUMS 230600\r\r\n23060 27612 " + line);
    s.SLOYOrgSep = "#";
    EXPECT_EQ(BuildLayerBulletin(layers, s, f, kNominal, layerTime, "27612", "").Error,
              QString::fromUtf8("Ошибка формата"));
    s.SLOYOrgSecHead = "NONE";
    EXPECT_EQ(BuildLayerBulletin(layers, s, f, kNominal, layerTime, "27612", "").Error,
              QString::fromUtf8("Ошибка формата"));
}

TEST_F(GeneratedTexts, GroundBulletinJoinsTheLines)
{
    ASSERT_FALSE(ground.isEmpty());
    TPrizLayout p;
    ReadPriz(TMyIniFile("/nonexistent/ZOLK.CNF"), p);
    p.PrizHead = "UXRS01 RUMS {ddhh}00<BBB>";
    p.PrizBBBHead = " ";
    const TBulletinText b = BuildGroundBulletin(ground, p, kNominal, "RRB", false);
    ASSERT_TRUE(b.ok());
    QStringList lines = ground.split('\n');
    for (QString& l : lines)
        l.remove('\r');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    EXPECT_EQ(b.Text, "UXRS01 RUMS 230600 RRB" + p.CRLF + lines.join(p.CRLF).trimmed() + p.PrizSep +
                          p.PrizTail);
    // The workstation archive's file: three header lines are skipped.
    EXPECT_EQ(BuildGroundBulletin("h1\r\nh2\r\nh3\r\nA B\r\nC=\r\n", p, kNominal, "", true).Text,
              "UXRS01 RUMS 230600" + p.CRLF + "A B" + p.CRLF + "C=" + p.PrizSep + p.PrizTail);
    p.PrizOrgSep = "=";
    EXPECT_EQ(BuildGroundBulletin("A\r\nB=C\r\n", p, kNominal, "", false).Text,
              "UXRS01 RUMS 230600" + p.CRLF + "A" + p.CRLF + "B" + p.PrizSep + p.PrizTail);
    EXPECT_EQ(BuildGroundBulletin("A\r\nB\r\n", p, kNominal, "", false).Error,
              QString::fromUtf8("Ошибка формата"));
}

TEST(TextBulletins, FileNamesAndSubjects)
{
    const QDateTime launch(QDate(2026, 11, 23), QTime(5, 40));
    EXPECT_EQ(TextFileName("/arc/", 2, "RUMS", kNominal, "CCA", launch, "27612"),
              "/arc/A_TTBBRUMS230600CCA_C_RUMS_202611230540_27612.txt");
    // A CCCC with path characters never leaves the folder.
    EXPECT_EQ(TextFileName("/arc/", 5, "../X", kNominal, "", launch, "27612"),
              "/arc/A_SLOY..X230600_C_..X_202611230540_27612.txt");
    EXPECT_EQ(SpoolMonthFolder("/spool/", kNominal), "/spool/2026/11/");

    TMailLayout m;
    ReadMailTxt(TMyIniFile("/nonexistent/ZOLK.CNF"), m);
    m.SubjB = "TTBB<BBB>:{yyyymmdd-hh}";
    m.SubjPriz = "PRIZ<BBB>";
    TFM35Layout f = defaultFm35();
    TPrizLayout p;
    p.PrizBBBHead = "_";
    EXPECT_EQ(TextPartSubject(2, m, f, p, kNominal, "RRA"), "TTBB RRA :20261123-06");
    EXPECT_EQ(TextPartSubject(6, m, f, p, kNominal, "RRA"), "PRIZ_RRA");
    EXPECT_EQ(TextPartSubject(6, m, f, p, kNominal, ""), "PRIZ");
}
