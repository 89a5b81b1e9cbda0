/*
 * Parses Pelagor's command line into TStartSwitches and builds the argument list that a second
 * start hands to the running copy. spells decides whether one parameter is a given switch, and
 * SwitchValue and SwitchPresent scan the list with it. ReadStartSwitches calls them once per
 * switch name, and HandOverArguments writes back only the switches that are set.
 */
#include "settings/PelagorSwitches.h"

#include "StationError.h"

#include <QDir>
#include <QFileInfo>

namespace {

// True when Parameter is "-" or "/" followed by exactly Name (any case).
bool spells(const QString& Parameter, const QString& Name)
{
    // The size check guards Parameter[0] and rejects an empty parameter or a lone "-" or "/".
    if (Parameter.size() < 2 || (Parameter[0] != '-' && Parameter[0] != '/'))
        return false;
    return Parameter.midRef(1).compare(Name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString SwitchValue(const QStringList& Arguments, const QString& Name)
{
    // Stopping at i + 1 < size keeps Arguments[i + 1] in range, so a switch given only as the last
    // parameter yields no value.
    for (int i = 0; i + 1 < Arguments.size(); ++i)
        if (spells(Arguments[i], Name))
            return Arguments[i + 1];
    return QString();
}

bool SwitchPresent(const QStringList& Arguments, const QString& Name)
{
    for (const QString& a : Arguments)
        if (spells(a, Name))
            return true;
    return false;
}

TStartSwitches ReadStartSwitches(const QStringList& Arguments)
{
    TStartSwitches s;
    s.ConfigFolder = SwitchValue(Arguments, "C");
    s.LogFile = SwitchValue(Arguments, "L");
    s.Release = SwitchValue(Arguments, "I");
    // B1 counts only with a value after it: "-B1" at the end, or followed by an empty parameter,
    // leaves BatchFirst false.
    s.BatchFirst = !SwitchValue(Arguments, "B1").isEmpty();
    s.BatchSecond = !SwitchValue(Arguments, "B2").isEmpty();
    const QString t = SwitchValue(Arguments, "T");
    if (!t.isEmpty()) {
        bool ok = false;
        // Trimming lets " 3 " parse as 3, while "x" raises StationError. With T absent or empty,
        // Termination stays -1.
        s.Termination = t.trimmed().toInt(&ok);
        if (!ok)
            throw StationError(QStringLiteral("Ключ T: \"%1\" не является целым числом").arg(t));
    }
    s.WorkingFolder = SwitchPresent(Arguments, "AC");
    s.ExitGuard = SwitchPresent(Arguments, "Q");
    s.Minimise = SwitchPresent(Arguments, "M");
    return s;
}

bool AcceptStartRelease(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isFile() &&
           (Path.contains(QLatin1String(".info")) || Path.contains(QLatin1String(".INFO")));
}

QStringList HandOverArguments(const TStartSwitches& Switches, const QString& WorkingFolder,
                              const QString& ConfigFolder, const QString& StateFile)
{
    QStringList a;
    if (!Switches.Release.isEmpty())
        a << "-I" << QDir(WorkingFolder).absoluteFilePath(Switches.Release);
    if (Switches.Termination != -1)
        a << "-T" << QString::number(Switches.Termination);
    if (Switches.BatchFirst)
        a << "-B1"
          << "1";
    if (Switches.BatchSecond)
        a << "-B2"
          << "1";
    if (!ConfigFolder.isEmpty())
        a << "-C" << ConfigFolder;
    if (!StateFile.isEmpty())
        a << "-S" << StateFile;
    return a;
}
