// The upper-air decoder: expansion of Section 3 and the walk over one subset.

#include "decoder/UAReport.h"

#include "BufrElements.h"
#include "StationError.h"
#include "decoder/WMOEwEi.h"
#include "uBUFRInOut.h"

#include <algorithm>
#include <cmath>

namespace {

// Templates a layout row applies to.
enum : uint8_t {
    // Each template 3 09 050 to 053 has one bit, so a row's mask says which templates contain that
    // row.
    T050 = 1,
    T051 = 2,
    T052 = 4,
    T053 = 8,
    TAll = 15
};

// The mask bit of template y; y 50 to 53 gives 1, 2, 4 and 8, e.g. 52 gives T052.
uint8_t templateBit(uint8_t y)
{
    return uint8_t(1u << (y - 50));
}

// Where a value of the template goes: a field of the record, or nowhere (read and dropped).
template <class Rec>
using Target = std::variant<std::monostate, uint8_t Rec::*, uint16_t Rec::*, uint32_t Rec::*,
                            double Rec::*, float Rec::*, QByteArray Rec::*>;

// A layout row for all four templates; compile keeps the rows whose mask has the template's bit.
template <class Rec>
struct LayoutRow {
    const BufrElement& element;
    uint8_t templates;
    Target<Rec> target;
};

// A row of one template's layout as the loop reads it.
template <class Rec>
struct Field {
    BufrElement element;
    Target<Rec> target;
};

// One template's fields in message order. The bits field holds the sum of their widths, and
// decodeTemplate checks it against the data before reading.
template <class Rec>
struct Layout {
    std::vector<Field<Rec>> fields;
    uint32_t bits = 0;
};

using R = tUAReport;
using L = tUALevel;
using S = tUAShearLevel;

// The fixed part of the four templates, in message order.
const LayoutRow<R> HeaderRows[] = {
    {BufrEl::BlockNumber, T050 | T051 | T052, &R::BlockNumber},
    {BufrEl::StationNumber, T050 | T051 | T052, &R::StationNumber},
    {BufrEl::ShipIdentifier, T050 | T051 | T052, &R::StationId},
    {BufrEl::FlightNumber, T053, &R::StationId},
    {BufrEl::RadiosondeType, TAll, &R::SondeType},
    {BufrEl::SolarCorrection, T052 | T053, &R::SolarIRCorrection},
    {BufrEl::TrackingTechnique, TAll, &R::TrackingTechnique},
    {BufrEl::MeasuringEquipment, TAll, &R::MeasuringEquipment},
    {BufrEl::TimeSignificance, TAll, &R::TimeSignificance},
    {BufrEl::Year, TAll, &R::LaunchYear},
    {BufrEl::Month, TAll, &R::LaunchMonth},
    {BufrEl::Day, TAll, &R::LaunchDay},
    {BufrEl::Hour, TAll, &R::LaunchHour},
    {BufrEl::Minute, TAll, &R::LaunchMinute},
    {BufrEl::Second, TAll, &R::LaunchSecond},
    {BufrEl::Latitude, TAll, &R::Latitude},
    {BufrEl::Longitude, TAll, &R::Longitude},
    {BufrEl::GroundHeight, TAll, &R::GroundHeight},
    {BufrEl::BarometerHeight, TAll, &R::BarometerHeight},
    {BufrEl::Height, TAll, &R::ReleaseHeight},
    {BufrEl::ElevationQuality, TAll, &R::QualityMark},
    {BufrEl::VerticalSignificance, T052, &R::CloudSignificance},
    {BufrEl::CloudAmount, T052, &R::CloudAmount},
    {BufrEl::CloudBase, T052, &R::CloudBase},
    {BufrEl::CloudType, T052, &R::CloudLow},
    {BufrEl::CloudType, T052, &R::CloudMiddle},
    {BufrEl::CloudType, T052, &R::CloudHigh},
    {BufrEl::VerticalSignificance, T052, std::monostate()}, // closes the cloud group
    {BufrEl::SeaTemperature, T052, &R::SeaTemperature},
};

// One level: 3 03 054 (3 09 052, 053), 3 03 050 (050) or 3 03 052 (051).
const LayoutRow<L> LevelRows[] = {
    {BufrEl::TimePeriod, TAll, &L::Time},
    {BufrEl::LevelSignificance, TAll, &L::Flags},
    {BufrEl::Pressure, T050 | T052 | T053, &L::Pressure},
    {BufrEl::GeopotentialHeight, T052 | T053, &L::Height},
    {BufrEl::PilotGeopotentialHeight, T051, &L::Height},
    {BufrEl::LatDisplacement, TAll, &L::DLat},
    {BufrEl::LonDisplacement, TAll, &L::DLon},
    {BufrEl::Temperature, T052 | T053, &L::Temperature},
    {BufrEl::DewPoint, T052 | T053, &L::DewPoint},
    {BufrEl::WindDirection, TAll, &L::WindDirection},
    {BufrEl::WindSpeed, TAll, &L::WindSpeed},
};

// One wind-shear record: 3 03 051, or 3 03 053 for 3 09 051.
const LayoutRow<S> ShearRows[] = {
    {BufrEl::TimePeriod, TAll, &S::Time},
    {BufrEl::LevelSignificance, TAll, &S::Flags},
    {BufrEl::Pressure, T050 | T052 | T053, &S::Pressure},
    {BufrEl::PilotGeopotentialHeight, T051, &S::Height},
    {BufrEl::LatDisplacement, TAll, &S::DLat},
    {BufrEl::LonDisplacement, TAll, &S::DLon},
    {BufrEl::ShearBelow, TAll, &S::ShearBelow},
    {BufrEl::ShearAbove, TAll, &S::ShearAbove},
};

// Keeps the rows of template y in table order and totals their widths. For 3 09 051 the level
// layout is Time, Flags, PilotGeopotentialHeight, DLat, DLon, WindDirection and WindSpeed.
template <class Rec, size_t N>
Layout<Rec> compile(const LayoutRow<Rec> (&rows)[N], uint8_t y)
{
    Layout<Rec> layout;
    for (const LayoutRow<Rec>& row : rows) {
        if (!(row.templates & templateBit(y)))
            continue;
        layout.fields.push_back({row.element, row.target});
        layout.bits += uint32_t(row.element.width);
    }
    return layout;
}

struct TemplateLayout {
    Layout<R> header;
    Layout<L> level;
    Layout<S> shear;
};

const TemplateLayout& layoutOf(uint8_t y)
{
    // The four layouts are built once, on the first call (function-local static initialisation),
    // and indexed by y - 50; at() throws std::out_of_range for any other y.
    static const std::vector<TemplateLayout> layouts = [] {
        std::vector<TemplateLayout> t;
        for (uint8_t y = 50; y <= 53; ++y)
            t.push_back({compile(HeaderRows, y), compile(LevelRows, y), compile(ShearRows, y)});
        return t;
    }();
    return layouts.at(y - 50);
}

// The value of a coded field; -1e31 for the all-ones value.
double realValue(uint32_t v, const BufrElement& e)
{
    // The missing code is tested before decode, so scaling never turns it into a plausible value.
    return v == e.missingCode() ? UAMissing : e.decode(v);
}

// A text of the metadata; all characters of code 255 are the missing text.
QByteArray metadataText(TBUFRBitReader& r, int count)
{
    QByteArray chars = r.GetChars(count);
    // An empty result also passes this test, and it stays empty.
    if (chars.count('\xFF') == chars.size())
        chars.clear();
    return chars;
}

// Reads the fields in layout order, and the variant index picks the target type. Index 0 is read
// and dropped, 1 to 3 are raw integers cut to the field's type, 4 and 5 are scaled through
// realValue, and 6 is a text of width/8 characters.
template <class Rec>
void readFields(TBUFRBitReader& r, const Layout<Rec>& layout, Rec& rec)
{
    for (const Field<Rec>& f : layout.fields) {
        const int width = f.element.width;
        switch (f.target.index()) {
        case 0:
            // The bits are still consumed, so the later fields stay aligned.
            r.GetBits(width);
            break;
        case 1:
            rec.*std::get<1>(f.target) = uint8_t(r.GetBits(width));
            break;
        case 2:
            rec.*std::get<2>(f.target) = uint16_t(r.GetBits(width));
            break;
        case 3:
            rec.*std::get<3>(f.target) = r.GetBits(width);
            break;
        case 4:
            rec.*std::get<4>(f.target) = realValue(r.GetBits(width), f.element);
            break;
        case 5:
            rec.*std::get<5>(f.target) = float(realValue(r.GetBits(width), f.element));
            break;
        case 6:
            rec.*std::get<6>(f.target) = r.GetChars(width / 8);
            break;
        }
    }
}

constexpr uint32_t MissingFlags = 0x3FFFF;
// Bits a message may leave after its data: those up to the end of the last octet and, as
// editions before 4 require an even section length, one more octet.
constexpr uint64_t MaxPaddingBits = 15;

// The significance bits a shear record keeps.
constexpr uint32_t ShearFlagBits =
    0x20000 | 0x10000 | 0x8000 | 0x4000 | 0x2000 | 0x1000 | 0x800 | 0x10 | 0x2;

// Writes F-XX-YYY with zero padding, e.g. (2, 1, 129) gives "2-01-129".
QString descriptorText(uint8_t f, uint8_t x, uint8_t y)
{
    return QStringLiteral("%1-%2-%3")
        .arg(f)
        .arg(x, 2, 10, QLatin1Char('0'))
        .arg(y, 3, 10, QLatin1Char('0'));
}

// Indexes of the two orientation corrections in UATableB, the only elements the operators
// 2 01 and 2 03 are taken for.
constexpr uint16_t AzimuthIndex = 23;
constexpr uint16_t ElevationIndex = 24;

// The expansion of 3 01 128 as UATableB indexes.
const uint16_t Sequence301128[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                   26, 12, 13, 14, 15, 16, 17, 19, 20, 22, 25};

} // namespace

