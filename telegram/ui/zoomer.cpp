#include "zoomer.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

Zoomer::Zoomer(QWidget* canvas) : ScrollZoomer(canvas)
{
    setRubberBandPen(QPen(Qt::red, 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    setRubberBand(QwtPicker::RectRubberBand);
    setStateMachine(new QwtPickerClickPointMachine);
}

void Zoomer::rescale()
{
    QwtScaleWidget* scaleWidget = plot()->axisWidget(yAxis());
    QwtScaleDraw* scaleDraw = scaleWidget->scaleDraw();
    int minExtent = 0;
    if (zoomRectIndex() != 0) {
        minExtent = scaleDraw->spacing() + scaleDraw->maxTickLength() + 1;
        minExtent += scaleDraw->labelSize(scaleWidget->font(), 1000).width();
    }
    scaleDraw->setMinimumExtent(minExtent);
    ScrollZoomer::rescale();
}
