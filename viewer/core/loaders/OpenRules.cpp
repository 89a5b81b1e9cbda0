/*
 * String and path rules for the viewer's open commands: file-name masks derived from the date at
 * the start of a launch name, masks added per filter entry, companion and coordinate file paths
 * found without regard to letter case, and the decoded lines of an archive file. The functions
 * share no state and can be called in any order. Only the path lookups and the line reader go to
 * the file system.
 */
#include "loaders/OpenRules.h"

#include "MiscLib.h"
#include "loaders/ArchiveInput.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QString fileNameOf(const QString& Path)
{
    return QFileInfo(Path).fileName();
}

// The date of a launch name's date part; invalid when it does not read.
QDate launchDate(const QString& D, bool& Compact)
{
    int day = 0, month = 0, year = 0;
    bool okDay = false, okMonth = false, okYear = false;
    // A date part without a dot is read as yyyymmdd, so "20210305" gives 2021, 03, 05. A dotted
    // "5.3.2021" has its dots at 1 and 3, giving day "5", month "3" and year "2021".
    Compact = !D.contains('.');
    if (Compact) {
        year = D.mid(0, 4).toInt(&okYear);
        month = D.mid(4, 2).toInt(&okMonth);
        day = D.mid(6, 2).toInt(&okDay);
    } else {
        const int first = D.indexOf('.');
        const int last = D.lastIndexOf('.');
        day = D.left(first).toInt(&okDay);
        month = D.mid(first + 1, last - first - 1).toInt(&okMonth);
        year = D.mid(last + 1).toInt(&okYear);
    }
    if (!okDay || !okMonth || !okYear)
        return QDate();
    // An unreadable field gives an invalid QDate, as does a month 13 or a day 31 in a 30-day
    // month.
    return QDate(year, month, day);
}

} // namespace

QString NeighbourDayMask(const QString& LastPrimFile, tNeighbourDay Day)
{
    const QString name = fileNameOf(LastPrimFile);
    const int dash = name.indexOf('-');
    if (dash < 0) {
        const int dot = name.lastIndexOf('.');
        // Without a dash, "ABCDEFGHIJ.TAE" gives "ABCDEFGH*".
        return (dot < 0 ? name : name.left(dot)).left(8) + "*";
    }
    const QString d = name.left(dash);
    if (Day == tNeighbourDay::Same)
        return d + "*";
    bool compact = false;
    const QDate date = launchDate(d, compact);
    if (!date.isValid())
        return d.left(8) + "*";
    const QDate next = date.addDays(Day == tNeighbourDay::Next ? 1 : -1);
    if (compact)
        return next.toString("yyyyMMdd") + "-????";
    return QString("%1.%2.%3-*").arg(next.day()).arg(next.month()).arg(next.year());
}

QString PrimaryFileMask(const QString& Mask, int FilterIndex)
{
    if (Mask.isEmpty())
        return Mask;
    switch (FilterIndex) {
    case 1:
    case 6:
        return Mask + ".TAE*";
    case 2:
        return Mask + ".RAW*";
    case 3:
        // Two masks are joined by ";", so "2021" gives "2021.TU*;2021*.CRD".
        return Mask + ".TU*;" + Mask + "*.CRD";
    default:
        return Mask;
    }
}

QString CompanionFile(const QString& Path, const QString& Extension)
{
    const QFileInfo info(Path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    // "/a/launch.tae03" with ".tu" gives "/a/launch.tu", which is then looked up whatever its
    // letter case.
    return ResolvePathNoCase(info.dir().filePath(base + Extension));
}

bool CompanionExists(const QString& Path)
{
    return QFileInfo(ResolvePathNoCase(Path)).isFile();
}

void WorkstationCoordinates(const QString& EdtPath, QString& Folder, QString& Mask)
{
    const QFileInfo info(QDir::cleanPath(EdtPath));
    QString name = info.fileName().toUpper();
    const int dot = name.lastIndexOf('.');
    name = (dot < 0 ? name : name.left(dot)) + ".CR?";
    // Index size - 5 is the last character before ".CR?", so "ABC12345.CR?" becomes
    // "ABC1234?.CR?".
    if (name.size() >= 5)
        name[name.size() - 5] = '?';
    QString path = info.absolutePath() + "/" + name;
    // The search runs on an upper-case copy, so "Result" also matches; only its last occurrence
    // becomes "DATA".
    const int result = path.toUpper().lastIndexOf("RESULT");
    if (result >= 0)
        path.replace(result, 6, "DATA");
    const int slash = path.lastIndexOf('/');
    Folder = ResolvePathNoCase(path.left(slash));
    Mask = path.mid(slash + 1);
}

QStringList ArchiveFileLines(const QString& Path, const char* Codec)
{
    QTextCodec* codec = QTextCodec::codecForName(Codec);
    TArchiveInput in(Path);
    QStringList lines;
    while (!in.Eof())
        lines << codec->toUnicode(in.ReadLn());
    return lines;
}