// With clearAll false the station identity, position, heights and quality mark are kept.
// Everything else, including the level and shear lists, goes back to zero or empty.
void tUAReport::Clear(bool clearAll)
{
    TimeSignificance = 31;
    LaunchYear = 0;
    LaunchMonth = LaunchDay = LaunchHour = LaunchMinute = LaunchSecond = 0;
    if (clearAll) {
        StationIndex = 0;
        BlockNumber = 0;
        StationNumber = 0;
        StationId.clear();
        Latitude = Longitude = GroundHeight = BarometerHeight = 0;
        QualityMark = 0;
    }
    SondeType = SolarIRCorrection = TrackingTechnique = MeasuringEquipment = 0;
    ReleaseHeight = 0;
    SeaTemperature = 0;
    SerialNumber.clear();
    AscensionNumber = ReleaseNumber = 0;
    ObserverId.clear();
    Frequency = MetadataHeight = AntennaHeight = AzimuthCorrection = ElevationCorrection = 0;
    GroundSystem = Radome = SondeConfiguration = SuspensionConfiguration = 0;
    BalloonMaker = BalloonType = GasType = ShelterType = 0;
    BalloonWeight = GasAmount = TrainLength = 0;
    PressureSensor = TemperatureSensor = HumiditySensor = HumidityCorrection = 0;
    GeopotentialMethod = TerminationReason = 0;
    SoftwareVersion.clear();
    LongText.clear();
    ShortText.clear();
    CloudSignificance = CloudAmount = CloudLow = CloudMiddle = CloudHigh = 0;
    CloudBase = 0;
    ClearLevels();
    ClearShearLevels();
}

