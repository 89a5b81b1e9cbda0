#include "telegrams/telegram_settings.h"

#include "settings/settings.h"
#include "telegrams/heads_endings.h"

telegram_settings telegram_settings::current()
{
    const settings* s = settings::instance();
    telegram_settings t;
    t.filename_suffix = s->m_filenamePrefix;
    t.ship_id = s->m_shipId;
    t.mobil_id = s->m_mobilId;
    t.kn04_header_space = s->m_kn04_header_space;
    return t;
}

telegram_frames telegram_frames::current()
{
    const heads_endings* h = heads_endings::instance();
    telegram_frames f;
    f.head[part_a] = h->head_a();
    f.head[part_b] = h->head_b();
    f.head[part_c] = h->head_c();
    f.head[part_d] = h->head_d();
    f.head[ground] = h->head_ground();
    f.head[layers] = h->head_layers();
    f.head[sever] = h->head_sever();
    f.ending[part_a] = h->ending_a();
    f.ending[part_b] = h->ending_b();
    f.ending[part_c] = h->ending_c();
    f.ending[part_d] = h->ending_d();
    f.ending[ground] = h->ending_ground();
    f.ending[layers] = h->ending_layers();
    f.ending[sever] = h->ending_sever();
    return f;
}
