// The ТАЭ-3 result tables of systems 0, 2, 4, 6 and 7: significant and standard levels with
// height (km), pressure, temperature, humidity, wind and dew-point depression. The first layout
// is the one the telegram generator writes; the second is written by the radar software of
// systems 0 and 7 together with a special-points file ".SPoints".

#include "MiscLib.h"
#include "readers/QevraText.h"
#include "readers/UAQevraMessage.h"

#include <QFileInfo>

#include <vector>

using namespace qevra;

namespace {

const QString StationKey = QStringLiteral("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ");

// A table field: empty is missing, and so is one holding '/' where slashes allows it; false
// when it is not a number.
bool TaeField(const QString& field, bool slashes, double& value)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || (slashes && t.contains(QLatin1Char('/')))) {
        value = MissingValue;
        return true;
    }
    return ParseNumber(t, value);
}

// The significant-humidity and significant-temperature marks of both layouts.
uint32_t TempHumMarks(const QString& marks, const tMsgLevel& level)
{
    uint32_t flags = 0;
    if (marks.contains(QLatin1Char('U')) && !IsMissing(level.dewPoint))
        flags |= LevelFlags::SignificantHum;
    if (marks.contains(QLatin1Char('T')) && !IsMissing(level.temperature))
        flags |= LevelFlags::SignificantTempHum;
    return flags;
}

// Levels at whole heights (every 500 m below 3 km, every 1000 m above) carry the fixed-height
// mark; a level without a height has none.
uint32_t FixedHeightFlag(double height)
{
    if (IsMissing(height))
        return 0;
    const long h = RoundInt(height);
    return (height < 3000 ? h % 500 == 0 : h % 1000 == 0) ? uint32_t(LevelFlags::FixedHeight) : 0u;
}

// One special-points block: heights of the points, in metres.
using PointHeights = std::vector<double>;

// A row's columns after its first from characters (at most length of them), without the
// blanks at its end.
QString Remainder(const QString& line, int from, int length = -1)
{
    QString r = line.mid(from, length);
    while (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r;
}

// A row too short for its columns ends the data when it is the file's last (the file was cut
// short); anywhere else it is an error.
void RefuseCutRow(const QString& file, const QStringList& lines, int n)
{
    if (n + 1 != lines.size())
        throw StationError(
            QStringLiteral("!ТАЭ-3 - неизвестная ошибка! %1, строка %2").arg(file).arg(n + 1));
}

// Humidity, wind and dew-point depression after the temperature, first layout. The generator
// writes a humidity of 100 one column left of the others, so the humidity is taken from the
// first five characters of the remainder.
bool ParseGeneratorRemainder(const QString& r, double& u, double& dir, double& speed, double& td)
{
    const int b = At(r, 4).isDigit() ? 1 : 0;
    return TaeField(Cols(r, 1, 5), true, u) && TaeField(Cols(r, 5 + b, 9 + b), true, dir) &&
           TaeField(Cols(r, 10 + b, 14 + b), true, speed) &&
           TaeField(Cols(r, 15 + b, 21 + b), true, td);
}

// Humidity, wind and dew-point depression after the temperature, second layout: a humidity of
// 100 shifts the later columns by one.
bool ParseRadarRemainder(const QString& r, double& u, double& dir, double& speed, double& td)
{
    const int b = At(r, 4) == QLatin1Char('0') ? 1 : 0;
    return TaeField(b ? Cols(r, 2, 5).trimmed().left(3) : Cols(r, 1, 3), false, u) &&
           TaeField(Cols(r, 4 + b, 7 + b), false, dir) &&
           TaeField(Cols(r, 8 + b, 12 + b), false, speed) &&
           TaeField(Cols(r, 13 + b, 17 + b), false, td);
}

// The marks the generator writes in the first seven columns: tropopause, standard level and
// the wind special points (W both, V speed, D direction).
uint32_t GeneratorMarks(const QString& marks)
{
    uint32_t flags = 0;
    if (marks.contains(QStringLiteral("НГ")))
        flags |= LevelFlags::Tropopause;
    if (marks.contains(QStringLiteral("ИП")))
        flags |= LevelFlags::StandardLevel;
    if (marks.contains(QLatin1Char('W')) || marks.contains(QLatin1Char('D')))
        flags |= LevelFlags::SignificantWind1;
    if (marks.contains(QLatin1Char('W')) || marks.contains(QLatin1Char('V')))
        flags |= LevelFlags::SignificantWind2;
    return flags;
}

// True when a special point of the list lies at the whole height hr; the cursor j walks the
// list up as the levels rise.
bool AtPoint(long hr, const PointHeights& points, size_t& j)
{
    while (j + 1 < points.size() && hr > RoundInt(points[j]))
        ++j;
    return hr == RoundInt(points[j]);
}

} // namespace

