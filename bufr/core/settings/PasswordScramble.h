#pragma once
// Scrambled passwords of the FTP and SMTP task sections (keys PWD with encode/enkey, kenwort
// with cipher/schlsl). The rule: the password's CP1251 octets are XORed with the key's CP1251
// octets, the key repeated as often as needed (an empty key leaves the octets as they are),
// and each result octet is written as two hexadecimal digits, lower case. Reading accepts
// either case. It keeps a password from being read over a shoulder, nothing more: the key
// stands in the same file, so the file itself must be protected (mode 0600).

#include <QString>

// Stored form of Password under Key.
QString ScramblePassword(const QString& Password, const QString& Key);

// The password of Stored under Key. RangeError (message without the password) when Stored is
// not an even number of hexadecimal digits.
QString UnscramblePassword(const QString& Stored, const QString& Key);
