/*
 * Splits a BUFR message into its sections and renders them as text. Parse resets the object,
 * checks Section 0, then walks Sections 1 to 4, each starting where the previous one's length
 * ends. sectionLength bounds every length against the total length, less the 4 end octets, before
 * OctetCursor reads the fields inside in order. DumpText reads only what Parse stored, so it needs
 * a successful Parse first.
 */
#include "decoder/BUFRMessage.h"

#include "MiscLib.h"
#include "StationError.h"
#include "uBUFRInOut.h"

namespace {

const QString Octets = QStringLiteral(" октет(ов)");

QString flagText(bool set)
{
    return set ? QStringLiteral("+") : QStringLiteral("-");
}

// Octets of the message read in order from Position; the caller has checked the bounds.
class OctetCursor {
public:
    // The reads check no bounds; sectionLength must already have proven the section long enough
    // for every read that follows.
    OctetCursor(const uint8_t* data, uint32_t pos) : m_data(data), m_pos(pos) {}
    uint8_t u8() { return m_data[m_pos++]; }
    uint16_t u16()
    {
        const uint16_t v = Swap16(m_data + m_pos);
        m_pos += 2;
        return v;
    }
    uint32_t u24()
    {
        const uint32_t v = Swap24(m_data + m_pos);
        m_pos += 3;
        return v;
    }
    uint32_t pos() const { return m_pos; }

private:
    const uint8_t* m_data;
    uint32_t m_pos;
};

// Length of the section starting at Pos, refused with Error unless the section holds at least
// MinLength octets and ends within Limit.
uint32_t sectionLength(const uint8_t* data, uint32_t pos, uint32_t limit, uint32_t minLength,
                       const char* error)
{
    // The check uses 64 bits so pos plus minLength cannot wrap, and it runs before the 3-octet
    // length itself is read.
    if (uint64_t(pos) + minLength > limit)
        throw StationError(QString::fromUtf8(error));
    const uint32_t length = Swap24(data + pos);
    // With pos 8, limit 100 and length 95, the section would end at 103 > 100 and is refused; a
    // length under minLength would let the fixed reads run past the section.
    if (length < minLength || uint64_t(pos) + length > limit)
        throw StationError(QString::fromUtf8(error));
    return length;
}

} // namespace

QString tBUFR_Section1_Identification::DateTimeText() const
{
    if (!Valid)
        return QString();
    // Fields are joined from year to second with widths 4, 2, 2, 2, 2, 2.
    return IntToFixedWidth(Year, 4) + IntToFixedWidth(Month, 2) + IntToFixedWidth(Day, 2) +
           IntToFixedWidth(Hour, 2) + IntToFixedWidth(Minute, 2) + IntToFixedWidth(Second, 2);
}

bool tBUFR_Section3_Data_Description::GetDescriptor(uint32_t index, uint8_t& f, uint8_t& x,
                                                    uint8_t& y) const
{
    // A DescriptorOctets value under 2 covers both an empty and a one-octet list. An index at or
    // past the count returns false, which is what ends DumpText's loop.
    if (DescriptorOctets < 2 || index >= DescriptorCount())
        return false;
    // Each descriptor takes two octets, so index i starts at octet 2i.
    DescriptorToFXY(Descriptors + 2 * index, f, x, y);
    return true;
}

