// The АВК-М and workstation loaders: KN level lines, the tagged companion file, .EDT level
// records and .CR? coordinate records, with their truncated and malformed forms.

#include "StationError.h"
#include "TextReader.h"
#include "loaders/Archive.h"
#include "readers/ZemrakEdtLib.h"
#include "support/archive_fixture.h"
#include "support/qt_print.h"

#include <QTextCodec>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace {

class ArchiveOther : public ::testing::Test {
protected:
    ArchiveOther() { archive.SetPrompts(&prompts); }

    FixtureFolder folder;
    PromptRecorder prompts;
    TArchive archive;
};

// A KN level line: height 1-5, pressure 6-12, temperature 13-18, humidity 26-29, direction
// 38-40, speed 41-44, padded to Length.
QString knLine(int Height, double Pressure, double Temperature, int Humidity, int Direction,
               int Speed, int Length = 50)
{
    QString line = QString::asprintf("%5d%7.1f%6.1f       %4d        %3d%4d", Height, Pressure,
                                     Temperature, Humidity, Direction, Speed);
    return line.leftJustified(Length, ' ', true);
}

QByteArray littleEndianFloats(std::initializer_list<float> Values)
{
    QByteArray out;
    for (float v : Values) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        out.append(bytes, 4);
    }
    return out;
}

} // namespace

TEST_F(ArchiveOther, KNLevels)
{
    const QStringList lines = {
        "ЗАГОЛОВОК",
        knLine(150, 990.0, 12.3, 85, 270, 12),
        knLine(1500, 850.0, 5.0, 80, 999, 15), // direction above 361: no wind
        knLine(2000, 800.0, 3.0, 70, 280, 14, 49),
        knLine(2000, 800.0, 3.0, 70, 280, 14, 51),
        knLine(3000, 700.0, -3.0, 60, 0, 0),
    };
    QByteArray bytes =
        QTextCodec::codecForName("IBM 866")->fromUnicode(lines.join("\r\n") + "\r\n");
    ASSERT_TRUE(archive.LoadKNLevels(folder.WriteBytes("KN01.KN", bytes)));
    ASSERT_EQ(archive.SecLevels.Count(), 3);
    const tLevelRow a = archive.SecLevels.Item<tLevelRow>(0),
                    b = archive.SecLevels.Item<tLevelRow>(1);
    EXPECT_FLOAT_EQ(a.Height, 150);
    EXPECT_FLOAT_EQ(a.Pressure, 990);
    EXPECT_FLOAT_EQ(a.Temperature, 12.3f);
    EXPECT_FLOAT_EQ(a.Humidity, 85);
    EXPECT_FLOAT_EQ(a.WindDirection, 270);
    EXPECT_FLOAT_EQ(a.WindSpeed, 12);
    EXPECT_FLOAT_EQ(b.WindDirection, -999);
    EXPECT_FLOAT_EQ(b.WindSpeed, -999);
    EXPECT_EQ(archive.SecWindTop, 0) << "-999 and 0 0 are no wind";

    // A bad field ends the load with the error naming the file and the line, the wind top
    // stored and the rows kept.
    const QString bad = knLine(150, 990.0, 12.3, 85, 270, 12).replace(0, 5, "  1x0");
    try {
        archive.LoadKNLevels(folder.WriteText("KN02.KN", {lines[1], lines[1], bad}));
        ADD_FAILURE() << "no error";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.message(), "KN02.KN, строка 3: Ошибка чтения: \"1x0\" не число");
    }
    EXPECT_EQ(archive.SecLevels.Count(), 2);
    EXPECT_EQ(archive.SecWindTop, 1);
}