// Sets the fields to their missing codes (UAMissing, 255, 65535) rather than zero. Reset calls
// this after Clear, so position, heights and quality mark are missing after every Reset, whatever
// clearAll is.
void tUAReport::ClearHeader()
{
    StationIndex = 0;
    StationId.clear();
    Latitude = Longitude = GroundHeight = BarometerHeight = UAMissing;
    QualityMark = 255;
    SolarIRCorrection = 255;
    SeaTemperature = float(UAMissing);
    SerialNumber.clear();
    AscensionNumber = 65535;
    ReleaseNumber = 255;
    ObserverId.clear();
    Frequency = MetadataHeight = AntennaHeight = UAMissing;
    AzimuthCorrection = ElevationCorrection = UAMissing;
    GroundSystem = Radome = SondeConfiguration = SuspensionConfiguration = 255;
    BalloonMaker = BalloonType = GasType = ShelterType = 255;
    BalloonWeight = GasAmount = TrainLength = UAMissing;
    PressureSensor = TemperatureSensor = HumiditySensor = HumidityCorrection = 255;
    GeopotentialMethod = TerminationReason = 255;
    SoftwareVersion.clear();
    LongText.clear();
    ShortText.clear();
}

// With clearState false the expanded descriptors, the template choice and the subset counter stay,
// so the next subset of the same message can be decoded.
void tUAInBound::Reset(bool clearAll, bool clearState)
{
    Clear(clearAll);
    ClearHeader();
    Incomplete = false;
    IncompleteReason.clear();
    TemplateDecoded = false;
    if (clearState) {
        m_subsetsDecoded = 0;
        SourceMessage = nullptr;
        AllKnown = false;
        KnownCount = UnknownCount = 0;
        Entries.clear();
        TemplateFound = false;
        Template050to052 = false;
        TemplateF = TemplateX = TemplateY = 0;
    }
}

