/*
 * Chooses the reader for a sounding-system number: system 8 gets the archive reader without the
 * question box, and every other system gets the .info reader wired to Questions.
 */
#include "readers/ReleaseReaders.h"

#include "readers/UAKRVMessage.h"
#include "readers/UAQevraMessage.h"

std::unique_ptr<TUAMessage> CreateReleaseReader(int System, TReleaseQuestions* Questions)
{
    if (System == 8)
        return std::make_unique<TuaKRVMessage>();
    auto reader = std::make_unique<TUAQevraMessage>();
    reader->SetPrompts(Questions);
    return reader;
}

void SetReleaseFilter(TUAMessage& Reader, bool FilterOn)
{
    if (auto* qevra = dynamic_cast<TUAQevraMessage*>(&Reader))
        qevra->filterOn = FilterOn;
}
