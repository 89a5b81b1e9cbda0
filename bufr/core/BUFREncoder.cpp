#include "BUFREncoder.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "MATHAUX.h"
#include "MiscLib.h"
#include "UAMessage.h"
#include "UAuxUtils.h"
#include "uBUFRInOut.h"

QByteArray IA5Text(const QByteArray& cp1251) {
    const QString latin = TranslitCyrillic(FromCp1251(cp1251));
    QByteArray out;
    out.reserve(latin.size());
    for (QChar c : latin) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            out.append(char(u));
        else if (u == 0x2116)  // №
            out.append('N');
        else
            out.append('?');
    }
    return out;
}

namespace {

constexpr uint32_t MaxSection4Octets = 655359;

constexpr uint16_t D(int f, int x, int y) { return uint16_t(f << 14 | x << 8 | y); }

// Extra section 4 bits of each metadata variant (the blocks below), 0 for variant 0 and > 4.
uint32_t variantBits(uint8_t variant) {
    switch (variant) {
    case 1: return 330;
    case 2: return 468;
    case 3: return 420;
    case 4: return 477;
    default: return 0;
    }
}

QString elementText(const char* descriptor, const char* name) {
    return QString::fromLatin1(descriptor) + " (" + QString::fromUtf8(name) + ")";
}

// Writes the values of section 4 with the checks that keep a value from spilling into its
// neighbours or from turning into the missing value.
class FieldWriter {
public:
    explicit FieldWriter(TBUFRBuffer& buffer) : m_buf(buffer) {}

    // Where the values being written belong, for error texts: level or shear record i
    // (0-based), or -1 for neither.
    void setLevel(int index, double time) { m_level = index; m_levelTime = time; m_shear = -1; }
    void setShear(int index) { m_shear = index; m_level = -1; }
    void clearContext() { m_level = m_shear = -1; }

    void missing(int width) { m_buf.PutBits32(width, allOnes(width)); }

    // A code figure; its all-ones value is the missing one.
    void code(int width, uint32_t value, const char* descriptor, const char* name) {
        if (value > allOnes(width))
            fail(descriptor, name, QString::number(value));
        m_buf.PutBits32(width, value);
    }

    // A physical value: value x factor rounded half to even, plus offset (the negated reference
    // value). Missing values give all ones; a value outside 0 .. all ones - 1 is refused.
    void scaled(int width, double value, double factor, int64_t offset, const char* descriptor,
                const char* name) {
        if (IsMissing(value)) {
            missing(width);
            return;
        }
        const double product = value * factor;
        if (!(std::abs(product) < 1e15))
            fail(descriptor, name, QString::number(value, 'g', 10));
        const int64_t coded = RoundHalfEven(product) + offset;
        if (coded < 0 || coded >= int64_t(allOnes(width)))
            fail(descriptor, name, QString::number(value, 'g', 10));
        m_buf.PutBits32(width, uint32_t(coded));
    }

    // A value without a missing case: its absence is an error.
    void required(int width, double value, double factor, int64_t offset, const char* descriptor,
                  const char* name) {
        if (IsMissing(value))
            throw RangeError(context() + QStringLiteral("нет значения %1; отбракуйте уровень "
                                                        "или задайте значение")
                                             .arg(elementText(descriptor, name)));
        scaled(width, value, factor, offset, descriptor, name);
    }

    // A CCITT IA5 field of length characters: empty text is all octets 255, else the text cut
    // or padded with blanks.
    void chars(const QByteArray& text, int length) {
        if (text.isEmpty()) {
            m_text.fill(char(0xFF), length);
        } else {
            m_text = IA5Text(text).left(length);
            m_text.append(QByteArray(length - m_text.size(), ' '));
        }
        m_buf.PutBytes(m_text);
    }

private:
    static uint32_t allOnes(int width) {
        return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    }

    [[noreturn]] void fail(const char* descriptor, const char* name, const QString& value) {
        QString text = QStringLiteral("Значение %1 не помещается в поле BUFR %2")
                           .arg(value, elementText(descriptor, name));
        throw RangeError(context() + text);
    }

    QString context() const {
        if (m_level >= 0)
            return QStringLiteral("Уровень %1 (%2 с): ").arg(m_level + 1).arg(m_levelTime);
        if (m_shear >= 0)
            return QStringLiteral("Сдвиг ветра %1: ").arg(m_shear + 1);
        return QString();
    }

