#pragma once
// The launch description (.info) as the corrector reads and writes it: "key:<TAB>value" lines
// (or "key<TAB>value"), CP1251, CR LF. The values the corrector knows go into tInfoRec; every
// other line is carried unchanged in OtherLines, so that a rewrite never loses it.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

class TCorrectorPrompts;

struct tInfoRec {
    int32_t StationIndex = 0;
    float Latitude = -999;
    float Longitude = -999;
    float RadarExcess = -999; // at or below -99: absent
    float Height = -999;
    double SurfaceT = -999; // put into the first telemetry row when the telemetry is saved
    double SurfaceU = -999;
    double Pressure = -999;
    double WindDirection = -999;
    double WindSpeed = -999;
    double TempError = -999;
    double HumError = -999;
    double LaunchRange = -999; // put into the first coordinate row when the coordinates are saved
    double LaunchAzimuth = -999;
    double LaunchElevation = -999;
    QString Clouds = "/////";
    int32_t RadiosondeCode = 0;
    uint16_t StartYear = 0, StartMonth = 0, StartDay = 0, StartHour = 0, StartMinute = 0;
    QStringList OtherLines; // lines the parser does not take, in file order

    // The start fields as a date-time (calendar arithmetic only: no time zone applies).
    QDateTime Start() const;
    void SetStart(const QDateTime& Value);
};

// The launch time that a launch file's name encodes: compact "yyyymmdd-hhmm..." or dotted
// "d.m.yyyy-h.n"; a name ending in ".org" (an unedited copy) loses that too. An invalid
// date-time when the name has no '-'. RangeError, saying that the name is not a launch name of
// the expected form, when the name's parts are not a date.
QDateTime DateTimeFromFileName(const QString& Path);

// True for the unedited copies: a name ending in ".org" plus an extension.
bool IsUneditedCopyName(const QString& Path);

// Splits a .info line at ":" and TAB, or else at its first TAB; false for a line with neither.
bool SplitInfoLine(const QString& Line, QString& Key, QString& Value);

// Parses the lines of a .info into Rec (reset to the defaults first). ValueTexts, when given,
// receives the value text of every known key as it stands in the file. RangeError when the
// start fields are missing or not whole numbers; TextReadError, naming the line, for a value
// beyond its single-precision field.
void ParseInfoLines(const QStringList& Lines, tInfoRec& Rec,
                    QHash<QString, QString>* ValueTexts = nullptr);

// Reads the .info at Path into Rec. A launch time in the file name more than 60 s after the
// start fields is only a warning ("Info-файл имя?!"). False after a message: a name with a '-'
// that is not a launch name of the expected form is said to be one; any other fault gives
// "Info-файл ошибка!", followed by the file and the line for a value beyond its field. Faults, when
// given, receives the lines whose values lie outside the telegram generator's limits
// (InfoLimits.h).
bool ReadInfoFile(const QString& Path, tInfoRec& Rec, QHash<QString, QString>* ValueTexts,
                  TCorrectorPrompts& Prompts, QStringList* Faults = nullptr);

// How a .info is written: the start shifted back by OffsetHours, and the longitude written as
// minus its absolute value (the universal-time edition's convention).
struct TInfoWriteOptions {
    int OffsetHours = 0;
    bool WestLongitude = false;
};

// The lines of an existing .info with the known keys' lines replaced by Rec's values; a line is
// replaced only when it starts with its key and the key's separator (":" or TAB). Every other
// line stays as it was and where it was.
QStringList RewriteInfoLines(const QStringList& Lines, const tInfoRec& Rec,
                             const TInfoWriteOptions& Options);

// A new .info from Rec: the known keys in their fixed order, the radiosonde code when positive,
// the other lines, the radar excess when present.
QStringList FreshInfoLines(const tInfoRec& Rec, const TInfoWriteOptions& Options);

// Value in fixed notation with Decimals decimals, as every launch file holds its numbers.
// RangeError for a value that is not finite, which no launch file may hold.
QString FiniteText(double Value, int Decimals);

// Lines joined with CR LF after each, in CP1251.
QByteArray LinesToFileText(const QStringList& Lines);
// The lines of a text file (CP1251, any line end; a byte-order mark at its start is skipped).
// InOutError, with the system's reason, when it cannot be read.
QStringList ReadTextLines(const QString& Path);
