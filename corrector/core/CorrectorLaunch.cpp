#include "CorrectorLaunch.h"

#include "CorrectorPrompts.h"
#include "MiscLib.h"
#include "StationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kInvalid = QString::fromUtf8("Недопустимое значение!");

TSaveResult failedEdit(const QString& Edit)
{
    TSaveResult r;
    r.Ok = false;
    r.Message = kInvalid;
    r.FailedEdit = Edit;
    r.EditFailed = true;
    return r;
}

TSaveResult saveError(const QString& Path)
{
    TSaveResult r;
    r.Ok = false;
    r.Message = QString::fromUtf8("Ошибка сохранения\r") + Path;
    return r;
}

// Reads Text as a number strictly inside (or, with the flags, at) the bounds.
bool numberIn(const QString& Text, double Low, double High, bool LowIncluded, bool HighIncluded,
              double& Value)
{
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
void readRows(const QString& Base, const QString& Extension, TRowFile<Item>& Rows,
              TRowFile<Item> (*Load)(const QString&), TCorrectorPrompts& Prompts)
{
    Rows = {};
    const QString path = ResolvePathNoCase(Base + Extension);
    if (!QFileInfo::exists(path)) {
        Prompts.ShowMessage(path + QString::fromUtf8(" отсутствует!"));
        return;
    }
    Rows = Load(path);
}

template <typename Item>
bool readOrgRows(const QString& Path, const TRowFile<Item>& Edited, TRowFile<Item>& Org,
                 TRowFile<Item> (*Load)(const QString&), TCorrectorPrompts& Prompts)
{
    Org = {};
    bool has = false;
    if (QFileInfo::exists(Path)) {
        Org = Load(Path);
        has = true;
        if (Org.Rows.size() < Edited.Rows.size())
            Prompts.ShowMessage(QString::fromUtf8(
                "Исправленных данных больше!!!\rДоступен только режим просмотра!"));
    }
    if (Org.Rows.empty())
        Org = Edited;
    return has;
}

template <typename Item>
std::optional<size_t> checkTimeOrder(const std::vector<Item>& Rows, const char* Kind,
                                     TCorrectorPrompts& Prompts)
{
    const auto fault = FirstTimeFault(Rows);
    if (fault)
        Prompts.ShowMessage(QString::fromUtf8("Сбой времени %1 после:").arg(Kind) +
                            FloatToStrTrim(Rows[*fault - 1].Time, 0, 2));
    return fault;
}

} // namespace

bool TCorrectorLaunch::Open(const QString& InfoPath, TCorrectorPrompts& Prompts)
{
    if (IsUneditedCopyName(InfoPath)) {
        Prompts.ShowMessage(QString::fromUtf8("Оригинальные файлы править нельзя!"));
        return false;
    }
    *this = TCorrectorLaunch();
    const QFileInfo info(InfoPath);
    m_infoPath = info.absoluteFilePath();
    m_flightBase = m_infoPath.left(m_infoPath.size() - info.suffix().size() - 1);
    if (!ReadInfoFile(m_infoPath, CurInfo, &InfoTexts, Prompts))
        return false;
    const QString orgInfo = ResolvePathNoCase(OrgPath(".info"));
    HasOrgInfo = QFileInfo::exists(orgInfo);
    if (HasOrgInfo) {
        if (!ReadInfoFile(orgInfo, OrgInfo, nullptr, Prompts))
            return false;
    } else {
        OrgInfo = CurInfo;
    }
    readRows(m_flightBase, ".tu", TU, LoadTUFile, Prompts);
    readRows(m_flightBase, ".crd", CRD, LoadCRDFile, Prompts);
    HasOrgCRD = readOrgRows(ResolvePathNoCase(OrgPath(".crd")), CRD, OrgCRD, LoadCRDFile, Prompts);
    HasOrgTU = readOrgRows(ResolvePathNoCase(OrgPath(".tu")), TU, OrgTU, LoadTUFile, Prompts);
    TUTimeFault = checkTimeOrder(TU.Rows, "tu", Prompts);
    CRDTimeFault = checkTimeOrder(CRD.Rows, "crd", Prompts);
    return true;
}

