/*
 * Writes the benchmark launches once per process into a temporary folder and reads the process's
 * memory from Linux /proc. The three-hour launch comes from the flight generator. The large launch
 * copies its .info and .crd and gets its own telemetry, written in pieces of about 1 MiB. Memory
 * values are the kB counts in /proc/self/status, returned in octets.
 */
#include "bench_launches.h"

#include "flight_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

QDir folder()
{
    // Static, so the folder and its files last as long as the process.
    static QTemporaryDir dir;
    return QDir(dir.path());
}

// The three-hour launch; the 100 MB telemetry is written in pieces, so that the writing holds
// little memory.
void write()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    const QDir dir = folder();
    flightgen::FlightOptions options;
    options.ascent_rate = 3;
    options.burst_height = 34000;
    options.duration = 10800;
    flightgen::write_launch(dir.path(), "launch", flightgen::FlightProfile::standard(), options);
    dir.mkdir("large");
    for (const char* ext : {".info", ".crd"})
        QFile::copy(dir.filePath(QString("launch") + ext),
                    dir.filePath(QString("large/launch") + ext));
    QFile tu(dir.filePath("large/launch.tu"));
    tu.open(QIODevice::WriteOnly);
    QByteArray piece;
    qint64 size = 0;
    // The loop stops once the flushed octets plus the pending piece would reach 100 MB; row i has
    // time i/100, so row 12345 is at 123.45 s.
    for (qint64 i = 0; size + piece.size() < 100 * 1000 * 1000; ++i) {
        piece += QByteArray::number(i / 100.0, 'f', 2) + '\t' +
                 QByteArray::number(15 - (i % 360000) * 1.5e-4, 'f', 2) + '\t' +
                 QByteArray::number(80 - (i % 7000) * 0.01, 'f', 2) + "\r\n";
        if (piece.size() > (1 << 20)) {
            size += tu.write(piece);
            piece.clear();
        }
    }
    tu.write(piece);
}

qint64 statusValue(const char* Key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(Key, 0) == 0)
            return std::stoll(line.substr(std::string(Key).size())) * 1024;
    return 0;
}

} // namespace

QString ThreeHourLaunch()
{
    write();
    return folder().filePath("launch.info");
}

QString LargeTelemetryLaunch()
{
    write();
    return folder().filePath("large/launch.info");
}

qint64 LaunchFilesSize(const QString& Info)
{
    qint64 size = 0;
    // Drops the five characters of ".info".
    const QString base = Info.left(Info.size() - 5);
    for (const char* ext : {".info", ".tu", ".crd"})
        size += QFileInfo(base + ext).size();
    return size;
}

qint64 ResidentMemory()
{
    return statusValue("VmRSS:");
}

qint64 PeakMemory()
{
    return statusValue("VmHWM:");
}

void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
