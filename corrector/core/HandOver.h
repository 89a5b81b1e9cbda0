#pragma once
// "Save and process": the corrected launch is written into the hand-over folder (the launch's
// own files stay untouched) and the telegram generator is started detached on those copies
// with one argument, their absolute base path followed by ".*", the hand-over folder being its
// working folder. No shell is involved, so names with blanks or shell characters are safe.
// A launch that was not read whole is never handed over, and one whose .info holds values
// outside the generator's limits only when the observer says so.

#include "CorrectorLaunch.h"

class TCorrectorPrompts;

// True when the hand-over folder is the launch's own folder: the hand-over then writes the
// launch's own files, which counts as saving them.
bool HandsOverInPlace(const TCorrectorLaunch& Launch, const QString& HandOverDir);

// Prompts get "Данные INFO/TU/CRD скопированы" after each file. On failure the result's message
// ends with "Не получилось:(!\rОшибка" and a number (0 when a write failed, 2 when the program
// could not be started). Pid, when given, receives the started process's id.
TSaveResult SaveAndHandOver(TCorrectorLaunch& Launch, const QString& Program,
                            const QString& HandOverDir, const TInfoEdits& Info,
                            const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                            TCorrectorPrompts& Prompts, qint64* Pid = nullptr);
