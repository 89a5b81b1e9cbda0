/*
 * Sorts pointers to the listed elements by descriptor once, at static initialisation.
 * FindBufrElement can then binary-search them, and AllBufrElements hands out the same vector. An
 * element's methods turn a coded field into a value through its reference and decimal scale.
 */
#include "BufrElements.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool byDescriptor(const BufrElement* a, const BufrElement* b)
{
    return a->descriptor < b->descriptor;
}

// The table file holds blocks; the lookup needs one order.
const std::vector<const BufrElement*> Table = [] {
    std::vector<const BufrElement*> t = {
#define BUFR_ELEMENT(Name, x, y, text, unit, width, scale, reference) &BufrEl::Name,
#include "BufrElements.inc"
#undef BUFR_ELEMENT
    };
    std::sort(t.begin(), t.end(), byDescriptor);
    return t;
}();

} // namespace

QString BufrDescriptorText(uint16_t d)
{
    // The top 2 bits are F, the next 6 are X, and the low 8 are Y. BufrDescriptor(0, 2, 103) = 615
    // prints as "0 02 103".
    return QStringLiteral("%1 %2 %3")
        .arg(d >> 14)
        .arg((d >> 8) & 0x3F, 2, 10, QLatin1Char('0'))
        .arg(d & 0xFF, 3, 10, QLatin1Char('0'));
}

QString BufrElement::text() const
{
    return BufrDescriptorText(descriptor) + " (" + QString::fromUtf8(name) + ")";
}

double BufrElement::minimum() const
{
    return decode(0);
}

double BufrElement::maximum(int widthChange) const
{
    // The missing code less one is the largest codable field. For width 8, scale 1 and reference
    // 0, that is 254 / 10 = 25.4.
    return decode(missingCode(widthChange) - 1);
}

double BufrElement::decode(uint32_t coded) const
{
    // Dividing by the exact power of ten gives the decimal value nearest to the coded one.
    const double v = double(int64_t(coded) + reference);
    // A negative scale multiplies instead: scale −1, reference 0 and coded 5 decode to 50.
    return scale >= 0 ? v / powerOfTen() : v * powerOfTen();
}

const BufrElement* FindBufrElement(uint16_t descriptor)
{
    // Only the descriptor of the key is compared. lower_bound with the same ordering finds the
    // first entry not below it, and the equality test turns a near miss into nullptr.
    const BufrElement key{descriptor, "", "", 0, 0, 0, BufrKind::Numeric};
    const auto it = std::lower_bound(Table.begin(), Table.end(), &key, byDescriptor);
    return it != Table.end() && (*it)->descriptor == descriptor ? *it : nullptr;
}

const std::vector<const BufrElement*>& AllBufrElements()
{
    return Table;
}
