// Writing a simulated flight as launch files, and reading its truth table back.
#include "flight_generator.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextCodec>

#include <stdexcept>

namespace flightgen {

namespace {

// Fixed notation with '.', whatever the locale; no "-0.00".
QString fixed(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith('-') && !s.contains(QRegExp("[1-9]")))
        s.remove(0, 1);
    return s;
}

// Writes lines as CP1251 with CR LF, atomically.
void write_text(const QString& path, const QStringList& lines)
{
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    QString text;
    for (const QString& line : lines)
        text += line + "\r\n";
    const QByteArray bytes = codec->fromUnicode(text);
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

QStringList info_lines(const Flight& flight, const FlightOptions& o)
{
    const double ground_speed = flight.truth.empty() ? 0 : flight.truth.front().wind_speed;
    const double ground_direction = flight.truth.empty() ? 0 : flight.truth.front().wind_direction;
    const std::pair<const char*, QString> pairs[] = {
        {"StationSynopticIndex:", QString::number(o.station_index)},
        {"StationLongitude:", fixed(o.longitude, 3)},
        {"StationLattitude:", fixed(o.latitude, 3)},
        {"StationHeightAboveSeaLevel:", QString::number(o.station_height)},
        {"OnGroundPressure:", fixed(flight.ground_pressure, 1)},
        {"OnGroundWindDirection:", fixed(ground_direction, 0)},
        {"OnGroundWindVelocity:", fixed(ground_speed, 0)},
        {"OnGroundHumidityError:", fixed(0, 1)},
        {"OnGroundTemperatureError:", fixed(0, 2)},
        {"SondeTDeltaAtSetup:", fixed(0, 2)},
        {"SondeUDeltaAtSetup:", fixed(0, 1)},
        {"SondeTDeltaAtLaunch:", fixed(0, 2)},
        {"SondeUDeltaAtLaunch:", fixed(0, 1)},
        {"StartYear:", QString::number(o.year)},
        {"StartMonth:", QString::number(o.month)},
        {"StartDay:", QString::number(o.day)},
        {"StartHour:", QString::number(o.hour)},
        {"StartMinute:", QString::number(o.minute)},
        {"termcode:", QString::number(o.termination_code)},
        {"NebulosityCode:", o.nebulosity_code},
        {"RadioZondType:", QString::number(o.sonde_type)},
        {"ZondL616Type:", o.l616_code},
    };
    QStringList lines;
    for (const auto& [key, value] : pairs)
        lines << QString(key) + '\t' + value;
    return lines;
}

const char* const kTruthColumns[] = {"time", "height", "geopotential", "pressure", "temperature",
                                     "humidity", "wind_speed", "wind_direction", "east", "north",
                                     "range", "azimuth", "elevation"};
constexpr int kTruthColumnCount = int(std::size(kTruthColumns));

double TruthRow::*const kTruthFields[] = {
    &TruthRow::time,     &TruthRow::height,         &TruthRow::geopotential, &TruthRow::pressure,
    &TruthRow::temperature, &TruthRow::humidity,    &TruthRow::wind_speed,
    &TruthRow::wind_direction, &TruthRow::east,     &TruthRow::north,        &TruthRow::range,
    &TruthRow::azimuth,  &TruthRow::elevation};
const int kTruthDecimals[] = {3, 3, 3, 5, 4, 4, 4, 4, 3, 3, 3, 9, 9};
static_assert(std::size(kTruthFields) == std::size(kTruthColumns));

} // namespace

std::vector<TruthRow> write_launch(const QString& folder, const QString& base_name,
                                   const FlightProfile& profile, const FlightOptions& options)
{
    const Flight flight = simulate_flight(profile, options);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
    const QString base = QDir(folder).filePath(base_name);

    write_text(base + ".info", info_lines(flight, options));

    QStringList crd;
    for (const CoordinateSample& s : flight.coordinates)
        crd << fixed(s.time, 2) + '\t' + fixed(s.range, 2) + '\t' + fixed(s.azimuth, 6) + '\t' +
                   fixed(s.elevation, 6);
    write_text(base + ".crd", crd);

    QStringList tu;
    for (const TelemetrySample& s : flight.telemetry)
        tu << fixed(s.time, 2) + '\t' + fixed(s.temperature, 2) + '\t' + fixed(s.humidity, 2);
    write_text(base + ".tu", tu);

    QStringList truth;
    truth << "# True state of the synthetic flight " + base_name +
                 " (heights m above sea level, pressure hPa, degC, %, m/s, degrees from, m, rad)";
    QString header = "#";
    for (const char* column : kTruthColumns)
        header += ' ' + QString(column);
    truth << header;
    for (const TruthRow& row : flight.truth) {
        QStringList cells;
        for (int i = 0; i < kTruthColumnCount; ++i)
            cells << fixed(row.*kTruthFields[i], kTruthDecimals[i]);
        truth << cells.join(' ');
    }
    write_text(base + ".truth.txt", truth);
    return flight.truth;
}

QString archive_base_name(const FlightOptions& o, ArchiveNaming naming)
{
    if (naming == ArchiveNaming::dotted)
        return QString("%1.%2.%3-%4.%5").arg(o.day).arg(o.month).arg(o.year).arg(o.hour).arg(o.minute);
    return QString::asprintf("%04d%02d%02d-%02d%02d", o.year, o.month, o.day, o.hour, o.minute);
}

std::vector<TruthRow> read_truth_table(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    std::vector<TruthRow> rows;
    int line_number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        ++line_number;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList cells = line.split(' ', Qt::SkipEmptyParts);
        bool ok = cells.size() == kTruthColumnCount;
        TruthRow row;
        for (int i = 0; ok && i < kTruthColumnCount; ++i)
            row.*kTruthFields[i] = cells[i].toDouble(&ok);
        if (!ok)
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(line_number) +
                                     ": malformed truth row");
        rows.push_back(row);
    }
    return rows;
}

} // namespace flightgen
