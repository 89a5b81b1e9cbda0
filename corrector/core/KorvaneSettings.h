#pragma once
// The corrector's settings file: an INI text named after the program with the extension
// ".CNF", beside the program when its folder is writable, else in the user's configuration
// folder.
//
//   [OPTIONS] Src   the folder the open dialog starts in (default: the current folder)
//             Path  the folder of the launch opened last (written when the window closes)
//   [TELEGM]  EXE   the telegram generator handed the corrected launch (default: "drosmin"
//                   beside the corrector, else on PATH)
//             TEMP  the hand-over folder (default "TEMP"); both read only when the section
//                   exists, relative names count from the current folder
//   [RaRa]    Set   radiosonde codes 1..99 separated by ";"

#include <QString>
#include <QStringList>

struct TKorvaneSettings {
    QString SrcDir;
    QString Path;
    bool HasTelegm = false;
    QString RunExe;
    QString RunTemp; // with a trailing '/'
    bool CanRun = false;
    QString RaRaSet;
    bool RaRaValid = true;

    // Reads File (defaults when it or a key is missing); with exactly one Argument, that folder
    // replaces SrcDir.
    void Load(const QString& File, const QString& CurrentDir, const QStringList& Arguments);
};

// Where the settings file of the running program lives.
QString KorvaneSettingsPath();

// The telegram generator used when [TELEGM] names none: "drosmin" beside the corrector, else
// the one on PATH; "drosmin" when neither exists.
QString DefaultTelegramProgram();

// True when Set is empty or every ";"-separated item is a whole number from 1 to 99.
bool ValidRadiosondeCodes(const QString& Set);

// Writes [OPTIONS] Path := Folder, keeping every other line of File. InOutError on failure.
void SaveLastFolder(const QString& File, const QString& Folder);
