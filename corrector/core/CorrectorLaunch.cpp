/*
 * Opens a launch for correction and writes it back, either in place or under a new base name. A
 * launch is an .info description, .tu and .crd row files, and optional .org copies of them. Open
 * resets the object, takes a size-and-time stamp of each of the launch's own files, then reads the
 * descriptions and the rows, reporting progress against their summed sizes. A failed row read
 * keeps the launch open for viewing only. Each Write method first checks the edits into CurInfo
 * and the first row, then asks mayWrite before writing; write refreshes the stamp, so a second
 * save of the same file does not ask again.
 */
#include "CorrectorLaunch.h"

#include "CorrectorPrompts.h"
#include "InfoLimits.h"
#include "MiscLib.h"
#include "StationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The one message for every refused edit; failedEdit adds which field was refused.
const QString kInvalid = QString::fromUtf8("Недопустимое значение!");

TSaveResult failure(const QString& Message)
{
    TSaveResult r;
    r.Ok = false;
    r.Message = Message;
    return r;
}

// The edit's name lets the caller return to the refused field. An empty name, given for the
// radiosonde code, still sets EditFailed.
TSaveResult failedEdit(const QString& Edit)
{
    TSaveResult r = failure(kInvalid);
    r.FailedEdit = Edit;
    r.EditFailed = true;
    return r;
}

// A failed write or copy: the station's heading, then the error, which names the file and gives
// the system's reason.
TSaveResult saveError(const StationError& Error)
{
    // The heading and the error are joined by a bare carriage return, the line break used by every
    // message in this file.
    return failure(QString::fromUtf8("Ошибка сохранения\r") + Error.message());
}

// A value that no launch file may hold stops the write of Target before anything is written.
TSaveResult unwritable(const QString& Target, const RangeError& Error)
{
    return failure(QString::fromUtf8("Ошибка сохранения\r") + Target + ": " + Error.message());
}

// Why Launch cannot be saved: none is open, or it was not read whole.
TSaveResult notSaved(const TCorrectorLaunch& Launch)
{
    if (!Launch.IsOpen())
        return failure(QString::fromUtf8("Выпуск не открыт, сохранение невозможно"));
    return failure(QString::fromUtf8("Выпуск прочитан не полностью, сохранение невозможно:\r") +
                   Launch.ReadError);
}

