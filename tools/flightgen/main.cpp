// flightgen: writes a synthetic launch (.info, .crd, .tu and a truth table) into a folder.
#include "flight_generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>
#include <stdexcept>

using namespace flightgen;

namespace {

double number(const QCommandLineParser& parser, const QString& name, double fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const double v = parser.value(name).toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("--" + name.toStdString() + " needs a number");
    return v;
}

int integer(const QCommandLineParser& parser, const QString& name, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("--" + name.toStdString() + " needs a whole number");
    return v;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("flightgen");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a synthetic radiosonde launch: <name>.info, .crd, .tu and <name>.truth.txt.\n"
        "Heights are metres above sea level; the profile table has the rows\n"
        "\"geopotential-height temperature humidity wind-speed wind-direction\".");
    parser.addHelpOption();
    const FlightOptions d;
    parser.addOptions({
        {"folder", "Output folder (default: the current folder).", "dir", "."},
        {"name", "Base name of the files (default: from the start time, see --naming).", "base"},
        {"naming", "Archive naming of the default name: compact (yyyymmdd-hhmm) or dotted "
                   "(d.m.yyyy-h.m).", "naming", "compact"},
        {"profile", "Profile table (default: the standard atmosphere with a jet stream).", "file"},
        {"station", "Station index.", "index"},
        {"latitude", "Station latitude, degrees north.", "deg"},
        {"longitude", "Station longitude, degrees east.", "deg"},
        {"station-height", "Station height, m.", "m"},
        {"ground-pressure", "Ground pressure, hPa (default: from the profile).", "hPa"},
        {"start", "Start, local time: yyyy-mm-ddThh:mm.", "time"},
        {"duration", "Flight duration, s (default: until the burst).", "s"},
        {"telemetry-interval", "Seconds between telemetry samples.", "s"},
        {"coordinate-interval", "Seconds between coordinate samples.", "s"},
        {"ascent-rate", "Ascent rate, m/s.", "m/s"},
        {"descent-rate", "Descent rate near the ground after the burst, m/s.", "m/s"},
        {"burst-height", "Burst height, m.", "m"},
        {"clouds", "Cloud code of the .info.", "code"},
        {"sonde-type", "Sonde FM code (-1: none).", "code"},
        {"sonde-code", "Sonde code of group 61616.", "code"},
        {"termcode", "Termination code.", "n"},
        {"fault", "Injected fault kind:field[:time[:value]]: spike or set with temperature, "
                  "humidity, range, azimuth or elevation; gap with telemetry or coordinates "
                  "(value = length, s); no_zero with telemetry or coordinates. Repeatable.",
         "fault"},
    });
    parser.process(app);

    try {
        FlightOptions o;
        o.station_index = integer(parser, "station", d.station_index);
        o.latitude = number(parser, "latitude", d.latitude);
        o.longitude = number(parser, "longitude", d.longitude);
        o.station_height = integer(parser, "station-height", d.station_height);
        o.ground_pressure = number(parser, "ground-pressure", d.ground_pressure);
        if (parser.isSet("start")) {
            const QDateTime start = QDateTime::fromString(parser.value("start"), "yyyy-MM-ddTHH:mm");
            if (!start.isValid())
                throw std::invalid_argument("--start needs yyyy-mm-ddThh:mm");
            o.year = start.date().year();
            o.month = start.date().month();
            o.day = start.date().day();
            o.hour = start.time().hour();
            o.minute = start.time().minute();
        }
        o.duration = number(parser, "duration", d.duration);
        o.telemetry_interval = number(parser, "telemetry-interval", d.telemetry_interval);
        o.coordinate_interval = number(parser, "coordinate-interval", d.coordinate_interval);
        o.ascent_rate = number(parser, "ascent-rate", d.ascent_rate);
        o.descent_rate = number(parser, "descent-rate", d.descent_rate);
        o.burst_height = number(parser, "burst-height", d.burst_height);
        if (parser.isSet("clouds"))
            o.nebulosity_code = parser.value("clouds");
        o.sonde_type = integer(parser, "sonde-type", d.sonde_type);
        if (parser.isSet("sonde-code"))
            o.l616_code = parser.value("sonde-code");
        o.termination_code = integer(parser, "termcode", d.termination_code);
        for (const QString& fault : parser.values("fault"))
            o.faults.push_back(parse_fault(fault.toStdString()));

        const QString naming = parser.value("naming");
        if (naming != "compact" && naming != "dotted")
            throw std::invalid_argument("--naming is compact or dotted");
        const QString base = parser.isSet("name")
            ? parser.value("name")
            : archive_base_name(o, naming == "dotted" ? ArchiveNaming::dotted : ArchiveNaming::compact);
        const FlightProfile profile = parser.isSet("profile")
            ? load_profile_table(parser.value("profile"))
            : FlightProfile::standard();

        const std::vector<TruthRow> truth = write_launch(parser.value("folder"), base, profile, o);
        const TruthRow& top = *std::max_element(truth.begin(), truth.end(),
            [](const TruthRow& a, const TruthRow& b) { return a.height < b.height; });
        std::printf("%s: %zu samples, %.0f s, top %.0f m at %.0f s (%.2f hPa)\n",
                    QDir(parser.value("folder")).filePath(base).toLocal8Bit().constData(),
                    truth.size(), truth.back().time, top.height, top.time, top.pressure);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flightgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
