#pragma once
// Pelagor's command line. A switch is a parameter made of "-" or "/" and one of the names
// below, compared without regard to case. C, L, I, B1, B2 and T take the parameter after them
// as their value, whatever it looks like; AC, Q and M take none. Every other parameter is no
// switch and is skipped - an absolute path such as "/home/obs/x.info" included.

#include <QString>
#include <QStringList>

// The value of switch Name: the parameter after its first occurrence that has one; empty when
// the switch is absent or only the last parameter. Arguments exclude the program name.
QString SwitchValue(const QStringList& Arguments, const QString& Name);
// True when some parameter is "-" or "/" followed by exactly Name.
bool SwitchPresent(const QStringList& Arguments, const QString& Name);

struct TStartSwitches {
    QString ConfigFolder;       // C, as given
    QString LogFile;            // L
    QString Release;            // I, as given (see AcceptStartRelease)
    bool BatchFirst = false;    // B1 with any non-empty value: send "BUFR I", then end
    bool BatchSecond = false;   // B2: the same with "BUFRII"
    int Termination = -1;       // T, 1-based position in the termination list; -1 when absent
    bool WorkingFolder = false; // AC: the program folder is the current working folder
    bool ExitGuard = false;     // Q: ask before closing while no BUFR message was sent
    bool Minimise = false;      // M: minimise once the window is shown
};

// Reads every switch. A T value that is not an integer raises StationError.
TStartSwitches ReadStartSwitches(const QStringList& Arguments);

// The release of switch I is taken only when the file exists and its path contains ".info"
// or ".INFO" (exactly these spellings).
bool AcceptStartRelease(const QString& Path);

// The switches as a second start hands them to the running copy: only those it acts on
// (I, T, B1, B2), with the release path made absolute against WorkingFolder. A batch adds its
// configuration folder (C) and its state file (S, a switch of hand-overs only): the copy
// carries a batch out only when both are its own.
QStringList HandOverArguments(const TStartSwitches& Switches, const QString& WorkingFolder,
                              const QString& ConfigFolder = QString(),
                              const QString& StateFile = QString());
