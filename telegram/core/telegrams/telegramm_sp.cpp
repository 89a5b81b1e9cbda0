/*
 * Lists every level whose `special_point_flags` text is non-empty. Each line is the level's
 * whole-second time in a four-wide field, then those flags, ending in CR LF; levels without flags
 * add nothing.
 */
#include "telegrams/telegramm_sp.h"

#include "launch/launch_info.h"
#include "telegrams/column_format.h"

telegramm_sp::telegramm_sp(launch_info* l)
{
    set_launch(l);
}

void telegramm_sp::encode()
{
    if (!launch)
        return;
    for (const auto& level : launch->levels) {
        const QString marks = special_point_flags(level);
        if (!marks.isEmpty())
            text +=
                QString::asprintf("%4d", column_format::whole_seconds(level.time)) + marks + "\r\n";
    }
}

bool telegramm_sp::save()
{
    return save_as(QStringLiteral("sp"));
}
