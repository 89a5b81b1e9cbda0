/*
 * Helpers that the core tests use to write and read text files, list a file's row lines, and lay
 * out a sample launch of .info, .tu and .crd files in one folder. Writing goes through the
 * program's own atomic save and line-to-text conversion, and reading through its own line reader,
 * so the tests see files exactly as the program would.
 */
#include "launch_fixture.h"

#include "InfoFile.h"
#include "MiscLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

void WriteLines(const QString& Path, const QStringList& Lines)
{
    // The lines are first joined into the file's text, then saved in one step, so a reader never
    // sees a half-written file.
    SaveFileAtomic(Path, LinesToFileText(Lines));
}

QStringList FileLines(const QString& Path)
{
    return ReadTextLines(Path);
}

QStringList LinesOf(const TRowLines& Lines)
{
    QStringList lines;
    // Row lines are taken in order by index, from zero to Count() - 1.
    for (size_t i = 0; i < Lines.Count(); ++i)
        lines << Lines.Line(i);
    return lines;
}

QStringList SampleInfoLines()
{
    // Each line is a key, a colon, a tab and a value; the lines are given in the order they are
    // written.
    return {
        QString::fromUtf8("Выпуск: проверка"),
        "StationSynopticIndex:\t27612",
        "StationLattitude:\t55.750",
        "StationLongitude:\t37.570",
        "StationHeightAboveSeaLevel:\t147",
        "# the StartDay below is local time",
        "StartYear:\t2026",
        "StartMonth:\t11",
        "StartDay:\t23",
        "StartHour:\t23",
        "StartMinute:\t30",
        "OnGroundPressure:\t995.3",
        "OnGroundWindDirection:\t270",
        "OnGroundWindVelocity:\t4",
        "OnGroundTemperatureError:\t0.15",
        "OnGroundHumidityError:\t1.0",
        "NebulosityCode:\t7////",
        "termcode:\t3",
        "RadioZondType:\t90",
        "RadarAboveStationExeeding:\t12",
    };
}

void WriteLaunch(const QString& Folder, const QString& Name, const QStringList& TU,
                 const QStringList& CRD)
{
    const QDir dir(Folder);
    // The three files share Name and differ only in their extensions.
    WriteLines(dir.filePath(Name + ".info"), SampleInfoLines());
    WriteLines(dir.filePath(Name + ".tu"), TU);
    WriteLines(dir.filePath(Name + ".crd"), CRD);
}

void WaitForFile(const QString& Path)
{
    // Polls every 50 ms and sets no limit of its own.
    while (!QFileInfo(Path).isFile())
        QThread::msleep(50);
}
