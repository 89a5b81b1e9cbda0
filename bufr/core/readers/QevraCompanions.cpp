// Companion texts of a release: the ground-layer text (extra levels of the lowest layer), the
// source-data table with its special-points list (flight time, position and wind marks of the
// ТАЭ-3 levels), and the TEMP text (maximum-wind shear groups).

#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "readers/QevraText.h"
#include "readers/UAQevraMessage.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace qevra;

namespace {

constexpr int MaxSourceRows = 65535;

// A ground-layer value: any '/' makes it missing; false when it is not a number.
bool GroundField(const QString& field, double& value)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('/'))) {
        value = MissingValue;
        return true;
    }
    return ParseNumber(t, value);
}

// A source-data field: taken when the whole of it is a number, else missing.
double SourceField(const QString& field)
{
    double v = 0;
    return ParseNumber(field, v) ? v : MissingValue;
}

// The leading number of a line and where it ends; false when the line does not start with one.
bool LeadingNumber(const QString& line, double& value, int& end)
{
    int start = 0;
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    end = start;
    while (end < line.size() && line[end] != QLatin1Char(' '))
        ++end;
    return end > start && ParseNumber(line.mid(start, end - start), value);
}

} // namespace

bool TUAQevraMessage::ReadGroundLayer(const QString& fileName)
{
    const QStringList lines = ReadTable(fileName);
    int n = 0;
    while (n < lines.size() && !lines[n].contains(QStringLiteral("ПРИЗЕМНЫЙ СЛОЙ")))
        ++n;
    if (n == lines.size())
        throw StationError(fileName + QStringLiteral(":Ошибка заголовка GROUND!"));
    // Heights are counted from the station height the launch description gives (the one the
    // generator subtracts), else from the barometer.
    const double base =
        IsMissing(infoStationHeight) ? double(RoundInt(barometerHeight)) : infoStationHeight;
    int k = 0;
    while (++n < lines.size()) {
        QString line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        // The message ends with "=", on the last value line or on a line of its own; the
        // ending lines of the bulletin follow it.
        if (line.trimmed().startsWith(QLatin1Char('=')))
            break;
        const bool last = line.trimmed().endsWith(QLatin1Char('='));
        if (last)
            line = line.left(line.lastIndexOf(QLatin1Char('=')));

        const int b = line.size() > 30 && At(line, 10) != QLatin1Char(' ') ? 1 : 0;
        const int slash = line.indexOf(QLatin1Char('/')) + 1;
        const bool windSlashed = slash >= 11 + b && slash <= 16 + b;
        const QString tText = Cols(line, 18 + b, 22 + b).trimmed();
        if (tText.contains(QLatin1Char('/')) && windSlashed) {
            if (last)
                break;
            continue; // a gap: nothing measured at this height
        }
        const QString uText = Cols(line, 24 + b, 26 + b).trimmed();
        const int d = uText == QLatin1String("100") ? 1 : 0;
        int h = 0;
        double p, speed = MissingValue, dir = MissingValue, t, u, td;
        // A pressure of 0 or less is a bad row, not the top of the layer.
        const bool ok = ParseInteger(Cols(line, 1, 3), h) && GroundField(Cols(line, 5, 9 + b), p) &&
                        !IsMissing(p) && p > 0 &&
                        (windSlashed || (GroundField(Cols(line, 11 + b, 12 + b), speed) &&
                                         GroundField(Cols(line, 14 + b, 16 + b), dir))) &&
                        GroundField(tText, t) && GroundField(uText, u) &&
                        GroundField(Cols(line, 27 + b + d, 30 + b + d), td);
        if (!ok) {
            const int answer = AskReadError(
                QStringLiteral("ПРИЗЕМНЫЙ СЛОЙ - ошибка чтения в строке:"), line, fileName, n + 1);
            if (answer == 2)
                return true;
            if (answer == 3)
                return false;
            continue;
        }
        while (k < levelCount && levels[k].pressure > p)
            ++k;
        if (k == levelCount)
            break; // above the sounding
        // A level already at that pressure stands for the row: marked so, thinning a long
        // flight keeps it as it keeps an inserted one.
        if (Round1(levels[k].pressure) == Round1(p)) {
            levels[k].flags |= LevelFlags::GroundLayerRow;
        } else {
            CheckWind(dir, speed, false);
            NextLevel(); // room for one more
            std::memmove(&levels[k + 1], &levels[k], (levelCount - k) * sizeof(tMsgLevel));
            ++levelCount;
            tMsgLevel& level = levels[k];
            level = tMsgLevel{};
            FillLevel(level, 10.0 * h + base, p, t, u, dir, speed, td);
            level.flags = LevelFlags::FixedHeight;
        }
        if (last)
            break;
    }
    return true;
}

// One row of the source-data table.
struct TUAQevraMessage::TSourceRow {
    double time, height, range, elevation, azimuth, temperature, humidity;
    int level = -1; // the level the row is tied to
};

