/*
 * Decides for each typed key whether an initial-data edit takes it: digits and backspace pass
 * under every filter, each filter then admits its own extra characters, and a default-constructed
 * null QChar means refusal.
 */
#include "KeyValidator.h"

QChar FilterKey(TKeyFilter Filter, QChar Key, const QString& Text, int Caret)
{
    const QChar refused;
    if (Key == '\b' || (Key >= '0' && Key <= '9'))
        return Key;
    switch (Filter) {
    case TKeyFilter::Digit:
        return refused;
    case TKeyFilter::DigitSlash:
        return Key == '/' ? Key : refused;
    case TKeyFilter::Integer:
        return Key == '-' ? Key : refused;
    case TKeyFilter::UnsignedReal:
    case TKeyFilter::SignedReal:
        // The comma is mapped before the one-dot check, so typing ',' into "1.5" is refused as a
        // second dot.
        if (Key == ',')
            Key = '.';
        if (Key == '.')
            return Text.contains('.') ? refused : Key;
        if (Key == '-' && Filter == TKeyFilter::SignedReal)
            return Caret == 0 ? Key : refused;
        return refused;
    }
    return refused;
}
