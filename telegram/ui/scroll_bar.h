#pragma once

#include <QScrollBar>

// A scroll bar that works in graph units: the whole bar stands for the base interval
// [minBase, maxBase] on a fixed integer range of ticks, and the slider covers the zoomed part.
// A vertical bar is inverted so that its top is the high end of the axis.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent);

    virtual void setBase(double min, double max);
    virtual void moveSlider(double min, double max);

    void setInverted(bool inverted);
    bool isInverted() const { return inverted; }
    double minBaseValue() const { return minBase; }
    double maxBaseValue() const { return maxBase; }
    // The graph interval the slider covers at the current slider position.
    void sliderRange(int value, double& min, double& max) const;
    int extent() const;

    static constexpr int baseTicks = 1000000;

signals:
    void sliderMoved(Qt::Orientation orientation, double min, double max);
    void valueChanged(Qt::Orientation orientation, double min, double max);

private slots:
    void catchValueChanged(int value);
    void catchSliderMoved(int value);

private:
    int mapToTick(double value) const;
    double mapFromTick(int tick) const;

    bool inverted;
    double minBase = 0.0;
    double maxBase = 1.0;
};
