/*
 * Reads the corrector's INI settings into TKorvaneSettings and writes back the last opened folder.
 * TIniLines keeps the file as plain lines and finds sections and keys by case-insensitive scans,
 * so Load only looks values up while SaveLastFolder changes or inserts a single line and rewrites
 * the rest untouched. A missing file yields no lines; Load also swallows StationError from reading
 * and falls back to defaults, whereas SaveLastFolder lets it propagate.
 */
#include "KorvaneSettings.h"

#include "InfoFile.h"
#include "MiscLib.h"
#include "StationError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

QString sectionOf(const QString& Line)
{
    const QString t = Line.trimmed();
    // Only a trimmed line framed by brackets is a header; an empty result means "not a header", so
    // "[ ]" is treated as an ordinary line.
    if (t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

// Section names and keys compare without regard to case, as in the station's INI files.
struct TIniLines {
    QStringList Lines;

    // The index of the section's header line, or -1.
    int SectionAt(const QString& Section) const
    {
        for (int i = 0; i < Lines.size(); ++i)
            if (sectionOf(Lines[i]).compare(Section, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // The line of Key within the section starting at Header, or -1.
    int KeyAt(int Header, const QString& Key) const
    {
        // The scan stops at the next header, so a key is only found in its own section, and the
        // first of duplicate keys wins; eq > 0 skips lines starting with '='.
        for (int i = Header + 1; i < Lines.size() && sectionOf(Lines[i]).isEmpty(); ++i) {
            const int eq = Lines[i].indexOf('=');
            if (eq > 0 && Lines[i].left(eq).trimmed().compare(Key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    std::optional<QString> Value(const QString& Section, const QString& Key) const
    {
        const int header = SectionAt(Section);
        const int at = header < 0 ? -1 : KeyAt(header, Key);
        if (at < 0)
            return std::nullopt;
        // The value is all text after the first '=', trimmed: "Src = a=b" gives "a=b". A present
        // but empty key gives "", not nullopt, so the default is not applied.
        return Lines[at].mid(Lines[at].indexOf('=') + 1).trimmed();
    }
};

QString absoluteFrom(const QString& Dir, const QString& Path)
{
    return QDir::cleanPath(QDir(Dir).absoluteFilePath(Path));
}

TIniLines readIni(const QString& File)
{
    TIniLines ini;
    if (QFileInfo::exists(File))
        ini.Lines = ReadTextLines(File);
    return ini;
}

} // namespace

void TKorvaneSettings::Load(const QString& File, const QString& CurrentDir,
                            const QStringList& Arguments)
{
    TIniLines ini;
    try {
        ini = readIni(File);
    } catch (const StationError&) {
        // An unreadable settings file gives the defaults, like a missing one.
    }
    SrcDir = ini.Value("OPTIONS", "Src").value_or(CurrentDir);
    // Path falls back to SrcDir as read, before the argument override below, so a command-line
    // folder changes SrcDir only.
    Path = ini.Value("OPTIONS", "Path").value_or(SrcDir);
    HasTelegm = ini.SectionAt("TELEGM") >= 0;
    CanRun = false;
    if (HasTelegm) {
        RunExe =
            absoluteFrom(CurrentDir, ini.Value("TELEGM", "EXE").value_or(DefaultTelegramProgram()));
        RunTemp = absoluteFrom(CurrentDir, ini.Value("TELEGM", "TEMP").value_or("TEMP")) + "/";
        const QFileInfo exe(RunExe);
        // Running the generator needs an executable file and an existing hand-over folder; without
        // a [TELEGM] section CanRun stays false.
        CanRun = exe.isFile() && exe.isExecutable() && QFileInfo(RunTemp).isDir();
    }
    RaRaSet = ini.Value("RaRa", "Set").value_or(QString()).trimmed();
    RaRaValid = ValidRadiosondeCodes(RaRaSet);
    AboutWeb = ini.Value("ABOUT", "Web").value_or(QString());
    AboutMail = ini.Value("ABOUT", "Mail").value_or(QString());
    if (Arguments.size() == 1)
        SrcDir = Arguments.first();
}

QString KorvaneSettingsPath()
{
    return ProgramSettingsPath(".CNF");
}

QString DefaultTelegramProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("drosmin");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable("drosmin");
    return onPath.isEmpty() ? QString("drosmin") : onPath;
}

bool ValidRadiosondeCodes(const QString& Set)
{
    QStringList items;
    SplitString(Set.trimmed(), ';', items);
    for (const QString& item : items) {
        bool ok = false;
        const int code = item.toInt(&ok);
        // The first item that is no whole number in 1..99 rejects the set: "5;120" fails at 120.
        if (!ok || code < 1 || code > 99)
            return false;
    }
    return true;
}

void SaveLastFolder(const QString& File, const QString& Folder)
{
    TIniLines ini = readIni(File);
    const QString line = "Path=" + Folder;
    int header = ini.SectionAt("OPTIONS");
    if (header < 0) {
        ini.Lines << "[OPTIONS]";
        // Without [OPTIONS] the header is appended at the end, and the new Path line goes right
        // after it.
        header = ini.Lines.size() - 1;
    }
    const int at = ini.KeyAt(header, "Path");
    if (at >= 0)
        ini.Lines[at] = line;
    else
        ini.Lines.insert(header + 1, line);
    SaveFileAtomic(File, LinesToFileText(ini.Lines));
}
