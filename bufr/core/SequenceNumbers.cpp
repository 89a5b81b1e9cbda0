#include "SequenceNumbers.h"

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