TEST_F(ArchiveOther, KNTaggedSamples)
{
    ASSERT_TRUE(archive.LoadKNTUCRD(folder.WriteText(
        "KN01", {"k 1000 5000 1500 3000 rest", "t 100 -5.5", "u 200 85 x", "# x", "  t 300 -6"})));
    ASSERT_EQ(archive.SecCRD.Count(), 1);
    const tCRDRow c = archive.SecCRD.Item<tCRDRow>(0);
    EXPECT_FLOAT_EQ(c.Time, 55);
    EXPECT_FLOAT_EQ(c.SlantRange, 5000);
    EXPECT_FLOAT_EQ(c.Elevation, 90);
    EXPECT_FLOAT_EQ(c.Azimuth, 180);
    ASSERT_EQ(archive.SecTU.Count(), 3);
    const tTURow t = archive.SecTU.Item<tTURow>(0), u = archive.SecTU.Item<tTURow>(1);
    EXPECT_FLOAT_EQ(t.Time, 5.5f);
    EXPECT_FLOAT_EQ(t.Temperature, -5.5f);
    EXPECT_FLOAT_EQ(t.Humidity, -999);
    EXPECT_FLOAT_EQ(u.Humidity, 85);
    EXPECT_FLOAT_EQ(u.Temperature, -999);
    EXPECT_FLOAT_EQ(archive.SecTU.Item<tTURow>(2).Time, 16.5f)
        << "other characters are passed over one by one";

    try {
        archive.LoadKNTUCRD(folder.WriteText("KN02", {"t 100 -5.5", "k 1 2"}));
        ADD_FAILURE() << "no error";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.message(), "KN02, строка 2: Ошибка чтения: нет числа");
    }
    EXPECT_EQ(archive.SecTU.Count(), 1);
}

namespace {

// The 32-octet header of a level file: eleven 16-bit words, of which the 3rd is the index of
// the last level with wind and the 6th that of the 100-hPa level, then 10 octets.
QByteArray edtHeader(int LastWind, int Level100)
{
    QByteArray out(32, '\0');
    qToLittleEndian<qint16>(qint16(LastWind), out.data() + 4);
    qToLittleEndian<qint16>(qint16(Level100), out.data() + 10);
    return out;
}

} // namespace

TEST_F(ArchiveOther, EDTLevels)
{
    const QByteArray header = edtHeader(1, 0);
    QByteArray records;
    for (int i = 0; i < 3; ++i) {
        QByteArray r = littleEndianFloats(
            {float(i * 10), 1000.0f - i, 10.0f - i, 80, 150.0f + i, 270, i == 2 ? 0.0f : 12.5f});
        r += QByteArray(12, '\0') + littleEndianFloats({37.5f, 55.75f, 0}) + QByteArray(4, '\0');
        records += r;
    }
    ASSERT_EQ(records.size(), 3 * 56);
    ASSERT_TRUE(archive.LoadEDTLevels(folder.WriteBytes("a.EDT", header + records)));
    ASSERT_EQ(archive.SecLevels.Count(), 3);
    const tLevelRow b = archive.SecLevels.Item<tLevelRow>(1);
    EXPECT_FLOAT_EQ(b.Time, 10);
    EXPECT_FLOAT_EQ(b.Pressure, 999);
    EXPECT_FLOAT_EQ(b.Temperature, 9);
    EXPECT_FLOAT_EQ(b.Humidity, 80);
    EXPECT_FLOAT_EQ(b.Height, 151);
    EXPECT_FLOAT_EQ(b.WindDirection, 270);
    EXPECT_FLOAT_EQ(b.WindSpeed, 12.5f);
    EXPECT_FLOAT_EQ(b.Longitude, 37.5f);
    EXPECT_FLOAT_EQ(b.Latitude, 55.75f);
    EXPECT_EQ(archive.SecWindTop, 1);

    // A short last record: false, the whole records stay.
    EXPECT_FALSE(
        archive.LoadEDTLevels(folder.WriteBytes("b.EDT", header + records + QByteArray(20, '\0'))));
    EXPECT_EQ(archive.SecLevels.Count(), 3);
    // No wind anywhere: the wind top is -1. A missing file: false.
    EXPECT_TRUE(archive.LoadEDTLevels(folder.WriteBytes("c.EDT", edtHeader(0, 0))));
    EXPECT_EQ(archive.SecWindTop, -1);
    EXPECT_FALSE(archive.LoadEDTLevels(folder.Path("none.EDT")));
    EXPECT_FALSE(archive.LoadEDTLevels(folder.WriteBytes("d.EDT", QByteArray(20, '\0'))));
}

