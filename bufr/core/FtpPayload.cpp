#include "FtpPayload.h"

#include "WmoFtpFrame.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool fits(const QByteArray& Data, const QString& What, QString& Error)
{
    if (Data.size() <= SendBufferSize)
        return true;
    Error = What + QStringLiteral(": ") + QString::number(Data.size()) +
            QStringLiteral(" байт не помещаются в буфер отправки (") +
            QString::number(SendBufferSize) + QStringLiteral(" байт)!");
    return false;
}

void name(tFTPTaskRecord& Task, const QString& FinalName)
{
    Task.FinalName = FinalName;
    Task.TempName = FinalName + QStringLiteral(".tmp");
}

} // namespace

bool PrepareTextFtpTask(tFTPTaskRecord& Task, const QByteArray& Text, const QString& PartName,
                        int Nnn, int FileNumber, const QString& TextFilePath,
                        const QString& StationIndexText, QString& Error)
{
    const QByteArray data = Task.WMOOld ? WmoOldTextFrame(Text, Nnn) : Text;
    if (!fits(data, PartName, Error))
        return false;
    Task.Data = data;
    Task.SourceName = PartName;
    name(Task, Task.WMOOld
                   ? WmoOldFileName(WmoOldCCCC(Task.CCCC, StationIndexText), FileNumber, false)
                   : QFileInfo(TextFilePath).fileName());
    return true;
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
    if (!f.open(QIODevice::ReadOnly) || (file = f.readAll()).size() != f.size()) {
        Error = BufrPath + QStringLiteral(":Ошибка чтения!");
        return false;
    }
    const QByteArray data = Task.WMOOld ? WmoOldBinaryFrame(file) : file;
    if (!fits(data, BufrPath, Error))
        return false;
    Task.Data = data;
    Task.SourceName = BufrPath;
    name(Task, Task.WMOOld
                   ? WmoOldFileName(WmoOldCCCC(Task.CCCC, StationIndexText), FileNumber, true)
                   : QFileInfo(BufrPath).fileName());
    return true;
}
