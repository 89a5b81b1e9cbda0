#pragma once
// The text bulletins that Pelagor sends: each is cut from a telegram file that the sounding
// system wrote beside the release and framed with the ZOLK.CNF headings, separators and tail.
// TEMP parts A..D (TTAA..TTDD), the layer-wind bulletin (one line of the layer file) and the
// ground-layer bulletin. Also the names and mail subjects of the parts.
//
// The builders take the file's text (CP1251 decoded) and are pure: a result carries either the
// bulletin or the message that ends the send, and the warnings to show along the way.

#include "settings/ZolkCnf.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Parts by the send buttons' tags: 1..4 TTAA..TTDD, 5 the layer bulletin, 6 the ground-layer
// bulletin, 7 "BUFR I", 8 "BUFRII".
namespace SendTag {
enum : int {
    TTAA = 1,
    TTBB = 2,
    TTCC = 3,
    TTDD = 4,
    Layer = 5,
    Ground = 6,
    BUFR1 = 7,
    BUFR2 = 8
};
inline bool IsText(int Tag)
{
    return Tag >= TTAA && Tag <= Ground;
}
inline bool IsBUFR(int Tag)
{
    return Tag == BUFR1 || Tag == BUFR2;
}
} // namespace SendTag

// Name of a part in file names and messages: "TTAA" .. "TTDD", "SLOY", "PRIZ", "BUFR1", "BUFR2".
QString PartName(int Tag);

struct TBulletinText {
    QString Text;
    QString Error;        // the message that ends the send; empty when Text was built
    QStringList Warnings; // shown, the bulletin goes on
    bool ok() const { return Error.isEmpty(); }
};

// The TTBB edits: the sonde type written into the 31313 group and the 61616 group appended.
struct TTTBBEdits {
    bool FixRaRa = false;
    int SondeTypeCode = 0; // 0 02 011 of the chosen sonde
    bool Add61616 = false;
    QString NationalDigits; // five figures
};

// TEMP part Part (0..3 for A..D) of the TEMP file's text: the heading with the nominal time and
// the BBB indicator, the second heading, the part's lines up to its separator, TEMPSep and
// TEMPTail. Edits apply to part B only.
TBulletinText BuildTempBulletin(const QString& FileText, int Part, const TFM35Layout& Layout,
                                const QDateTime& Nominal, const QString& BBB,
                                const TTTBBEdits& Edits = TTTBBEdits());

// Writes the sonde type (modulo 100) into the group 5rr03 that follows "31313". False, with the
// text unchanged, when there is no such group.
bool FixRaRaIn31313(QString& Text, int SondeTypeCode);
// Appends " 61616" and the national figures to the last line, or to a new line when the last
// one would pass 54 characters. False, with the text unchanged, when the text holds 61616.
bool Append61616(QString& Text, const QString& Digits);

// The layer-wind bulletin: one line of the layer file, reworked as the [SLOY] keys say, with
// the layer time and the station index.
TBulletinText BuildLayerBulletin(const QString& FileText, const TSLOYLayout& Sloy,
                                 const TFM35Layout& Fm35, const QDateTime& Nominal,
                                 const QDateTime& LayerTime, const QString& StationIndexText,
                                 const QString& BBB);

// The ground-layer bulletin: every line of the file (the workstation archive's file after its
// three header lines, SkipHeader) joined by the [Priz] line break, up to PrizOrgSep.
TBulletinText BuildGroundBulletin(const QString& FileText, const TPrizLayout& Priz,
                                  const QDateTime& Nominal, const QString& BBB, bool SkipHeader);

// Mail subject of a text part.
QString TextPartSubject(int Tag, const TMailLayout& Mail, const TFM35Layout& Fm35,
                        const TPrizLayout& Priz, const QDateTime& Nominal, const QString& BBB);

// A spool folder's month folder: Save + "yyyy/mm/" of the nominal time.
QString SpoolMonthFolder(const QString& Save, const QDateTime& Nominal);

// Path of a text part's file in Folder (ending in "/"): "A_" + part name + CCCC + "ddhh00" +
// BBB + "_C_" + CCCC + "_" + launch "yyyymmddhhnn" + "_" + station index + ".txt".
QString TextFileName(const QString& Folder, int Tag, const QString& CCCC, const QDateTime& Nominal,
                     const QString& BBB, const QDateTime& Launch, const QString& StationIndexText);
