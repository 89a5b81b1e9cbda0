/*
 * Splits comma-separated mail address lists, treating double-quoted stretches as unsplittable, and
 * pulls the bare address out of one item.
 */
#include "send/MailAddress.h"

QStringList SplitAddressList(const QString& List)
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar c : List) {
        // Every double quote toggles the state, so an unbalanced quote keeps all later commas
        // inside one item.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item is always appended: "" yields one empty item and "a@b," yields two.
    items << item.trimmed();
    return items;
}

QString AddressPart(const QString& Item)
{
    // The last '<' is used: "A <b> <c@d>" gives c@d. Without a '>', the rest of the item is taken.
    const int open = Item.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        const int close = Item.indexOf(QLatin1Char('>'), open);
        return Item.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    }
    QString text = Item.trimmed();
    // Only text after the last quote counts: "\"x@y\" z@w" gives z@w.
    const int quoteEnd = text.lastIndexOf(QLatin1Char('"'));
    if (quoteEnd >= 0)
        text = text.mid(quoteEnd + 1).trimmed();
    return text.contains(QLatin1Char('@')) ? text : QString();
}