// Section 4 faults return false; all other faults throw StationError. The buffer may be longer
// than TotalLength, and the excess is ignored.
bool TBUFRMessage::Parse(const uint8_t* buffer, uint32_t size)
{
    *this = TBUFRMessage();
    // Section 0
    if (size < 8 || size < Swap24(buffer + 4))
        throw StationError(QStringLiteral("Раздел 0:Ошибка размера:перебор!"));
    // The total length is the 24-bit field at octets 4 to 6, and the edition is octet 7.
    Section0.TotalLength = Swap24(buffer + 4);
    Section0.Edition = buffer[7];
    // Editions 0 and 1 have no total length; later ones than 4 are not known.
    if (Section0.Edition < 2 || Section0.Edition > 4)
        throw StationError(
            QStringLiteral("Раздел 0:Неподдерживаемое издание BUFR:%1").arg(Section0.Edition));
    Section0.Valid = true;
    // The limit excludes the 4 end octets: TotalLength 200 gives 196. A total under 12 gives 0, so
    // the Section 1 check (8 + 18 > 0) throws.
    const uint32_t limit = Section0.TotalLength >= 12 ? Section0.TotalLength - 4 : 0;

    // Section 1
    tBUFR_Section1_Identification& s1 = Section1;
    const bool ed4 = Section0.Edition >= 4;
    s1 = tBUFR_Section1_Identification();
    // An edition 4 Section 1 must hold at least 22 octets, and earlier editions at least 18.
    s1.Length = sectionLength(buffer, 8, limit, ed4 ? 22 : 18, "Ошибка длины Section1");
    // Octet 11 is the first after Section 1's 3-octet length, which starts at octet 8.
    OctetCursor c(buffer, 11);
    s1.MasterTable = c.u8();
    if (s1.MasterTable != 0)
        throw StationError(QStringLiteral("Ошибка Master_Table_Number"));
    // Edition 4 has a 16-bit centre followed by a 16-bit sub-centre. Earlier editions have one
    // octet each, sub-centre first.
    if (ed4) {
        s1.Centre = c.u16();
        s1.SubCentre = c.u16();
    } else {
        s1.SubCentre = c.u8();
        s1.Centre = c.u8();
    }
    s1.UpdateSequence = c.u8();
    s1.Flags = c.u8();
    s1.DataCategory = c.u8();
    // The international subcategory exists only in edition 4, so it stays 0 for earlier editions.
    if (ed4)
        s1.InternationalSubCategory = c.u8();
    s1.LocalSubCategory = c.u8();
    s1.MasterTableVersion = c.u8();
    s1.LocalTableVersion = c.u8();
    // Before edition 4 the year is one octet counted from 2000, e.g. 24 becomes 2024.
    s1.Year = ed4 ? c.u16() : uint16_t(2000 + c.u8());
    s1.Month = c.u8();
    s1.Day = c.u8();
    s1.Hour = c.u8();
    s1.Minute = c.u8();
    if (ed4)
        s1.Second = c.u8();
    // The octets past the fixed fields are counted from 22 for edition 4 and from 17 for earlier
    // editions. An edition 3 section of the minimum 18 octets therefore gives LocalLength 1.
    s1.LocalLength = s1.Length - (ed4 ? 22 : 17);
    s1.Valid = true;
    // Section 1 starts at octet 8, so Section 2 or 3 begins at 8 + Length.
    uint32_t pos = 8 + s1.Length;

    // Section 2: its content is skipped.
    Section2.reset();
    // Flag bit 128 of Section 1 tells whether Section 2 is present. Only its length is kept, and
    // it is needed to find Section 3.
    if (s1.HasSection2()) {
        Section2.emplace();
        Section2->Length = sectionLength(buffer, pos, limit, 4, "Ошибка длины Section2");
        Section2->Valid = true;
        pos += Section2->Length;
    }

    // Section 3
    tBUFR_Section3_Data_Description& s3 = Section3;
    s3 = tBUFR_Section3_Data_Description();
    // At least 7 octets are needed: the length, one octet at pos+3 that is skipped, the 16-bit
    // subset count and the flags.
    s3.Length = sectionLength(buffer, pos, limit, 7, "Ошибка длины Section3");
    c = OctetCursor(buffer, pos + 4);
    s3.Subsets = c.u16();
    s3.Flags = c.u8();
    // Descriptors point into the caller's buffer from octet 7 of the section. A Length of 9 holds
    // one descriptor, and an odd trailing octet is ignored by DescriptorCount.
    s3.Descriptors = buffer + c.pos();
    s3.DescriptorOctets = s3.Length - 7;
    s3.Valid = true;
    pos += s3.Length;

    // Section 4
    tBUFR_Section4_Data& s4 = Section4;
    s4 = tBUFR_Section4_Data();
    // Section 4 faults return false rather than throw, and BUFRListing raises its own error for
    // them.
    if (uint64_t(pos) + 4 > limit)
        return false;
    const uint32_t length = Swap24(buffer + pos);
    if (length < 4 || uint64_t(pos) + length > limit)
        return false;
    s4.Length = length;
    // Data starts after the section's 4-octet header.
    s4.Data = buffer + pos + 4;
    s4.DataLength = length - 4;
    s4.Valid = true;
    return true;
}

