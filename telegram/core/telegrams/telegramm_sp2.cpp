#include "telegrams/telegramm_sp2.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <charconv>

namespace {

// The level's time as the shortest decimal that reads back as the same float, so the loader
// finds this level and not a neighbour less than a second and a half away.
QString exact_time(float time)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, time, std::chars_format::fixed);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

} // namespace

telegramm_sp2::telegramm_sp2(launch_info* l)
{
    set_launch(l);
}

void telegramm_sp2::encode()
{
    if (!launch)
        return;
    for (const auto& level : launch->levels) {
        const QString time = exact_time(level.time);
        const QString added = added_point_flags(level);
        if (!added.isEmpty())
            text += "A " + time + added + "\r\n";
        const QString deleted = deleted_point_flags(level);
        if (!deleted.isEmpty())
            text += "D " + time + deleted + "\r\n";
    }
}

bool telegramm_sp2::save()
{
    if (!launch)
        return false;
    if (launch->quiet) {
        Logger::instance()->log("Drosmin: batch run, saved special points left as they are in %s\n",
                                qUtf8Printable(file_name(QStringLiteral("sp2"))));
        return true;
    }
    if (launch->saved_edits_declined && text.isEmpty()) {
        Logger::instance()->log(
            "Drosmin: saved special points not loaded, left as they are in %s\n",
            qUtf8Printable(file_name(QStringLiteral("sp2"))));
        return true;
    }
    return save_as(QStringLiteral("sp2"));
}