// A failure to open or to read throws, with the path and Qt's error text. An empty file gives an
// empty array, not an error.
QByteArray fileContent(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QString::fromUtf8("Нет доступа к файлу %1: %2").arg(Path, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw InOutError(
            QString::fromUtf8("Ошибка чтения файла %1: %2").arg(Path, file.errorString()));
    return content;
}

// When both files exist, canonical paths see through links and relative parts. Otherwise the
// cleaned absolute paths are compared, so a file not yet written matches only by its spelling.
bool samePath(const QString& A, const QString& B)
{
    const QFileInfo a(A), b(B);
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

// Reads Text as a number strictly inside (or, with the flags, at) the bounds.
bool numberIn(const QString& Text, double Low, double High, bool LowIncluded, bool HighIncluded,
              double& Value)
{
    // Example: pressure with both bounds open refuses 850 and takes 850.1, while wind speed with
    // both bounds included takes 33. Value is set only on success, so a refused field keeps its
    // old value.
    double v;
    if (!StrToFloatOk(Text, v))
        return false;
    if (LowIncluded ? v < Low : v <= Low)
        return false;
    if (HighIncluded ? v > High : v >= High)
        return false;
    Value = v;
    return true;
}

template <typename Item>
std::optional<size_t> checkTimeOrder(const std::vector<Item>& Rows, const char* Kind,
                                     TCorrectorPrompts& Prompts)
{
    // The message gives the time of the row just before the one FirstTimeFault reports.
    const auto fault = FirstTimeFault(Rows);
    if (fault)
        Prompts.ShowMessage(QString::fromUtf8("Сбой времени %1 после:").arg(Kind) +
                            FloatToStrTrim(Rows[*fault - 1].Time, 0, 2));
    return fault;
}

} // namespace

// A missing file leaves Size and Modified at their defaults, so two missing files compare equal
// and a file that appears or vanishes after opening compares unequal.
TFileStamp TFileStamp::Of(const QString& Path)
{
    const QFileInfo info(Path);
    TFileStamp s;
    s.Exists = info.exists();
    if (s.Exists) {
        s.Size = info.size();
        s.Modified = info.lastModified();
    }
    return s;
}

bool TFileStamp::operator==(const TFileStamp& Other) const
{
    return Exists == Other.Exists && Size == Other.Size && Modified == Other.Modified;
}

// Load reports the bytes done within this file. Adding m_openDone from the earlier files gives the
// overall percentage: 300 bytes before and 200 now, of 1000, gives 50. The result is capped at
// 100, and nothing is reported when the total is 0, so there is no division by zero. A read error
// is kept in ReadError, which notSaved later reports.
template <typename Item>
bool TCorrectorLaunch::readRows(const QString& Path, TRowFile<Item>& Rows,
                                void (*Load)(const QString&, TRowFile<Item>&, const TReadProgress&),
                                TCorrectorPrompts& Prompts)
{
    try {
        Load(Path, Rows, [&](qint64 Done) {
            if (m_openTotal > 0)
                Prompts.Progress(
                    int(std::min<qint64>(100, (m_openDone + Done) * 100 / m_openTotal)));
        });
    } catch (const StationError& e) {
        ReadError = e.message();
        Prompts.ShowMessage(ReadError + QString::fromUtf8("\rВыпуск открыт только для просмотра: "
                                                          "его нельзя сохранить или передать на "
                                                          "обработку."));
        return false;
    }
    // The unfinished line is not parsed; the Write methods append it again as CutText.
    if (Rows.CutLine > 0)
        Prompts.ShowMessage(Path + QString::fromUtf8(", строка %1: строка не окончена и не "
                                                     "прочитана (файл не дописан?); при "
                                                     "сохранении она остаётся в файле как есть")
                                       .arg(Rows.CutLine));
    m_openDone += Rows.Lines.Text.size();
    return true;
}

// Values out of limits in the current description are only shown and do not refuse the opening.
// Without an .org description the current one stands in as the original. Only a failed read of
// either file refuses.
bool TCorrectorLaunch::readDescriptions(TCorrectorPrompts& Prompts)
{
    if (!ReadInfoFile(m_infoPath, CurInfo, &InfoTexts, Prompts, &InfoFaults))
        return false;
    if (!InfoFaults.isEmpty())
        Prompts.ShowMessage(
            QString::fromUtf8("Значения начальных данных вне допустимых пределов:\r") +
            InfoFaults.join('\r'));
    const QString orgInfo = ResolvePathNoCase(OrgPath(".info"));
    HasOrgInfo = QFileInfo::exists(orgInfo);
    if (!HasOrgInfo)
        OrgInfo = CurInfo;
    return !HasOrgInfo || ReadInfoFile(orgInfo, OrgInfo, nullptr, Prompts);
}

bool TCorrectorLaunch::Open(const QString& InfoPath, TCorrectorPrompts& Prompts)
{
    // The check comes before the reset, so a launch that is already open stays as it was.
    if (IsUneditedCopyName(InfoPath)) {
        Prompts.ShowMessage(QString::fromUtf8("Оригинальные файлы править нельзя!"));
        return false;
    }
    *this = TCorrectorLaunch();
    const QFileInfo info(InfoPath);
    m_infoPath = info.absoluteFilePath();
    // m_flightBase is the path without its last suffix: /data/x.info gives /data/x.
    m_flightBase = m_infoPath.left(m_infoPath.size() - info.suffix().size() - 1);
    // Taken before reading, so that a change made while the files are read is seen at saving.
    for (const char* ext : {".info", ".tu", ".crd"})
        m_stamps.insert(ext, TFileStamp::Of(FilePath(ext)));
    // A refused description leaves no launch open: nothing of it can be saved or handed over.
    if (!readDescriptions(Prompts)) {
        *this = TCorrectorLaunch();
        return false;
    }

    const QString tu = FilePath(".tu"), crd = FilePath(".crd");
    const QString orgTU = ResolvePathNoCase(OrgPath(".tu")),
                  orgCRD = ResolvePathNoCase(OrgPath(".crd"));
    // A missing file has size 0, so it adds nothing to the total.
    for (const QString& path : {tu, crd, orgTU, orgCRD})
        m_openTotal += QFileInfo(path).size();
    if (QFileInfo::exists(tu)) {
        // A failed row read still returns true: the launch stays open for viewing with ReadError
        // set, and the remaining reads and the time checks are skipped.
        if (!readRows(tu, TU, LoadTUFile, Prompts))
            return true;
    } else {
        // A missing .tu or .crd is only reported; its rows stay empty.
        Prompts.ShowMessage(tu + QString::fromUtf8(" отсутствует!"));
    }
    if (QFileInfo::exists(crd)) {
        if (!readRows(crd, CRD, LoadCRDFile, Prompts))
            return true;
    } else {
        Prompts.ShowMessage(crd + QString::fromUtf8(" отсутствует!"));
    }
    const QString fewer =
        QString::fromUtf8("Исправленных данных больше!!!\rДоступен только режим просмотра!");
    HasOrgCRD = QFileInfo::exists(orgCRD);
    if (HasOrgCRD && !readRows(orgCRD, OrgCRD, LoadCRDFile, Prompts))
        return true;
    // Only the row counts are compared, and only a message follows.
    if (HasOrgCRD && OrgCRD.Rows.size() < CRD.Rows.size())
        Prompts.ShowMessage(fewer);
    HasOrgTU = QFileInfo::exists(orgTU);
    if (HasOrgTU && !readRows(orgTU, OrgTU, LoadTUFile, Prompts))
        return true;
    if (HasOrgTU && OrgTU.Rows.size() < TU.Rows.size())
        Prompts.ShowMessage(fewer);
    // The first time faults are kept for the caller; they do not block opening.
    TUTimeFault = checkTimeOrder(TU.Rows, "tu", Prompts);
    CRDTimeFault = checkTimeOrder(CRD.Rows, "crd", Prompts);
    Prompts.Progress(100);
    return true;
}

// With no faults there is nothing to ask; otherwise the user decides.
bool TCorrectorLaunch::ConfirmInfoFaults(TCorrectorPrompts& Prompts) const
{
    return InfoFaults.isEmpty() ||
           Prompts.Confirm(QString::fromUtf8("Недопустимые значения"),
                           QString::fromUtf8("В начальных данных выпуска есть значения вне "
                                             "допустимых пределов:\r") +
                               InfoFaults.join('\r') +
                               QString::fromUtf8("\rСохранить выпуск с ними?"));
}

QString TCorrectorLaunch::Name() const
{
    return QFileInfo(m_flightBase).fileName();
}

QString TCorrectorLaunch::Folder() const
{
    return QFileInfo(m_flightBase).absolutePath();
}

// Row 0 is left out; every TU write clears its flags.
bool TCorrectorLaunch::TURejectsPending() const
{
    for (size_t i = 1; i < TU.Rows.size(); ++i)
        if (TU.Rows[i].TRejected || TU.Rows[i].URejected)
            return true;
    return false;
}

// The .info path is kept exactly as it was opened. The other files are looked up without regard to
// case; OrgPath is not, so callers resolve it themselves.
QString TCorrectorLaunch::FilePath(const QString& Extension) const
{
    if (Extension == ".info")
        return m_infoPath;
    return ResolvePathNoCase(m_flightBase + Extension);
}

QString TCorrectorLaunch::OrgPath(const QString& Extension) const
{
    return m_flightBase + ".org" + Extension;
}

// An existing .org copy is never replaced, so repeated saves keep the first unedited content. A
// missing source has nothing to keep. The copy is made read-only for everyone.
bool TCorrectorLaunch::keepUnedited(const QString& Extension, TSaveResult& Result) const
{
    const QString org = OrgPath(Extension);
    if (QFileInfo::exists(ResolvePathNoCase(org)))
        return true;
    const QString source = FilePath(Extension);
    if (!QFileInfo::exists(source))
        return true;
    try {
        SaveFileAtomic(org, fileContent(source));
        QFile::setPermissions(org, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    } catch (const StationError& e) {
        Result = saveError(e);
        return false;
    }
}

// The overwrite check runs first, so a refused overwrite leaves no new .org copy.
bool TCorrectorLaunch::mayWrite(const QString& Extension, const QString& Target, bool KeepUnedited,
                                TCorrectorPrompts& Prompts, TSaveResult& Result) const
{
    return mayWriteOver(Extension, Target, Prompts, Result) &&
           (!KeepUnedited || keepUnedited(Extension, Result));
}

bool TCorrectorLaunch::isOwnFile(const QString& Extension, const QString& Target) const
{
    return samePath(Target, FilePath(Extension));
}

// Only the launch's own files are checked against their stamps; any other target is written
// without asking. The stamp is the one from opening or from this object's last write.
bool TCorrectorLaunch::mayWriteOver(const QString& Extension, const QString& Target,
                                    TCorrectorPrompts& Prompts, TSaveResult& Result) const
{
    if (!isOwnFile(Extension, Target))
        return true;
    const QString path = FilePath(Extension);
    const TFileStamp now = TFileStamp::Of(path);
    if (now == m_stamps.value(Extension))
        return true;
    const QString backup = path + ".bak";
    if (!Prompts.Confirm(QString::fromUtf8("Файл изменён"),
                         QString::fromUtf8("Файл %1 изменён другой программой после открытия "
                                           "выпуска.\rЗаписать поверх него? Его нынешняя "
                                           "версия будет сохранена как %2")
                             .arg(path, backup))) {
        Result = failure(
            QString::fromUtf8("Файл %1 не сохранён: он изменён другой программой").arg(path));
        return false;
    }
    // A file deleted since opening has nothing to back up. Otherwise the current content replaces
    // any earlier .bak.
    if (!now.Exists)
        return true;
    try {
        SaveFileAtomic(backup, fileContent(path));
        return true;
    } catch (const StationError& e) {
        Result = saveError(e);
        return false;
    }
}

// The stamp is refreshed only for an own file, so the next save of that file compares against what
// was just written.
TSaveResult TCorrectorLaunch::write(const QString& Extension, const QString& Target,
                                    const QByteArray& Content)
{
    try {
        SaveFileAtomic(Target, Content);
    } catch (const StationError& e) {
        return saveError(e);
    }
    if (isOwnFile(Extension, Target))
        m_stamps.insert(Extension, TFileStamp::Of(Target));
    return TSaveResult::Success();
}

// The checks stop at the first refused field, and fields checked before it are already stored in
// Rec. Pressure must lie strictly between 850 and 1100, direction in 0..360 and speed in 0..33,
// both inclusive. Clouds must be exactly 5 characters.
TSaveResult CheckInfoEdits(const TInfoEdits& Edits, tInfoRec& Rec)
{
    if (!numberIn(Edits.Pressure, 850, 1100, false, false, Rec.Pressure))
        return failedEdit("edtP0");
    if (!numberIn(Edits.WindDirection, 0, 360, true, true, Rec.WindDirection))
        return failedEdit("edtD0");
    if (!numberIn(Edits.WindSpeed, 0, 33, true, true, Rec.WindSpeed))
        return failedEdit("edtV0");
    if (Edits.Clouds.size() != 5)
        return failedEdit("edtClouds");
    Rec.Clouds = Edits.Clouds;
    // An empty code keeps the stored one. Two characters must parse as an integer ("07" gives 7),
    // and any other length is refused with no field name.
    if (Edits.RadiosondeCode.size() == 2) {
        bool ok = false;
        const int code = Edits.RadiosondeCode.toInt(&ok);
        if (!ok)
            return failedEdit(QString());
        Rec.RadiosondeCode = code;
    } else if (!Edits.RadiosondeCode.isEmpty()) {
        return failedEdit(QString());
    }
    return TSaveResult::Success();
}

// Unmodified edits change nothing. T must lie strictly between -65 and 55, and U must be above 0
// and at most 100. Both are copied into the first TU row.
TSaveResult CheckSurfaceEdits(const TSurfaceEdits& Edits, tInfoRec& Rec, std::vector<tTUItem>& Rows)
{
    if (!Edits.Modified)
        return TSaveResult::Success();
    if (!numberIn(Edits.T, -65, 55, false, false, Rec.SurfaceT))
        return failedEdit("edtT0");
    if (!numberIn(Edits.U, 0, 100, false, true, Rec.SurfaceU))
        return failedEdit("edtU0");
    if (!Rows.empty()) {
        Rows[0].T = float(Rec.SurfaceT);
        Rows[0].U = float(Rec.SurfaceU);
    }
    return TSaveResult::Success();
}

// Range must lie strictly between 30 and 500, azimuth above 0 and at most 360, and elevation above
// -12 and at most 3. All three are copied into the first CRD row.
TSaveResult CheckLaunchPointEdits(const TLaunchPointEdits& Edits, tInfoRec& Rec,
                                  std::vector<tCRDItem>& Rows)
{
    if (!Edits.Modified)
        return TSaveResult::Success();
    if (!numberIn(Edits.Range, 30, 500, false, false, Rec.LaunchRange))
        return failedEdit("edtSR0");
    if (!numberIn(Edits.Azimuth, 0, 360, false, true, Rec.LaunchAzimuth))
        return failedEdit("edtAz0");
    if (!numberIn(Edits.Elevation, -12, 3, false, true, Rec.LaunchElevation))
        return failedEdit("edtEl0");
    if (!Rows.empty()) {
        Rows[0].Range = Rec.LaunchRange;
        Rows[0].Azimuth = Rec.LaunchAzimuth;
        Rows[0].Elevation = Rec.LaunchElevation;
    }
    return TSaveResult::Success();
}

TSaveResult TCorrectorLaunch::WriteInfoFile(const QString& Target, bool KeepUnedited,
                                            const TInfoEdits& Edits, TCorrectorPrompts& Prompts,
                                            const TInfoWriteOptions& Options)
{
    if (!CanSave())
        return notSaved(*this);
    TSaveResult result = CheckInfoEdits(Edits, CurInfo);
    if (!result.Ok)
        return result;
    // A new file (another name, the hand-over folder) takes the launch's own lines, so that it
    // keeps their order and every line the corrector does not know.
    const QString existing = ResolvePathNoCase(Target);
    const QString target = QFileInfo::exists(existing) ? existing : Target;
    if (!mayWrite(".info", target, KeepUnedited, Prompts, result))
        return result;
    QStringList lines;
    try {
        const QString model = QFileInfo::exists(existing) ? existing : m_infoPath;
        lines = QFileInfo::exists(model) ? RewriteInfoLines(ReadTextLines(model), CurInfo, Options)
                                         : FreshInfoLines(CurInfo, Options);
    } catch (const RangeError& e) {
        return unwritable(target, e);
    } catch (const StationError& e) {
        return saveError(e);
    }
    result = write(".info", target, LinesToFileText(lines));
    // Faults are recomputed from the lines just written to the launch's own file, so
    // ConfirmInfoFaults asks about what is saved.
    if (result.Ok && isOwnFile(".info", target))
        InfoFaults = InfoValuesOutOfLimits(lines);
    return result;
}

TSaveResult TCorrectorLaunch::WriteTUFile(const QString& Target, bool KeepUnedited,
                                          const TSurfaceEdits& Edits, TCorrectorPrompts& Prompts)
{
    if (!CanSave())
        return notSaved(*this);
    // The edits are checked before any prompt. A passed check has already changed CurInfo and the
    // first row, even if the overwrite is then refused.
    TSaveResult result = CheckSurfaceEdits(Edits, CurInfo, TU.Rows);
    const QString target = ResolvePathNoCase(Target);
    if (!result.Ok || !mayWrite(".tu", target, KeepUnedited, Prompts, result))
        return result;
    // Every TU save clears both rejection flags of the first row.
    if (!TU.Rows.empty())
        TU.Rows[0].TRejected = TU.Rows[0].URejected = 0;
    try {
        // CutText, the unfinished line found at opening, is appended unchanged, as Open's message
        // says.
        return write(".tu", target, TUFileText(TU.Rows) + TU.CutText);
    } catch (const RangeError& e) {
        return unwritable(target, e);
    }
}

TSaveResult TCorrectorLaunch::WriteCRDFile(const QString& Target, bool KeepUnedited,
                                           const TLaunchPointEdits& Edits,
                                           TCorrectorPrompts& Prompts)
{
    if (!CanSave())
        return notSaved(*this);
    TSaveResult result = CheckLaunchPointEdits(Edits, CurInfo, CRD.Rows);
    const QString target = ResolvePathNoCase(Target);
    if (!result.Ok || !mayWrite(".crd", target, KeepUnedited, Prompts, result))
        return result;
    // Every CRD save clears the first row's rejection flag.
    if (!CRD.Rows.empty())
        CRD.Rows[0].Rejected = 0;
    try {
        return write(".crd", target, CRDFileText(CRD.Rows) + CRD.CutText);
    } catch (const RangeError& e) {
        return unwritable(target, e);
    }
}

// The start is moved back DifferenceHours hours and its fields are written without leading zeros:
// a start of 10:45 with DifferenceHours 3 gives a base ending in -7.45.
QString TCorrectorLaunch::UniversalTimeBase(int DifferenceHours) const
{
    const QDateTime t = CurInfo.Start().addSecs(-3600LL * DifferenceHours);
    return Folder() + "/" +
           QString("%1.%2.%3-%4.%5")
               .arg(t.date().day())
               .arg(t.date().month())
               .arg(t.date().year())
               .arg(t.time().hour())
               .arg(t.time().minute());
}

TSaveResult TCorrectorLaunch::SaveUniversalTime(int DifferenceHours, const TInfoEdits& Info,
                                                const TSurfaceEdits& Surface,
                                                const TLaunchPointEdits& Point,
                                                TCorrectorPrompts& Prompts)
{
    // The user is asked only when saving is possible; otherwise WriteInfoFile reports why not.
    if (CanSave() && !ConfirmInfoFaults(Prompts))
        return failure(QString::fromUtf8("Выпуск не сохранён"));
    return WriteFilesAs(UniversalTimeBase(DifferenceHours), true, Info, Surface, Point, Prompts,
                        {DifferenceHours, true});
}

// The files are written in the order info, tu, crd. Writing stops at the first failure, and files
// already written stay written.
TSaveResult TCorrectorLaunch::WriteFilesAs(const QString& Base, bool KeepUnedited,
                                           const TInfoEdits& Info, const TSurfaceEdits& Surface,
                                           const TLaunchPointEdits& Point,
                                           TCorrectorPrompts& Prompts,
                                           const TInfoWriteOptions& Options)
{
    TSaveResult r = WriteInfoFile(Base + ".info", KeepUnedited, Info, Prompts, Options);
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные INFO скопированы"));
    r = WriteTUFile(Base + ".tu", KeepUnedited, Surface, Prompts);
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные TU скопированы"));
    r = WriteCRDFile(Base + ".crd", KeepUnedited, Point, Prompts);
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные CRD скопированы"));
    return r;
}