namespace {

// Station line, cloud line and column header of a ТАЭ-3 table. Throws with the layout's texts.
int ReadTae3Header(const QStringList& lines, int indexColumn, const QString& columns,
                   const QString& file, const QString& noStation, const QString& noColumns,
                   int32_t stationIndex, QByteArray& cloud)
{
    int n = 0;
    while (n < lines.size() && !lines[n].contains(StationKey))
        ++n;
    if (n == lines.size())
        throw StationError(file + noStation);
    int index = 0;
    if (!ParseInteger(lines[n].mid(indexColumn - 1).trimmed(), index))
        throw StationError(
            QStringLiteral("%1, строка %2: индекс станции не число").arg(file).arg(n + 1));
    if (index != stationIndex)
        throw StationError(file + QStringLiteral(":ТАЭ3 - Не та станция!"));
    if (++n < lines.size()) {
        const QString& line = lines[n];
        const int at = line.indexOf(QLatin1String(": "));
        cloud = ToCp1251((at >= 0 ? line.mid(at + 2) : line.mid(1)).left(5));
    }
    while (++n < lines.size() && !lines[n].contains(columns)) {
    }
    if (n >= lines.size())
        throw StationError(file + noColumns);
    return n + 1;
}

} // namespace

bool TUAQevraMessage::ReadTae3Release()
{
    const bool secondLayout = systemNumber == 0 || systemNumber == 7;
    const QString table = secondLayout
                              ? CompanionFile(QStringLiteral(".tae3"))
                              : NewerCompanion(QStringLiteral(".tae3"), QStringLiteral(".tae03"));
    if (!QFileInfo::exists(table))
        throw StationError(secondLayout ? QStringLiteral("Нет файла tae3!")
                                        : QStringLiteral("Нет файлов tae3/tae03!"));
    levelCount = 0;
    const QStringList lines = ReadTable(table);
    if (!(secondLayout ? ReadTae3TableSP(table, lines) : ReadTae3Table(table, lines)))
        return false;

    const bool longKinds = !secondLayout;
    if (!ReadGroundCompanion(longKinds ? QStringLiteral("GROUND") : QStringLiteral("GLAYER")))
        return false;
    if (levelCount == 0)
        return false;

    const QString rawKind = longKinds ? QStringLiteral("RAW") : QStringLiteral("RAWDATA");
    const QString raw = CompanionFile(QLatin1Char('.') + rawKind);
    if (!QFileInfo::exists(raw)) {
        if (Ask(QStringLiteral("Нет файла исходных данных ") + rawKind +
                    QStringLiteral(
                        "\rПродолжить формирование BUFR без привязки результатов зондирования к "
                        "полетному времени и координатам?"),
                {QStringLiteral("Продолжить"), QStringLiteral("Отменить")}, 1, 0) != 1)
            return false;
    } else if (!ReadSourceData(raw)) {
        throw StationError(QStringLiteral("Ошибка чтения ") + rawKind + QLatin1Char('!'));
    }

    tMsgLevel& top = levels[levelCount - 1];
    if (!IsMissing(top.temperature) && !(top.flags & LevelFlags::StandardLevel))
        top.flags |= LevelFlags::SignificantTempHum;
    return true;
}

namespace {

const QString RowErrorHead = QStringLiteral("ТАЭ-3 - ошибка чтения в строке:");

} // namespace