void tUAInBound::stop(const QString& reason)
{
    Incomplete = true;
    IncompleteReason = reason;
}

// Expands Section 3 into Entries in message order and stops at the first descriptor it cannot
// handle. That descriptor and all after it count as unknown. It returns false only when Section 3
// is missing or holds no descriptor.
bool tUAInBound::CheckDescriptors(const TBUFRMessage& msg)
{
    Reset(true, true);
    const tBUFR_Section3_Data_Description& s3 = msg.Section3;
    if (!s3.Valid || s3.DescriptorOctets < 2)
        return false;
    const uint32_t n = s3.DescriptorCount();
    const std::vector<tDescriptorRefRec>& table = UATableB();
    Entries.reserve(n);
    // The expected count starts at the descriptor count, and each 3 01 128 adds 22 because it
    // stands for 23 entries. For example, [3 01 128, 3 09 052] expects 24 and, when fully
    // expanded, is AllKnown.
    size_t expected = n;
    uint32_t i = 0;
    const auto add = [&](uint8_t kind, uint16_t value, uint8_t extra) {
        Entries.push_back({kind, value, extra});
    };
    for (; i < n; ++i) {
        uint8_t f, x, y;
        s3.GetDescriptor(i, f, x, y);
        if (f == 3 && x == 9) {
            // Any second 3 09 descriptor throws, whatever its y.
            if (TemplateFound)
                throw StationError(
                    QStringLiteral("Поддерживается использование только одного из "
                                   "шаблонов:3-09-050,3-09-051,3-09-052 или 3-09-053!"));
            // A 3 09 y outside 050 to 053 ends the expansion here.
            if (y < 50 || y > 53)
                break;
            TemplateFound = true;
            Template050to052 = y <= 52;
            TemplateF = 3;
            TemplateX = 9;
            TemplateY = y;
            add(tExpandedDescriptor::Template, y, 9);
        } else if (f == 3 && x == 1 && y == 128) {
            for (uint16_t t : Sequence301128)
                add(tExpandedDescriptor::Element, t,
                    uint8_t(table[t].Kind == 1 ? table[t].Width / 8 : 0));
            expected += 22;
        } else if (f == 2 && (x == 5 || (x >= 1 && x <= 3))) {
            add(tExpandedDescriptor::Operator, x, y);
        } else if (f == 0) {
            // The element is found by a linear search that matches X and Y only.
            size_t t = 0;
            while (t < table.size() && !(table[t].X == x && table[t].Y == y))
                ++t;
            if (t == table.size())
                break;
            add(tExpandedDescriptor::Element, uint16_t(t),
                uint8_t(table[t].Kind == 1 ? table[t].Width / 8 : 0));
        } else {
            break; // a replication, another sequence
        }
    }
    // Five descriptors with the fourth unknown (and no 3 01 128) give KnownCount 3 and
    // UnknownCount 2.
    KnownCount = Entries.size();
    UnknownCount = expected - KnownCount;
    AllKnown = UnknownCount == 0;
    return true;
}

