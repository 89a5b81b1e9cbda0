#pragma once

#include "telegrams/telegramm_abstract.h"

// The layer-wind messages ("СЛОЙ"): for the layers from the ground up to 1.5, 3, 6, 12, 18, 24
// and 30 km (heights above sea level) the mean wind of the balloon's drift from the launch to
// the first usable level at the layer's top, once in m/s (sloy1) and once in km/h (sloy2).
// Saved as "LAYERS", which holds both messages.
class telegramm_layers : public telegramm_abstract {
public:
    explicit telegramm_layers(launch_info* l);

    void encode() override;
    bool save() override;

    QString sloy1_text() const { return sloy1; }
    QString sloy2_text() const { return sloy2; }

    // The figure of a layer top in the group (1 for 1500 m ... 7 for 30000 m), 0 for others.
    static int layer_figure(float top);
    // The layer top after `top`; 100000 after the last layer, so no further group is written.
    static float next_layer(float top);
    // The group " Lddff" of the mean drift (vx, vz) in m/s (x north, z east components).
    static QString layer_group(float top, float vx, float vz, bool km_per_hour);

    QString sloy1;
    QString sloy2;
    float layer_top = 1500;
    telegram_frames frames = telegram_frames::current();

private:
    void encode_m_layers();
    void encode_km_layers();
    void encode_layers(QString& variant, bool km_per_hour);
    void write_header(QString& variant);
};
