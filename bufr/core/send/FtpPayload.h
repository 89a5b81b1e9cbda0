#pragma once
// What one FTP upload of a part carries: the text bulletin or the BUFR file, framed and named
// after the WMO "old" convention when the task asks for it, else as it is under its own name.
// Everything must fit the send buffer of SendBufferSize octets; a bulletin that does not is
// refused.

#include "send/FtpTask.h"

#include <QByteArray>
#include <QString>

constexpr int SendBufferSize = 655360;

// Fills Task's Data, SourceName (PartName), FinalName and TempName (FinalName + ".tmp") for
// the text bulletin Text (CP1251). WMO old: the frame with bulletin number Nnn and the name
// CCCC + FileNumber + ".a"; else the name of TextFilePath. False with the message in Error
// when the bulletin does not fit the send buffer.
bool PrepareTextFtpTask(tFTPTaskRecord& Task, const QByteArray& Text, const QString& PartName,
                        int Nnn, int FileNumber, const QString& TextFilePath,
                        const QString& StationIndexText, QString& Error);

// The same for the BUFR file BufrPath (SourceName): WMO old frames the file's octets and names
// it CCCC + FileNumber + ".b"; else the file goes as it is under its own name. False with the
// message in Error when the file is missing, cannot be read or does not fit.
bool PrepareBufrFtpTask(tFTPTaskRecord& Task, const QString& BufrPath, int FileNumber,
                        const QString& StationIndexText, QString& Error);
