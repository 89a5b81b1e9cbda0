/*
 * Encodes an upper-air message as a BUFR edition 4 message and writes it to a file, framed as a
 * WMO bulletin when the message asks for it. EncodeBUFR checks the message and lets it prepare its
 * report. It then computes every section length in advance with CalcBUFRSizes and writes sections
 * 0, 1, 3 and 4 and the end marker into a buffer of that size, throwing when the bits written
 * differ. Section 3 lists the descriptors from BUFRDescriptors, and section 4 writes the values in
 * the same order through FieldWriter, which scales each value and throws a RangeError naming the
 * level or shear record when it does not fit. The metadata variant picks the metadata block in
 * both sections, so BUFRDescriptors, variantBits, CalcBUFRSizes and putSection4 must change
 * together.
 */
#include "message/BUFREncoder.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "BufrElements.h"
#include "MATHAUX.h"
#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "message/UAMessage.h"
#include "uBUFRInOut.h"

// Turns cp1251 text into printable ASCII of at most length octets: each character is
// transliterated, anything outside 0x20..0x7E becomes '?' and № becomes 'N'. A character whose
// transliteration would overrun the length is dropped together with everything after it, so a
// multi-letter transliteration is never split.
QByteArray IA5Text(const QByteArray& cp1251, int length)
{
    QByteArray out;
    for (QChar c : FromCp1251(cp1251)) {
        QByteArray letter;
        for (QChar l : TranslitCyrillic(QString(c))) {
            const ushort u = l.unicode();
            if (u >= 0x20 && u < 0x7F)
                letter.append(char(u));
            else if (u == 0x2116) // №
                letter.append('N');
            else
                letter.append('?');
        }
        if (out.size() + letter.size() > length)
            break;
        out.append(letter);
    }
    return out;
}

namespace {

// Largest section 4 length, in octets, that CalcBUFRSizes accepts; a larger estimate throws before
// anything is written.
constexpr uint32_t MaxSection4Octets = 655359;

// A level as the observer finds it in the check view: its number from 1 and its flight time.
QString LevelName(int index, double time)
{
    // E.g. index 0 at 12 s gives "Уровень 1 (12 с)", counting from 1 as the check view does.
    return QStringLiteral("Уровень %1 (%2)")
        .arg(index + 1)
        .arg(IsMissing(time) ? QStringLiteral("время не задано")
                             : QStringLiteral("%1 с").arg(time));
}

// Packs an F X Y triple into a 16-bit descriptor; the overload below takes the descriptor of a
// known element.
constexpr uint16_t D(int f, int x, int y)
{
    return BufrDescriptor(f, x, y);
}
constexpr uint16_t D(const BufrElement& e)
{
    return e.descriptor;
}

// 2 01 133 before the orientation corrections: 5 bits wider.
constexpr int AntennaWidthChange = 133 - 128;
// Characters of 2 05 011 (the national group) and 2 05 060 (the termination text).
constexpr int NationalGroupLength = 11;
// Used both for the 2 05 060 descriptor and for the number of octets written, so the two always
// agree.
constexpr int TerminationTextLength = 60;

// Extra section 4 bits of each metadata variant (the blocks below), 0 for variant 0 and > 4.
uint32_t variantBits(uint8_t variant)
{
    // Each number must equal the bits putSection4 writes for that variant's fixed metadata. The
    // national group and the termination part are added separately in CalcBUFRSizes. A wrong
    // number surfaces as the length error in EncodeBUFR.
    switch (variant) {
    case 1:
        return 330;
    case 2:
        return 468;
    case 3:
        return 420;
    case 4:
        return 477;
    default:
        return 0;
    }
}

// Writes the values of section 4, each with the width and scaling of its element, with the
// checks that keep a value from spilling into its neighbours or from turning into the missing
// value.
class FieldWriter {
public:
    // Holds a reference to the buffer, so it must not outlive it; the width change and the context
    // persist until they are reset.
    explicit FieldWriter(TBUFRBuffer& buffer) : m_buf(buffer) {}

    // Where the values being written belong, for error texts: level or shear record i
    // (0-based), or -1 for neither.
    void setLevel(int index, double time)
    {
        // Setting a level clears the shear record, so an error text names only one of them.
        m_level = index;
        m_levelTime = time;
        m_shear = -1;
    }
    void setShear(int index)
    {
        m_shear = index;
        m_level = -1;
    }
    void clearContext() { m_level = m_shear = -1; }

    // Operator 2 01 YYY: numeric elements that follow are YYY - 128 bits wider; 0 ends it.
    void changeWidth(int bits) { m_widthChange = bits; }

    // All ones of the element's width, widened by an active 2 01 change for numeric elements only.
    void missing(const BufrElement& e) { m_buf.PutBits32(width(e), e.missingCode(change(e))); }

