#pragma once
// The BUFR Table B elements the suite writes and reads: descriptor, name, unit, data width in
// bits, scale and reference value, as WMO Table B gives them. The encoder takes every field's
// width and scaling from here, so a decoder using the same table reads back what was written.
//
// A numeric value V in the element's unit is coded as round(V x 10^scale) - reference in
// `width` bits; all ones is the missing value. Character elements (unit "CCITT IA5") hold
// width / 8 characters. An operator 2 01 YYY widens numeric elements by YYY - 128 bits: the
// table holds the width without it.
//
// Use an element by its name (BufrEl::WindDirection) or look one up by its descriptor
// (FindBufrElement(BufrDescriptor(0, 11, 1))).

#include <QString>

#include <cstdint>
#include <vector>

// A descriptor as section 3 holds it: F x 16384 + X x 256 + Y.
constexpr uint16_t BufrDescriptor(int f, int x, int y)
{
    return uint16_t(f << 14 | x << 8 | y);
}

// "F XX YYY", e.g. "0 02 103".
QString BufrDescriptorText(uint16_t descriptor);

// What an element's values are, from its unit.
enum class BufrKind : uint8_t {
    Numeric,
    CodeOrFlag,
    Character
};
constexpr bool BufrSameText(const char* a, const char* b)
{
    return *a == *b && (*a == 0 || BufrSameText(a + 1, b + 1));
}
constexpr BufrKind BufrKindOfUnit(const char* unit)
{
    return BufrSameText(unit, "CCITT IA5") ? BufrKind::Character
           : BufrSameText(unit, "Code table") || BufrSameText(unit, "Flag table")
               ? BufrKind::CodeOrFlag
               : BufrKind::Numeric;
}

struct BufrElement {
    uint16_t descriptor; // BufrDescriptor(0, x, y)
    const char* name;    // UTF-8, as shown to the user and in error texts
    const char* unit;    // WMO unit: "K", "Pa", "m", "Code table", "Flag table", "CCITT IA5"...
    int width;           // bits
    int scale;           // decimal scale
    int32_t reference;   // reference value
    BufrKind kind;       // BufrKindOfUnit(unit)

    bool isCharacter() const { return kind == BufrKind::Character; }
    // Code and flag tables, whose width no 2 01 YYY operator changes.
    bool isCodeOrFlag() const { return kind == BufrKind::CodeOrFlag; }
    // "0 02 103 (радиопрозрачный колпак)".
    QString text() const;

    // The all-ones value of a field widened by `widthChange` bits: the missing value.
    uint32_t missingCode(int widthChange = 0) const
    {
        const int w = width + widthChange;
        return w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u;
    }
    // 10^|scale| (exact) and 10^scale.
    double powerOfTen() const
    {
        static constexpr double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
        return powers[scale < 0 ? -scale : scale];
    }
    double factor() const { return scale >= 0 ? powerOfTen() : 1 / powerOfTen(); }
    // The smallest and largest values, in the element's unit, that code to something other
    // than the missing value (before rounding).
    double minimum() const;
    double maximum(int widthChange = 0) const;
    // The value of a coded field that is not the missing value.
    double decode(uint32_t coded) const;
};

// The element of a descriptor; nullptr for one not in the table.
const BufrElement* FindBufrElement(uint16_t descriptor);

// Every element of the table, ordered by descriptor.
const std::vector<const BufrElement*>& AllBufrElements();

namespace BufrEl {
#define BUFR_ELEMENT(Name, x, y, text, unit, width, scale, reference)                              \
    inline constexpr BufrElement Name{                                                             \
        BufrDescriptor(0, x, y), text, unit, width, scale, reference, BufrKindOfUnit(unit)};
#include "BufrElements.inc"
#undef BUFR_ELEMENT
} // namespace BufrEl
