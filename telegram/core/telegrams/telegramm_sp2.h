#pragma once

#include "telegrams/telegramm_abstract.h"

// The observer's special-point edits: "A <time> T U D V" for the kinds added at a level and
// "D <time> ..." for the kinds deleted, words separated by single blanks; the time is the
// level's own time in seconds ("31", "101.4"). The launch loader
// reads the file back on the next opening of the launch and applies the edits again. Saved as
// "sp2" with the configured file-name suffix, the name the loader looks for first.
class telegramm_sp2 : public telegramm_abstract {
public:
    explicit telegramm_sp2(launch_info* l);

    void encode() override;
    // Writes the edits; without edits the file is emptied, so cleared edits stay cleared. In a
    // quiet (batch) run the saved edits were never read in, so the file is left as it is.
    bool save() override;
};
