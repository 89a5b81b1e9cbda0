#include "InfoLimits.h"

#include "InfoFile.h"
#include "MiscLib.h"

#include <QHash>

#include <climits>
#include <cmath>

namespace {

// The limits of the telegram generator's .info reader, copied here because the programs never
// link each other's code: whole numbers that fit 32 bits (a number with a fraction is rounded),
// reals that fit single precision and lie within a million, a latitude within 90 and a
// longitude within 360 degrees either way, a ground pressure above 0, codes of at most 7
// characters.
constexpr float kMaxReal = 1.0e6f;
constexpr float kMaxLatitude = 90.0f;
constexpr float kMaxLongitude = 360.0f;
constexpr int kMaxCodeLength = 7;

enum class Kind {
    Integer,
    Real,
    Latitude,
    Longitude,
    Pressure,
    Code
};

const QHash<QString, Kind>& generatorKeys()
{
    static const QHash<QString, Kind> keys = {
        {"StationSynopticIndex", Kind::Integer},
        {"StationLongitude", Kind::Longitude},
        {"StationLattitude", Kind::Latitude},
        {"StationHeightAboveSeaLevel", Kind::Integer},
        {"OnGroundPressure", Kind::Pressure},
        {"OnGroundWindDirection", Kind::Real},
        {"OnGroundWindVelocity", Kind::Real},
        {"OnGroundHumidityError", Kind::Real},
        {"OnGroundTemperatureError", Kind::Real},
        {"SondeTDeltaAtSetup", Kind::Real},
        {"SondeUDeltaAtSetup", Kind::Real},
        {"SondeTDeltaAtLaunch", Kind::Real},
        {"SondeUDeltaAtLaunch", Kind::Real},
        {"StartYear", Kind::Integer},
        {"StartMonth", Kind::Integer},
        {"StartDay", Kind::Integer},
        {"StartHour", Kind::Integer},
        {"StartMinute", Kind::Integer},
        {"termcode", Kind::Integer},
        {"NebulosityCode", Kind::Code},
        {"RadioZondType", Kind::Integer},
        {"ZondL616Type", Kind::Code},
    };
    return keys;
}

bool real(const QString& Text, float Limit)
{
    bool ok = false;
    const float v = Text.toFloat(&ok);
    return ok && std::isfinite(v) && std::fabs(v) <= Limit;
}

bool withinLimits(Kind K, const QString& Text)
{
    switch (K) {
    case Kind::Integer: {
        bool ok = false;
        Text.toInt(&ok);
        if (ok)
            return true;
        const double v = Text.toDouble(&ok);
        return ok && std::isfinite(v) && std::fabs(v) < INT_MAX;
    }
    case Kind::Real:
        return real(Text, kMaxReal);
    case Kind::Latitude:
        return real(Text, kMaxLatitude);
    case Kind::Longitude:
        return real(Text, kMaxLongitude);
    case Kind::Pressure: {
        bool ok = false;
        const float v = Text.toFloat(&ok);
        return ok && std::isfinite(v) && v > 0;
    }
    case Kind::Code:
        return ToCp1251(Text).size() <= kMaxCodeLength;
    }
    return true;
}

} // namespace

QStringList InfoValuesOutOfLimits(const QStringList& Lines)
{
    QStringList faults;
    for (int i = 0; i < Lines.size(); ++i) {
        QString key, value;
        if (!SplitInfoLine(Lines[i], key, value))
            continue;
        const auto kind = generatorKeys().constFind(key);
        if (kind != generatorKeys().constEnd() && !withinLimits(*kind, value.trimmed()))
            faults << QString::fromUtf8("строка %1: %2").arg(i + 1).arg(Lines[i]);
    }
    return faults;
}
