#pragma once
// Errors of Pelagor, Vestrel and Korvane: exceptions carrying a Russian message that the
// program shows to the user. A few kinds, so that callers can tell them apart.

#include <QString>
#include <stdexcept>

class StationError : public std::runtime_error {
public:
    explicit StationError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    // The user-facing text.
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An index, a count or a converted value outside its allowed range.
class RangeError : public StationError {
public:
    using StationError::StationError;
};

// A file that cannot be opened, read or written.
class InOutError : public StationError {
public:
    using StationError::StationError;
};

// A floating-point operation without a valid result (negative base of a real power, ...).
class FloatError : public StationError {
public:
    using StationError::StationError;
};
