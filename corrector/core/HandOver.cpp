#include "HandOver.h"

#include "CorrectorPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

TSaveResult notDone(TSaveResult Result, int Code)
{
    Result.Ok = false;
    if (!Result.Message.isEmpty())
        Result.Message += "\r";
    Result.Message += QString::fromUtf8("Не получилось:(!\rОшибка") + QString::number(Code);
    return Result;
}

} // namespace

bool HandsOverInPlace(const TCorrectorLaunch& Launch, const QString& HandOverDir)
{
    return QFileInfo(QDir(HandOverDir).absolutePath()).canonicalFilePath() ==
           QFileInfo(Launch.Folder()).canonicalFilePath();
}

TSaveResult SaveAndHandOver(TCorrectorLaunch& Launch, const QString& Program,
                            const QString& HandOverDir, const TInfoEdits& Info,
                            const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                            TCorrectorPrompts& Prompts, qint64* Pid)
{
    if (Launch.CanSave() && !Launch.ConfirmInfoFaults(Prompts))
        return notDone(
            TSaveResult{false, QString::fromUtf8("Выпуск не передан на обработку"), {}, false}, 0);
    const QString folder = QDir(HandOverDir).absolutePath();
    const QString base = QDir(folder).filePath(Launch.Name());
    // Handed over into its own folder, the launch's own files are written over: keep the
    // unedited copies first, as every save in place does.
    const bool own = HandsOverInPlace(Launch, folder);
    TSaveResult r = Launch.WriteInfoFile(base + ".info", own, Info, Prompts);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные INFO скопированы"));
    r = Launch.WriteTUFile(base + ".tu", own, Surface, Prompts);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные TU скопированы"));
    r = Launch.WriteCRDFile(base + ".crd", own, Point, Prompts);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные CRD скопированы"));
    if (!QProcess::startDetached(Program, {base + ".*"}, folder, Pid))
        return notDone(TSaveResult{true, Program, {}, false}, 2);
    return r;
}