    // A code or flag figure, or a count; its all-ones value is the missing one.
    void code(const BufrElement& e, uint32_t value)
    {
        // Code and flag figures are never widened. The all-ones value itself passes, which is how
        // callers send a missing code.
        if (value > e.missingCode())
            fail(e, QString::number(value));
        m_buf.PutBits32(e.width, value);
    }

    // A physical value held in a unit perUnit times smaller than the element's (hPa for Pa:
    // 100) whose zero lies `zero` coded steps above the element's (°C for K at scale 2: 27315):
    // value x perUnit x 10^scale rounded half to even, plus zero, less the reference value.
    // Missing values give all ones; a value outside 0 .. all ones - 1 is refused.
    void scaled(const BufrElement& e, double value, double perUnit = 1, int64_t zero = 0)
    {
        if (IsMissing(value)) {
            missing(e);
            return;
        }
        // A negative scale divides by the exact power of ten.
        const double p = e.powerOfTen();
        const double product = value * (e.scale >= 0 ? perUnit * p : perUnit / p);
        // Keeps the rounding and int64 arithmetic below in exact range; NaN and infinities fail
        // here too, because the comparison is false for them.
        if (!(std::abs(product) < 1e15))
            fail(e, QString::number(value, 'g', 10));
        // E.g. 15.2 °C in K at scale 2: 15.2 × 100 = 1520, plus 27315 = 28835, less the element's
        // reference value.
        const int64_t coded = RoundHalfEven(product) + zero - e.reference;
        // The missing code itself is refused as well, since it would read back as missing; an
        // 8-bit element, for instance, takes only 0..254.
        if (coded < 0 || coded >= int64_t(e.missingCode(change(e))))
            fail(e, QString::number(value, 'g', 10));
        m_buf.PutBits32(width(e), uint32_t(coded));
    }

    // A value without a missing case: its absence is an error.
    void required(const BufrElement& e, double value, double perUnit = 1)
    {
        // Used for pressure: a level without it cannot be encoded, and the error names the level
        // through the context.
        if (IsMissing(value))
            throw RangeError(context() + QStringLiteral("нет значения %1; отбракуйте уровень "
                                                        "или задайте значение")
                                             .arg(e.text()));
        scaled(e, value, perUnit);
    }

    // A character element: empty text is all octets 255 (missing), else the text cut or padded
    // with blanks.
    void chars(const BufrElement& e, const QByteArray& text)
    {
        // The element's width in octets; empty text fills them all with 0xFF.
        const int length = e.width / 8;
        if (text.isEmpty())
            m_buf.PutBytes(QByteArray(length, char(0xFF)));
        else
            putText(text, length);
    }

    // Characters inserted by operator 2 05 YYY, which have no missing value: empty text is
    // blanks.
    void operatorText(const QByteArray& text, int length) { putText(text, length); }

private:
    int change(const BufrElement& e) const { return e.isCodeOrFlag() ? 0 : m_widthChange; }
    int width(const BufrElement& e) const { return e.width + change(e); }

    void putText(const QByteArray& text, int length)
    {
        // IA5Text never returns more than length octets, so the padding count is never negative;
        // "AB" at length 4 becomes "AB  ".
        m_text = IA5Text(text, length);
        m_text.append(QByteArray(length - m_text.size(), ' '));
        m_buf.PutBytes(m_text);
    }

    // Throws a RangeError prefixed with the current level or shear record, which MakeBUFR turns
    // into the error text.
    [[noreturn]] void fail(const BufrElement& e, const QString& value)
    {
        QString text =
            QStringLiteral("Значение %1 не помещается в поле BUFR %2").arg(value, e.text());
        throw RangeError(context() + text);
    }

    // A level takes precedence over a shear record; neither gives an empty prefix.
    QString context() const
    {
        if (m_level >= 0)
            return LevelName(m_level, m_levelTime) + QStringLiteral(": ");
        if (m_shear >= 0)
            return QStringLiteral("Сдвиг ветра %1: ").arg(m_shear + 1);
        return QString();
    }

