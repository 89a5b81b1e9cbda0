#pragma once

#include "scroll_zoomer.h"

// The zoomer the main window puts on each meteorological graph: a red dotted rubber band and,
// while zoomed, room on the y scale for labels as wide as "1000".
class Zoomer : public ScrollZoomer {
    Q_OBJECT
public:
    explicit Zoomer(QWidget* canvas);
    void rescale() override;
};