bool TUAQevraMessage::ReadSourceData(const QString& fileName)
{
    const QStringList lines = ReadTable(fileName);
    int n = 0;
    while (n < lines.size() && !lines[n].contains(QLatin1Char('U')) &&
           !lines[n].contains(QStringLiteral("ВРЕМ")))
        ++n;
    if (n == lines.size())
        return false;
    std::vector<TSourceRow> rows;
    if (!ReadSourceRows(fileName, lines, n + 1, rows))
        return false;
    TieSourceRows(rows);
    if (systemNumber == 0 || systemNumber == 7)
        return true;
    return MarkWindSpecialPoints(rows);
}

bool TUAQevraMessage::ReadSourceRows(const QString& fileName, const QStringList& lines, int first,
                                     std::vector<TSourceRow>& rows)
{
    const auto readRow = [&](int n, const QString& line) {
        if (int(rows.size()) >= MaxSourceRows)
            return TRowRead::End;
        if (line.trimmed().isEmpty())
            return TRowRead::Next;
        TSourceRow row;
        int end = 0;
        if (!LeadingNumber(line, row.time, end)) {
            const QChar c = line.trimmed()[0];
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+') &&
                c != QLatin1Char('.'))
                throw InOutError(QStringLiteral("!Ошибка ввода RAW(DATA)! %1, строка %2")
                                     .arg(fileName)
                                     .arg(n + 1));
            return TRowRead::Bad;
        }
        int pos = end + 1;
        const auto next = [&](int width) {
            const double v = SourceField(Cols(line, pos, pos + width - 1));
            pos += width;
            return v;
        };
        row.height = next(6);
        row.range = next(7);
        row.elevation = next(7);
        row.azimuth = next(7);
        row.temperature = next(6);
        row.humidity = SourceField(line.mid(pos - 1));
        rows.push_back(row);
        return TRowRead::Next;
    };
    return ReadRows(lines, first, fileName, QStringLiteral("RAW(DATA) - ошибка чтения:"), false,
                    readRow);
}

void TUAQevraMessage::TieSourceRows(std::vector<TSourceRow>& rows)
{
    const double f = systemNumber == 0 || systemNumber == 7 ? 1 : 0.1;
    // The surface is never matched, nor the standard surfaces extrapolated below it.
    int surface = 0;
    while (surface + 1 < levelCount && !(levels[surface].flags & LevelFlags::Surface))
        ++surface;
    if (!(levels[surface].flags & LevelFlags::Surface))
        surface = 0;
    int j = int(rows.size());
    for (int i = levelCount - 1; i > surface; --i) {
        tMsgLevel& level = levels[i];
        if (IsMissing(level.height))
            continue;
        const long h = RoundInt(f * level.height);
        const auto sameHeight = [&](const TSourceRow& row) {
            return !IsMissing(row.height) && !IsMissing(row.time) && RoundInt(f * row.height) == h;
        };
        // The two writers round negative temperatures differently, so the tenths may differ
        // by one.
        const auto full = [&](const TSourceRow& row) {
            return !IsMissing(level.temperature) && !IsMissing(row.temperature) &&
                   std::fabs(level.temperature - row.temperature) <= 0.1 + 1e-4 &&
                   (IsMissing(level.humidity) || IsMissing(row.humidity) ||
                    std::fabs(level.humidity - row.humidity) <= 1);
        };
        const auto distance = [&](int q) { return std::fabs(rows[q].height - level.height); };
        for (int r = j - 1; r >= 0; --r) {
            if (!sameHeight(rows[r]))
                continue;
            rows[r].level = i;
            if (!full(rows[r]))
                continue;
            // Rows a second apart often fall in one height step: of the run of rows that
            // match, the one nearest in height is the level's.
            for (int q = r - 1; q >= 0 && sameHeight(rows[q]); --q) {
                rows[q].level = i;
                if (full(rows[q]) && distance(q) < distance(r))
                    r = q;
            }
            const TSourceRow& row = rows[r];
            j = r;
            level.time = float(row.time);
            if (!IsMissing(row.range) && !IsMissing(row.elevation) && !IsMissing(row.azimuth))
                PlaceLevel(level, row.range, row.elevation, row.azimuth);
            if (systemNumber == 0 && IsMissing(level.dewPoint) && row.temperature > -40 &&
                row.humidity > 99.999)
                level.dewPoint = level.temperature;
            break;
        }
    }
}

