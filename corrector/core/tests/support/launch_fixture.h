#pragma once
// Helpers of the corrector's core tests: a recorder of the prompts, and small launches written
// into a temporary folder.

#include "CorrectorPrompts.h"

#include <QString>
#include <QStringList>

class TPromptRecorder : public TCorrectorPrompts {
public:
    void ShowMessage(const QString& Text) override { Messages << Text; }
    QStringList Messages;
};

// Writes Lines (CP1251, CR LF) to Path.
void WriteLines(const QString& Path, const QStringList& Lines);
// The file's lines (CP1251, without line ends).
QStringList FileLines(const QString& Path);

// A .info of station 27612 started at 23:30 on 23.11.2026, with an unknown key, a comment line
// that names a key in its text, and the keys in a station's own order.
QStringList SampleInfoLines();

// A launch "<Folder>/<Name>" with SampleInfoLines(), the telemetry rows "t T U" and the
// coordinate rows "t R Az El" (radians) given.
void WriteLaunch(const QString& Folder, const QString& Name, const QStringList& TU,
                 const QStringList& CRD);
