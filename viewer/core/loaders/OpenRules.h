#pragma once
// Rules of the viewer's open commands that need no window: the file-name masks of the
// neighbour-day items, the masks of the open dialog's filter entries, the companion files of a
// sounding and the listing text of an archive file.

#include <QString>
#include <QStringList>

enum class tNeighbourDay {
    Previous,
    Same,
    Next
};

// The mask of a neighbour-day item from the name (with or without folder) of the primary file
// opened last. Launch names begin with their date, either compact ("20210305-1200...", then
// "yyyymmdd-????") or dotted ("5.3.2021-12.0...", then "d.m.yyyy-*"); a name without "-" or
// whose date does not read gives its first 8 characters and "*".
QString NeighbourDayMask(const QString& LastPrimFile, tNeighbourDay Day);

// A mask extended by the files of the primary filter entry (1-based): the ТАЭ-3 entries 1 and
// 6 ".TAE*", the RAW entry 2 ".RAW*", the TU/CRD entry 3 both kinds; 4 and 5 as it is.
QString PrimaryFileMask(const QString& Mask, int FilterIndex);

// Path with its last extension replaced by Extension (".tu"); the file found whatever the
// letter case of its name when one exists.
QString CompanionFile(const QString& Path, const QString& Extension);
// True when a file of that name exists, whatever the letter case of its name.
bool CompanionExists(const QString& Path);

// The coordinate files proposed for a workstation level file (.EDT): the same name with the
// extension ".CR?" and its last character replaced by "?", in the same folder or, when the
// path holds "RESULT", in the folder where its last "RESULT" reads "DATA". The folder in
// Folder, the file mask in Mask.
void WorkstationCoordinates(const QString& EdtPath, QString& Folder, QString& Mask);

// The lines of a text file in Codec (CP1251 unless named), line ends removed. InOutError
// when it cannot be read.
QStringList ArchiveFileLines(const QString& Path, const char* Codec = "Windows-1251");
