#include "telegrams/telegramm_abstract.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>

void telegramm_abstract::set_launch(launch_info* l)
{
    launch = l;
    first_row = true;
    path.clear();
    tropopause_counter = 0;
}

void telegramm_abstract::wrap_groups(QString& groups)
{
    int count = 0;
    for (int i = 4; i < groups.size(); ++i) {
        if (groups[i] != ' ' || groups[i - 1] == ' ')
            continue;
        if (++count == 10) {
            groups.replace(i, 1, "\r\n");
            ++i;
            count = 0;
        }
    }
}

QString telegramm_abstract::make_file_name(const QString& launch_path, const QString& kind,
                                           const QString& suffix)
{
    const int name_start =
        std::max(launch_path.lastIndexOf('/'), launch_path.lastIndexOf('\\')) + 1;
    const int dot = launch_path.lastIndexOf('.');
    QString base = launch_path;
    if (dot >= name_start)
        base.truncate(dot + 1);
    else if (name_start < launch_path.size())
        base += '.';
    return base + kind + suffix;
}

QString telegramm_abstract::file_name(const QString& kind) const
{
    return make_file_name(launch ? launch->path : QString(), kind, options.filename_suffix);
}

bool telegramm_abstract::write_file(const QString& name, const QString& text)
{
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
        // The explicit flush: commit() misses a write error that shows only when the buffer is
        // flushed (a full disk) and would put an empty telegram in place of the old one.
        if (file.write(bytes) == bytes.size() && file.flush() && file.commit())
            return true;
    }
    Logger::instance()->log("Drosmin: cannot write %s: %s", qUtf8Printable(name),
                            qUtf8Printable(file.errorString()));
    return false;
}

bool telegramm_abstract::save_as(const QString& kind, QString* written)
{
    const QString name = file_name(kind);
    attempted_file = name;
    if (!write_file(name, text))
        return false;
    if (written)
        *written = name;
    return true;
}

namespace {
// Values beyond this cannot be cut to tenths in an int; they never occur in a sounding.
constexpr float rounding_limit = 2.0e8f;

float cut_to_tenths(float x)
{
    if (!(std::fabs(x) < rounding_limit))
        x = std::isnan(x) ? 0.0f : std::copysign(rounding_limit, x);
    return static_cast<float>(static_cast<int>(x * 10.0f)) / 10.0f;
}
} // namespace

int telegramm_abstract::round_half_up(float x)
{
    const float t = cut_to_tenths(x);
    const float f = t - static_cast<float>(static_cast<int>(t));
    return f >= 0.5f ? static_cast<int>(t + 0.5f) : static_cast<int>(t);
}

int telegramm_abstract::round_half_even(float x)
{
    const float t = cut_to_tenths(x);
    const int whole = static_cast<int>(t);
    const float f = t - static_cast<float>(whole);
    if (f > 0.5f)
        return static_cast<int>(t + 0.5f);
    if (f < 0.5f)
        return whole;
    return whole % 2 != 0 ? static_cast<int>(t + 0.5f) : whole;
}

QDateTime telegramm_abstract::term_time() const
{
    if (!launch)
        return QDateTime();
    QDateTime term(QDate(launch->start_year, launch->start_month, launch->start_day),
                   QTime(launch->start_hour, 0), Qt::UTC);
    if (launch->start_minute >= 29)
        term = term.addSecs(3600);
    return term;
}

namespace {
QString kind_letters(bool t, bool u, bool d, bool v, const char* sep)
{
    QString s;
    if (t)
        s += QLatin1String(sep) + "T";
    if (u)
        s += QLatin1String(sep) + "U";
    if (d)
        s += QLatin1String(sep) + "D";
    if (v)
        s += QLatin1String(sep) + "V";
    return s;
}
} // namespace

QString telegramm_abstract::special_point_flags(const profile_level& l)
{
    QString s = kind_letters(l.sp_t, l.sp_u, l.sp_d, l.sp_v, " ");
    if (l.tropopause > 0)
        s += " TR" + QString::number(tropopause_counter++);
    return s;
}

QString telegramm_abstract::added_point_flags(const profile_level& l)
{
    return kind_letters(l.added_t && l.sp_t, l.added_u && l.sp_u, l.added_d && l.sp_d,
                        l.added_v && l.sp_v, " ");
}

QString telegramm_abstract::deleted_point_flags(const profile_level& l)
{
    return kind_letters(l.deleted_t && !l.sp_t, l.deleted_u && !l.sp_u, l.deleted_d && !l.sp_d,
                        l.deleted_v && !l.sp_v, " ");
}

QString telegramm_abstract::profile_marks(const profile_level& l)
{
    if (!launch || launch->levels.empty())
        return QString();
    if (&l == &launch->levels.front() && !first_row)
        return QString();
    first_row = false;
    QString s = kind_letters(l.sp_t, l.sp_u, l.sp_d, l.sp_v, "");
    if (l.max_wind_vr)
        s += "vR";
    if (l.max_wind_m)
        s += "M";
    if (l.tropopause > 0)
        s += "TR" + QString::number(tropopause_counter++);
    return s;
}