    TBUFRBuffer& m_buf;
    int m_level = -1;
    double m_levelTime = 0;
    int m_shear = -1;
    int m_widthChange = 0;
    QByteArray m_text;
};

// Significance 0 08 042 of a level: its flag word, less the marks of rejected elements.
uint32_t levelSignificance(const tMsgLevel& l)
{
    // Rejected temperature also drops the humidity marks, because uOk needs tOk. The surface,
    // standard-level and top-of-wind bits stay whatever is rejected. E.g. a max-wind level with
    // its wind rejected loses 0x4800.
    const uint32_t f = l.flags;
    const bool tOk = !(l.reject & LevelReject::Temperature);
    const bool uOk = tOk && !(l.reject & LevelReject::Humidity);
    const bool wOk = !(l.reject & LevelReject::Wind);
    uint32_t s = 0;
    if (f & LevelFlags::Surface)
        s |= 0x20000;
    if (f & LevelFlags::StandardLevel)
        s |= 0x10000;
    if ((f & LevelFlags::Tropopause) && tOk)
        s |= 0x8000;
    if ((f & LevelFlags::MaxWind) && wOk)
        s |= 0x4800;
    if ((f & LevelFlags::SignificantTempHum) && tOk)
        s |= 0x2000;
    if ((f & LevelFlags::BeginMissingTemp) && tOk)
        s |= 0x400;
    if ((f & LevelFlags::EndMissingTemp) && tOk)
        s |= 0x200;
    if ((f & LevelFlags::SignificantHum) && uOk)
        s |= 0x1000;
    if ((f & LevelFlags::BeginMissingHum) && uOk)
        s |= 0x100;
    if ((f & LevelFlags::EndMissingHum) && uOk)
        s |= 0x80;
    if ((f & (LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2)) && wOk)
        s |= 0x800;
    if ((f & LevelFlags::BeginMissingWind) && wOk)
        s |= 0x40;
    if ((f & LevelFlags::EndMissingWind) && wOk)
        s |= 0x20;
    if (f & LevelFlags::TopOfWind)
        s |= 0x10;
    return s;
}

// Shear records carry only wind marks, and none of them depends on a reject.
uint32_t shearSignificance(const tMsgShear& s)
{
    uint32_t v = 0;
    if (s.flags & LevelFlags::MaxWind)
        v |= 0x4800;
    if (s.flags & (LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2))
        v |= 0x800;
    if (s.flags & LevelFlags::TopOfWind)
        v |= 0x10;
    return v;
}

// Flag table 0 02 103 from the station's setting: "antenna protected by a radome" is bit 1,
// the most significant of the two, so 1 is coded 2; anything but 0 or 1 is missing.
uint32_t radomeFlags(uint8_t setting)
{
    return setting == 1 ? 2 : setting == 0 ? 0 : BufrEl::Radome.missingCode();
}

// Wind direction in degrees. In upper-air data 0 means calm, so a wind from the north that
// would round to 0 is given as 360; a calm (speed coded 0) keeps its direction. A value
// rounds to 0 exactly when it lies within +-0.5, the halves going to the even 0.
double windDirection(const tMsgLevel& l)
{
    // The speed is compared after scaling by the element's factor, so calm means the speed counts
    // as 0. A direction of 0.3° with a wind that is not calm goes out as 360.
    const bool calm = std::abs(double(l.windSpeed) * BufrEl::WindSpeed.factor()) <= 0.5;
    return !calm && std::abs(double(l.windDir)) <= 0.5 ? 360 : double(l.windDir);
}

// Height of the cloud base in metres by the figure h of the 41414 group; missing when none.
double cloudBase(char nh, char cl, char h, char cm, char ch)
{
    // Figures '0'..'8' index the table, so h = '3' gives 250 m. With '9', a non-zero Nh gives 2500
    // for low cloud or else 4000 for medium cloud. Nh '0' gives 8000 only for high-cloud figures
    // 1..8. Any other h is missing.
    static const double heights[9] = {25, 75, 150, 250, 450, 800, 1250, 1750, 2250};
    if (h >= '0' && h <= '8')
        return heights[h - '0'];
    if (h != '9')
        return MissingValue;
    if (nh != '0')
        return cl != '0' ? 2500 : cm != '0' ? 4000 : MissingValue;
    return ch >= '1' && ch <= '8' ? 8000 : MissingValue;
}

// 3 02 049 from the cloud group Nh CL h CM CH.
void putCloudData(FieldWriter& w, const TUAMessage& m)
{
    using namespace BufrEl;
    // An invalid group still writes the same seven values, all missing, so the section 4 length
    // stays fixed.
    if (m.cloudGroupInvalid) {
        w.missing(VerticalSignificance);
        w.missing(CloudAmount);
        w.missing(CloudBase);
        for (int i = 0; i < 3; ++i)
            w.missing(CloudType);
        w.missing(VerticalSignificance);
        return;
    }
    const QByteArray& g = m.cloudGroup;
    // Reads five figures, so a group not marked invalid must hold at least five characters.
    const char nh = g[0], cl = g[1], h = g[2], cm = g[3], ch = g[4];
    const auto cloudFigure = [](char c) { return c >= '1' && c <= '9'; };
    const bool allZero = nh == '0' && cl == '0' && cm == '0' && ch == '0';
    // The first matching case decides: all zeros 62, Nh '9' 5, then the first layer present among
    // CL, CM and CH gives 7, 8 or 0; otherwise 63.
    uint32_t significance = 63;
    if (allZero)
        significance = 62;
    else if (nh == '9')
        significance = 5;
    else if (cloudFigure(cl))
        significance = 7;
    else if (cloudFigure(cm))
        significance = 8;
    else if (cloudFigure(ch))
        significance = 0;
    w.code(VerticalSignificance, significance);
    w.code(CloudAmount, uint32_t(nh - '0'));
    // An all-zero group or h '/' has no base; otherwise cloudBase decides.
    const double base = allZero || h == '/' ? MissingValue : cloudBase(nh, cl, h, cm, ch);
    w.scaled(CloudBase, base);
    // Nh '0' gives the layer's 'none' code, Nh '9' or a '/' figure its 'unseen' code, else base
    // plus figure: CL '5' gives 35.
    const auto type = [&](char c, uint32_t none, uint32_t unseen, uint32_t first) {
        if (nh == '0')
            return none;
        if (nh == '9' || c == '/')
            return unseen;
        return first + uint32_t(c - '0');
    };
    w.code(CloudType, type(cl, 30, 62, 30));
    w.code(CloudType, type(cm, 20, 61, 20));
    w.code(CloudType, type(ch, 10, 60, 10));
    w.missing(VerticalSignificance);
}

void putTime(FieldWriter& w, double seconds)
{
    // Negative flight times are sent as missing instead of failing the range check.
    w.scaled(BufrEl::TimePeriod, seconds < 0 ? MissingValue : seconds);
}

// Pressure in hPa, element unit Pa.
void putPressure(FieldWriter& w, double hPa)
{
    w.required(BufrEl::Pressure, hPa, 100);
}

// Temperature in °C, element unit K at scale 2.
void putTemperature(FieldWriter& w, const BufrElement& e, double celsius)
{
    constexpr int64_t CelsiusZero = 27315;
    // E.g. -3.5 °C gives -350 + 27315 = 26965 before the reference value is subtracted.
    w.scaled(e, celsius, 1, CelsiusZero);
}

// Level `index` of the message; values no sounding has are sent as missing and logged.
void putLevel(FieldWriter& w, const tMsgLevel& l, int index, bool windAllowed)
{
    using namespace BufrEl;
    const uint8_t r = l.reject;
    const bool positionOk = !(r & LevelReject::Position);
    const bool tOk = !(r & LevelReject::Temperature);
    bool uOk = tOk && !(r & LevelReject::Humidity);
    // Wind is written only for levels up to the message's last wind level, and only when
    // LevelWindUsable accepts it.
    const bool windOk = windAllowed && LevelWindUsable(l);
    // Only logs; what is written for the wind below depends on windOk alone.
    if (windAllowed && !(r & LevelReject::Wind) && LevelWindImpossible(l))
        WriteLog(LevelName(index, l.time) +
                 QStringLiteral(": направление ветра %1° невозможно, ветер передан как "
                                "отсутствующий")
                     .arg(double(l.windDir)));
    // An impossible dew point is sent as missing and logged rather than stopping the encoding.
    if (uOk && LevelDewPointImpossible(l)) {
        uOk = false;
        WriteLog(LevelName(index, l.time) +
                 QStringLiteral(": точка росы %1 °C выше температуры %2 °C, передана как "
                                "отсутствующая")
                     .arg(double(l.dewPoint))
                     .arg(double(l.temperature)));
    }
    // Every branch below writes the same elements, missing or not, so each level has the fixed
    // size that CalcBUFRSizes counts per level (168 bits).
    putTime(w, l.time);
    w.code(LevelSignificance, levelSignificance(l));
    putPressure(w, l.pressure);
    w.scaled(GeopotentialHeight, LevelHeightUsable(l) ? double(l.height) : MissingValue);
    w.scaled(LatDisplacement, positionOk ? l.dLat : MissingValue);
    w.scaled(LonDisplacement, positionOk ? l.dLon : MissingValue);
    putTemperature(w, Temperature, tOk ? double(l.temperature) : MissingValue);
    putTemperature(w, DewPoint, uOk ? double(l.dewPoint) : MissingValue);
    if (windOk) {
        w.scaled(WindDirection, windDirection(l));
        w.scaled(WindSpeed, l.windSpeed);
    } else {
        w.missing(WindDirection);
        w.missing(WindSpeed);
    }
}

void putShear(FieldWriter& w, const tMsgShear& s)
{
    using namespace BufrEl;
    // Same time, significance, pressure and position as a level, then the two shears: the 122 bits
    // CalcBUFRSizes counts per record.
    const uint8_t r = s.reject;
    const bool positionOk = !(r & ShearReject::Position);
    putTime(w, s.time);
    w.code(LevelSignificance, shearSignificance(s));
    putPressure(w, s.pressure);
    w.scaled(LatDisplacement, positionOk ? s.dLat : MissingValue);
    w.scaled(LonDisplacement, positionOk ? s.dLon : MissingValue);
    w.scaled(ShearBelow, (r & ShearReject::ShearBelow) ? MissingValue : double(s.shearBelow));
    w.scaled(ShearAbove, (r & ShearReject::ShearAbove) ? MissingValue : double(s.shearAbove));
}

// Element writers of the radiosonde metadata, shared by the variant blocks.
void putSensors(FieldWriter& w, const tSondeMetadata& md)
{
    w.code(BufrEl::PressureSensor, md.pressureSensor);
    w.code(BufrEl::TemperatureSensor, md.temperatureSensor);
    w.code(BufrEl::HumiditySensor, md.humiditySensor);
}
// 0 07 007, 0 02 102 and the two orientation corrections widened by 2 01 133.
void putAntenna(FieldWriter& w, const tSondeMetadata& md)
{
    w.scaled(BufrEl::Height, md.antennaSiteHeight);
    w.scaled(BufrEl::AntennaHeight, md.antennaHeight);
    // The widening must cover exactly these two corrections, matching the 2 01 133 … 2 01 000 pair
    // in BUFRDescriptors.
    w.changeWidth(AntennaWidthChange);
    w.scaled(BufrEl::AzimuthCorrection, md.azimuthCorrection);
    w.scaled(BufrEl::ElevationCorrection, md.elevationCorrection);
    // Without this reset, every later numeric element would be written 5 bits wider than sized.
    w.changeWidth(0);
}

void putNationalGroup(FieldWriter& w, const tSondeMetadata& md)
{
    // Written only when wanted, like the 2 05 011 descriptor and the 88 bits (11 octets)
    // CalcBUFRSizes adds for it.
    if (md.nationalGroupWanted)
        w.operatorText(md.nationalGroup, NationalGroupLength);
}

// 3 01 128.
void putSequence301128(FieldWriter& w, const TUAMessage& m)
{
    using namespace BufrEl;
    const tSondeMetadata& md = m.metadata;
    // Written at the start of section 4 for variants 3 and 4, before the station identification.
    w.chars(SerialNumber, md.serialNumber);
    w.code(AscensionNumber, md.ascensionNumber);
    w.code(ReleaseNumber, md.releaseNumber);
    w.chars(Observer, md.observer);
    w.code(Completeness, md.completeness);
    w.code(Configuration, md.configuration);
    w.code(HumidityCorrection, md.humidityCorrection);
    w.code(GroundSystem, md.groundSystem);
    w.scaled(Frequency, md.frequency);
    w.code(BalloonManufacturer, md.balloonManufacturer);
    w.code(BalloonType, md.balloonType);
    w.scaled(BalloonWeight, md.balloonWeight);
    w.code(BalloonShelter, md.balloonShelter);
    w.code(Gas, md.gas);
    w.scaled(AmountOfGas, md.amountOfGas);
    w.scaled(TrainLength, md.suspensionLength);
    putSensors(w, md);
    w.code(Radome, radomeFlags(md.radome));
    w.code(GeopotentialMethod, md.geopotentialMethod);
    w.chars(Software, md.softwareVersion);
    // An ab message sends the termination reason as missing.
    w.code(TerminationReason, m.abMessage ? TerminationReason.missingCode() : md.terminationReason);
}

// The short (variant 1) or full (variant 2) metadata block after 3 09 052.
void putMetadataBlock(FieldWriter& w, const TUAMessage& m, bool full)
{
    using namespace BufrEl;
    const tSondeMetadata& md = m.metadata;
    // The order follows BUFRDescriptors for variants 1 and 2 element by element, the national
    // group included; any change must be made in both places.
    w.code(AscensionNumber, md.ascensionNumber);
    if (full) {
        w.code(ReleaseNumber, md.releaseNumber);
        w.chars(Observer, md.observer);
        w.code(GroundSystem, md.groundSystem);
        putAntenna(w, md);
        w.code(Radome, radomeFlags(md.radome));
    }
    w.code(GeopotentialMethod, md.geopotentialMethod);
    w.chars(Software, md.softwareVersion);
    w.chars(SerialNumber, md.serialNumber);
    putNationalGroup(w, md);
    w.code(HumidityCorrection, md.humidityCorrection);
    w.scaled(Frequency, md.frequency);
    putSensors(w, md);
    if (full) {
        w.code(Completeness, md.completeness);
        w.code(Configuration, md.configuration);
        w.code(BalloonManufacturer, md.balloonManufacturer);
    }
    w.code(BalloonType, md.balloonType);
    w.scaled(BalloonWeight, md.balloonWeight);
    w.code(Gas, md.gas);
    if (full) {
        w.scaled(AmountOfGas, md.amountOfGas);
        w.scaled(TrainLength, md.suspensionLength);
    }
    // An ab message leaves out the termination reason and text in both sections, and CalcBUFRSizes
    // then skips their 485 or 480 bits (60 octets of text, plus the reason with variant 2).
    if (!m.abMessage) {
        if (full)
            w.code(TerminationReason, md.terminationReason);
        w.operatorText(md.terminationText, TerminationTextLength);
    }
}

void checkMessage(const TUAMessage& m)
{
    // The limits are checked before any sizing, so an oversized message fails with its own text
    // rather than a length error.
    if (m.levelCount > MaxMsgLevels)
        throw RangeError(QStringLiteral("Число уровней %1 превышает предел %2")
                             .arg(m.levelCount)
                             .arg(MaxMsgLevels));
    if (m.shearCount > MaxMsgShears)
        throw RangeError(QStringLiteral("Число записей сдвига ветра %1 превышает предел %2")
                             .arg(m.shearCount)
                             .arg(MaxMsgShears));
    if (!m.launchTime.isValid() || !m.nominalTime.isValid())
        throw StationError(QStringLiteral("Не задано время выпуска"));
    if (m.updateSequenceNumber > 255)
        throw RangeError(
            QStringLiteral("Номер исправления %1 больше 255").arg(m.updateSequenceNumber));
    if (m.centre < 0 || m.subCentre < 0)
        throw RangeError(
            QStringLiteral("Неверный код центра %1/%2").arg(m.centre).arg(m.subCentre));
    // Block and station are the index's thousands and remainder, so the largest allowed block is
    // 127.
    if (m.stationIndex < 0 || m.stationIndex > 127999)
        throw RangeError(QStringLiteral("Неверный индекс станции %1").arg(m.stationIndex));
}

void putSection1(TBUFRBuffer& b, const TUAMessage& m)
{
    // Section 1 carries the nominal time; the launch time goes into section 4.
    const QDate d = m.nominalTime.date();
    const QTime t = m.nominalTime.time();
    // Guards the 16-bit year field written below.
    if (d.year() < 0 || d.year() > 65535)
        throw RangeError(QStringLiteral("Неверный год срока %1").arg(d.year()));
    // Section 1 length, fixed at 23 octets, followed by its fields in order.
    b.PutBits24(24, 23);
    b.PutBits8(8, 0);
    b.PutBits16(16, uint16_t(m.centre));
    b.PutBits16(16, uint16_t(m.subCentre));
    b.PutBits8(8, uint8_t(m.updateSequenceNumber));
    b.PutBits8(8, 0);
    b.PutBits8(8, 2);
    b.PutBits8(8, 4);
    b.PutBits8(8, 255);
    b.PutBits8(8, m.masterTableVersion);
    b.PutBits8(8, m.localTableVersion);
    b.PutBits16(16, uint16_t(d.year()));
    b.PutBits8(8, uint8_t(d.month()));
    b.PutBits8(8, uint8_t(d.day()));
    b.PutBits8(8, uint8_t(t.hour()));
    b.PutBits8(8, uint8_t(t.minute()));
    b.PutBits8(8, uint8_t(t.second()));
    b.PutBits8(8, 165);
}

void putSection4(TBUFRBuffer& b, TUAMessage& m, const BUFRSizes& sizes)
{
    FieldWriter w(b);
    const tSondeMetadata& md = m.metadata;
    // Length in octets from the precomputed sizes, so the data written below must fill exactly
    // that many.
    b.PutBits24(24, sizes.section4);
    b.PutBits8(8, 0);
    if (m.metadataVariant == 3 || m.metadataVariant == 4) {
        putSequence301128(w, m);
        if (m.metadataVariant == 4)
            putAntenna(w, md);
    }
    using namespace BufrEl;
    // 3 01 111
    w.code(BlockNumber, uint32_t(m.stationIndex / 1000));
    // Splits the index: 27612 gives block 27 and station 612.
    w.code(StationNumber, uint32_t(m.stationIndex % 1000));
    w.chars(ShipIdentifier, QByteArray());
    w.code(RadiosondeType, md.radiosondeType);
    w.code(SolarCorrection, md.solarCorrection);
    w.code(TrackingTechnique, md.trackingTechnique);
    w.code(MeasuringEquipment, md.measuringEquipment);
    // 3 01 113
    const QDate ld = m.launchTime.date();
    const QTime lt = m.launchTime.time();
    // Also stores the launch date parts in the message, a side effect of encoding.
    const int parts[6] = {ld.year(), ld.month(), ld.day(), lt.hour(), lt.minute(), lt.second()};
    for (int i = 0; i < 6; ++i)
        m.launchDateParts[i] = uint16_t(parts[i]);
    w.code(TimeSignificance, 18); // launch time
    const BufrElement* const dateElements[6] = {&Year, &Month, &Day, &Hour, &Minute, &Second};
    for (int i = 0; i < 6; ++i)
        w.code(*dateElements[i], uint32_t(parts[i]));
    // 3 01 114
    w.scaled(Latitude, m.stationLat);
    w.scaled(Longitude, m.stationLon);
    w.scaled(GroundHeight, m.groundHeight);
    w.scaled(BarometerHeight, m.barometerHeight);
    w.scaled(Height, m.releaseHeight);
    w.missing(ElevationQuality);
    putCloudData(w, m);
    w.missing(SeaTemperature);
    // The count written here, also used by CalcBUFRSizes, must equal the number of levels the loop
    // writes, or the length check in EncodeBUFR fails.
    w.code(LevelCount, uint32_t(m.reportedLevelCount));
    for (int i = 0; i < m.levelCount; ++i) {
        const tMsgLevel& l = m.levels[i];
        if (!LevelReportable(l))
            continue;
        w.setLevel(i, double(l.time));
        // i counts every level, skipped ones too, so error texts number levels as the check view
        // does.
        putLevel(w, l, i, i <= m.lastWindLevel);
    }
    // Cleared so that a later error does not name the last level or shear record.
    w.clearContext();
    w.code(ShearCount, uint32_t(m.reportedShearCount));
    for (int i = 0; i < m.shearCount; ++i) {
        if (!ShearReportable(m.shears[i]))
            continue;
        w.setShear(i);
        putShear(w, m.shears[i]);
    }
    w.clearContext();
    if (m.metadataVariant == 1 || m.metadataVariant == 2)
        putMetadataBlock(w, m, m.metadataVariant == 2);
    else
        putNationalGroup(w, md);
    // Section 4 ends on an octet boundary, matching the rounding up in CalcBUFRSizes.
    b.PadToOctet();
}

} // namespace

