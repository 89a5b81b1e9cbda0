#include "HandOver.h"

#include "CorrectorPrompts.h"

#include <QDir>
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

TSaveResult SaveAndHandOver(TCorrectorLaunch& Launch, const QString& Program,
                            const QString& HandOverDir, const TInfoEdits& Info,
                            const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                            TCorrectorPrompts& Prompts, qint64* Pid)
{
    const QString folder = QDir(HandOverDir).absolutePath();
    const QString base = QDir(folder).filePath(Launch.Name());
    TSaveResult r = Launch.WriteInfoFile(base + ".info", false, Info);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные INFO скопированы"));
    r = Launch.WriteTUFile(base + ".tu", false, Surface);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные TU скопированы"));
    r = Launch.WriteCRDFile(base + ".crd", false, Point);
    if (!r.Ok)
        return notDone(r, 0);
    Prompts.ShowMessage(QString::fromUtf8("Данные CRD скопированы"));
    if (!QProcess::startDetached(Program, {base + ".*"}, folder, Pid))
        return notDone(TSaveResult{true, Program, {}, false}, 2);
    return r;
}
