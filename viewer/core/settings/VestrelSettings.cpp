/*
 * Reads and writes the viewer's INI settings through QSettings. Load parses each value from
 * trimmed text, keeps it within its accepted range and falls back to a default when the text is
 * missing or not a number. Save writes back the filter entry and the period request.
 */
#include "settings/VestrelSettings.h"

#include "MiscLib.h"
#include "StationError.h"

#include <QSettings>

#include <cstdlib>

void TVestrelSettings::Load(const QString& File)
{
    const QSettings ini(File, QSettings::IniFormat);
    bool ok = false;
    const int type = ini.value("DEF/TYPE").toString().trimmed().toInt(&ok);
    FilterType = !ok ? 1 : (type >= 1 && type <= 4 ? type : 6);

    int delay = ini.value("OPTIONS/SmoothVAscDelay").toString().trimmed().toInt(&ok);
    if (!ok)
        delay = 180;
    // Worked values: -700 gives 700 mod 600 = 100, 1300 gives 100, and 600 gives 0, which the next
    // line raises to 20.
    delay = std::abs(delay) % 600;
    SmoothVAscDelay = uint16_t(delay < 20 ? 20 : delay);

    const QString td = ini.value("OPTIONS/TDRequest").toString().trimmed();
    const int tdNumber = td.toInt(&ok);
    // A number counts as true when it is not zero; any other text counts as true only when it is
    // the word true in any letter case.
    TDRequest = ok ? tdNumber != 0 : td.compare("true", Qt::CaseInsensitive) == 0;

    MapBase = ini.value("MAPS/Base", MapBase).toString().trimmed();
    MapKey = ini.value("MAPS/Key", MapKey).toString().trimmed();
}

void TVestrelSettings::Save(const QString& File) const
{
    QSettings ini(File, QSettings::IniFormat);
    ini.setValue("DEF/TYPE", FilterType);
    ini.setValue("OPTIONS/TDRequest", TDRequest ? 1 : 0);
    // sync writes the file now, so status reports a failed write here.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw InOutError(QStringLiteral("Ошибка записи файла %1").arg(File));
}

QString VestrelSettingsPath()
{
    return ProgramSettingsPath(".CNFG");
}
