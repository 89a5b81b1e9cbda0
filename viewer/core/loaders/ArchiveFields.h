#pragma once
// Fixed-column fields of the archive's text tables, and the wind top a level loader keeps.

#include "MyBaseArray.h"
#include "TextReader.h"
#include "loaders/ArchiveRows.h"

#include <QByteArray>

// The trimmed field; Missing when it is empty or holds a '/', else its number (TextReadError
// when it is none).
inline float FieldOr(const QByteArray& Field, float Missing)
{
    const QByteArray text = Field.trimmed();
    if (text.isEmpty() || text.contains('/'))
        return Missing;
    return ParseSingle(text);
}

// The trimmed field; Missing when it holds a '/', else its number (TextReadError when it is
// none, also when it is empty).
inline float SlashedOr(const QByteArray& Field, float Missing)
{
    const QByteArray text = Field.trimmed();
    return text.contains('/') ? Missing : ParseSingle(text);
}

// The trimmed field's number; Missing when it is not one.
inline float NumberOr(const QByteArray& Field, float Missing)
{
    try {
        return ParseSingle(Field.trimmed());
    } catch (const TextReadError&) {
        return Missing;
    }
}

// The trimmed field as a whole number; TextReadError when it is none.
inline float WholeField(const QByteArray& Field)
{
    return float(ParseInteger(Field.trimmed()));
}

constexpr double DegreesPerRadian = 57.29577951308232;

// Stores a level loader's wind top (0 when no row has wind) when the loader ends, also by an
// error.
class WindTopStore {
public:
    explicit WindTopStore(int& Target) : m_target(Target) {}
    ~WindTopStore() { m_target = Top; }
    WindTopStore(const WindTopStore&) = delete;
    WindTopStore& operator=(const WindTopStore&) = delete;

    // Adds Row to Levels; the top moves to it when it has wind.
    void Add(tMyBaseArray& Levels, const tLevelRow& Row)
    {
        const int index = Levels.Add(Row);
        if (HasWind(Row))
            Top = index;
    }

    int Top = 0;

private:
    int& m_target;
};
