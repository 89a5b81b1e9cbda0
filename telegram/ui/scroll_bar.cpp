#include "scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), inverted(orientation == Qt::Vertical)
{
    moveSlider(minBase, maxBase);
    connect(this, SIGNAL(sliderMoved(int)), SLOT(catchSliderMoved(int)));
    connect(this, SIGNAL(valueChanged(int)), SLOT(catchValueChanged(int)));
}

void ScrollBar::setInverted(bool on)
{
    if (inverted == on)
        return;
    inverted = on;
    double min, max;
    sliderRange(value(), min, max);
    moveSlider(min, max);
}

void ScrollBar::setBase(double min, double max)
{
    if (min == minBase && max == maxBase)
        return;
    double sliderMin, sliderMax;
    sliderRange(value(), sliderMin, sliderMax);
    minBase = min;
    maxBase = max;
    moveSlider(sliderMin, sliderMax);
}

void ScrollBar::moveSlider(double min, double max)
{
    const double base = maxBase - minBase;
    // An empty or unreadable base (no data on the plot yet) leaves the slider as it is.
    if (!(base > 0) || !std::isfinite(base) || !std::isfinite(min) || !std::isfinite(max))
        return;
    const int steps = int(std::floor(std::clamp((max - min) / base, 0.0, 1.0) * baseTicks + 0.5));
    int tick = mapToTick(min + (max - min) / 2);
    if (inverted)
        tick = baseTicks - tick;

    const bool blocked = blockSignals(true);
    setRange(steps / 2, baseTicks - steps / 2);
    setSingleStep(std::max(steps / 200, 1));
    setPageStep(steps);
    setValue(tick);
    blockSignals(blocked);
}

int ScrollBar::mapToTick(double v) const
{
    const double base = maxBase - minBase;
    if (!(base > 0))
        return 0;
    return int(std::clamp((v - minBase) / base, 0.0, 1.0) * baseTicks);
}

double ScrollBar::mapFromTick(int tick) const
{
    return minBase + (maxBase - minBase) * tick / baseTicks;
}

void ScrollBar::sliderRange(int v, double& min, double& max) const
{
    if (inverted)
        v = baseTicks - v;
    const int visible = pageStep() / 2;
    min = mapFromTick(v - visible);
    max = mapFromTick(v + visible);
}

void ScrollBar::catchValueChanged(int v)
{
    double min, max;
    sliderRange(v, min, max);
    emit valueChanged(orientation(), min, max);
}

void ScrollBar::catchSliderMoved(int v)
{
    double min, max;
    sliderRange(v, min, max);
    emit sliderMoved(orientation(), min, max);
}

int ScrollBar::extent() const
{
    QStyleOptionSlider opt;
    opt.init(this);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = orientation();
    opt.minimum = minimum();
    opt.maximum = maximum();
    opt.sliderPosition = sliderPosition();
    opt.sliderValue = value();
    opt.singleStep = singleStep();
    opt.pageStep = pageStep();
    opt.upsideDown = invertedAppearance();
    if (orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &opt, this);
}
