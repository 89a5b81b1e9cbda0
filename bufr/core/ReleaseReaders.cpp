#include "ReleaseReaders.h"

#include "StationError.h"

std::unique_ptr<TUAMessage> CreateReleaseReader(int System)
{
    throw StationError(QStringLiteral("Нет чтения выпусков для системы зондирования ") +
                       QString::number(System));
}

void SetReleaseFilter(TUAMessage&, bool) {}