// Mirrors the write order of putSection4: 3 01 128 and the antenna block first, then 3 09 052 and
// the variant block.
std::vector<uint16_t> BUFRDescriptors(const TUAMessage& m)
{
    using namespace BufrEl;
    const uint8_t v = m.metadataVariant;
    const bool ng = m.metadata.nationalGroupWanted;
    // 2 01 133 widens the following numeric elements by 5 bits; 2 01 000 ends it.
    const uint16_t widen = D(2, 1, 128 + AntennaWidthChange), widenEnd = D(2, 1, 0);
    std::vector<uint16_t> d;
    if (v == 3 || v == 4)
        d.push_back(D(3, 1, 128));
    if (v == 4)
        d.insert(d.end(), {D(Height), D(AntennaHeight), widen, D(AzimuthCorrection),
                           D(ElevationCorrection), widenEnd});
    d.push_back(D(3, 9, 52));
    if (v == 1 || v == 2) {
        d.push_back(D(AscensionNumber));
        if (v == 2)
            d.insert(d.end(),
                     {D(ReleaseNumber), D(Observer), D(GroundSystem), D(Height), D(AntennaHeight),
                      widen, D(AzimuthCorrection), D(ElevationCorrection), widenEnd, D(Radome)});
        d.insert(d.end(), {D(GeopotentialMethod), D(Software), D(SerialNumber)});
    }
    // For variants 1 and 2 the national group sits after the serial number; for the others right
    // after 3 09 052, as putSection4 writes it.
    if (ng)
        d.push_back(D(2, 5, NationalGroupLength));
    if (v == 1 || v == 2) {
        d.insert(d.end(), {D(HumidityCorrection), D(Frequency), D(PressureSensor),
                           D(TemperatureSensor), D(HumiditySensor)});
        if (v == 2)
            d.insert(d.end(), {D(Completeness), D(Configuration), D(BalloonManufacturer)});
        d.insert(d.end(), {D(BalloonType), D(BalloonWeight), D(Gas)});
        if (v == 2)
            d.insert(d.end(), {D(AmountOfGas), D(TrainLength)});
        if (!m.abMessage) {
            if (v == 2)
                d.push_back(D(TerminationReason));
            d.push_back(D(2, 5, TerminationTextLength));
        }
    }
    return d;
}

