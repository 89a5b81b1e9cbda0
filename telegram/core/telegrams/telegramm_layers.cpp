/*
 * Builds two layer-wind messages in one pass. Each pass walks the launch levels, takes the mean
 * drift from the first level to the first usable level at or above each layer top, and writes one
 * group per layer. The m/s pass writes into sloy1 and the km/h pass into sloy2, and both also go
 * into text, which so holds both messages under one head. layer_top is state shared between the
 * passes: encode_layers resets it and advances it.
 */
#include "telegrams/telegramm_layers.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <cmath>

namespace {

// Tops of the layers (m), figure 1 to 7 in the groups.
constexpr float layer_tops[] = {1500, 3000, 6000, 12000, 18000, 24000, 30000};
constexpr int layer_count = sizeof layer_tops / sizeof layer_tops[0];

} // namespace

telegramm_layers::telegramm_layers(launch_info* l)
{
    set_launch(l);
}

bool telegramm_layers::save()
{
    return save_as("LAYERS");
}

void telegramm_layers::encode()
{
    Logger* log = Logger::instance();
    log->log("!!!!!!!!!!!!!!!!!layers\n");
    const QString head = frames.head[telegram_frames::layers];
    const QString ending = frames.ending[telegram_frames::layers];
    text = head;
    sloy1 += head;
    sloy2 += head;
    log->log("!!!!!!!!!!!!!!!!!layer22s\n");
    encode_m_layers();
    // The m/s message needs its '=' in sloy1 and text before the km/h pass appends its own header
    // to text.
    sloy1 += "=\r\n";
    text += "=\r\n";
    encode_km_layers();
    // sloy1 already has its terminator, so it gets only the ending, while sloy2 and text get
    // terminator and ending together.
    sloy1 += ending;
    sloy2 += "=\r\n" + ending;
    text += "=\r\n" + ending;
}

void telegramm_layers::write_header(QString& variant)
{
    const QDateTime term = term_time();
    const int index = launch ? launch->station_index : 0;
    // The header is the station index as five digits, with a leading blank when the option asks
    // for it, then the day, the hour of the term and a closing 0.
    const QString header = QString::fromUtf8("СЛОЙ ") +
                           QString::asprintf(options.kn04_header_space ? " %05d" : "%05d", index) +
                           QString::asprintf(" %02d%02d0", term.date().day(), term.time().hour());
    text += header;
    variant += header;
}

int telegramm_layers::layer_figure(float top)
{
    for (int i = 0; i < layer_count; ++i)
        if (top == layer_tops[i])
            return i + 1;
    return 0;
}

float telegramm_layers::next_layer(float top)
{
    for (int i = 0; i + 1 < layer_count; ++i)
        if (top == layer_tops[i])
            return layer_tops[i + 1];
    return 100000;
}

QString telegramm_layers::layer_group(float top, float vx, float vz, bool km_per_hour)
{
    // Adding 18 turns the drift bearing into the direction the wind comes from, in tens of
    // degrees: an eastward drift (vx 0, vz 5) gives 90/10+18 = 27, a west wind.
    float c = std::atan2(vz, vx) * 180.0f / 3.1415927410125732f / 10.0f + 18.0f;
    if (c < 0)
        c += 36.0f;
    if (c > 36.0f)
        c -= 36.0f;
    int dd = static_cast<int>(std::floor(c + 0.5f));
    float s = std::sqrt(vx * vx + vz * vz);
    if (km_per_hour)
        s = s * 3600.0f / 1000.0f;
    int ff = static_cast<int>(s);
    if (dd == 0)
        dd = 36;
    // In km/h a zero speed is coded as calm with dd 00, while in m/s a zero speed is raised to 1,
    // so that message never shows calm.
    if (km_per_hour) {
        if (ff == 0)
            dd = 0;
    } else if (ff == 0) {
        ff = 1;
    }
    Logger::instance()->log(km_per_hour ? "Drosmin: LAYERS encoding km std layer %f %f %f %d %d\n"
                                        : "Drosmin: LAYERS encoding m std layer %f %f %f %d %d\n",
                            top, vx, vz, dd, ff);
    // Example: 120 km/h gives dd plus 50 and ff 12.
    if (ff >= 100) {
        dd += 50;
        ff /= 10;
    }
    return QString::asprintf(" %1d%02d%02d", layer_figure(top), dd, ff);
}

void telegramm_layers::encode_layers(QString& variant, bool km_per_hour)
{
    // The reset is needed because the previous pass left layer_top past the last layer.
    layer_top = 1500;
    write_header(variant);
    if (!launch || launch->levels.empty())
        return;
    const profile_level& first = launch->levels.front();
    for (const auto& lp : launch->levels) {
        const profile_level& l = lp;
        if (l.std_height || l.height < layer_top || l.meteo_only)
            continue;
        // No time has passed since the launch (a station at or above the first layer top):
        // the mean drift is undefined, so a later level reports the layer.
        const float dt = l.time - first.time;
        if (!(dt > 0))
            continue;
        // The mean drift velocity since the first level, in m/s.
        const float vx = (l.x - first.x) / dt;
        const float vz = (l.z - first.z) / dt;
        const QString group = layer_group(layer_top, vx, vz, km_per_hour);
        text += group;
        variant += group;
        // After 30000 this becomes 100000, which no level reaches, so at most seven groups are
        // written.
        layer_top = next_layer(layer_top);
    }
}

void telegramm_layers::encode_m_layers()
{
    encode_layers(sloy1, false);
    Logger::instance()->log("header !!!!!!!!!!!!!!!!!layer22s\n");
}

void telegramm_layers::encode_km_layers()
{
    encode_layers(sloy2, true);
}