bool TUAQevraMessage::MarkWindSpecialPoints(const std::vector<TSourceRow>& rows)
{
    const QString sp = CompanionFile(QStringLiteral(".SP"));
    if (!QFileInfo::exists(sp))
        return GoOnWithoutPoints(QStringLiteral("SP"));
    const QStringList spLines = ReadLines(sp);
    for (int m = 0; m < spLines.size(); ++m) {
        const QString& line = spLines[m];
        if (line.trimmed().isEmpty())
            continue;
        double time = 0;
        int end = 0;
        if (!LeadingNumber(line, time, end))
            throw InOutError(QStringLiteral("!Ошибка ввода SP! %1, строка %2").arg(sp).arg(m + 1));
        const QString rest = line.mid(end);
        if (time <= 0 || !(rest.contains(QLatin1Char('D')) || rest.contains(QLatin1Char('V'))))
            continue;
        for (const TSourceRow& row : rows)
            if (row.level >= 0 && !IsMissing(row.time) && RoundInt(row.time) == RoundInt(time))
                levels[row.level].flags |=
                    LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2;
    }
    return true;
}

bool TUAQevraMessage::ReadTempSpecials()
{
    QString name;
    if (!GetTempFileName(1, name))
        return false;
    QStringList groups;
    try {
        for (const QString& line : ReadLines(name))
            groups += line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    } catch (const StationError&) {
        return false;
    }
    // Parts A and C in any scheme (TT, UU, XX, II); a part ends at its "=".
    static const QRegularExpression partStart(QStringLiteral("^(TT|UU|XX|II)(AA|BB|CC|DD)$"));
    for (int g = 0; g < groups.size(); ++g) {
        const QRegularExpressionMatch m = partStart.match(groups[g]);
        if (!m.hasMatch() ||
            (m.captured(2) != QLatin1String("AA") && m.captured(2) != QLatin1String("CC")))
            continue;
        const bool partC = m.captured(2) == QLatin1String("CC");
        QStringList part;
        while (++g < groups.size()) {
            QString group = groups[g];
            const bool end = group.endsWith(QLatin1Char('='));
            if (end)
                group.chop(1);
            if (!group.isEmpty())
                part += group;
            if (end)
                break;
        }
        // The maximum-wind section follows the tropopause section (88PtPtPt TTTDD dddff, or
        // 88999); a "77" before it would be a temperature group.
        int i = 0;
        while (i < part.size() && !part[i].startsWith(QLatin1String("88")))
            ++i;
        while (i < part.size() && part[i].startsWith(QLatin1String("88")))
            i += part[i] == QLatin1String("88999") ? 1 : 3;
        while (
            i < part.size() && part[i].size() == 5 &&
            (part[i].startsWith(QLatin1String("77")) || part[i].startsWith(QLatin1String("66")))) {
            bool ok = false;
            const int pm = part[i].mid(2).toInt(&ok);
            if (!ok || pm == 999)
                break; // 77999: no maximum wind
            const double pressure = partC ? pm / 10.0 : pm;
            i += 2;
            bool shear = false;
            if (i < part.size() && part[i].size() == 5 && part[i][0] == QLatin1Char('4')) {
                bool okBelow = false, okAbove = false;
                const int below = part[i].mid(1, 2).toInt(&okBelow);
                const int above = part[i].mid(3, 2).toInt(&okAbove);
                shear = okBelow && okAbove;
                if (shear)
                    AddShearRecord(above, below, pressure);
                ++i;
            }
            // The group marks the maximum wind also without a shear group.
            const int index = shear || (abMessage && pressure < 100) ? -1 : MaxWindLevel(pressure);
            if (index >= 0 && levels[index].pressure >= 0)
                levels[index].flags |= LevelFlags::MaxWind;
        }
    }
    return true;
}

void TUAQevraMessage::AddShearRecord(int above, int below, double pressure)
{
    if (abMessage && pressure < 100)
        return;
    const int index = MaxWindLevel(pressure);
    if (index < 0 || levels[index].pressure < 0)
        return;
    tMsgLevel& level = levels[index];
    level.flags |= LevelFlags::MaxWind;
    tMsgShear shear{};
    shear.levelIndex = index;
    shear.time = level.time;
    shear.pressure = level.pressure;
    shear.height = level.height;
    shear.dLat = level.dLat;
    shear.dLon = level.dLon;
    shear.shearBelow = float(below);
    shear.shearAbove = float(above);
    shear.flags = level.flags;
    AddShear(shear);
}

int TUAQevraMessage::MaxWindLevel(double pressure) const
{
    for (int i = 0; i < levelCount; ++i)
        if (std::fabs(levels[i].pressure - pressure) < 1 && (levels[i].flags & LevelFlags::MaxWind))
            return i;
    // ТАЭ-3 tables carry no maximum-wind mark: the group goes to the nearest level within 1 hPa.
    const bool tae3 = systemNumber == 0 || systemNumber == 2 || systemNumber == 4 ||
                      systemNumber == 6 || systemNumber == 7;
    if (!tae3)
        return -1;
    int index = -1;
    double nearest = 1;
    for (int i = 0; i < levelCount; ++i) {
        const double distance = std::fabs(levels[i].pressure - pressure);
        if (distance < nearest) {
            nearest = distance;
            index = i;
        }
    }
    return index;
}