namespace {

// The walk over the entries of one subset with the state of the operators 2 01 and 2 03.
// Each step returns why the walk must stop, or an empty text to go on.
class SubsetWalk {
public:
    SubsetWalk(tUAReport& report, TBUFRBitReader& reader) : m_report(report), m_r(reader) {}

    QString element(const tExpandedDescriptor& e)
    {
        const tDescriptorRefRec& t = UATableB()[e.Value];
        // The two orientation corrections are read through correction() whatever operators are in
        // force.
        if (e.Value == AzimuthIndex || e.Value == ElevationIndex)
            return correction(e.Value == AzimuthIndex ? 0 : 1, t);
        // Every other element is read with its table entry: an operator still in force would
        // change it, so the walk stops rather than give a wrong value.
        const QString reason = beforeOtherElement();
        if (!reason.isEmpty())
            return reason;
        // The table entry's Field variant picks how to store the value: 8- or 16-bit integer, a
        // scaled double, or a text of Extra characters.
        switch (t.Field.index()) {
        case 0:
            m_report.*std::get<0>(t.Field) = uint8_t(m_r.GetBits(t.Width));
            break;
        case 1:
            m_report.*std::get<1>(t.Field) = uint16_t(m_r.GetBits(t.Width));
            break;
        case 2:
            m_report.*std::get<2>(t.Field) = realValue(m_r.GetBits(t.Width), t.Element());
            break;
        case 3:
            m_report.*std::get<3>(t.Field) = metadataText(m_r, e.Extra);
            break;
        }
        return QString();
    }

    QString operation(const tExpandedDescriptor& e)
    {
        const uint8_t y = e.Extra;
        const QString misplaced = QStringLiteral("Оператор %1 не на своём месте")
                                      .arg(descriptorText(2, uint8_t(e.Value), y));
        switch (e.Value) {
        // 2 05 y is taken only for y 11 and 60, which read 11 or 60 characters into ShortText or
        // LongText.
        case 5:
            if (y == 11)
                m_report.ShortText = metadataText(m_r, 11);
            else if (y == 60)
                m_report.LongText = metadataText(m_r, 60);
            else
                return QStringLiteral("Текст длиной %1 знаков (2-05-%2) не поддерживается")
                    .arg(y)
                    .arg(y, 3, 10, QLatin1Char('0'));
            return QString();
        case 1:
            // 2 01 y with y not 0 starts a width change of y - 128 bits. 2 01 000 ends it.
            // Starting twice, or ending when none is in force, is misplaced.
            if (y != 0 && !m_widthChange) {
                m_widthChange = true;
                m_widthY = y;
            } else if (y == 0 && m_widthChange) {
                m_widthChange = false;
            } else {
                return misplaced;
            }
            return QString();
        case 3:
            // 2 03 y with y 1 to 32 starts defining new reference values of y bits. 2 03 255
            // concludes a definition once, and 2 03 000 cancels the new references, only after a
            // conclusion or once a reference exists.
            if (y >= 1 && y <= 254) {
                if (y > 32)
                    return QStringLiteral("Ширина нового опорного значения %1 бит не "
                                          "поддерживается")
                        .arg(y);
                m_defining = true;
                m_definitionBits = y;
            } else if (y == 255 && m_defining && !m_concluded) {
                m_defining = false;
                m_concluded = true;
            } else if (y == 0 && (m_concluded || m_newReference[0] || m_newReference[1])) {
                m_defining = m_concluded = false;
                m_newReference[0] = m_newReference[1] = false;
            } else {
                return misplaced;
            }
            return QString();
        // 2 02 and every other operator that reaches the walk end up here.
        default:
            return QStringLiteral("Оператор %1 не поддерживается")
                .arg(descriptorText(2, uint8_t(e.Value), y));
        }
    }

