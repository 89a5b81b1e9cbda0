#include "flight_truth.h"

#include <QFile>
#include <QStringList>

std::vector<flight_truth_row> read_flight_truth(const QString& path)
{
    std::vector<flight_truth_row> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    QStringList names;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith("# time"))
            names = line.mid(2).split(' ', Qt::SkipEmptyParts);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList v = line.split(' ', Qt::SkipEmptyParts);
        flight_truth_row row;
        for (int i = 0; i < names.size() && i < v.size(); ++i)
            row[names[i]] = v[i].toDouble();
        rows.push_back(row);
    }
    return rows;
}
