#pragma once

#include "telegrams/telegramm_abstract.h"

// The observation text: the observation list of the TAE-3 table (heights and temperatures of
// the standard isobaric surfaces) followed by an empty line. Saved as "ob" when the settings
// ask for it.
class telegramm_ob : public telegramm_abstract {
public:
    explicit telegramm_ob(launch_info* l);

    void encode() override;
    bool save() override;

    // Assigned by the telegram pass from the TAE-3 table's ob_text before encode.
    QString ob_text;
};
