#pragma once
// Address lists of the mail settings: comma-separated items, where a comma between double
// quotes does not split ("Ivanov, I." <ivanov@example.org>).

#include <QString>
#include <QStringList>

// The items of List, trimmed; empty items are kept (they name no address).
QStringList SplitAddressList(const QString& List);

// The address of one item: the text between '<' and '>' when there is one, else the item
// itself when it holds an '@' outside quotes; empty when the item names no address.
QString AddressPart(const QString& Item);