bool TUAQevraMessage::ReadTae3Table(const QString& file, const QStringList& lines)
{
    const int first =
        ReadTae3Header(lines, 31, QStringLiteral("H       P       T"), file,
                       QStringLiteral(":ТАЭ3 - Ошибка заголовка[3]!"),
                       QStringLiteral(":ТАЭ3 - Ошибка заголовка[4]!"), stationIndex, cloudGroup);
    CheckCloudGroup();
    bool surfaceFound = false;
    const auto readRow = [&](int n, const QString& line) {
        double h, p, t, u = MissingValue, dir = MissingValue, speed = MissingValue,
                        td = MissingValue;
        bool ok = TaeField(Cols(line, 8, 13), false, h) && TaeField(Cols(line, 14, 21), false, p) &&
                  TaeField(Cols(line, 22, 28), true, t);
        if (ok && !IsMissing(h))
            h *= 1000;
        if (ok && p < 0 && h < -500)
            return TRowRead::Next;
        // A pressure of 0 or less is no level of a sounding.
        if (!ok || (!IsMissing(p) && p <= 0))
            return TRowRead::Bad;
        if (abMessage && !IsMissing(p) && p < 100)
            return TRowRead::End;
        if (p == 1000 && h > 500)
            h = 500 - h;

        tMsgLevel level{};
        const QString r = Remainder(line, 28, 127);
        if (r.isEmpty()) {
            if (p < 0 || h < -500)
                return TRowRead::Next;
        } else if (r.size() < 5) {
            RefuseCutRow(file, lines, n);
            return TRowRead::End;
        } else {
            if (!ParseGeneratorRemainder(r, u, dir, speed, td))
                return TRowRead::Bad;
            if ((r.size() > 22 && At(r, 23).isDigit()) || speed > 300)
                speed = MissingValue;
            CheckWind(dir, speed, false);
            if (!surfaceFound && t > -99) {
                surfaceFound = true;
                level.flags = 0x1E1;
                TakeSurfaceWind(p, dir, speed);
                if (IsMissing(dir) || IsMissing(speed))
                    dir = speed = 0;
            }
        }
        FillLevel(level, h, p, t, u, dir, speed, td);
        const QString marks = Cols(line, 1, 7).trimmed();
        level.flags |= TempHumMarks(marks, level) | GeneratorMarks(marks) | FixedHeightFlag(h);
        AddTae3Level(level);
        return TRowRead::Next;
    };
    return ReadLevelRows(lines, first, file, RowErrorHead, true, readRow);
}

bool TUAQevraMessage::ReadTae3TableSP(const QString& file, const QStringList& lines)
{
    PointHeights directionPoints, speedPoints;
    if (!ReadSpecialPoints(directionPoints, speedPoints))
        return false;
    const int first =
        ReadTae3Header(lines, 30, QStringLiteral("H      P     T"), file,
                       QStringLiteral(":ТАЭ-3 - Ошибка заголовка[1]!"),
                       QStringLiteral(":ТАЭ3 - Ошибка заголовка[2]!"), stationIndex, cloudGroup);
    CheckCloudGroup();
    const bool points = !directionPoints.empty() && !speedPoints.empty();
    size_t jSpeed = 0, jDirection = 0;
    int k = 0;
    bool surfaceFound = false;
    const auto readRow = [&](int n, const QString& line) {
        double h, p, t, u = MissingValue, dir = MissingValue, speed = MissingValue,
                        td = MissingValue;
        const QString r = Remainder(line, 22);
        bool ok = TaeField(Cols(line, 4, 9), false, h) && TaeField(Cols(line, 10, 16), false, p);
        if (ok && !IsMissing(h))
            h *= 1000;
        // Rows without a pressure are skipped, as are fillers without pressure and height; a
        // pressure of 0 or less with a height is no level of a sounding.
        if (ok && (IsMissing(p) || (p < 0 && h < -500)))
            return TRowRead::Next;
        ok = ok && p > 0;
        if (ok && abMessage && p < 100)
            return TRowRead::End;
        ok = ok && TaeField(Cols(line, 17, 22), false, t);
        if (ok && !r.isEmpty() && r.size() < 4) {
            RefuseCutRow(file, lines, n);
            return TRowRead::End;
        }
        if (ok && !r.isEmpty())
            ok = ParseRadarRemainder(r, u, dir, speed, td);
        if (!ok)
            return TRowRead::Bad;
        CheckWind(dir, speed, true);

        tMsgLevel level{};
        // The surface is a row with a temperature: a standard surface at the ground pressure
        // comes first as an empty row extrapolated to the ground.
        if (!surfaceFound && t > -99) {
            bool surface = !IsMissing(surfacePressure) && std::fabs(p - surfacePressure) < 0.09;
            if (!surface && !speedPoints.empty())
                surface =
                    (!IsMissing(h) && RoundInt(speedPoints.front()) == RoundInt(h)) || u > -99;
            if (surface) {
                surfaceFound = true;
                TakeSurfaceWind(p, dir, speed);
                level.flags = 0x1E1;
            }
        }
        FillLevel(level, h, p, t, u, dir, speed, td);

        const QString marks = Cols(line, 1, 3);
        level.flags |= TempHumMarks(marks, level);
        if (marks.contains(QStringLiteral("ТР")))
            level.flags |= LevelFlags::Tropopause;
        level.flags |= FixedHeightFlag(h);
        MarkStandardSurface(level, k);
        if (points && !IsMissing(h)) {
            const long hr = RoundInt(h);
            if (AtPoint(hr, speedPoints, jSpeed))
                level.flags |= LevelFlags::SignificantWind2;
            if (AtPoint(hr, directionPoints, jDirection))
                level.flags |= LevelFlags::SignificantWind1;
        }
        AddTae3Level(level);
        return TRowRead::Next;
    };
    return ReadLevelRows(lines, first, file, RowErrorHead, true, readRow);
}