    // Why an element other than the two corrections, or the template, cannot be read now.
    QString beforeOtherElement() const
    {
        // After 2 03 255 the defining flag is off, so concluded new references do not block other
        // elements; only an open width change or an open definition does.
        if (!m_widthChange && !m_defining)
            return QString();
        return QStringLiteral("Оператор 2-%1 действует вне поправок ориентации (0-25-065, "
                              "0-25-066)")
            .arg(m_widthChange ? "01" : "03");
    }

private:
    // 0 25 065 (k = 0) or 0 25 066 (k = 1) under the operators in force.
    QString correction(int k, const tDescriptorRefRec& t)
    {
        // Under 2 01 y the width is the table width plus y - 128, e.g. 12 bits under 2 01 130
        // become 14. The result must stay within 1 to 32.
        const int width = m_widthChange ? t.Width + m_widthY - 128 : t.Width;
        if (width < 1 || width > 32)
            return QStringLiteral("Недопустимая ширина %1 бит элемента %2")
                .arg(width)
                .arg(descriptorText(t.F, t.X, t.Y));
        double& value = k == 0 ? m_report.AzimuthCorrection : m_report.ElevationCorrection;
        tDescriptorRefRec& copy = m_copy[k];
        // While a definition is open, the element's bits hold a new reference and no value is
        // stored.
        if (m_defining) {
            // The element carries its new reference value: a sign bit, then the magnitude.
            const uint32_t v = m_r.GetBits(m_definitionBits);
            // The top bit is the sign and the rest is the magnitude. With 8 bits, 0x85 gives -5
            // and 0x05 gives 5; 64-bit arithmetic keeps the negation exact.
            const uint32_t sign = 1u << (m_definitionBits - 1);
            copy = t;
            copy.Reference = int32_t(v & sign ? -int64_t(v & (sign - 1)) : int64_t(v));
            // The width in force at definition time is kept with the new reference and used for
            // later values, even if 2 01 changes afterwards.
            copy.Width = width;
            m_newReference[k] = true;
        } else if (m_newReference[k]) {
            value = realValue(m_r.GetBits(copy.Width), copy.Element());
        } else {
            // Without a new reference, each value uses a fresh copy of the table entry with the
            // width currently in force.
            copy = t;
            copy.Width = width;
            value = realValue(m_r.GetBits(width), copy.Element());
        }
        return QString();
    }

    tUAReport& m_report;
    TBUFRBitReader& m_r;
    bool m_widthChange = false;
    int m_widthY = 0;
    bool m_defining = false;
    int m_definitionBits = 0;
    bool m_concluded = false;
    bool m_newReference[2] = {false, false};
    tDescriptorRefRec m_copy[2];
};

} // namespace

// Decodes one subset from bytePos/bitPos and moves them to where it ended, even after a stop. It
// always returns true: faults either throw or mark the report Incomplete.
bool tUAInBound::DecodeReport(const TBUFRMessage& msg, uint32_t& bytePos, uint32_t& bitPos)
{
    SourceMessage = &msg;
    if (msg.Section3.Compressed())
        throw StationError(QStringLiteral("Сжатые данные не поддерживаются"));
    // With no template nothing is read, the positions stay, and the subset counter does not
    // advance.
    if (!TemplateFound)
        return true;
    if (!msg.Section4.Valid)
        throw StationError(QStringLiteral("Нет раздела данных"));
    TBUFRBitReader r(msg.Section4.Data, msg.Section4.DataLength, bytePos, bitPos);
    // A fresh walk is made for each subset, so operator state never carries over from the previous
    // one.
    SubsetWalk walk(*this, r);
    for (size_t i = 0; i < KnownCount; ++i) {
        const tExpandedDescriptor& e = Entries[i];
        QString reason;
        if (e.Kind == tExpandedDescriptor::Element) {
            reason = walk.element(e);
        } else if (e.Kind == tExpandedDescriptor::Operator) {
            reason = walk.operation(e);
        } else {
            // The template is read as one block, and only when no operator is in force.
            reason = walk.beforeOtherElement();
            if (reason.isEmpty())
                decodeTemplate(r);
        }
        if (!reason.isEmpty()) {
            stop(reason);
            break;
        }
    }
    bytePos = r.BytePos();
    bitPos = r.BitPos();
    ++m_subsetsDecoded;
    // After the last subset only the padding may remain: more means that a count (of levels,
    // of shear records, of subsets) says less than the data hold, and what was read from
    // where it says is not what the message carries.
    const size_t subsets = std::max<size_t>(msg.Section3.Subsets, 1);
    const uint64_t left = r.BitLength() - r.BitOffset();
    // The check runs only after the last subset, with every descriptor known and no earlier stop.
    // For example, 40 bits left stop the report, while 15 or fewer are accepted.
    if (m_subsetsDecoded == subsets && AllKnown && !Incomplete && left > MaxPaddingBits)
        stop(QStringLiteral("После последнего поднабора в разделе данных осталось %1 "
                            "непрочитанных бит")
                 .arg(left));
    return true;
}

