#pragma once

#include "telegrams/telegram_settings.h"

#include <QDateTime>
#include <QString>

class launch_info;
struct profile_level;

// Base of every telegram and table written beside a launch: compose the text (encode), then
// write it to "<launch base name>.<kind><suffix>" (save). Holds the helpers the encoders share:
// the term, the two rounding rules and the texts naming a level's marks.
class telegramm_abstract {
public:
    virtual ~telegramm_abstract() = default;

    // Composes the telegram into `text`.
    virtual void encode() = 0;
    // Writes `text` to the telegram file; false (and a log line) when it could not be written.
    virtual bool save() = 0;

    // The launch path up to and including the last '.' of its file name, then the kind and the
    // suffix. A file name without '.' gets one: "/arc/launch" gives "/arc/launch.KN04", as the
    // loader reads "/arc/launch.info".
    static QString make_file_name(const QString& launch_path, const QString& kind,
                                  const QString& suffix);

    // Both first cut the value to tenths toward zero in single precision; negative values are
    // therefore cut toward zero. round_half_up: 2.5 -> 3; round_half_even: 2.5 -> 2, 3.5 -> 4.
    static int round_half_up(float x);
    // Writes `text` to `name` as CP1251, atomically; logs and returns false on failure.
    static bool write_file(const QString& name, const QString& text);
    static int round_half_even(float x);

    // The synoptic hour of the launch: start date and hour, one hour on from minute 29.
    // Calendar arithmetic in UTC so that no daylight-saving jump can shift it.
    QDateTime term_time() const;

    QString special_point_flags(const profile_level& level);
    static QString added_point_flags(const profile_level& level);
    static QString deleted_point_flags(const profile_level& level);
    QString profile_marks(const profile_level& level);

    launch_info* launch = nullptr; // not owned
    QString text;
    QString path;
    QString attempted_file; // the file save() last tried to write
    int tropopause_counter = 0;
    bool first_row = true;
    telegram_settings options = telegram_settings::current();

protected:
    void set_launch(launch_info* l);
    // Writes `text` as CP1251 to make_file_name(kind), atomically; the full name goes to
    // `written` and to attempted_file. Logs and returns false on failure; the text stays
    // available.
    bool save_as(const QString& kind, QString* written = nullptr);
    QString file_name(const QString& kind) const;
    // Breaks a coded message into lines of ten groups: the blank that ends every tenth group
    // (a run of blanks counting once) becomes CR LF. The first four characters are never a
    // group end.
    static void wrap_groups(QString& groups);
};
