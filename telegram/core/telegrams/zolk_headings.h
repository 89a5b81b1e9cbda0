#pragma once

#include <QString>

#include <cstdint>
#include <string>

class IniReader;

// Options of the layer-wind telegram read from ZOLK.CNF's section SLOY; owned by the main window.
struct sloy_options {
    bool SLOYLoc = false;
    std::int64_t UTCBias = 0; // 0 to 12
};

// Decodes the escapes of ZOLK.CNF values: "#$" and two hexadecimal digits stand for that byte.
class escape_decoder {
public:
    static escape_decoder* instance();
    std::string decode(const std::string& value) const;

private:
    escape_decoder() = default;
    const std::string m_hexDigits = "0123456789abcdefABCDEF";
};

// The station's telegram layout from ZOLK.CNF: headings, separators and tails of the TEMP
// (section FM35), ground-layer (Priz) and layer-wind (SLOY) telegrams. Values are the file's
// bytes (CP1251 at the station) with their escapes decoded.
class zolk_headings {
public:
    static zolk_headings* instance();
    zolk_headings() = default;

    std::string TEMPBBBHead, TEMPBBBTail;
    std::string PrizBBBHead, PrizBBBTail;
    std::string SLOYBBBHead, SLOYBBBTail;
    sloy_options* sloyOptions = nullptr;
    std::string fm35CRLF;
    std::string prizCRLF;
    std::string heads[4];       // AHead .. DHead
    std::string secHeads[4];    // ASecHead .. DSecHead
    std::string orgSecHeads[4]; // AOrgSecHead .. DOrgSecHead
    std::string TEMPSep, TEMPOrgSep, TEMPTail;
    std::string PrizHead, PrizSecHead, PrizOrgSep, PrizSep, PrizTail;
    bool SLOYAsIs = false;
    std::string SLOYHead, SLOYSecHead, SLOYOrgSecHead, YYGGChar, SLOYSep, SLOYOrgSep, SLOYTail;
    bool SLOYYYGG = false, SLOYYYGG1st = false, SLOYNoIndex = false, SLOYmph = false;

    void read_fm35(const IniReader& reader);
    void read_priz(const IniReader& reader);
    void read_sloy(const IniReader& reader, sloy_options* options);

    // Reads ZOLK.CNF's three sections as the main window does at start; false (logged) when the
    // file cannot be read, in which case every value stays as it was.
    bool load(const QString& path, sloy_options* options);

    static std::string unescape(const std::string& value);
};
