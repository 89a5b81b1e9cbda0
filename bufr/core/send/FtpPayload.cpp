/*
 * Builds the payload and the remote names of one FTP upload, from a text bulletin or a BUFR file.
 * For the WMO old convention it frames the octets and names the file after CCCC and a file number;
 * otherwise it sends them unchanged under the local file's name. Both routes end in load, which
 * refuses a payload larger than the send buffer before it changes the task.
 */
#include "send/FtpPayload.h"

#include "send/WmoFtpFrame.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Puts Data into the task when it fits the send buffer; the task stays as it was otherwise.
bool load(tFTPTaskRecord& Task, const QByteArray& Data, const QString& Source,
          const QString& FinalName, QString& Error)
{
    // Strictly larger is refused, so a payload of exactly SendBufferSize octets still fits.
    if (Data.size() > SendBufferSize) {
        Error = Source + QStringLiteral(": ") + QString::number(Data.size()) +
                QStringLiteral(" байт не помещаются в буфер отправки (") +
                QString::number(SendBufferSize) + QStringLiteral(" байт)!");
        return false;
    }
    Task.Data = Data;
    Task.SourceName = Source;
    Task.FinalName = FinalName;
    // The upload goes to this name first and is renamed to FinalName afterwards, e.g. "x.b"
    // becomes "x.b.tmp".
    Task.TempName = FinalName + QStringLiteral(".tmp");
    return true;
}

} // namespace

bool PrepareTextFtpTask(tFTPTaskRecord& Task, const QByteArray& Text, const QString& PartName,
                        int Nnn, int FileNumber, const QString& TextFilePath,
                        const QString& StationIndexText, QString& Error)
{
    // Without WMO old, the bulletin octets go as they are, but the remote name is taken from
    // TextFilePath and not from PartName.
    if (!Task.WMOOld)
        return load(Task, Text, PartName, QFileInfo(TextFilePath).fileName(), Error);
    return load(Task, WmoOldTextFrame(Text, Nnn), PartName,
                WmoOldFileName(WmoOldCCCC(Task.CCCC, StationIndexText), FileNumber, false), Error);
}

bool PrepareBufrFtpTask(tFTPTaskRecord& Task, const QString& BufrPath, int FileNumber,
                        const QString& StationIndexText, QString& Error)
{
    QFile f(BufrPath);
    if (!f.exists()) {
        Error = BufrPath + QStringLiteral(":Файл не найден!");
        return false;
    }
    QByteArray file;
    // A read that returns fewer octets than the file's size counts as a read error, not as a
    // shorter payload.
    if (!f.open(QIODevice::ReadOnly) || (file = f.readAll()).size() != f.size()) {
        Error = BufrPath + QStringLiteral(":Ошибка чтения!");
        return false;
    }
    if (!Task.WMOOld)
        return load(Task, file, BufrPath, QFileInfo(BufrPath).fileName(), Error);
    // The frame is built from the whole file content read above.
    return load(Task, WmoOldBinaryFrame(file), BufrPath,
                WmoOldFileName(WmoOldCCCC(Task.CCCC, StationIndexText), FileNumber, true), Error);
}