TEST_F(ArchiveOther, EDTOfTheOtherRecordSizeIsReported)
{
    // A length that fits 44-octet records only: the observer is told, once; one that fits
    // both sizes is read without a word.
    archive.LoadEDTLevels(folder.WriteBytes("e.EDT", QByteArray(32 + 3 * 44, '\0')));
    archive.LoadEDTLevels(folder.WriteBytes("f.EDT", QByteArray(32 + 22 * 56, '\0')));
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_TRUE(prompts.warnings[0].startsWith("Файл e.EDT: длина данных 132 байт кратна 44"))
        << prompts.warnings[0].toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ArchiveOther, EDTOfTheOtherLayoutIsRefused)
{
    // The BUFR maker's level files: 44-octet records whose flag words stand where a 56-octet
    // record keeps its longitude. Fourteen of them (616 octets, also eleven 56-octet records),
    // the surface flagged in the first.
    const auto file = [](int LastWind, int Level100, int16_t SurfaceFlags) {
        QByteArray out = edtHeader(LastWind, Level100);
        for (int i = 0; i < 14; ++i) {
            QByteArray r = littleEndianFloats({float(30 * i), 1000.0f - 60 * i, 15.0f - 4 * i, 80,
                                               150.0f + 500 * i, 270, 10, 50.0f * i, 20.0f * i, 0});
            char flags[4];
            qToLittleEndian<qint16>(0, flags);
            qToLittleEndian<qint16>(i == 0 ? SurfaceFlags : qint16(EdtFlags::StandardLevel),
                                    flags + 2);
            out += r + QByteArray(flags, 4);
        }
        return out;
    };
    struct Case {
        int lastWind, level100;
        int16_t surfaceFlags;
        QString why;
    };
    const Case cases[] = {
        {13, 9, EdtFlags::Surface,
         "индекс последнего уровня с ветром в заголовке (13) за пределами 11 записей"},
        {5, 11, EdtFlags::Surface,
         "индекс уровня 100 гПа в заголовке (11) за пределами 11 записей"},
        {5, 9, EdtFlags::Surface, "первая запись не похожа на уровень (октеты 40-43: 9.18355e-41)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        const QString name =
            folder.WriteBytes("R0101234.EDT", file(c.lastWind, c.level100, c.surfaceFlags));
        // The BUFR maker's reader takes the file as its own.
        TZemrakEdtData edt;
        ASSERT_TRUE(edt.LoadFromFile(name));
        ASSERT_EQ(edt.Count(), 14);
        try {
            archive.LoadEDTLevels(name);
            ADD_FAILURE() << "not refused";
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), "Файл R0101234.EDT не похож на файл уровней с записями по 56 "
                                   "октетов: " +
                                       c.why +
                                       " (длина данных кратна 44: это, видимо, записи по 44 "
                                       "октета)");
        }
        EXPECT_EQ(archive.SecLevels.Count(), 0);
    }
    // Without the surface flag the first record fits; the header still refuses it.
    EXPECT_THROW(archive.LoadEDTLevels(folder.WriteBytes("S.EDT", file(13, 9, 0))), StationError);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

namespace {

// A .CR? record file: 15 header octets, the record size, then records of time, range,
// elevation and azimuth (after two unread octets) and, in 21-octet records, the state octet.
QByteArray coordinateFile(int RecordSize, const std::vector<std::array<float, 4>>& Records,
                          const std::vector<int>& States = {})
{
    QByteArray out(15, 'h');
    char size[2];
    qToLittleEndian<quint16>(quint16(RecordSize), size);
    out.append(size, 2);
    for (size_t i = 0; i < Records.size(); ++i) {
        QByteArray r = QByteArray(2, '\0') + littleEndianFloats({Records[i][0], Records[i][1],
                                                                 Records[i][2], Records[i][3]});
        r.append(char(i < States.size() ? States[i] : 0));
        out += r.leftJustified(RecordSize, '\0', true);
    }
    return out;
}

} // namespace