bool TUAQevraMessage::ReadSpecialPoints(std::vector<double>& directionPoints,
                                        std::vector<double>& speedPoints)
{
    const QString spoints = CompanionFile(QStringLiteral(".SPoints"));
    if (!QFileInfo::exists(spoints))
        return GoOnWithoutPoints(QStringLiteral("SPoints"));
    const QStringList pointLines = ReadTable(spoints);
    int n = 0;
    // The first numbers of the next line that holds any; false at the end of the file.
    const auto next = [&](QStringList& tokens) {
        while (n < pointLines.size()) {
            tokens = pointLines[n++].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!tokens.isEmpty())
                return true;
        }
        return false;
    };
    const QString names[2] = {QStringLiteral("направления ветра"),
                              QStringLiteral("скорости ветра")};
    PointHeights* blocks[2] = {&directionPoints, &speedPoints};
    for (int block = 0; block < 2; ++block) {
        QStringList tokens;
        if (!next(tokens))
            break; // the special points end with the file
        int count = 0, point = 0;
        bool ok = ParseInteger(tokens[0], count) && count >= 0;
        while (ok && point < count && next(tokens)) {
            double height = 0, value = 0;
            ok = tokens.size() >= 2 && ParseNumber(tokens[0], height) &&
                 ParseNumber(tokens[1], value);
            if (ok) {
                blocks[block]->push_back(height);
                ++point;
            }
        }
        if (!ok) {
            const QString error = QStringLiteral("SPoints - ошибка особых точек %1(%2)")
                                      .arg(names[block])
                                      .arg(point + 1);
            // Going on would lose the wind special points: without an observer the load fails.
            if (Unattended())
                throw StationError(error + QStringLiteral(": ") + spoints);
            if (Ask(error + QStringLiteral("\rПерейти к вводу ТАЭ-3?"),
                    {QStringLiteral("Перейти к ТАЭ-3"),
                     QStringLiteral("Отменить формирование BUFR")},
                    1, 2) != 1)
                return false;
            directionPoints.clear();
            speedPoints.clear();
            break;
        }
    }
    return true;
}

void TUAQevraMessage::AddTae3Level(tMsgLevel level)
{
    if (level.flags == 0)
        level.flags = LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2;
    levels[levelCount] = level;
    if (++levelCount == MaxMsgLevels)
        throw StationError(QStringLiteral("ТАЭ-3 -ошибка:Слишком много уровней...?!"));
}
