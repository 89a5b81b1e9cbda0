#pragma once
// The limits within which the telegram generator takes the values of a .info. A value beyond
// them, or one that is no number, the generator reads as 0 or cuts, so a launch holding one would
// give wrong telegrams: the corrector names such lines when it opens a launch and asks before it
// writes them on.

#include <QStringList>

// The lines of a .info whose key the generator reads and whose value lies outside its limits,
// each as "строка N: <line>" (N counts from 1).
QStringList InfoValuesOutOfLimits(const QStringList& Lines);
