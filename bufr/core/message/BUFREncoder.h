#pragma once

// The BUFR edition 4 upper-air message of a release: one uncompressed subset of template
// 3 09 052 (TEMP data with radiosonde positions) with the radiosonde metadata of the message's
// metadata variant, optionally framed as a WMO bulletin, and the file it is written to.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TUAMessage;

// Text of a CCITT IA5 field of at most length octets from CP1251 text: printable ASCII as it
// is, Cyrillic letters in Latin transliteration, "№" as "N", anything else as '?'. A letter whose
// transliteration does not fit whole ends the text ("Ш" gives "Sh" or nothing).
QByteArray IA5Text(const QByteArray& cp1251, int length);

// Section lengths in octets, computed before any bit is written.
struct BUFRSizes {
    uint32_t section1 = 23;
    uint32_t section3 = 0;
    uint64_t section4Bits = 0; // header, values, no padding
    uint32_t section4 = 0;
    uint32_t total = 0;
};

// Section 3 descriptors of the message, each as F x 16384 + X x 256 + Y.
std::vector<uint16_t> BUFRDescriptors(const TUAMessage& message);

// Lengths of the message as it stands after PrepareReport. RangeError "Превышен предел размера
// сообщения BUFR!" when section 4 would pass 655359 octets.
BUFRSizes CalcBUFRSizes(const TUAMessage& message);

// Runs PrepareReport and builds the message (sections 0 to 5, no framing). Throws a
// StationError with the reason, naming the element and level, for a value that does not fit its
// field, a reportable level without pressure, a count over its limit or a missing launch time.
QByteArray EncodeBUFR(TUAMessage& message);

// The message in its WMO bulletin framing: SOH, CR CR LF, the bulletin sequence, CR CR LF, the
// heading, CR CR LF, the message, CR CR LF, ETX.
QByteArray FrameBUFRBulletin(const TUAMessage& message, const QByteArray& bufr);

// Sets the message's BUFR file name beside the release file from heading, CCCC, launch time and
// station index.
void MakeBUFRFileName(TUAMessage& message);

// Encodes the message and replaces its BUFR file atomically; true on success. Throws a
// StationError on any failure, leaving no file and any earlier file untouched.
bool WriteBUFRFile(TUAMessage& message);

// Loads the data when the message holds no level, then WriteBUFRFile. False with the reason in
// errorText when loading gave nothing or any step failed.
bool MakeBUFR(TUAMessage& message, QString& errorText);
