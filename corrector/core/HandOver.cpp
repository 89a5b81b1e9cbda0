/*
 * Writes the corrected launch into the hand-over folder through WriteFilesAs, then starts the
 * generator detached. Every failure goes through notDone, which adds the failure tail and its code
 * to whatever message the failed step left.
 */
#include "HandOver.h"

#include "CorrectorPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

TSaveResult notDone(TSaveResult Result, int Code)
{
    // A step's own reason stays first and the failure tail follows it on a new line, so the
    // observer sees why before the code.
    Result.Ok = false;
    if (!Result.Message.isEmpty())
        Result.Message += "\r";
    Result.Message += QString::fromUtf8("Не получилось:(!\rОшибка") + QString::number(Code);
    return Result;
}

} // namespace

bool HandsOverInPlace(const TCorrectorLaunch& Launch, const QString& HandOverDir)
{
    // Resolved paths are compared, so a relative path or another spelling of the same folder still
    // counts as in place.
    return QFileInfo(QDir(HandOverDir).absolutePath()).canonicalFilePath() ==
           QFileInfo(Launch.Folder()).canonicalFilePath();
}

TSaveResult SaveAndHandOver(TCorrectorLaunch& Launch, const QString& Program,
                            const QString& HandOverDir, const TInfoEdits& Info,
                            const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                            TCorrectorPrompts& Prompts, qint64* Pid)
{
    // A launch that cannot be saved is not asked about here; whether it is written is left to
    // WriteFilesAs.
    if (Launch.CanSave() && !Launch.ConfirmInfoFaults(Prompts))
        return notDone(
            TSaveResult{false, QString::fromUtf8("Выпуск не передан на обработку"), {}, false}, 0);
    const QString folder = QDir(HandOverDir).absolutePath();
    const QString base = QDir(folder).filePath(Launch.Name());
    // Handed over into its own folder, the launch's own files are written over: keep the
    // unedited copies first, as every save in place does.
    const bool own = HandsOverInPlace(Launch, folder);
    const TSaveResult r = Launch.WriteFilesAs(base, own, Info, Surface, Point, Prompts);
    if (!r.Ok)
        return notDone(r, 0);
    // The ".*" pattern is passed as one literal argument, and the hand-over folder is the
    // program's working folder.
    if (!QProcess::startDetached(Program, {base + ".*"}, folder, Pid))
        return notDone(TSaveResult{true, Program, {}, false}, 2);
    return r;
}
