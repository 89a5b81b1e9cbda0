#pragma once
// Reject editing of the check view, free of widgets: what a reject action does to a level's
// reject set, how a level's line in the profile list reads, and which of its columns are struck
// through.

#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

#include "message/UAMessage.h"

enum class TRejectMode {
    Reject,
    Accept,
    Toggle
};

// Shift alone rejects, Ctrl alone accepts, both toggle; without them the mode box decides
// (item 0 "-" rejects, 1 "+" accepts, 2 "±" toggles).
TRejectMode RejectModeFor(bool shift, bool ctrl, int modeBoxItem);

// The reject set of a level after an action on the elements Elements (LevelReject bits).
// A surface level always keeps an empty set. Elements without a value take no part; the
// toggle clears the remaining elements when all of them are set and sets them otherwise. A
// rejected temperature takes the humidity (when the dew point is present) with it.
uint8_t ApplyRejectAction(const tMsgLevel& level, uint8_t set, uint8_t elements, TRejectMode mode);

// The elements of a level that have a value, as LevelReject bits.
uint8_t PresentElements(const tMsgLevel& level);

// Mark of a level's line: 'x' when the level will not be reported under Set, '?' when some
// elements are rejected otherwise, ' ' when nothing is.
char RejectMark(const tMsgLevel& level, uint8_t set);

// Letters of the flag word: S surface, C standard level, R tropopause, M maximum wind,
// T significant temperature, U significant humidity, W significant wind, L top of wind.
QString FlagLetters(uint32_t flags);

// Header of the profile list and the fixed-column line of one level.
extern const QString ProfileListHeader;
QString ProfileLineText(const tMsgLevel& level, uint8_t set);

// Column spans of a line that are struck through, in average character widths.
struct TStrikeSpan {
    int from;
    int to;
    bool operator==(const TStrikeSpan& o) const { return from == o.from && to == o.to; }
};
QVector<TStrikeSpan> StruckColumns(const tMsgLevel& level, uint8_t set);

// The selected run: the first selected row and those after it up to the first unselected one.
// Rows must be sorted; first = last = -1 when none is selected.
void SelectedRun(const std::vector<int>& sortedRows, int& first, int& last);

// The flag toggles of the view's keys on a level's flag word: tropopause, maximum wind, and the
// significant-wind pair (both bits cleared when 0x80 is set, else both set).
uint32_t ToggleTropopause(uint32_t flags);
uint32_t ToggleMaxWind(uint32_t flags);
uint32_t ToggleSignificantWind(uint32_t flags);
