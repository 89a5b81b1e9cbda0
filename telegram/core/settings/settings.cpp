/*
 * Builds the process-wide settings object. The constructor reads sondes.ini once into m_sondeDefs
 * through IniReader. Later, writeNumBySondeDefIdx picks the current definition by FM code and
 * records both its index value and its position, so setupProfileName can find that definition's
 * profile. applicationFolder decides where the files are looked for, and displayText turns INI
 * bytes into text.
 */
#include "settings/settings.h"

#include "base/logger.h"
#include "settings/equation_set.h"
#include "settings/ini_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>

namespace {

QString& explicitApplicationFolder()
{
    // Function-local static, so it exists before any caller uses it; empty means no folder was
    // set.
    static QString folder;
    return folder;
}

// INI values are UTF-8; a file saved by a Windows editor in CP1251 is read as such.
QString displayText(const std::string& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(
        bytes.data(), int(bytes.size()), &state);
    // invalidChars counts bytes that UTF-8 could not decode; one such byte makes the whole value
    // decode as Windows-1251 instead.
    if (state.invalidChars == 0)
        return text;
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes.data(), int(bytes.size()));
}

} // namespace

settings* settings::instance()
{
    // Never deleted; every caller gets the same object.
    static settings* object = new settings;
    return object;
}

settings::settings()
{
    parseSondesIni();
}

void settings::setApplicationFolder(const QString& folder)
{
    explicitApplicationFolder() = folder;
}

QString settings::applicationFolder()
{
    if (!explicitApplicationFolder().isEmpty())
        return explicitApplicationFolder();
    // Without an application object the program's folder cannot be asked for, so the current
    // directory is used.
    if (!QCoreApplication::instance())
        return QDir::currentPath();
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/drosmin";
    // mkpath also creates missing parent folders; its result is not checked.
    QDir().mkpath(userFolder);
    return userFolder;
}

EquationSet* settings::equations() const
{
    return m_equations ? m_equations : EquationSet::instance();
}

QString settings::sondeName(int index) const
{
    for (const SondeDef& def : m_sondeDefs)
        if (def.index == index)
            return def.Name;
    return QString();
}

QString settings::setupProfileName() const
{
    // -1 is what an unknown FM code leaves.
    if (m_sondeDefs.empty() || m_currentSondeIndex == -1)
        return QString();
    // The definition that writeNumBySondeDefIdx chose, even when its index is not its position.
    if (m_currentSondePosition >= 0 && m_currentSondePosition < int(m_sondeDefs.size())
        && m_sondeDefs[m_currentSondePosition].index == m_currentSondeIndex)
        return m_sondeDefs[m_currentSondePosition].setupProfileName;
    // Fallback treats the index value as a position: index 2 returns m_sondeDefs[2]'s profile.
    if (m_currentSondeIndex < 0 || m_currentSondeIndex >= int(m_sondeDefs.size()))
        return QString();
    return m_sondeDefs[m_currentSondeIndex].setupProfileName;
}

void settings::parseSondesIni()
{
    Logger* log = Logger::instance();
    // A second read would append duplicate definitions to m_sondeDefs.
    if (m_sondesParsed) {
        log->log("Drosmin: sondes already parsed\n");
        return;
    }
    // Set before the file is opened, so a missing file is not tried again.
    m_sondesParsed = true;

    const QString path = applicationFolder() + "/sondes.ini";
    const IniReader reader(QFile::encodeName(path).toStdString());
    if (reader.parseError() < 0) {
        log->log("Can't load 'sondes.ini'\n");
        log->log("%s\n", QFile::encodeName(path).constData());
        return;
    }
    log->log("Loaded 'sondes.ini'\n");
    // A positive code still leaves the readable lines in the reader, so the sondes are read
    // anyway.
    if (reader.parseError() > 0)
        log->log("Drosmin: sondes.ini line %d does not parse; it is skipped", reader.parseError());

    int i = 0;
    // The list ends at the first SondeN without a Name, or with the Name "error": Sonde0, Sonde1
    // and Sonde3 give two definitions.
    std::string name = reader.get("Sonde0", "Name", "error");
    while (name != "error") {
        const std::string section = "Sonde" + std::to_string(i);
        SondeDef def;
        def.Name = displayText(name);
        def.Type = reader.getInteger(section, "Type", 0);
        def.FMCode = reader.getInteger(section, "FMCode", 89);
        def.index = reader.getInteger(section, "index", 0);
        def.ProcType = reader.getInteger(section, "ProcType", 0);
        def.TelemetryRateMeteo = float(reader.getReal(section, "TelemetryRateMeteo", 8.0));
        def.TelemetryRateCoord = float(reader.getReal(section, "TelemetryRateCoord", 1.0));
        def.TlmProcessorName = displayText(reader.get(section, "TlmProcessorName", "notepad.exe"));
        def.KillProcCmd = displayText(reader.get(section, "KillProcCmd", ""));
        def.setupProfileName = displayText(reader.get(section, "setupProfileName", "DRZ_SETTINGS.XML"));
        m_sondeDefs.push_back(def);
        // Numbered from 1 in the log while the sections start at Sonde0.
        log->log("Sonde %d %s %d %s %d %f\r\n", i + 1, def.Name.toUtf8().constData(), def.FMCode,
                 def.TlmProcessorName.toUtf8().constData(), def.Type,
                 double(def.TelemetryRateMeteo));
        ++i;
        name = reader.get("Sonde" + std::to_string(i), "Name", "error");
    }
    log->log("config read ok\n");
}

bool settings::writeNumBySondeDefIdx(int code)
{
    Logger* log = Logger::instance();
    log->log("Drosmin: CONFIG to sonde type %d\n", code);
    // The first definition with the code wins; later ones with the same FMCode are never chosen.
    for (std::size_t position = 0; position < m_sondeDefs.size(); ++position) {
        const SondeDef& def = m_sondeDefs[position];
        if (def.FMCode != code)
            continue;
        // The index must also be a valid position, so setupProfileName's fallback can use it;
        // otherwise the current selection is left unchanged.
        if (def.index >= 0 && def.index < int(m_sondeDefs.size())) {
            m_currentSondeIndex = def.index;
            m_currentSondePosition = int(position);
            return true;
        }
        log->log("idx error in writeNumBySondeDefIdx()\n");
        return false;
    }
    // An unknown sonde gets no other sonde's profile: the main profile's values stay in force.
    log->log("Drosmin: CONFIG to sonde type unsuccesful - sonde FM Code not found\n");
    // Both are reset together so setupProfileName sees no current sonde.
    m_currentSondeIndex = -1;
    m_currentSondePosition = -1;
    return false;
}

bool writeNumBySondeDefIdx(int code)
{
    return settings::instance()->writeNumBySondeDefIdx(code);
}
