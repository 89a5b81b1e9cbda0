#pragma once
// Bits written as text, the reference the BUFR bit writer and reader are tested against.

#include <QByteArray>

#include <string>

// The '0'/'1' characters of Bits packed into octets, most significant bit first, the last
// octet filled with zeros.
QByteArray packBitString(const std::string& bits);
