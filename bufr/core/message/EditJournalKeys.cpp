/*
 * Turns each record's time, pressure and height into one key line, compares stored key lines with
 * current ones, and saves a journal's sets before its keys, using the atomic save unless another
 * writer is given.
 */
#include "message/EditJournalKeys.h"

#include "MiscLib.h"

#include <QList>

namespace {

QByteArray number(double v)
{
    // Seventeen significant digits let any double, or float promoted to double, read back equal,
    // so unchanged records give identical lines.
    return IsMissing(v) ? QByteArray("-") : QByteArray::number(v, 'g', 17);
}

template <typename Record>
QByteArray keys(const Record* records, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const Record& r = records[i];
        out += number(r.time) + ' ' + number(r.pressure) + ' ' + number(r.height) + '\n';
    }
    return out;
}

} // namespace

QString JournalKeyFile(const QString& journal)
{
    return journal + QStringLiteral(".key");
}

QByteArray JournalKeys(const tMsgLevel* levels, int count)
{
    return keys(levels, count);
}

QByteArray JournalKeys(const tMsgShear* shears, int count)
{
    return keys(shears, count);
}

bool JournalKeysMatch(const QByteArray& stored, const QByteArray& current, bool abMessage)
{
    const QList<QByteArray> s = stored.split('\n');
    const QList<QByteArray> c = current.split('\n');
    // both end with a line feed: the last piece is empty
    const int ns = s.size() - 1, nc = c.size() - 1;
    // For example, stored "a\nb\n" splits into a, b and an empty piece, so ns is 2; key text not
    // ending in a line feed is refused.
    if (ns < 0 || !s.last().isEmpty() || (!abMessage && ns > nc))
        return false;
    for (int i = 0; i < std::min(ns, nc); ++i)
        if (s[i] != c[i])
            return false;
    return true;
}

void SaveEditJournal(const QString& Journal, const QByteArray& Sets, const QByteArray& Keys,
                     const JournalWriter& Write)
{
    const JournalWriter write = Write ? Write : JournalWriter(SaveFileAtomic);
    write(Journal, Sets);
    write(JournalKeyFile(Journal), Keys);
}
