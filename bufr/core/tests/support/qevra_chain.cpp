/*
 * Builds a processed release for the reader tests. MakeQevraChainRelease writes a generated
 * flight, runs the launch pass over its .info file and the telegram pass on the resulting profile,
 * and only then writes the station's configuration files. TruthAt interpolates the generator's
 * true state so tests can compare it with what the readers decode.
 */
#include "qevra_chain.h"

#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "support/station_config.h"

#include <QDir>
#include <QFile>

QString WriteQevraCodeTables(const QString& folder)
{
    // The test station's tables of system 3, with the same entry for every system of the family.
    const QString path = WriteCodeTables(folder, 2, 25);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Line ends are reduced to LF because WriteConfigFile turns every LF back into CR LF; left as
    // they are, they would become CR CR LF.
    QString text = FromCp1251(f.readAll());
    f.close();
    QString systems;
    for (int s : {0, 1, 2, 4, 5, 6, 7, 12})
        systems +=
            QString::fromUtf8("Title%1=Радиолокатор %1\nHiRes%1=1\nGroundSys%1=0\nRSSet%1=1\n")
                .arg(s);
    WriteConfigFile(path, text.replace("\r\n", "\n").replace("[ARVK]\n", "[ARVK]\n" + systems));
    // The digest is written again because the text it covered has just changed.
    WriteCrcFile(path);
    return path;
}

QevraChainRelease MakeQevraChainRelease(const QString& folder,
                                        const flightgen::FlightProfile& profile,
                                        const flightgen::FlightOptions& options, int system)
{
    QevraChainRelease r;
    r.folder = folder;
    const QString name = flightgen::archive_base_name(options);
    r.info = QDir(folder).filePath(name + ".info");
    // The generator's exceptions become r.error; on any failure ok stays false and the fields
    // filled so far are kept.
    try {
        r.truth = flightgen::write_launch(folder, name, profile, options);
    } catch (const std::exception& e) {
        r.error = QString("flight generator: ") + e.what();
        return r;
    }
    r.launch = std::make_unique<launch_info>();
    if (!run_launch_pass(*r.launch, r.info, launch_pass_options{})) {
        r.error = "the launch pass failed";
        return r;
    }
    run_telegram_pass(*r.launch);
    WriteStationCnf(folder, system);
    WriteQevraCodeTables(folder);
    r.ok = true;
    return r;
}

flightgen::TruthRow TruthAt(const std::vector<flightgen::TruthRow>& truth, double t)
{
    // Needs at least two rows. i ends at the first row at or after t, or at the last row; e.g.
    // rows at 10 s and 12 s with pressures 900 and 880 give f 0.5 and 890 at t = 11.
    size_t i = 1;
    while (i + 1 < truth.size() && truth[i].time < t)
        ++i;
    const flightgen::TruthRow& a = truth[i - 1];
    const flightgen::TruthRow& b = truth[i];
    const double f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 0;
    flightgen::TruthRow r = a;
    r.pressure = a.pressure + f * (b.pressure - a.pressure);
    r.temperature = a.temperature + f * (b.temperature - a.temperature);
    r.geopotential = a.geopotential + f * (b.geopotential - a.geopotential);
    r.wind_speed = a.wind_speed + f * (b.wind_speed - a.wind_speed);
    return r;
}
