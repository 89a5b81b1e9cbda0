/*
 * Advances the bulletin and FTP file counters with their wraparound, and picks the later of two
 * values of one counter round its cycle.
 */
#include "settings/SequenceNumbers.h"

#include <QtGlobal>

int NextTextBulletinNumber(int Number)
{
    return Number + 1 >= 1000 ? 1 : Number + 1;
}

int NextBUFRBulletinNumber(int Number)
{
    return Number + 1 >= 1000 ? 0 : Number + 1;
}

int NextFtpFileNumber(int Number)
{
    return Number + 1 >= 100000000 ? 1 : Number + 1;
}

int LaterNumber(int Stored, int Held, int Cycle)
{
    // With Stored 2, Held 998 and Cycle 1000, ahead is 4, which is below 500, so 2 is returned.
    const qint64 ahead = ((qint64(Stored) - Held) % Cycle + Cycle) % Cycle;
    return ahead < Cycle / 2 ? Stored : Held;
}