QString TCorrectorLaunch::Name() const
{
    return QFileInfo(m_flightBase).fileName();
}

QString TCorrectorLaunch::Folder() const
{
    return QFileInfo(m_flightBase).absolutePath();
}

bool TCorrectorLaunch::TURejectsPending() const
{
    for (size_t i = 1; i < TU.Rows.size(); ++i)
        if (TU.Rows[i].TRejected || TU.Rows[i].URejected)
            return true;
    return false;
}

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

bool TCorrectorLaunch::keepUnedited(const QString& Extension, TSaveResult& Result) const
{
    const QString org = OrgPath(Extension);
    if (QFileInfo::exists(ResolvePathNoCase(org)))
        return true;
    const QString source = FilePath(Extension);
    if (!QFileInfo::exists(source))
        return true;
    try {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw InOutError(source);
        SaveFileAtomic(org, file.readAll());
        QFile::setPermissions(org, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    } catch (const StationError&) {
        Result = saveError(org);
        return false;
    }
}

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
                                            const TInfoEdits& Edits,
                                            const TInfoWriteOptions& Options)
{
    TSaveResult result = CheckInfoEdits(Edits, CurInfo);
    if (!result.Ok)
        return result;
    if (KeepUnedited && !keepUnedited(".info", result))
        return result;
    try {
        // A new file (another name, the hand-over folder) takes the launch's own lines, so that
        // it keeps their order and every line the corrector does not know.
        const QString existing = ResolvePathNoCase(Target);
        const QString model = QFileInfo::exists(existing) ? existing : m_infoPath;
        const QStringList lines = QFileInfo::exists(model)
                                      ? RewriteInfoLines(ReadTextLines(model), CurInfo, Options)
                                      : FreshInfoLines(CurInfo, Options);
        SaveFileAtomic(QFileInfo::exists(existing) ? existing : Target, LinesToFileText(lines));
    } catch (const StationError&) {
        return saveError(Target);
    }
    return result;
}

TSaveResult TCorrectorLaunch::WriteTUFile(const QString& Target, bool KeepUnedited,
                                          const TSurfaceEdits& Edits)
{
    TSaveResult result = CheckSurfaceEdits(Edits, CurInfo, TU.Rows);
    if (!result.Ok)
        return result;
    if (KeepUnedited && !keepUnedited(".tu", result))
        return result;
    if (!TU.Rows.empty())
        TU.Rows[0].TRejected = TU.Rows[0].URejected = 0;
    try {
        SaveFileAtomic(Target, TUFileText(TU.Rows));
    } catch (const StationError&) {
        return saveError(Target);
    }
    return result;
}

TSaveResult TCorrectorLaunch::WriteCRDFile(const QString& Target, bool KeepUnedited,
                                           const TLaunchPointEdits& Edits)
{
    TSaveResult result = CheckLaunchPointEdits(Edits, CurInfo, CRD.Rows);
    if (!result.Ok)
        return result;
    if (KeepUnedited && !keepUnedited(".crd", result))
        return result;
    if (!CRD.Rows.empty())
        CRD.Rows[0].Rejected = 0;
    try {
        SaveFileAtomic(Target, CRDFileText(CRD.Rows));
    } catch (const StationError&) {
        return saveError(Target);
    }
    return result;
}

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
    const QString base = UniversalTimeBase(DifferenceHours);
    TSaveResult r = WriteInfoFile(base + ".info", true, Info, {DifferenceHours, true});
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные INFO скопированы"));
    r = WriteTUFile(base + ".tu", true, Surface);
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные TU скопированы"));
    r = WriteCRDFile(base + ".crd", true, Point);
    if (!r.Ok)
        return r;
    Prompts.ShowMessage(QString::fromUtf8("Данные CRD скопированы"));
    return r;
}
