#pragma once
// Pelagor's small services: the log of switch L, file copy and search, date-time comparison
// at whole seconds, the start-up values, angles, the Cyrillic-to-Latin transliteration and
// the observer identifier, and the text routines that ZOLK.CNF templates go through
// (hexadecimal escapes, date parts in braces, BBB markers).

#include <QDateTime>
#include <QString>

// Log: OpenLog appends one date-time stamp line to FileName (created when missing) and turns
// logging on; false on any file error, logging then stays off. WriteLog appends Line when on;
// its errors are ignored.
bool OpenLog(const QString& FileName);
void WriteLog(const QString& Line);
bool LogEnabled();

// Copies Source over Target (atomically). InOutError on any file error.
bool CopyFileTo(const QString& Source, const QString& Target);
// -1, 0 or 1 as A is earlier than, equal to or later than B, both taken to whole seconds
// (day number x 86400, a half to even).
int CompareDateTimeSec(const QDateTime& A, const QDateTime& B);
// First entry (files and folders) matching Mask, case ignored; Path := Mask's folder part + name.
bool FindFileByMask(const QString& Mask, QString& Path);

// Start-up values taken from the command line.
void SetStartRelease(const QString& Path);
QString GetStartRelease();
void SetBatchFirst(bool On);
bool BatchFirst();
void SetBatchSecond(bool On);
bool BatchSecond();
void SetStartTermination(int Reason);
int StartTermination();

// Text without its blanks and control characters (codes up to 32), for file names built from
// headings. Characters that cannot stand in a file name (/ \ : * ? " < > |) are dropped too,
// so that a heading template can never lead a file out of its folder.
QString StripBlanks(const QString& Text);

// Angle + 360 when negative, else Angle.
double NormalizeAngle360(double Angle);
// Russian letters to Latin text by the station's table (ж zh, щ sc, ь and ъ ', ...).
QString TranslitCyrillic(const QString& Text);
// The shift leader's identifier for the BUFR message: the first three characters, ASCII
// upper-cased and transliterated, stopping as soon as the result is 4 characters long.
QString ObserverId(const QString& Initials);

// "#$hh" (two hexadecimal digits) to the CP1251 character hh; texts shorter than 4 unchanged.
QString DecodeHexEscapes(const QString& Text);
// Each "{format}" replaced by Time formatted with it (yyyy yy mmmm mmm mm m dd d ddd dddd hh h
// nn n ss s; mm or m right after an hour part are minutes). Stops at "{}", at a "}" before
// the first "{" or when no "}" remains, leaving the rest as it is.
QString ExpandDateTemplate(const QString& Template, const QDateTime& Time);
// The first present of "<BBB>", "<BBX>", "<BBR>", "<BRX>" (first occurrence) replaced by
// Head + the indicator's form + Tail, or removed when BBB is empty.
QString ExpandBBBTemplate(const QString& Template, const QString& Head, const QString& BBB,
                          const QString& Tail);