BUFRSizes CalcBUFRSizes(const TUAMessage& m)
{
    BUFRSizes s;
    // 7 octets plus 2 per descriptor: variant 0 without a national group has one descriptor,
    // giving 9.
    s.section3 = uint32_t(7 + 2 * BUFRDescriptors(m).size());
    const uint8_t v = m.metadataVariant;
    // E.g. variant 0, 10 levels, 2 shears, no national group: 378 + 1680 + 244 = 2302 bits, which
    // rounds up to 288 octets.
    uint64_t bits = 378 + 168ull * uint64_t(std::max<int>(m.reportedLevelCount, 0)) +
                    122ull * uint64_t(std::max<int>(m.reportedShearCount, 0)) + variantBits(v);
    if (m.metadata.nationalGroupWanted)
        bits += 88;
    if (!m.abMessage && (v == 1 || v == 2))
        bits += v == 2 ? 485 : 480;
    s.section4Bits = bits;
    const uint64_t octets = (bits + 7) / 8;
    if (octets > MaxSection4Octets)
        throw RangeError(QStringLiteral("Превышен предел размера сообщения BUFR!"));
    s.section4 = uint32_t(octets);
    // 8 octets of section 0 and 4 of section 5 ("7777") around the others.
    s.total = 8 + s.section1 + s.section3 + s.section4 + 4;
    return s;
}

