#include "telegram_settings.h"

// The station's settings object and heading files are read here once they exist in the core;
// until then the encoders run with the documented defaults and without headings.
telegram_settings telegram_settings::current()
{
    return telegram_settings();
}

telegram_frames telegram_frames::current()
{
    return telegram_frames();
}