void tUAInBound::decodeTemplate(TBUFRBitReader& r)
{
    const TemplateLayout& layout = layoutOf(TemplateY);
    const uint8_t tpl = templateBit(TemplateY);
    // The fixed part and the two counts must be there before anything is read.
    if (!r.Fits(uint64_t(layout.header.bits) + 16 + 8))
        throw StationError(QStringLiteral("Слишком малый размер данных"));
    // The header fields go into the tUAReport base of this object.
    readFields(r, layout.header, static_cast<tUAReport&>(*this));
    // A station index only from a block and a station number that are both present.
    StationIndex = 0;
    // Template 053 has no block or station rows, so its StationIndex stays 0. Elsewhere block 27
    // and station 612 give 27612.
    if (tpl != T053 && BlockNumber != BufrEl::BlockNumber.missingCode() &&
        StationNumber != BufrEl::StationNumber.missingCode())
        StationIndex = int32_t(BlockNumber) * 1000 + StationNumber;

    const uint32_t n = r.GetBits(BufrEl::LevelCount.width);
    // The bound is checked before Levels.assign, so a corrupt count cannot make a huge allocation.
    if (n > MaxUALevels)
        throw StationError(QStringLiteral("Слишком много уровней"));
    // All levels plus the shear count must fit before any level is read. The product is computed
    // in 64 bits so it cannot wrap.
    if (!r.Fits(uint64_t(n) * layout.level.bits + BufrEl::ShearCount.width))
        throw StationError(QStringLiteral("Ошибка размера данных: число уровней больше, чем "
                                          "допускает размер раздела данных"));
    // Only templates 052 and 053 have temperature and dew point rows.
    const bool humidity = tpl == T052 || tpl == T053;
    // Each level starts from default values, so the fields a template lacks keep tUALevel's
    // initial values.
    Levels.assign(n, tUALevel());
    for (tUALevel& l : Levels) {
        readFields(r, layout.level, l);
        // The flag bit of value 1 is cleared, except when the flags hold the missing value.
        if (l.Flags != MissingFlags)
            l.Flags &= ~1u;
        if (humidity && !UAIsMissing(l.Temperature) && !UAIsMissing(l.DewPoint)) {
            // Both values are converted from kelvin to Celsius. A non-finite result leaves
            // Humidity unchanged.
            const double rh = RelHumidityWMO(l.DewPoint - 273.15, l.Temperature - 273.15);
            if (std::isfinite(rh))
                l.Humidity = rh;
        }
    }

    // Shear records that do not fit into the data are not read and not counted.
    const uint32_t m = r.GetBits(BufrEl::ShearCount.width);
    ShearLevels.clear();
    // The count read from the message is only an upper bound; the loop ends at the first record
    // that would not fit.
    for (uint32_t i = 0; i < m && r.Fits(layout.shear.bits); ++i) {
        tUAShearLevel s;
        readFields(r, layout.shear, s);
        if (s.Flags != MissingFlags)
            s.Flags &= ShearFlagBits;
        ShearLevels.push_back(s);
    }
    // TemplateDecoded is set only when the whole template was read without a throw.
    TemplateDecoded = true;
}
