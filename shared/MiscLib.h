#pragma once
// File and string routines shared by Pelagor, Vestrel and Korvane. Positions are 1-based, as
// in the station programs' own texts. Text files are CP1251.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class TTextFile;

// Size in octets of the first file matching Path (the file-name part may hold * and ?); -1 when none.
qint64 FileSizeByName(const QString &Path);
// The file-name part of Path (after the last '/' or '\') without everything from its last '.'.
QString ExtractNameNoExt(const QString &Path);
// 1-based position of the last SubStr in S; Length(S) + 1 when it does not occur.
int LastPos(const QString &SubStr, const QString &S);
// 1-based index of the last Ch in S; 0 when absent.
int LastCharPos(QChar Ch, const QString &S);
// Value in fixed notation with Decimals decimals, right-aligned in Width characters, then trimmed.
QString FloatToStrTrim(double Value, int Width, int Decimals);
// The same, keeping the leading blanks.
QString FloatToStrPadded(double Value, int Width, int Decimals);
// Text to real with '.' whatever the locale; true when the whole text converted (Value unchanged otherwise).
bool StrToFloatOk(const QString &S, double &Value);
// Decimal text to a 16-bit signed value; false (Value unchanged) when not an integer or out of range.
bool StrToSmallIntOk(const QString &S, int16_t &Value);
// Decimal text of Value, '0'-filled at the front to Width (also before a minus sign); Width
// '/' characters when the text is longer than Width.
QString IntToFixedWidth(int Value, int Width);
// Clears List, then adds the pieces of S between Delim; a Delim at the very end adds no empty
// last piece, an empty S gives no piece. Always true.
bool SplitString(const QString &S, QChar Delim, QStringList &List);
// Reads up to and including the next LF, or to the end. InOutError when F is not open for reading.
void SkipLine(TTextFile &F);
// Reads up to the next LF or the end into S (CP1251); the LF is consumed and not stored, a CR before it is kept.
void ReadLineLF(TTextFile &F, QString &S);

// CP1251, the code page of the suite's text files.
QByteArray ToCp1251(const QString &Text);
QString FromCp1251(const QByteArray &Bytes);

// Path as it exists on disk: when no file has exactly that name, a file in the same folder
// whose name differs only in letter case (archives come from Windows). Path itself when none.
QString ResolvePathNoCase(const QString &Path);

// The path of the running program's settings file: the program's name with Extension
// (".CNF"), beside the program when its folder is writable, else in the user's configuration
// folder (created when missing).
QString ProgramSettingsPath(const QString &Extension);

// Replaces the file atomically (temporary file in the same folder, then rename).
// InOutError naming the file and the system's reason when it cannot be written; the old file
// then stays as it was.
void SaveFileAtomic(const QString &Path, const QByteArray &Content);

// Local date-times as day numbers: days since 30.12.1899 00:00 with the time of day as the
// fraction (the form the station programs' files and time comparisons use).
double DateTimeToDayNumber(const QDateTime &Value);
QDateTime DayNumberToDateTime(double Days);