// DumpText needs every section Parse marks Valid, plus Section 2 when flag 128 is set; otherwise
// it appends nothing.
bool TBUFRMessage::DumpText(QStringList* lines) const
{
    if (!lines || !Section0.Valid || !Section1.Valid || !Section3.Valid || !Section4.Valid)
        return false;
    const tBUFR_Section1_Identification& s1 = Section1;
    if (s1.HasSection2() && !(Section2 && Section2->Valid))
        return false;
    // Every field is widened to uint64_t so one helper formats all of them as decimals.
    const auto n = [](uint64_t v) { return QString::number(v); };
    QStringList& out = *lines;
    out << QStringLiteral("::::Раздел указателя(0)")
        << QStringLiteral("Длина сообщения:") + n(Section0.TotalLength) + Octets
        << QStringLiteral("Издание BUFR:") + n(Section0.Edition)
        << QStringLiteral("::::Раздел идентификации(1)")
        << QStringLiteral("Основная таблица:") + n(s1.MasterTable)
        << QStringLiteral("Центр-поставщик:") + n(s1.Centre)
        << QStringLiteral("Подцентр-поставщик:") + n(s1.SubCentre)
        << QStringLiteral("Последовательный номер обновления:") + n(s1.UpdateSequence)
        << QStringLiteral("Факультативный раздел:") + flagText(s1.HasSection2())
        << QStringLiteral("Длина необязательного раздела:") + n(Section2 ? Section2->Length : 0) +
               Octets
        << QStringLiteral("Категория данных:") + n(s1.DataCategory)
        << QStringLiteral("Международная подкатегория данных:") + n(s1.InternationalSubCategory)
        << QStringLiteral("Национальная подкатегория данных:") + n(s1.LocalSubCategory)
        << QStringLiteral("Номер версии основной таблицы:") + n(s1.MasterTableVersion)
        << QStringLiteral("Номер версии национальной таблицы:") + n(s1.LocalTableVersion)
        << QStringLiteral("Дата и срок:") + n(s1.Year) + "-" + n(s1.Month) + "-" + n(s1.Day) + " " +
               n(s1.Hour) + ":" + n(s1.Minute) + ":" + n(s1.Second)
        << QStringLiteral("Национальные данные в разделе 1:") + flagText(s1.LocalLength > 0)
        << QStringLiteral("::::Раздел описания данных(3)")
        << QStringLiteral("Количество поднаборов данных:") + n(Section3.Subsets)
        << QStringLiteral("Данные наблюдений:") + flagText(Section3.Observed())
        << QStringLiteral("Данные сжаты:") + flagText(Section3.Compressed())
        << QStringLiteral("Количество дескрипторов:") + n(Section3.DescriptorCount());
    QString text = QStringLiteral("Дескрипторы");
    uint8_t f, x, y;
    for (uint32_t i = 0; Section3.GetDescriptor(i, f, x, y); ++i) {
        // Descriptors are packed into lines. Once the text passes 120 characters it is flushed,
        // and the next entry starts a new line with no leading space. Each entry looks like
        // "5:3-09-052".
        if (text.size() > 120) {
            out << text;
            text.clear();
        } else {
            text += ' ';
        }
        text += n(i) + ':' + n(f) + '-' + IntToFixedWidth(x, 2) + '-' + IntToFixedWidth(y, 3);
    }
    // The last, partly filled line is always appended; with no descriptors it is the heading
    // alone.
    out << text << QStringLiteral("::::Раздел данных(4)")
        << QStringLiteral("Длина раздела данных:") + n(Section4.Length) + Octets;
    return true;
}