QByteArray EncodeBUFR(TUAMessage& m)
{
    // Checks and report preparation come before the sizes, since the sizes read the reported level
    // and shear counts.
    checkMessage(m);
    m.CheckCloudGroup();
    m.PrepareReport();
    const BUFRSizes sizes = CalcBUFRSizes(m);
    TBUFRBuffer b(sizes.total);
    // Section 0
    b.PutBytes("BUFR", 4);
    b.PutBits24(24, sizes.total);
    // Edition number 4.
    b.PutBits8(8, 4);
    putSection1(b, m);
    // Section 3
    const std::vector<uint16_t> descriptors = BUFRDescriptors(m);
    b.PutBits24(24, sizes.section3);
    b.PutBits8(8, 0);
    // One subset; 128 marks observed, uncompressed data.
    b.PutBits16(16, 1);
    b.PutBits8(8, 128);
    for (uint16_t d : descriptors)
        b.PutBits16(16, d);
    putSection4(b, m, sizes);
    b.PutBytes("7777", 4);
    // Catches any disagreement between CalcBUFRSizes and what the writers actually wrote.
    if (b.BitsWritten() != 8ull * sizes.total)
        throw RangeError(QStringLiteral("Длина сообщения BUFR не совпала с расчётной"));
    return b.Bytes();
}

