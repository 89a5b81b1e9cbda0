#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <qwt_plot_zoomer.h>

#include <initializer_list>
#include <vector>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotShapeItem;
class ScrollBar;
class launch_info;
struct profile_level;
struct Series;

// Painter path of a marker centred on `centre`: 0 rectangle, 1 triangle, 2 ellipse,
// 3 ellipse with an inner ellipse, 4 six-pointed star; other kinds give an empty path.
QPainterPath markerPath(int kind, const QPointF& centre, const QSizeF& size);

// The zoomer on every meteorological graph canvas. On the main graph (the navigator) it draws
// the drag window that chooses what the zoom graph shows; on the zoom graph (the editor) it
// selects, adds and deletes special points of the edited launch and reruns the telegram pass.
// While zoomed it shows scroll bars along the canvas.
class ScrollZoomer : public QwtPlotZoomer {
    Q_OBJECT
public:
    enum ScrollBarPosition {
        AttachedToScale,
        OppositeToScale
    };

    explicit ScrollZoomer(QWidget* canvas);
    ~ScrollZoomer() override;

    // --- scroll bars ---
    ScrollBar* horizontalScrollBar() const { return hScroll.bar; }
    ScrollBar* verticalScrollBar() const { return vScroll.bar; }
    void setHScrollBarMode(Qt::ScrollBarPolicy mode);
    void setVScrollBarMode(Qt::ScrollBarPolicy mode);
    QWidget* cornerWidget() const { return corner; }

    bool eventFilter(QObject* object, QEvent* event) override;
    void rescale() override;
    virtual void attachCornerWidget(QWidget* widget);
    virtual ScrollBar* scrollBarFor(Qt::Orientation orientation);
    virtual void refreshScrollBars();
    virtual void placeScrollBars(const QRect& rect);

    // --- set-up by the main window ---
    void setKind(int graphKind) { kind = graphKind; }
    int graphKind() const { return kind; }
    void setEditor(bool on) { editor = on; }
    bool isEditor() const { return editor; }
    void setAllowAdd(bool on) { allowAdd = on; }
    bool allowsAdding() const { return allowAdd; }
    void setCurrentCurve(QwtPlotCurve* curve) { current = baseCurve = curve; }
    QwtPlotCurve* currentCurve() const { return current; }
    void setTwinCurve(QwtPlotCurve* curve) { twin = baseTwin = curve; }
    void setOtherPlot(QwtPlot* plot) { other = plot; }
    void setWindowPlot(QwtPlot* plot) { host = plot; }
    void setSegmentPlot(QwtPlot* plot) { segmentPlot = plot; }
    // Kind 5: the temperature special-point curve of this graph and of the other one.
    void setMergedTemperatureCurves(QwtPlotCurve* curve, QwtPlotCurve* twinCurve);
    // Corridor curves: lower and upper on the main graph, lower and upper on the zoom graph.
    void setCorridorCurves(QwtPlotCurve* mainLower, QwtPlotCurve* mainUpper,
                           QwtPlotCurve* zoomLower, QwtPlotCurve* zoomUpper);
    void setSegmentCurves(const QVector<QwtPlotCurve*>& onSegmentPlot,
                          const QVector<QwtPlotCurve*>& onOtherPlot);
    static void addGrid(QwtPlot* plot);

    // --- drag window (navigator) ---
    void createWindow(QPointF centre, QSizeF size);
    QPointF windowCentre() const { return centreOfWindow; }
    QSizeF windowSize() const { return sizeOfWindow; }
    QwtPlotShapeItem* windowShape() const { return shape; }
    void saveFullScale();
    QRectF fullScale() const { return fullScaleRect; }

    // --- special-point editing (editor) ---
    int selectedIndex() const { return selected; }
    void selectNearestPoint(const QPoint& pos);
    void addSpecialPoint(const QPoint& pos);
    void deleteSpecialPoint();
    void shiftPointCursor(bool forward);
    void dropMarksAll();
    void dropMarksT();
    void dropMarksU();
    void dropMarksD();
    void dropMarksV();
    static QString profileCurveTitle(int kind);
    static QString specialCurveTitle(int kind);

signals:
    // The drag window moved or changed its size (navigator only).
    void windowMoved(QPointF centre, QSizeF size);

private slots:
    void scrollBarMoved(Qt::Orientation orientation, double min, double max);

private:
    struct ScrollData {
        ScrollBar* bar = nullptr;
        ScrollBarPosition position = OppositeToScale;
        Qt::ScrollBarPolicy mode = Qt::ScrollBarAsNeeded;
    };

    bool needScrollBar(Qt::Orientation orientation) const;
    int oppositeAxis(int axis) const;
    void scrollBarPositions(int& hPos, int& vPos) const;

    launch_info* launch() const;
    QwtPlotCurve* nearestCurve(const QPoint& pos, bool profileCurves, int& index,
                               double& distance) const;
    void highlightPoint(bool on);
    void moveWindow(QPointF position);
    void dragCorner(QPointF mouse, int cornerIndex);
    void setWindowShape();
    void restoreHostScale();
    void placeCornerMarks();
    void followWindow(const QRectF& rect);
    void redrawTemperature(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawHumidity(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawWindSpeed(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawWindDir();
    void redrawSpecial(int pointKind, QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve,
                       bool corridor);
    void redrawOwnKind();
    void dropMarks(std::initializer_list<int> kinds, bool logged);
    void replotBoth();
    void afterEdit();

    ScrollData hScroll, vScroll;
    QWidget* corner = nullptr;
    bool inZoom = false;
    bool alignCanvasToScale[4] = {false, false, false, false};

    int kind = 0;
    bool editor = false;
    bool allowAdd = true;
    QwtPlotCurve* current = nullptr;
    QwtPlotCurve* twin = nullptr;
    QwtPlotCurve* mergedTemp = nullptr;
    QwtPlotCurve* mergedTempTwin = nullptr;
    QwtPlotCurve* baseCurve = nullptr; // this graph's own special-point curve (humidity for kind 5)
    QwtPlotCurve* baseTwin = nullptr;
    QwtPlotCurve* corridors[4] = {nullptr, nullptr, nullptr, nullptr};
    int selected = -1;
    QwtPlot* other = nullptr;
    QwtPlot* host = nullptr;
    QwtPlot* segmentPlot = nullptr;
    QVector<QwtPlotCurve*> segmentCurves, otherSegmentCurves;

    QPointF centreOfWindow;
    QSizeF sizeOfWindow{5.0, 5.0};
    QSizeF baseSize{5.0, 5.0};
    QRectF fullScaleRect;
    bool panning = false;
    bool draggingCorner = false;
    int draggedCorner = 0;
    QwtPlotShapeItem* shape = nullptr;
    QwtPlotShapeItem* cornerMarks[4] = {nullptr, nullptr, nullptr, nullptr};
};