    TBUFRBuffer& m_buf;
    int m_level = -1;
    double m_levelTime = 0;
    int m_shear = -1;
    QByteArray m_text;
};

}  // namespace

namespace {

// Significance 0 08 042 of a level: its flag word, less the marks of rejected elements.
uint32_t levelSignificance(const tMsgLevel& l) {
    const uint32_t f = l.flags;
    const bool tOk = !(l.reject & LevelReject::Temperature);
    const bool uOk = tOk && !(l.reject & LevelReject::Humidity);
    const bool wOk = !(l.reject & LevelReject::Wind);
    uint32_t s = 0;
    if (f & LevelFlags::Surface) s |= 0x20000;
    if (f & LevelFlags::StandardLevel) s |= 0x10000;
    if ((f & LevelFlags::Tropopause) && tOk) s |= 0x8000;
    if ((f & LevelFlags::MaxWind) && wOk) s |= 0x4800;
    if ((f & LevelFlags::SignificantTempHum) && tOk) s |= 0x2000;
    if ((f & LevelFlags::BeginMissingTemp) && tOk) s |= 0x400;
    if ((f & LevelFlags::EndMissingTemp) && tOk) s |= 0x200;
    if ((f & LevelFlags::SignificantHum) && uOk) s |= 0x1000;
    if ((f & LevelFlags::BeginMissingHum) && uOk) s |= 0x100;
    if ((f & LevelFlags::EndMissingHum) && uOk) s |= 0x80;
    if ((f & (LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2)) && wOk) s |= 0x800;
    if ((f & LevelFlags::BeginMissingWind) && wOk) s |= 0x40;
    if ((f & LevelFlags::EndMissingWind) && wOk) s |= 0x20;
    if (f & LevelFlags::TopOfWind) s |= 0x10;
    return s;
}

uint32_t shearSignificance(const tMsgShear& s) {
    uint32_t v = 0;
    if (s.flags & LevelFlags::MaxWind) v |= 0x4800;
    if (s.flags & (LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2)) v |= 0x800;
    if (s.flags & LevelFlags::TopOfWind) v |= 0x10;
    return v;
}

// Height of the cloud base in metres by the figure h of the 41414 group; missing when none.
double cloudBase(char nh, char cl, char h, char cm, char ch) {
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
void putCloudData(FieldWriter& w, const TUAMessage& m) {
    if (m.cloudGroupInvalid) {
        w.code(6, 63, "0 08 002", "вертикальная значимость");
        w.code(4, 15, "0 20 011", "количество облаков");
        w.missing(11);
        w.code(6, 63, "0 20 012", "форма облаков");
        w.code(6, 63, "0 20 012", "форма облаков");
        w.code(6, 63, "0 20 012", "форма облаков");
        w.code(6, 63, "0 08 002", "вертикальная значимость");
        return;
    }
    const QByteArray& g = m.cloudGroup;
    const char nh = g[0], cl = g[1], h = g[2], cm = g[3], ch = g[4];
    const auto cloudFigure = [](char c) { return c >= '1' && c <= '9'; };
    const bool allZero = nh == '0' && cl == '0' && cm == '0' && ch == '0';
    uint32_t significance = 63;
    if (allZero) significance = 62;
    else if (nh == '9') significance = 5;
    else if (cloudFigure(cl)) significance = 7;
    else if (cloudFigure(cm)) significance = 8;
    else if (cloudFigure(ch)) significance = 0;
    w.code(6, significance, "0 08 002", "вертикальная значимость");
    w.code(4, uint32_t(nh - '0'), "0 20 011", "количество облаков");
    const double base = allZero || h == '/' ? MissingValue : cloudBase(nh, cl, h, cm, ch);
    w.scaled(11, base, 0.1, 40, "0 20 013", "высота нижней границы облаков");
    const auto type = [&](char c, uint32_t none, uint32_t unseen, uint32_t first) {
        if (nh == '0') return none;
        if (nh == '9' || c == '/') return unseen;
        return first + uint32_t(c - '0');
    };
    w.code(6, type(cl, 30, 62, 30), "0 20 012", "форма облаков нижнего яруса");
    w.code(6, type(cm, 20, 61, 20), "0 20 012", "форма облаков среднего яруса");
    w.code(6, type(ch, 10, 60, 10), "0 20 012", "форма облаков верхнего яруса");
    w.code(6, 63, "0 08 002", "вертикальная значимость");
}

void putTime(FieldWriter& w, double seconds) {
    w.scaled(15, seconds < 0 ? MissingValue : seconds, 1, 8192, "0 04 086",
             "время от выпуска");
}

void putPressure(FieldWriter& w, double hPa) {
    w.required(14, hPa, 10, 0, "0 07 004", "давление");
}

void putLevel(FieldWriter& w, const tMsgLevel& l, bool windAllowed) {
    const uint8_t r = l.reject;
    const bool positionOk = !(r & LevelReject::Position);
    const bool tOk = !(r & LevelReject::Temperature);
    const bool uOk = tOk && !(r & LevelReject::Humidity);
    const bool windOk = windAllowed && LevelWindUsable(l);
    putTime(w, l.time);
    w.code(18, levelSignificance(l), "0 08 042", "значимость уровня");
    putPressure(w, l.pressure);
    w.scaled(17, LevelHeightUsable(l) ? double(l.height) : MissingValue, 1, 1000, "0 10 009",
             "геопотенциальная высота");
    w.scaled(25, positionOk ? l.dLat : MissingValue, 100000, 9000000, "0 05 015",
             "смещение по широте");
    w.scaled(26, positionOk ? l.dLon : MissingValue, 100000, 18000000, "0 06 015",
             "смещение по долготе");
    w.scaled(16, tOk ? double(l.temperature) : MissingValue, 100, 27315, "0 12 101",
             "температура");
    w.scaled(16, uOk ? double(l.dewPoint) : MissingValue, 100, 27315, "0 12 103",
             "точка росы");
    if (windOk) {
        w.scaled(9, l.windDir, 1, 0, "0 11 001", "направление ветра");
        w.scaled(12, l.windSpeed, 10, 0, "0 11 002", "скорость ветра");
    } else {
        w.missing(9);
        w.missing(12);
    }
}

void putShear(FieldWriter& w, const tMsgShear& s) {
    const uint8_t r = s.reject;
    const bool positionOk = !(r & ShearReject::Position);
    putTime(w, s.time);
    w.code(18, shearSignificance(s), "0 08 042", "значимость уровня");
    putPressure(w, s.pressure);
    w.scaled(25, positionOk ? s.dLat : MissingValue, 100000, 9000000, "0 05 015",
             "смещение по широте");
    w.scaled(26, positionOk ? s.dLon : MissingValue, 100000, 18000000, "0 06 015",
             "смещение по долготе");
    w.scaled(12, (r & ShearReject::ShearBelow) ? MissingValue : double(s.shearBelow), 10, 0,
             "0 11 061", "сдвиг ветра в слое 1 км ниже");
    w.scaled(12, (r & ShearReject::ShearAbove) ? MissingValue : double(s.shearAbove), 10, 0,
             "0 11 062", "сдвиг ветра в слое 1 км выше");
}

// Element writers of the radiosonde metadata, shared by the variant blocks.
void putAscension(FieldWriter& w, const tSondeMetadata& md) {
    w.code(14, md.ascensionNumber, "0 01 082", "номер подъёма");
}
void putReleaseNumber(FieldWriter& w, const tSondeMetadata& md) {
    w.code(3, md.releaseNumber, "0 01 083", "номер выпуска");
}
void putFrequency(FieldWriter& w, const tSondeMetadata& md) {
    w.scaled(15, md.frequency, 1e-5, 0, "0 02 067", "рабочая частота радиозонда");
}
void putBalloonWeight(FieldWriter& w, const tSondeMetadata& md) {
    w.scaled(12, md.balloonWeight, 1000, 0, "0 02 082", "вес оболочки");
}
void putAmountOfGas(FieldWriter& w, const tSondeMetadata& md) {
    w.scaled(13, md.amountOfGas, 1000, 0, "0 02 085", "количество газа");
}
void putSuspension(FieldWriter& w, const tSondeMetadata& md) {
    w.scaled(10, md.suspensionLength, 10, 0, "0 02 086", "длина подвеса");
}
void putSensors(FieldWriter& w, const tSondeMetadata& md) {
    w.code(5, md.pressureSensor, "0 02 095", "тип датчика давления");
    w.code(5, md.temperatureSensor, "0 02 096", "тип датчика температуры");
    w.code(5, md.humiditySensor, "0 02 097", "тип датчика влажности");
}
// 0 07 007, 0 02 102 and the two orientation corrections widened to 16 bits by 2 01 133.
void putAntenna(FieldWriter& w, const tSondeMetadata& md) {
    w.scaled(17, md.antennaSiteHeight, 1, 1000, "0 07 007", "высота антенны над уровнем моря");
    w.scaled(8, md.antennaHeight, 1, 0, "0 02 102", "высота антенны над землёй");
    w.scaled(16, md.azimuthCorrection, 100, 1000, "0 25 065", "поправка ориентации по азимуту");
    w.scaled(16, md.elevationCorrection, 100, 1000, "0 25 066",
             "поправка ориентации по углу места");
}

void putNationalGroup(FieldWriter& w, const tSondeMetadata& md) {
    if (md.nationalGroupWanted)
        w.chars(md.nationalGroup, 11);
}

// 3 01 128.
void putSequence301128(FieldWriter& w, const TUAMessage& m) {
    const tSondeMetadata& md = m.metadata;
    w.chars(md.serialNumber, 20);
    putAscension(w, md);
    putReleaseNumber(w, md);
    w.chars(md.observer, 4);
    w.code(4, md.completeness, "0 02 015", "комплектность радиозонда");
    w.code(5, md.configuration, "0 02 016", "конфигурация радиозонда");
    w.code(5, md.humidityCorrection, "0 02 017", "алгоритм коррекции влажности");
    w.code(6, md.groundSystem, "0 02 066", "наземная приёмная система");
    putFrequency(w, md);
    w.code(6, md.balloonManufacturer, "0 02 080", "изготовитель оболочки");
    w.code(5, md.balloonType, "0 02 081", "тип оболочки");
    putBalloonWeight(w, md);
    w.code(4, md.balloonShelter, "0 02 083", "укрытие для наполнения");
    w.code(4, md.gas, "0 02 084", "тип газа");
    putAmountOfGas(w, md);
    putSuspension(w, md);
    putSensors(w, md);
    w.code(2, md.radome, "0 02 103", "радиопрозрачный колпак");
    w.code(4, md.geopotentialMethod, "0 02 191", "метод расчёта геопотенциала");
    w.chars(md.softwareVersion, 12);
    w.code(5, m.abMessage ? 31u : md.terminationReason, "0 35 035", "причина окончания");
}

// The short (variant 1) or full (variant 2) metadata block after 3 09 052.
void putMetadataBlock(FieldWriter& w, const TUAMessage& m, bool full) {
    const tSondeMetadata& md = m.metadata;
    putAscension(w, md);
    if (full) {
        putReleaseNumber(w, md);
        w.chars(md.observer, 4);
        w.code(6, md.groundSystem, "0 02 066", "наземная приёмная система");
        putAntenna(w, md);
        w.code(2, md.radome, "0 02 103", "радиопрозрачный колпак");
    }
    w.code(4, md.geopotentialMethod, "0 02 191", "метод расчёта геопотенциала");
    w.chars(md.softwareVersion, 12);
    w.chars(md.serialNumber, 20);
    putNationalGroup(w, md);
    w.code(5, md.humidityCorrection, "0 02 017", "алгоритм коррекции влажности");
    putFrequency(w, md);
    putSensors(w, md);
    if (full) {
        w.code(4, md.completeness, "0 02 015", "комплектность радиозонда");
        w.code(5, md.configuration, "0 02 016", "конфигурация радиозонда");
        w.code(6, md.balloonManufacturer, "0 02 080", "изготовитель оболочки");
    }
    w.code(5, md.balloonType, "0 02 081", "тип оболочки");
    putBalloonWeight(w, md);
    w.code(4, md.gas, "0 02 084", "тип газа");
    if (full) {
        putAmountOfGas(w, md);
        putSuspension(w, md);
    }
    if (!m.abMessage) {
        if (full)
            w.code(5, md.terminationReason, "0 35 035", "причина окончания");
        w.chars(md.terminationText, 60);
    }
}

void checkMessage(const TUAMessage& m) {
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
        throw RangeError(QStringLiteral("Номер исправления %1 больше 255")
                             .arg(m.updateSequenceNumber));
    if (m.centre < 0 || m.subCentre < 0)
        throw RangeError(QStringLiteral("Неверный код центра %1/%2").arg(m.centre).arg(m.subCentre));
    if (m.stationIndex < 0 || m.stationIndex > 127999)
        throw RangeError(QStringLiteral("Неверный индекс станции %1").arg(m.stationIndex));
}

void putSection1(TBUFRBuffer& b, const TUAMessage& m) {
    const QDate d = m.nominalTime.date();
    const QTime t = m.nominalTime.time();
    if (d.year() < 0 || d.year() > 65535)
        throw RangeError(QStringLiteral("Неверный год срока %1").arg(d.year()));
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

void putSection4(TBUFRBuffer& b, TUAMessage& m, const BUFRSizes& sizes) {
    FieldWriter w(b);
    const tSondeMetadata& md = m.metadata;
    b.PutBits24(24, sizes.section4);
    b.PutBits8(8, 0);
    if (m.metadataVariant == 3 || m.metadataVariant == 4) {
        putSequence301128(w, m);
        if (m.metadataVariant == 4)
            putAntenna(w, md);
    }
    // 3 01 111
    w.code(7, uint32_t(m.stationIndex / 1000), "0 01 001", "номер блока");
    w.code(10, uint32_t(m.stationIndex % 1000), "0 01 002", "номер станции");
    w.chars(QByteArray(), 9);
    w.code(8, md.radiosondeType, "0 02 011", "тип радиозонда");
    w.code(4, md.solarCorrection, "0 02 013", "поправка на радиацию");
    w.code(7, md.trackingTechnique, "0 02 014", "способ слежения");
    w.code(4, md.measuringEquipment, "0 02 003", "тип измерительного оборудования");
    // 3 01 113
    const QDate ld = m.launchTime.date();
    const QTime lt = m.launchTime.time();
    const int parts[6] = {ld.year(), ld.month(), ld.day(), lt.hour(), lt.minute(), lt.second()};
    for (int i = 0; i < 6; ++i)
        m.launchDateParts[i] = uint16_t(parts[i]);
    w.code(5, 18, "0 08 021", "значимость времени");
    w.code(12, uint32_t(parts[0]), "0 04 001", "год");
    w.code(4, uint32_t(parts[1]), "0 04 002", "месяц");
    w.code(6, uint32_t(parts[2]), "0 04 003", "день");
    w.code(5, uint32_t(parts[3]), "0 04 004", "час");
    w.code(6, uint32_t(parts[4]), "0 04 005", "минута");
    w.code(6, uint32_t(parts[5]), "0 04 006", "секунда");
    // 3 01 114
    w.scaled(25, m.stationLat, 100000, 9000000, "0 05 001", "широта станции");
    w.scaled(26, m.stationLon, 100000, 18000000, "0 06 001", "долгота станции");
    w.scaled(17, m.groundHeight, 10, 4000, "0 07 030", "высота метеоплощадки");
    w.scaled(17, m.barometerHeight, 10, 4000, "0 07 031", "высота нуля барометра");
    w.scaled(17, m.releaseHeight, 1, 1000, "0 07 007", "высота места выпуска");
    w.code(4, 15, "0 33 024", "качество высоты станции");
    putCloudData(w, m);
    w.missing(15);  // 0 22 043 sea temperature
    w.code(16, uint32_t(m.reportedLevelCount), "0 31 002", "число уровней");
    for (int i = 0; i < m.levelCount; ++i) {
        const tMsgLevel& l = m.levels[i];
        if (!LevelReportable(l))
            continue;
        w.setLevel(i, double(l.time));
        putLevel(w, l, i <= m.lastWindLevel);
    }
    w.clearContext();
    w.code(8, uint32_t(m.reportedShearCount), "0 31 001", "число записей сдвига ветра");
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
    b.PadToOctet();
}

}  // namespace

std::vector<uint16_t> BUFRDescriptors(const TUAMessage& m) {
    const uint8_t v = m.metadataVariant;
    const bool ng = m.metadata.nationalGroupWanted;
    std::vector<uint16_t> d;
    if (v == 3 || v == 4)
        d.push_back(D(3, 1, 128));
    if (v == 4)
        d.insert(d.end(), {D(0, 7, 7), D(0, 2, 102), D(2, 1, 133), D(0, 25, 65), D(0, 25, 66),
                           D(2, 1, 0)});
    d.push_back(D(3, 9, 52));
    if (v == 1 || v == 2) {
        d.push_back(D(0, 1, 82));
        if (v == 2)
            d.insert(d.end(), {D(0, 1, 83), D(0, 1, 95), D(0, 2, 66), D(0, 7, 7), D(0, 2, 102),
                               D(2, 1, 133), D(0, 25, 65), D(0, 25, 66), D(2, 1, 0),
                               D(0, 2, 103)});
        d.insert(d.end(), {D(0, 2, 191), D(0, 25, 61), D(0, 1, 81)});
    }
    if (ng)
        d.push_back(D(2, 5, 11));
    if (v == 1 || v == 2) {
        d.insert(d.end(), {D(0, 2, 17), D(0, 2, 67), D(0, 2, 95), D(0, 2, 96), D(0, 2, 97)});
        if (v == 2)
            d.insert(d.end(), {D(0, 2, 15), D(0, 2, 16), D(0, 2, 80)});
        d.insert(d.end(), {D(0, 2, 81), D(0, 2, 82), D(0, 2, 84)});
        if (v == 2)
            d.insert(d.end(), {D(0, 2, 85), D(0, 2, 86)});
        if (!m.abMessage) {
            if (v == 2)
                d.push_back(D(0, 35, 35));
            d.push_back(D(2, 5, 60));
        }
    }
    return d;
}

BUFRSizes CalcBUFRSizes(const TUAMessage& m) {
    BUFRSizes s;
    s.section3 = uint32_t(7 + 2 * BUFRDescriptors(m).size());
    const uint8_t v = m.metadataVariant;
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
    s.total = 8 + s.section1 + s.section3 + s.section4 + 4;
    return s;
}

QByteArray EncodeBUFR(TUAMessage& m) {
    checkMessage(m);
    m.CheckCloudGroup();
    m.PrepareReport();
    const BUFRSizes sizes = CalcBUFRSizes(m);
    TBUFRBuffer b(sizes.total);
    // Section 0
    b.PutBytes("BUFR", 4);
    b.PutBits24(24, sizes.total);
    b.PutBits8(8, 4);
    putSection1(b, m);
    // Section 3
    const std::vector<uint16_t> descriptors = BUFRDescriptors(m);
    b.PutBits24(24, sizes.section3);
    b.PutBits8(8, 0);
    b.PutBits16(16, 1);
    b.PutBits8(8, 128);
    for (uint16_t d : descriptors)
        b.PutBits16(16, d);
    putSection4(b, m, sizes);
    b.PutBytes("7777", 4);
    if (b.BitsWritten() != 8ull * sizes.total)
        throw RangeError(QStringLiteral("Длина сообщения BUFR не совпала с расчётной"));
    return b.Bytes();
}

QByteArray FrameBUFRBulletin(const TUAMessage& m, const QByteArray& bufr) {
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

void MakeBUFRFileName(TUAMessage& m) {
    // StripBlanks also drops path separators, so the name stays in the release's folder.
    const QString folder = QFileInfo(m.releaseFile).path();
    QString name = "A_" + StripBlanks(m.heading);
    if (!m.shortFileName)
        name += "_C_" + StripBlanks(m.cccc) + "_" + m.launchTime.toString("yyyyMMddhhmm");
    name += "_" + StripBlanks(m.stationIndexText) + ".bin";
    m.bufrFile = QDir(folder).filePath(name);
}

bool WriteBUFRFile(TUAMessage& m) {
    const QByteArray bufr = EncodeBUFR(m);
    if (m.bufrFile.isEmpty())
        throw InOutError(QStringLiteral("Не задано имя файла BUFR"));
    SaveFileAtomic(m.bufrFile, m.wmoFraming ? FrameBUFRBulletin(m, bufr) : bufr);
    return true;
}

bool MakeBUFR(TUAMessage& m, QString& errorText) {
    errorText.clear();
    try {
        if (m.levelCount == 0 && !m.LoadData()) {
            errorText = QStringLiteral("Нет данных для сообщения BUFR");
            return false;
        }
        return WriteBUFRFile(m);
    } catch (const StationError& e) {
        errorText = e.message();
    } catch (const std::exception& e) {
        errorText = QString::fromLocal8Bit(e.what());
    }
    return false;
}