QByteArray FrameBUFRBulletin(const TUAMessage& m, const QByteArray& bufr)
{
    // SOH, CR CR LF, the sequence number, the heading in cp1251, the message and ETX, each part
    // ended by CR CR LF except the last.
    const QByteArray eol("\r\r\n");
    QByteArray out;
    out.reserve(bufr.size() + m.heading.size() + 32);
    out.append('\x01').append(eol);
    out.append(m.bulletinSequence.toLatin1()).append(eol);
    out.append(ToCp1251(m.heading)).append(eol);
    out.append(bufr).append(eol);
    out.append('\x03');
    return out;
}

void MakeBUFRFileName(TUAMessage& m)
{
    // StripBlanks also drops path separators, so the name stays in the release's folder.
    const QString folder = QFileInfo(m.releaseFile).path();
    // E.g. the full form is A_<heading>_C_<cccc>_<yyyyMMddhhmm of launch>_<index>.bin; the short
    // form omits the middle part.
    QString name = "A_" + StripBlanks(m.heading);
    if (!m.shortFileName)
        name += "_C_" + StripBlanks(m.cccc) + "_" + m.launchTime.toString("yyyyMMddhhmm");
    name += "_" + StripBlanks(m.stationIndexText) + ".bin";
    m.bufrFile = QDir(folder).filePath(name);
}

bool WriteBUFRFile(TUAMessage& m)
{
    // Encoding comes first, so a message that fails to encode reports its own error even without a
    // file name.
    const QByteArray bufr = EncodeBUFR(m);
    if (m.bufrFile.isEmpty())
        throw InOutError(QStringLiteral("Не задано имя файла BUFR"));
    // Failures throw, so the function returns only true; MakeBUFR turns exceptions into the error
    // text.
    SaveFileAtomic(m.bufrFile, m.wmoFraming ? FrameBUFRBulletin(m, bufr) : bufr);
    return true;
}

bool MakeBUFR(TUAMessage& m, QString& errorText)
{
    errorText.clear();
    try {
        // Data is loaded only when the message has no levels yet; a failed load gives a plain
        // error text.
        if (m.levelCount == 0 && !m.LoadData()) {
            errorText = QStringLiteral("Нет данных для сообщения BUFR");
            return false;
        }
        return WriteBUFRFile(m);
    } catch (const StationError& e) {
        // Station errors supply their own message text; other exceptions are caught below.
        errorText = e.message();
    } catch (const std::exception& e) {
        errorText = QString::fromLocal8Bit(e.what());
    }
    return false;
}