TEST_F(ArchiveOther, EDTCoordinates)
{
    const QByteArray file = coordinateFile(
        21, {{12000, 150, 500, 1500}, {1, 160, 501, 1501}, {12000, 0, -200, 0}}, {0, 2, 1});
    ASSERT_TRUE(archive.LoadEDTCoords(folder.WriteBytes("a.CR1", file)));
    ASSERT_EQ(archive.SecCRD.Count(), 2) << "the record with state 2 is skipped";
    const tCRDRow a = archive.SecCRD.Item<tCRDRow>(0), b = archive.SecCRD.Item<tCRDRow>(1);
    EXPECT_EQ(a.Time, 0) << "a first record's time above 10000 is 0";
    EXPECT_FLOAT_EQ(a.SlantRange, 1500);
    EXPECT_FLOAT_EQ(a.Elevation, 30);
    EXPECT_FLOAT_EQ(a.Azimuth, 90);
    EXPECT_FLOAT_EQ(b.Time, 12000) << "a later record keeps its time";
    EXPECT_FLOAT_EQ(b.SlantRange, -999);
    EXPECT_FLOAT_EQ(b.Elevation, -999);
    EXPECT_FLOAT_EQ(b.Azimuth, -999);

    // Records without the state octet are all read.
    ASSERT_TRUE(archive.LoadEDTCoords(
        folder.WriteBytes("b.CR2", coordinateFile(18, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {5, 5}))));
    EXPECT_EQ(archive.SecCRD.Count(), 2);

    // Missing, headless and zero-size records: false, quietly; records too short for their
    // fields: false, and the observer is told.
    EXPECT_FALSE(archive.LoadEDTCoords(folder.Path("none.CR1")));
    EXPECT_FALSE(archive.LoadEDTCoords(folder.WriteBytes("c.CR1", QByteArray(16, '\0'))));
    EXPECT_FALSE(archive.LoadEDTCoords(folder.WriteBytes("d.CR1", coordinateFile(0, {}))));
    EXPECT_TRUE(prompts.warnings.isEmpty());
    EXPECT_FALSE(
        archive.LoadEDTCoords(folder.WriteBytes("e.CR1", coordinateFile(10, {{1, 1, 1, 1}}))));
    EXPECT_EQ(prompts.warnings, QStringList{"e.CR1: записи по 10 октетов короче полей координат"});
    EXPECT_EQ(archive.SecCRD.Count(), 0);
}

TEST_F(ArchiveOther, DamagedFilesNeverCrashALoader)
{
    // Fixtures of every kind, cut at random points and with random octets changed: each load
    // ends normally or with a StationError.
    const QByteArray sources[] = {
        "header TD\r\n       0.150   990.0   12.3  85  270  12.3    2.5\r\n",
        "   H      P     T  U   D    V   TD\r\n    0.150  990.0  12.3 85 270   12  2.5\r\n",
        "   t      d     h       P      E      A      D     V      T  U   TD  SP\r\n"
        "  10   1500   197  850.00  30.50 120.25 270.50 12.25  -5.25 85  3.5 TUVvR\r\n",
        "ВЫСОТА НАД УРОВНЕМ МОРЯ : 147\r\nВРЕМ U\r\n  10   197   1500  30.50 120.25  -5.3 85\r\n",
        "Temps\tAltitude\r\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\r\n",
        "k 1000 5000 1500 3000\r\nt 100 -5.5\r\n" +
            knLine(150, 990.0, 12.3, 85, 270, 12).toLatin1(),
        QByteArray(32, '\0') + QByteArray(56, '\x41') +
            QByteArray("\x11\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x15\0", 17) + QByteArray(42, '\x42'),
    };
    std::mt19937 random(26);
    for (const QByteArray& source : sources) {
        for (int n = 0; n < 60; ++n) {
            QByteArray bytes = source.left(int(random() % (source.size() + 1)));
            for (int k = int(random() % 4); k > 0 && !bytes.isEmpty(); --k)
                bytes[int(random() % bytes.size())] = char(random() % 256);
            const QString name = folder.WriteBytes("damaged", bytes);
            const std::function<bool()> loads[] = {
                [&] { return archive.LoadTAE(name, true); },
                [&] { return archive.LoadTAEAlt(name, false); },
                [&] { return archive.LoadProf(name, true); },
                [&] { return archive.LoadProf(name, false); },
                [&] { return archive.LoadTU(name, true); },
                [&] { return archive.LoadCRD(name, true); },
                [&] { return archive.LoadTD(name); },
                [&] { return archive.LoadCD(name); },
                [&] { return archive.LoadCOR(name, true); },
                [&] { return archive.LoadFTR(name, true); },
                [&] { return archive.LoadKNLevels(name); },
                [&] { return archive.LoadKNTUCRD(name); },
                [&] { return archive.LoadEDTLevels(name); },
                [&] { return archive.LoadEDTCoords(name); },
            };
            for (const auto& load : loads) {
                try {
                    load();
                } catch (const StationError&) {
                }
            }
        }
    }
}
