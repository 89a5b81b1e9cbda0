#pragma once
// The FTP upload of one bulletin: log in, change into the task's folder, clear what earlier
// attempts left, make sure neither the temporary nor the final name exists, store the octets
// under the temporary name, check the stored size and rename the file to its final name.
// Only a file that was stored whole and renamed counts as sent; the final name is never
// overwritten. Phase texts are those the station's observers know; the status area shows the
// connection events and the server's answers with the password removed.

#include "send/FtpTask.h"
#include "send/SendCommon.h"

// Runs the upload of Task.Data. Task.Leftovers is updated (see tFTPTaskRecord). Never throws.
SendResult UploadByFtp(tFTPTaskRecord& Task, const SendEvents& Events, const CancelFlag& Cancel);

// Texts of the dialog caption: "Загрузка ", "Загружен " or "Ошибка " + the file-name part of
// SourceName + "/" + FinalName.
QString FtpCaption(const QString& Prefix, const tFTPTaskRecord& Task);
