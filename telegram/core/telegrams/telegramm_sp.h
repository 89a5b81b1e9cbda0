#pragma once

#include "telegrams/telegramm_abstract.h"

// The special-point list: one line per level with a special-point or tropopause mark, the
// level's time ("%4d") followed by " T", " U", " D", " V" and " TR<n>". The BUFR maker takes the
// wind special points from it. Saved as "sp".
class telegramm_sp : public telegramm_abstract {
public:
    explicit telegramm_sp(launch_info* l);

    void encode() override;
    bool save() override;
};
