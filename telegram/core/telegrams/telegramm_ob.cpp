/*
 * Appends ob_text and a CRLF to the telegram text, which is saved as "ob".
 */
#include "telegrams/telegramm_ob.h"

telegramm_ob::telegramm_ob(launch_info* l)
{
    set_launch(l);
}

void telegramm_ob::encode()
{
    text += ob_text + "\r\n";
}

bool telegramm_ob::save()
{
    return save_as(QStringLiteral("ob"));
}
