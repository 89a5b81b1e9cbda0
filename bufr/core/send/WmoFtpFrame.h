#pragma once
// The WMO "old" FTP convention: every file begins with an 8-digit length (the octets after
// the 10 leading ones) and a 2-digit format identifier, "00" when the message carries its
// SOH ... ETX framing and "01" when it does not; the file is named CCCC, an 8-digit sequence
// number and ".a" (text) or ".b" (binary).

#include <QByteArray>
#include <QString>

// A text bulletin: length, "00", SOH, CR CR LF, Nnn as 3 digits, CR CR LF, Text, CR CR LF, ETX.
QByteArray WmoOldTextFrame(const QByteArray& Text, int Nnn);

// A BUFR file: length, "00" when File starts with SOH and ends with ETX, else "01", then File.
QByteArray WmoOldBinaryFrame(const QByteArray& File);

// CCCC + Number as 8 digits + ".b" (Binary) or ".a".
QString WmoOldFileName(const QString& CCCC, int Number, bool Binary);

// The task's CCCC, or, when it is empty, the 2nd to 5th characters of the station index text.
QString WmoOldCCCC(const QString& TaskCCCC, const QString& StationIndexText);
