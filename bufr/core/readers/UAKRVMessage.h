#pragma once
// TuaKRVMessage: the release reader of sounding system 8, whose workstation keeps a binary
// archive under its root R (yy mm dd hh of the nominal time):
//   release headers  R/RAW/yymm/yymmddhh.stg      (ZemrakStgLib)
//   level files      R/RESULT/yymm/yymmddhh.EDT   (ZemrakEdtLib)
// and the station's latest telegram texts ttaa, ttbb, ttcc, ttdd, sloy and priz (optionally
// with ".txt") in one text folder. Those texts are not kept per release: a text whose term
// differs from the opened release's is reported in releaseWarnings and in the log.
//
// Settings (Pelagor.CNF): [OPTIONS] Src, the archive root (no built-in default: a Windows path
// means nothing here); [KRV] TLGPath, the text folder (default the root); [KRV] TXTExt.
// '\' in them becomes '/'.

#include <QStringList>

#include "message/UAMessage.h"
#include "readers/ZemrakEdtLib.h"

class TuaKRVMessage : public TUAMessage {
public:
    TuaKRVMessage();

    bool LoadData() override;
    QString GetOpenFilter(const QDateTime& day) override;
    bool OpenRelease(const QString& fileName, uint8_t& sondeCode) override;
    bool GetTempFileName(int part, QString& name) override;
    bool GetLayerFileName(QString& name) override;
    bool GetGroundFileName(QString& name) override;
    QString MakeInfoFileName(const QDateTime& time) override;
    void GetDefaultFolder(const TMyIniFile& settings, bool& found, QString& folder,
                          const QDateTime& day) override;

    // Nominal time of a header name yymmddhh (without folder and extension); an invalid
    // date-time when the name is not 8 characters long. StationError for characters that are
    // not digits and for a date or hour that does not exist.
    static QDateTime ParseStgName(const QString& fileName);

    // Marks the standard isobaric surfaces among the records (0x20 in both flag words) and
    // inserts the missing ones: below the surface by the hypsometric formula, above it by
    // interpolation in the logarithm of pressure. Keeps the header's last-wind and 100-hPa
    // indices pointing at the same records.
    void AddStandardLevels(TZemrakEdtData& list) const;

    // The warning for a telegram text whose term is not the opened release's; empty when it
    // agrees or shows no term.
    QString TelegramDateWarning(const QString& textFile) const;

    QString archiveRoot; // with a trailing '/'; empty when [OPTIONS] Src is not set
    QString headerFile;
    QString levelFile;
    QString textFolder; // with a trailing '/'
    bool textExtension = false;
    // What the observer should know about the opened release (term of the header or of the
    // telegram texts not the release's); emptied by OpenRelease, each told once.
    QStringList releaseWarnings;

private:
    bool textFile(const QString& baseName, QString& name);
    void warn(const QString& text);
    tMsgLevel convert(const tEdtRecord& record, int index, int lastWind) const;
};
