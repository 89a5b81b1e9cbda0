// The archive folder that the launch chooser opens, kept under one key of the settings store
// shared with the sibling program. A folder named after a year and a month follows the calendar:
// from five hours into a new month on, it is moved to that month.
#include "settings/settings.h"

#include "base/logger.h"

#include <QDateTime>
#include <QSettings>

#include <algorithm>

namespace {

const char* const archiveKey = "/ARCHIVE_PATH";

bool digitsOnly(const QString& text)
{
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.isEmpty();
}

// True when the path ends in a year, a separator and a month: "2024/05", "2024\05", "2024.05".
// Seven digits in a row (a run number, a date stamp) are not a year and a month.
bool endsInYearAndMonth(const QString& path)
{
    const int n = path.size();
    if (n < 7)
        return false;
    const QChar separator = path[n - 3];
    return digitsOnly(path.mid(n - 7, 4)) && digitsOnly(path.right(2))
           && QStringLiteral("/\\.-_").contains(separator);
}

} // namespace

QString settings::archivePath() const
{
    QSettings store("LESMO_METEO", "VOLSTRAND");
    return archivePath(store, QDateTime::currentDateTime());
}

QString settings::archivePath(QSettings& store, const QDateTime& now)
{
    if (store.status() != QSettings::NoError) {
        Logger::instance()->log("settings error\r\n");
        return QString();
    }
    QString path = store.value(archiveKey, "...").toString();

    // Form A: the path ends in the month folder. Form B: one more level below it, kept as tail.
    const bool formA = endsInYearAndMonth(path);
    QString head = path;
    QString tail;
    if (!formA) {
        if (head.endsWith('/') || head.endsWith('\\'))
            head.chop(1);
        const int cut = std::max(head.lastIndexOf('/'), head.lastIndexOf('\\'));
        if (cut >= 0) {
            tail = head.mid(cut);
            head = head.left(cut);
        }
        if (!endsInYearAndMonth(head))
            return path;
    }

    // During the first five hours of a month the stored path stays as it is.
    if (now.addSecs(-18000).date().month() != now.date().month())
        return path;

    const QString month = QString::number(now.date().month()).rightJustified(2, '0');
    const QString year = QString::number(now.date().year()).rightJustified(4, '0');
    const QString storedYear = head.mid(head.size() - 7, 4);
    if (head.right(2) != month) {
        head = head.left(head.size() - 2) + month;
        path = head + tail;
        store.setValue(archiveKey, path);
    }
    if (storedYear != year) {
        if (formA)
            path = head.left(head.size() - 7) + year + "/" + head.right(2);
        else
            path = head.left(head.size() - 7) + year + "." + month + tail;
        store.setValue(archiveKey, path);
    }
    return path;
}
