#pragma once
// TMyIniFile: Pelagor's INI files (CP1251, CR LF). Every typed read returns the caller's
// default unless the section exists and the key exists in it; text that does not convert
// also gives the default. Section and key names are compared without regard to case. Each
// write changes the file at once (atomically) and leaves every other line as it was.
//
// Value forms: integer decimal or hexadecimal ("0x" or "$"); boolean an integer, 0 false;
// real with '.'; date-time "dd.mm.yyyy hh:nn:ss", written as the date alone at midnight.
// Values are read trimmed of blanks, and one pair of enclosing quotes is removed.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class TMyIniFile {
public:
    // Reads FileName when it exists; a missing file reads as empty.
    explicit TMyIniFile(const QString& FileName);

    const QString& FileName() const { return m_fileName; }
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& Section) const; // the keys of Section, in file order

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    QDate ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const;
    QDateTime ReadDateTime(const QString& Section, const QString& Ident,
                           const QDateTime& Default) const;
    QTime ReadTime(const QString& Section, const QString& Ident, const QTime& Default) const;

    // Writers raise InOutError when the file cannot be written.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void WriteFloat(const QString& Section, const QString& Ident, double Value);
    void WriteDate(const QString& Section, const QString& Ident, const QDate& Value);
    void WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Value);
    void WriteTime(const QString& Section, const QString& Ident, const QTime& Value);
    void DeleteKey(const QString& Section, const QString& Ident);
    void EraseSection(const QString& Section);

    // The observer list of [SMENA]: N (absolute value) entries smena0 .. smena(N-1); each one
    // present and not empty is cut to 4 characters, its ASCII letters upper-cased.
    void ReadObservers(QStringList& List) const;

    // Text conversions of the value forms, also used by callers that hold values as text.
    static bool ParseInteger(const QString& Text, int& Value);
    static bool ParseDateTime(const QString& Text, QDateTime& Value);
    static QString FormatDateTime(const QDateTime& Value);

private:
    int findSection(const QString& Section) const; // index of the header line, -1 when none
    int findKey(int SectionLine, const QString& Ident) const; // index of the key line, -1 when none
    bool rawValue(const QString& Section, const QString& Ident, QString& Value) const;
    void refresh() const; // reloads the lines when the file changed on disk
    void save();

    QString m_fileName;
    mutable QStringList m_lines;
    mutable QDateTime m_stamp; // modification time and size of the file the lines came from
    mutable qint64 m_size = -1;
};

// Rewrites [SMENA] with List (each entry upper-cased in ASCII and cut to 4 characters) when
// the list's length differs from the stored N, or when any entry differs from the stored one.
void WriteObservers(TMyIniFile& Ini, const QStringList& List);

// ASCII letters upper-cased, every other character kept.
QString UpperAscii(const QString& Text);
