#pragma once
// A received BUFR message split into its sections. Parse walks a buffer that holds one message
// from "BUFR" to its end marker; every section length is checked against the message before
// anything inside the section is read. The descriptors of Section 3 and the data of Section 4
// are views into the caller's buffer, which must stay unchanged while the message is used.
// Editions 2 and 3 share one Section 1 layout (in edition 2 the "sub-centre" octet is the high
// octet of the 16-bit centre); edition 4 has its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct tBUFR_Section0_Indicator {
    bool Valid = false;
    uint32_t TotalLength = 0;
    uint8_t Edition = 4;
};

struct tBUFR_Section1_Identification {
    bool Valid = false;
    uint32_t Length = 0;
    uint8_t MasterTable = 0;
    uint16_t Centre = 0;
    uint16_t SubCentre = 0;
    uint8_t UpdateSequence = 0;
    uint8_t Flags = 0; // 128: an optional Section 2 follows
    uint8_t DataCategory = 0;
    uint8_t InternationalSubCategory = 0; // 0 below edition 4
    uint8_t LocalSubCategory = 0;
    uint8_t MasterTableVersion = 0;
    uint8_t LocalTableVersion = 0;
    uint16_t Year = 0;
    uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0;
    uint8_t Second = 0; // 0 below edition 4
    uint32_t LocalLength = 0;

    bool HasSection2() const { return Flags & 128; }
    // yyyymmddhhnnss; empty when the section is not Valid.
    QString DateTimeText() const;
};

struct tBUFR_Section2_Optional {
    bool Valid = false;
    uint32_t Length = 0;
};

struct tBUFR_Section3_Data_Description {
    bool Valid = false;
    uint32_t Length = 0;
    uint16_t Subsets = 0;
    uint8_t Flags = 0; // 128 observed data, 64 compressed data
    const uint8_t* Descriptors = nullptr;
    uint32_t DescriptorOctets = 0;

    bool Observed() const { return Flags & 128; }
    bool Compressed() const { return Flags & 64; }
    uint32_t DescriptorCount() const { return DescriptorOctets / 2; }
    // Splits descriptor Index into F, X, Y; false when there is no such descriptor.
    bool GetDescriptor(uint32_t index, uint8_t& f, uint8_t& x, uint8_t& y) const;
};

struct tBUFR_Section4_Data {
    bool Valid = false;
    uint32_t Length = 0;
    const uint8_t* Data = nullptr; // after the 4-octet section header
    uint32_t DataLength = 0;       // Length less the header
};

class TBUFRMessage {
public:
    // Parses Size octets at Buffer (kept as views; the buffer must outlive them). False when
    // Section 4 does not lie within the message; raises StationError for the other faults.
    bool Parse(const uint8_t* buffer, uint32_t size);
    bool Parse(const QByteArray& message)
    {
        return Parse(reinterpret_cast<const uint8_t*>(message.constData()),
                     uint32_t(message.size()));
    }
    // The views would outlive a temporary buffer.
    bool Parse(QByteArray&& message) = delete;

    uint32_t TotalLength() const { return Section0.Valid ? Section0.TotalLength : 0; }
    uint8_t Edition() const { return Section0.Valid ? Section0.Edition : 0; }
    uint8_t MasterTable() const { return Section1.Valid ? Section1.MasterTable : 0; }

    // Appends the Russian listing of the section fields; false with nothing appended when a
    // section it needs was not read.
    bool DumpText(QStringList* lines) const;

    tBUFR_Section0_Indicator Section0;
    tBUFR_Section1_Identification Section1;
    std::optional<tBUFR_Section2_Optional> Section2;
    tBUFR_Section3_Data_Description Section3;
    tBUFR_Section4_Data Section4;
};
