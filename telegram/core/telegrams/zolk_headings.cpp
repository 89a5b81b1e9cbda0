#include "telegrams/zolk_headings.h"

#include "base/logger.h"
#include "settings/ini_reader.h"

#include <QFile>

escape_decoder* escape_decoder::instance()
{
    static escape_decoder* decoder = new escape_decoder;
    return decoder;
}

std::string escape_decoder::decode(const std::string& value) const
{
    if (value.size() < 4)
        return value;
    std::string result;
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] == '#' && i + 3 < value.size() && value[i + 1] == '$'
            && m_hexDigits.find(value[i + 2]) != std::string::npos
            && m_hexDigits.find(value[i + 3]) != std::string::npos) {
            const std::string digits = value.substr(i + 2, 2);
            Logger::instance()->log("chars: %s\n", digits.c_str());
            const unsigned char byte = static_cast<unsigned char>(std::stoi(digits, nullptr, 16));
            Logger::instance()->log("%d \n", int(byte));
            result += char(byte);
            i += 4;
        } else {
            result += value[i++];
        }
    }
    return result;
}

zolk_headings* zolk_headings::instance()
{
    static zolk_headings* headings = new zolk_headings;
    return headings;
}

std::string zolk_headings::unescape(const std::string& value)
{
    return escape_decoder::instance()->decode(value);
}

namespace {

std::string text(const IniReader& reader, const char* section, const std::string& key,
                 const char* defaultValue = "")
{
    return zolk_headings::unescape(reader.getString(section, key, defaultValue));
}

} // namespace

void zolk_headings::read_fm35(const IniReader& reader)
{
    Logger* log = Logger::instance();
    const char parts[] = {'A', 'B', 'C', 'D'};
    const char* const orgDefaults[] = {"TTAA", "TTBB", "TTCC", "TTDD"};
    for (int i = 0; i < 4; ++i)
        heads[i] = text(reader, "FM35", std::string(1, parts[i]) + "Head");
    for (int i = 0; i < 4; ++i)
        log->log("TEMPHeads: %d %s\n", i, heads[i].c_str());
    for (int i = 0; i < 4; ++i)
        orgSecHeads[i] = text(reader, "FM35", std::string(1, parts[i]) + "OrgSecHead", orgDefaults[i]);
    for (int i = 0; i < 4; ++i) {
        secHeads[i] = text(reader, "FM35", std::string(1, parts[i]) + "SecHead");
        if (secHeads[i].empty())
            secHeads[i] = orgSecHeads[i];
    }
    for (int i = 0; i < 4; ++i)
        log->log("TEMPSecHeads: %d %s\n", i, secHeads[i].c_str());
    TEMPSep = text(reader, "FM35", "TEMPSep");
    TEMPOrgSep = text(reader, "FM35", "TEMPOrgSep", "=");
    if (TEMPSep.empty())
        TEMPSep = TEMPOrgSep;
    fm35CRLF = text(reader, "FM35", "CRLF", "\n");
    TEMPTail = text(reader, "FM35", "TEMPTail");
    TEMPBBBHead = text(reader, "FM35", "TEMPBBBHead", " ");
    TEMPBBBTail = text(reader, "FM35", "TEMPBBBTail", " ");
}

void zolk_headings::read_priz(const IniReader& reader)
{
    PrizHead = text(reader, "Priz", "PrizHead");
    PrizSecHead = text(reader, "Priz", "PrizSecHead");
    prizCRLF = text(reader, "Priz", "CRLF", "\n");
    PrizOrgSep = text(reader, "Priz", "PrizOrgSep");
    PrizSep = text(reader, "Priz", "PrizSep");
    PrizTail = text(reader, "Priz", "PrizTail");
    PrizBBBHead = text(reader, "Priz", "PrizBBBHead");
    PrizBBBTail = text(reader, "Priz", "PrizBBBTail");
}

void zolk_headings::read_sloy(const IniReader& reader, sloy_options* options)
{
    sloyOptions = options;
    SLOYHead = text(reader, "SLOY", "SLOYHead");
    SLOYOrgSecHead = text(reader, "SLOY", "SLOYOrgSecHead", "\xD1\xCB\xCE\xC9"); // СЛОЙ in CP1251
    SLOYSecHead = text(reader, "SLOY", "SLOYSecHead");
    SLOYSep = text(reader, "SLOY", "SLOYSep");
    SLOYOrgSep = text(reader, "SLOY", "SLOYOrgSep", "=");
    SLOYTail = text(reader, "SLOY", "SLOYTail");
    SLOYAsIs = reader.getBoolean("SLOY", "SLOYAsIs", false);
    if (options)
        options->SLOYLoc = reader.getBoolean("SLOY", "SLOYLoc", false);
    SLOYYYGG = reader.getBoolean("SLOY", "SLOYYYGG", false);
    SLOYYYGG1st = reader.getBoolean("SLOY", "SLOYYYGG1st", false);
    SLOYNoIndex = reader.getBoolean("SLOY", "SLOYNoIndex", false);
    YYGGChar = reader.getString("SLOY", "YYGGChar", "0");

    if (SLOYSep.empty())
        SLOYSep = SLOYOrgSep;
    if (YYGGChar.size() > 1)
        YYGGChar.resize(1);
    if (SLOYHead.size() > 1)
        SLOYSecHead += " ";

    SLOYmph = reader.getBoolean("SLOY", "SLOYmph", false);
    if (options)
        options->UTCBias = reader.getInteger("SLOY", "UTCBias", 0) % 13;

    SLOYBBBHead = text(reader, "FM35", "SLOYBBBHead", " ");
    SLOYBBBTail = text(reader, "FM35", "SLOYBBBTail", " ");
}

bool zolk_headings::load(const QString& path, sloy_options* options)
{
    Logger* log = Logger::instance();
    const QByteArray path8 = QFile::encodeName(path);
    const IniReader reader(path8.toStdString());
    if (reader.parseError() < 0) {
        log->log("Can't load 'ZOLK.CNF'\n");
        log->log("%s\n", path8.constData());
        return false;
    }
    if (reader.parseError() > 0)
        log->log("Drosmin: ZOLK.CNF line %d does not parse; it is skipped", reader.parseError());
    read_fm35(reader);
    read_priz(reader);
    read_sloy(reader, options);
    return true;
}
