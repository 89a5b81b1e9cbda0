/*
 * Builds the text bulletins of a sounding (TEMP parts, layer, ground) from a station file's text
 * and the layout templates. It also gives their mail subjects and spool file names. Each builder
 * splits the file with fileLines, finds its part, and puts the heading before it, with the date
 * templates and then the BBB template expanded. It closes the part with its separator and tail.
 * Failures come back as a TBulletinText with Error set, not as exceptions.
 */
#include "send/TextBulletins.h"

#include "MiscLib.h"
#include "base/UAuxUtils.h"

namespace {

// The one error text for a missing marker or separator.
const QString kFormatError = QStringLiteral("Ошибка формата");

// The lines as the station's line reader gives them: up to each LF, which is dropped; a CR
// before it stays; no empty line after a final LF.
QStringList fileLines(const QString& Text)
{
    // Without this check, an empty text would give one empty line.
    if (Text.isEmpty())
        return {};
    // "a\r\nb\n" gives "a\r" and "b".
    QStringList lines = Text.split(QLatin1Char('\n'));
    if (Text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

bool isBlank(QChar C)
{
    // Every control code counts as blank, as the space does, and CR and LF do too. Unicode spaces
    // above 32 do not.
    return C.unicode() <= 32;
}

QString trimLeft(const QString& S)
{
    int i = 0;
    while (i < S.size() && isBlank(S[i]))
        ++i;
    return S.mid(i);
}

QString trimRight(const QString& S)
{
    int n = S.size();
    while (n > 0 && isBlank(S[n - 1]))
        --n;
    return S.left(n);
}

QString trim(const QString& S)
{
    return trimLeft(trimRight(S));
}

QString heading(const QString& Head, const QDateTime& Nominal, const QString& BBBHead,
                const QString& BBB, const QString& BBBTail)
{
    // The date templates are expanded before the BBB template.
    return ExpandBBBTemplate(ExpandDateTemplate(Head, Nominal), BBBHead, BBB, BBBTail);
}

TBulletinText failed(const QString& Error)
{
    // Text stays empty; callers tell failure apart by Error.
    TBulletinText r;
    r.Error = Error;
    return r;
}

} // namespace

QString PartName(int Tag)
{
    static const char* const names[] = {"TTAA", "TTBB", "TTCC",  "TTDD",
                                        "SLOY", "PRIZ", "BUFR1", "BUFR2"};
    // Tags outside 1..8 give an empty name.
    return Tag >= 1 && Tag <= 8 ? QString::fromLatin1(names[Tag - 1]) : QString();
}

TBulletinText BuildTempBulletin(const QString& FileText, int Part, const TFM35Layout& Layout,
                                const QDateTime& Nominal, const QString& BBB,
                                const TTTBBEdits& Edits)
{
    const QString& sep = Layout.TEMPOrgSep;
    const QString start = Layout.OrgSecHead[Part];
    QString text;
    bool started = false;
    bool sepSeen = false;
    // The first line that starts with OrgSecHead[Part] opens the part. Only its rest after the
    // marker is kept, with leading blanks dropped. Every later line is taken whole, up to and
    // including the first line that contains the separator.
    for (const QString& line : fileLines(FileText)) {
        if (!started) {
            if (!line.startsWith(start))
                continue;
            started = true;
            text =
                heading(Layout.Head[Part], Nominal, Layout.TEMPBBBHead, BBB, Layout.TEMPBBBTail) +
                ExpandDateTemplate(Layout.SecHead[Part], Nominal) +
                trimLeft(line.mid(start.size())) + QLatin1Char('\n');
        } else {
            text += line + QLatin1Char('\n');
        }
        if (!sep.isEmpty() && line.contains(sep)) {
            sepSeen = true;
            break;
        }
    }
    if (!started)
        return failed(QStringLiteral("Часть не найдена"));
    // With an empty separator, every line up to the end is taken. Otherwise the separator and all
    // that follows it are cut.
    if (!sep.isEmpty()) {
        if (!sepSeen)
            return failed(kFormatError);
        text.truncate(text.indexOf(sep));
    }

    TBulletinText r;
    // Only part 1 gets the 31313 fix and the 61616 section, and each failure is only a warning.
    if (Part == 1) {
        if (Edits.FixRaRa && !FixRaRaIn31313(text, Edits.SondeTypeCode))
            r.Warnings << QStringLiteral("Не могу исправить 31313!?");
        if (Edits.Add61616 && !Append61616(text, Edits.NationalDigits))
            r.Warnings << QStringLiteral("Раздел 61616 уже имеется в телеграмме TTBB, "
                                         "отредактируйте ее вручную!");
    }
    // Trailing blanks, including line ends, are dropped before the separator and tail.
    r.Text = trimRight(text) + Layout.TEMPSep + Layout.TEMPTail;
    return r;
}

bool FixRaRaIn31313(QString& Text, int SondeTypeCode)
{
    const int at = Text.indexOf(QStringLiteral("31313"));
    // At least one character must follow "31313".
    if (at < 0 || at + 5 >= Text.size())
        return false;
    // The group follows a blank or a line break; an LF alone counts as one character, as a
    // blank does.
    const QChar next = Text[at + 5];
    // Any other character is taken as the CR of a CRLF, so the group starts one place later.
    const int group = at + (next == QLatin1Char(' ') || next == QLatin1Char('\n') ? 6 : 7);
    if (group + 5 > Text.size())
        return false;
    if (Text[group] != QLatin1Char('5') || Text[group + 3] != QLatin1Char('0') ||
        Text[group + 4] != QLatin1Char('3'))
        return false;
    // With group "58803" and SondeTypeCode 123, the two middle digits become the width-2 form of
    // 23.
    Text.replace(group + 1, 2, IntToFixedWidth(SondeTypeCode % 100, 2));
    return true;
}

bool Append61616(QString& Text, const QString& Digits)
{
    // An existing section is left as it is, and false tells the caller to edit by hand.
    if (Text.contains(QStringLiteral("61616")))
        return false;
    const int cr = Text.lastIndexOf(QLatin1Char('\r'));
    const QString last = cr < 0 ? QString() : Text.mid(cr + 1);
    // With no CR, the last line counts as empty, so the section is simply added to the end.
    if (last.size() < 47) {
        Text += QStringLiteral(" 61616 ") + Digits;
        return true;
    }
    // The CR and the long last line are removed; that line is then put back trimmed and broken
    // where needed.
    Text.truncate(cr);
    QString line = trim(last);
    if (line.size() > 54)
        line += QStringLiteral("\r\n");
    line += QStringLiteral(" 61616");
    // A trimmed line of 50 characters grows to 56 with " 61616", which is over 54, so the digits
    // go on a line of their own.
    const bool newLine = line.size() > 54;
    if (newLine)
        line += QStringLiteral("\r\n");
    line += (newLine ? QString() : QStringLiteral(" ")) + Digits;
    Text += QStringLiteral("\r\n") + line;
    return true;
}

TBulletinText BuildLayerBulletin(const QString& FileText, const TSLOYLayout& Sloy,
                                 const TFM35Layout& Fm35, const QDateTime& Nominal,
                                 const QDateTime& LayerTime, const QString& StationIndexText,
                                 const QString& BBB)
{
    const QStringList lines = fileLines(FileText);
    int at = 0;
    // With SLOYAsIs the scan is skipped and the file's first line is used.
    if (!Sloy.SLOYAsIs) {
        while (at < lines.size() && !lines[at].startsWith(Sloy.SLOYOrgSecHead))
            ++at;
        if (at == lines.size())
            return failed(kFormatError);
    }
    // SLOYmph takes the line after the one found.
    if (Sloy.SLOYmph)
        ++at;
    QString line = at < lines.size() ? lines[at] : QString();

    if (!Sloy.SLOYAsIs) {
        // The first 4 characters are dropped, the rest is trimmed, and then 12 more characters are
        // dropped.
        line = trim(line.mid(4)).mid(12);
        if (!Sloy.SLOYOrgSep.isEmpty()) {
            // Its first occurrence must be the line's last character.
            if (line.isEmpty() || line.indexOf(Sloy.SLOYOrgSep) != line.size() - 1)
                return failed(kFormatError);
            line.chop(1);
        }
        // A LayerTime on day 5 at hour 6 gives "0506", then YYGGChar and a blank.
        const QString period = LayerTime.toString(QStringLiteral("ddhh")) + Sloy.YYGGChar + ' ';
        const QString index = StationIndexText + ' ';
        if (Sloy.SLOYYYGG) {
            if (Sloy.SLOYNoIndex)
                line = period + line;
            else if (Sloy.SLOYYYGG1st)
                line = period + index + line;
            else
                line = index + period + line;
        } else if (!Sloy.SLOYNoIndex) {
            line = index + line;
        }
    }

    TBulletinText r;
    r.Text = heading(Sloy.SLOYHead, Nominal, Fm35.SLOYBBBHead, BBB, Fm35.SLOYBBBTail) +
             Sloy.SLOYSecHead + trimRight(line) + Sloy.SLOYSep + Sloy.SLOYTail;
    return r;
}

TBulletinText BuildGroundBulletin(const QString& FileText, const TPrizLayout& Priz,
                                  const QDateTime& Nominal, const QString& BBB, bool SkipHeader)
{
    QString text = heading(Priz.PrizHead, Nominal, Priz.PrizBBBHead, BBB, Priz.PrizBBBTail) +
                   ExpandDateTemplate(Priz.PrizSecHead, Nominal);
    QStringList lines = fileLines(FileText);
    // The first three lines of the file are left out.
    if (SkipHeader)
        lines = lines.mid(3);
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        // Lines are joined by Priz.CRLF. Before the first line it is added only when the heading
        // is not empty.
        if (!text.isEmpty())
            text += Priz.CRLF;
        text += line;
    }
    if (!Priz.PrizOrgSep.isEmpty()) {
        const int at = text.indexOf(Priz.PrizOrgSep);
        if (at < 0)
            return failed(kFormatError);
        text.truncate(at);
    }
    TBulletinText r;
    r.Text = trimRight(text) + Priz.PrizSep + Priz.PrizTail;
    return r;
}

QString TextPartSubject(int Tag, const TMailLayout& Mail, const TFM35Layout& Fm35,
                        const TPrizLayout& Priz, const QDateTime& Nominal, const QString& BBB)
{
    switch (Tag) {
    case SendTag::Layer:
        return heading(Mail.SubjSLOY, Nominal, Fm35.SLOYBBBHead, BBB, Fm35.SLOYBBBTail);
    case SendTag::Ground:
        return heading(Mail.SubjPriz, Nominal, Priz.PrizBBBHead, BBB, Priz.PrizBBBTail);
    default: {
        // Every other tag is used as an index from 1 to 4.
        const QString* subjects[] = {&Mail.SubjA, &Mail.SubjB, &Mail.SubjC, &Mail.SubjD};
        return heading(*subjects[Tag - 1], Nominal, Fm35.TEMPBBBHead, BBB, Fm35.TEMPBBBTail);
    }
    }
}

QString SpoolMonthFolder(const QString& Save, const QDateTime& Nominal)
{
    // Save is used as given, so it needs its own trailing separator.
    return Save + Nominal.toString(QStringLiteral("yyyy/MM/"));
}

QString TextFileName(const QString& Folder, int Tag, const QString& CCCC, const QDateTime& Nominal,
                     const QString& BBB, const QDateTime& Launch, const QString& StationIndexText)
{
    // CCCC comes from the layout file: nothing in it may lead the file out of its folder.
    const QString cccc = StripBlanks(CCCC);
    // Tag 1, CCCC "XXXX", a nominal time of day 7 at 12 h and an empty BBB give
    // "A_TTAAXXXX071200_C_XXXX_", then the launch time, "_", the index and ".txt".
    return Folder + QStringLiteral("A_") + PartName(Tag) + cccc +
           Nominal.toString(QStringLiteral("ddhh")) + QStringLiteral("00") + BBB +
           QStringLiteral("_C_") + cccc + '_' + Launch.toString(QStringLiteral("yyyyMMddhhmm")) +
           '_' + StationIndexText + QStringLiteral(".txt");
}
