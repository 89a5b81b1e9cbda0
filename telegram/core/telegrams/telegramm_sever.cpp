/*
 * Builds the SEVER message. `encode` starts from the configured head frame and writes the first
 * level's row. It then writes a row for each standard height until a level lies above 6000 m, and
 * closes with "=" and the ending frame. The temperature and wind groups come from
 * `telegramm_kn04`.
 */
#include "telegrams/telegramm_sever.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "telegrams/telegramm_kn04.h"

telegramm_sever::telegramm_sever(launch_info* l)
{
    set_launch(l);
}

bool telegramm_sever::save()
{
    return save_as("SEVER");
}

QString telegramm_sever::row(const profile_level& l)
{
    // Height is rounded to whole millimetres, then printed in km. For example, 1234.5678 m gives
    // 1234568 mm and "1.235".
    QString s = QString::asprintf("%1.3f", static_cast<double>(round_half_up(1000.0f * l.height)) /
                                               1000000.0);
    // Pressure is in tenths, zero-padded to five digits; 850.0 gives "08500".
    s += QString::asprintf(" %05d", round_half_up(10.0f * l.pressure));
    s += telegramm_kn04::temperature_group(l.temperature);
    s += QString::asprintf("%02d", round_half_up(l.humidity));
    s += telegramm_kn04::wind_group(l.wind_speed, l.wind_direction);
    return s;
}

void telegramm_sever::encode()
{
    text = frames.head[telegram_frames::sever];
    Logger::instance()->log("Drosmin: processing SEVER. Encoding header.\n");
    Logger::instance()->log("Drosmin: processing SEVER. Encoding body.\n");
    if (launch && !launch->levels.empty()) {
        const auto& levels = launch->levels;
        // The first level is always written, and written again inside the loop if it is also a
        // standard height.
        text += row(levels.front());
        for (const auto& l : levels) {
            // The loop stops at the first level above 6000 m, so no later level is looked at,
            // whatever its height.
            if (l.height > 6000.0f)
                break;
            if (l.std_height)
                text += "\r\n" + row(l);
        }
    }
    text += "=\r\n" + frames.ending[telegram_frames::sever];
}
