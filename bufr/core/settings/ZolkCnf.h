#pragma once
// ZOLK.CNF as Pelagor reads it: how each text part is found and framed, the BUFR headings and
// identification, the send channels and the mail subjects. A key counts only when its section
// and the key exist; otherwise the default applies. Values marked "decoded" went through
// DecodeHexEscapes (their defaults too).

#include <QString>
#include <QStringList>

class TMyIniFile;

// [FM35]: TEMP parts A..D (index 0..3).
struct TFM35Layout {
    QString Head[4];       // abbreviated headings (templates), decoded
    QString OrgSecHead[4]; // how each part begins in the TEMP file, decoded
    QString SecHead[4];    // second headings, decoded; empty gives OrgSecHead + " "
    QString TEMPOrgSep;    // "=", decoded
    QString TEMPSep;       // decoded; empty gives TEMPOrgSep
    QString CRLF;          // "\r\n", decoded; nothing depends on it
    QString TEMPTail;      // "\r\nNNNN", decoded
    QString TEMPBBBHead;   // " ", decoded
    QString TEMPBBBTail;   // " ", decoded
    QString SLOYBBBHead;   // " " ("#$20"), decoded
    QString SLOYBBBTail;
};

// [Priz]: the ground-layer bulletin.
struct TPrizLayout {
    QString PrizHead, PrizSecHead, CRLF, PrizOrgSep, PrizSep, PrizTail, PrizBBBHead, PrizBBBTail;
};

// [SLOY]: the layer-wind bulletin.
struct TSLOYLayout {
    QString SLOYHead, SLOYOrgSecHead, SLOYSecHead, SLOYSep, SLOYOrgSep, SLOYTail;
    bool SLOYAsIs = false, SLOYLoc = false, SLOYYYGG = false, SLOYYYGG1st = false,
         SLOYNoIndex = false, SLOYmph = false;
    QString YYGGChar; // "0", at most one character
    int UTCBias = 0;  // hours, -12..12 (value modulo 13 with its sign)
};

// [MAILTXT] and [MAILBIN] (not decoded).
struct TMailLayout {
    QString MailFrom, MailTo, CCTo, BCCTo;
    QString SubjA, SubjB, SubjC, SubjD, SubjSLOY, SubjPriz; // text subjects (templates)
    QString Subj2AB, Subj2ABCD;                             // BUFR subjects (templates)
};

// [BUFR]: identification and headings of the BUFR messages.
struct TBUFRLayout {
    int Center = 4;
    int SubCenter = 0;
    QString IUKHead; // decoded
    QString IUSHead; // decoded
    QString CCCC;    // "RUMS"
    bool ShortName = false;
    bool WMOMssgFmt = true;
    QString BUFRBBBHead; // " " ("#$20"), decoded
    QString BUFRBBBTail;
};

// [SPOOLING]: channels 0..4 and spool folders.
struct TSpooling {
    int TLG = 1;
    QString TLGSave;
    int BUFR = 1;
    QString BUFRSave;
};

void ReadFM35(const TMyIniFile& Ini, TFM35Layout& Layout);
void ReadPriz(const TMyIniFile& Ini, TPrizLayout& Layout);
// SLOYBBBHead and SLOYBBBTail live in [FM35] (ReadFM35).
void ReadSLOY(const TMyIniFile& Ini, TSLOYLayout& Layout);
void ReadMailTxt(const TMyIniFile& Ini, TMailLayout& Layout);
void ReadMailBin(const TMyIniFile& Ini, TMailLayout& Layout);
void ReadBUFRLayout(const TMyIniFile& Ini, TBUFRLayout& Layout);
// Reads [SPOOLING]; spool folders become full paths ending in "/". A folder that does not
// exist (TLGSave always, BUFRSave with BUFR channel 1) is not used (emptied); its message,
// the path followed by " папка не найдена!", is added to Warnings.
void ReadSpooling(const TMyIniFile& Ini, TSpooling& Spooling, QStringList& Warnings);
