/*
 * Reject editing and list rendering for the check view, without widgets. Each level carries a byte
 * of LevelReject bits. RejectModeFor picks the action mode from the modifiers and the mode box.
 * ApplyRejectAction changes the set, limited to the elements the level has. RejectMark,
 * ProfileLineText and StruckColumns render the result in fixed columns lined up with
 * ProfileListHeader. SelectedRun and the flag toggles work on row selections and flag words.
 */
#include "check/CheckRejects.h"

#include "MiscLib.h"

namespace {

bool present(double value)
{
    return !IsMissing(value);
}

// A value right-aligned in its width, or '-' there when missing.
QString column(double value, int width, int decimals)
{
    if (!present(value))
        return QStringLiteral("-").rightJustified(width);
    return FloatToStrPadded(value, width, decimals);
}

} // namespace

// Column widths in ProfileLineText line up with this header: mark 1, t 4, P 7, T 6, dT 6, H 6, D
// 4, f 4, dLat 8, dLon 8, then the flag letters from column 54.
const QString ProfileListHeader =
    QStringLiteral("    t      P     T    dT     H   D   f    dLat    dLon Признаки");

TRejectMode RejectModeFor(bool shift, bool ctrl, int modeBoxItem)
{
    // Both modifiers are tested first, so Shift+Ctrl toggles whatever the mode box says.
    if (shift && ctrl)
        return TRejectMode::Toggle;
    if (shift)
        return TRejectMode::Reject;
    if (ctrl)
        return TRejectMode::Accept;
    switch (modeBoxItem) {
    case 0:
        return TRejectMode::Reject;
    case 1:
        return TRejectMode::Accept;
    // Any other item, including -1 for no selection, toggles.
    default:
        return TRejectMode::Toggle;
    }
}

uint8_t PresentElements(const tMsgLevel& l)
{
    uint8_t bits = 0;
    if (present(l.temperature))
        bits |= LevelReject::Temperature;
    if (present(l.dewPoint))
        bits |= LevelReject::Humidity;
    if (present(l.height))
        bits |= LevelReject::Height;
    // Wind and position count only when both of their components are present.
    if (present(l.windDir) && present(l.windSpeed))
        bits |= LevelReject::Wind;
    if (present(l.dLat) && present(l.dLon))
        bits |= LevelReject::Position;
    return bits;
}

uint8_t ApplyRejectAction(const tMsgLevel& l, uint8_t set, uint8_t elements, TRejectMode mode)
{
    // A surface level is never rejected, whatever set it had.
    if (l.flags & LevelFlags::Surface)
        return 0;
    const uint8_t bits = elements & PresentElements(l);
    switch (mode) {
    case TRejectMode::Reject:
        set |= bits;
        break;
    case TRejectMode::Accept:
        set &= uint8_t(~bits);
        break;
    case TRejectMode::Toggle:
        // Example: the set holds Temperature and the action names Temperature|Height, both
        // present. Not all of them are set, so both become set.
        set = (set & bits) == bits ? uint8_t(set & ~bits) : uint8_t(set | bits);
        break;
    }
    // Accepting temperature alone leaves the humidity bit as it was, so a humidity dragged in here
    // stays rejected.
    if ((set & LevelReject::Temperature) && present(l.dewPoint))
        set |= LevelReject::Humidity;
    return set;
}

char RejectMark(const tMsgLevel& l, uint8_t set)
{
    if (set == 0)
        return ' ';
    return LevelReportableMask(l, set) ? '?' : 'x';
}

QString FlagLetters(uint32_t f)
{
    QString s;
    const struct {
        uint32_t bits;
        char letter;
    } letters[] = {{LevelFlags::Surface, 'S'},
                   {LevelFlags::StandardLevel, 'C'},
                   {LevelFlags::Tropopause, 'R'},
                   {LevelFlags::MaxWind, 'M'},
                   {LevelFlags::SignificantTempHum, 'T'},
                   {LevelFlags::SignificantHum, 'U'},
                   {LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2, 'W'},
                   {LevelFlags::TopOfWind, 'L'}};
    for (const auto& l : letters)
        if (f & l.bits)
            s += QLatin1Char(l.letter);
    return s;
}

QString ProfileLineText(const tMsgLevel& l, uint8_t set)
{
    QString s(QLatin1Char(RejectMark(l, set)));
    // A negative time shows as '-'.
    s += l.time < 0 ? QStringLiteral("   -") : column(l.time, 4, 0);
    s += column(l.pressure, 7, 1);
    s += column(l.temperature, 6, 1);
    s += column(l.dewPoint, 6, 1);
    s += column(l.height, 6, 0);
    s += column(l.windDir, 4, 0);
    s += column(l.windSpeed, 4, 0);
    s += column(l.dLat, 8, 4);
    s += column(l.dLon, 8, 4);
    s += QLatin1Char(' ') + FlagLetters(l.flags);
    return s;
}

QVector<TStrikeSpan> StruckColumns(const tMsgLevel& l, uint8_t set)
{
    if (set == 0)
        return {};
    // An unreportable level is struck across the whole line.
    if (RejectMark(l, set) == 'x')
        return {{0, 64}};
    QVector<TStrikeSpan> spans;
    // The temperature span already covers the dT column, so the humidity span is added only when
    // temperature is not struck.
    if ((set & LevelReject::Temperature) && present(l.temperature))
        spans << TStrikeSpan{13, 24};
    else if ((set & LevelReject::Humidity) && present(l.dewPoint))
        spans << TStrikeSpan{19, 24};
    if ((set & LevelReject::Height) && present(l.height))
        spans << TStrikeSpan{25, 30};
    if ((set & LevelReject::Wind) && (present(l.windDir) || present(l.windSpeed)))
        spans << TStrikeSpan{31, 38};
    if ((set & LevelReject::Position) && (present(l.dLat) || present(l.dLon)))
        spans << TStrikeSpan{39, 54};
    return spans;
}

void SelectedRun(const std::vector<int>& rows, int& first, int& last)
{
    first = last = -1;
    if (rows.empty())
        return;
    first = last = rows.front();
    // Stops at the first gap: rows {3,4,5,8} give 3..5.
    for (size_t i = 1; i < rows.size() && rows[i] == last + 1; ++i)
        last = rows[i];
}

uint32_t ToggleTropopause(uint32_t flags)
{
    return flags ^ LevelFlags::Tropopause;
}

uint32_t ToggleMaxWind(uint32_t flags)
{
    return flags ^ LevelFlags::MaxWind;
}

uint32_t ToggleSignificantWind(uint32_t flags)
{
    const uint32_t both = LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2;
    // Decided by SignificantWind1 alone: when it is set both bits clear, even if SignificantWind2
    // was unset.
    return (flags & LevelFlags::SignificantWind1) ? flags & ~both : flags | both;
}
