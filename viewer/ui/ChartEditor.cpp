/*
 * A dialog that edits a chart's grid, legend, axes, series, titles and colours. Each page is
 * filled from the chart's current state. Edits to the selected axis or series are kept in
 * per-entry value lists, stored and reloaded as the selection changes. The chart is changed only
 * when OK calls Apply, and EditChartPart runs the dialog modally.
 */
#include "ChartEditor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

namespace {

// Indexed by Qwt's axis id, in the order yLeft, yRight, xBottom, xTop.
const char* const AxisNames[QwtPlot::axisCnt] = {"Левая", "Правая", "Нижняя", "Верхняя"};

// Returns the plot's first grid item, or null when it has none. Only that grid is read and
// toggled.
QwtPlotGrid* gridOf(QwtPlot* Plot)
{
    const QwtPlotItemList grids = Plot->itemList(QwtPlotItem::Rtti_PlotGrid);
    return grids.isEmpty() ? nullptr : static_cast<QwtPlotGrid*>(grids.first());
}

// Buttons keep their chosen colour in a dynamic property, and the stylesheet only displays it.
QColor buttonColour(const QPushButton* Button)
{
    return Button->property("colour").value<QColor>();
}

void setButtonColour(QPushButton* Button, const QColor& Colour)
{
    Button->setProperty("colour", Colour);
    Button->setStyleSheet(QString("background-color: %1").arg(Colour.name()));
}

// The wide range and three decimals let any axis bound be entered without the spin box clamping
// it.
QDoubleSpinBox* rangeBox(QWidget* Parent, const char* Name)
{
    auto* box = new QDoubleSpinBox(Parent);
    box->setObjectName(Name);
    box->setRange(-1e9, 1e9);
    box->setDecimals(3);
    return box;
}

} // namespace

TChartEditor::TChartEditor(QWidget* Owner, TChartPlot* Chart, const tClickedPart& Part,
                           const QString& Hint, const QString& Caption)
    : QDialog(Owner), m_chart(Chart)
{
    setWindowTitle(Caption);
    if (!Hint.isEmpty())
        setToolTip(Hint);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");
    // In the order of the Page enumeration.
    m_pages->addTab(generalPage(), "Общие");
    m_pages->addTab(legendPage(), "Легенда");
    m_pages->addTab(axesPage(), "Оси");
    m_pages->addTab(seriesPage(), "Серии");
    m_pages->addTab(titlesPage(), "Заголовки");
    m_pages->addTab(panelPage(), "Панель");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // The axis combo was filled before its signal was connected, so its first entry emitted
    // nothing. This loads it by hand. With no axes, it only records index 0.
    loadAxis(0);
    // Runs last, because it selects entries in lists that the pages have just built.
    openAt(Part);
}

QWidget* TChartEditor::generalPage()
{
    auto* general = new QWidget;
    auto* generalForm = new QFormLayout(general);
    m_grid = new QCheckBox("Сетка", general);
    m_grid->setObjectName("grid");
    // Checked only when the chart has a grid and that grid is visible.
    m_grid->setChecked(gridOf(m_chart) && gridOf(m_chart)->isVisible());
    generalForm->addRow(m_grid);
    return general;
}

QWidget* TChartEditor::legendPage()
{
    auto* legend = new QWidget;
    auto* legendForm = new QFormLayout(legend);
    m_legend = new QCheckBox("Показывать легенду", legend);
    m_legend->setObjectName("legend");
    // The position combo always starts at index 1 (right), whatever the legend's current position.
    // Its order matches the positions array in Apply.
    m_legend->setChecked(m_chart->legend() != nullptr);
    m_legendPosition = new QComboBox(legend);
    m_legendPosition->setObjectName("legendPosition");
    m_legendPosition->addItems({"Слева", "Справа", "Снизу", "Сверху"});
    m_legendPosition->setCurrentIndex(1);
    legendForm->addRow(m_legend);
    legendForm->addRow("Положение", m_legendPosition);
    return legend;
}

QWidget* TChartEditor::axesPage()
{
    auto* axes = new QWidget;
    auto* axesForm = new QFormLayout(axes);
    m_axis = new QComboBox(axes);
    m_axis->setObjectName("axis");
    m_axisTitle = new QLineEdit(axes);
    m_axisTitle->setObjectName("axisTitle");
    m_axisAuto = new QCheckBox("Автоматически", axes);
    m_axisAuto->setObjectName("axisAuto");
    m_axisMin = rangeBox(axes, "axisMin");
    m_axisMax = rangeBox(axes, "axisMax");
    axesForm->addRow("Ось", m_axis);
    axesForm->addRow("Заголовок", m_axisTitle);
    axesForm->addRow(m_axisAuto);
    axesForm->addRow("Минимум", m_axisMin);
    axesForm->addRow("Максимум", m_axisMax);
    // Enabled standard axes are listed first, then every extra-axis child, so combo row i edits
    // m_axes[i]. An Axis value of -1 marks an extra axis.
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!m_chart->axisEnabled(axis))
            continue;
        const QwtScaleDiv& div = m_chart->axisScaleDiv(axis);
        m_axes.push_back({axis, nullptr, m_chart->axisTitle(axis).text(),
                          m_chart->axisAutoScale(axis), div.lowerBound(), div.upperBound()});
        m_axis->addItem(AxisNames[axis]);
    }
    for (TExtraAxis* extra : m_chart->findChildren<TExtraAxis*>()) {
        const QString title = extra->ScaleWidget()->title().text();
        m_axes.push_back({-1, extra, title, extra->IsAutoScale(), extra->Interval().minValue(),
                          extra->Interval().maxValue()});
        m_axis->addItem(title);
    }
    connect(m_axisAuto, &QCheckBox::toggled, this, [this](bool On) {
        m_axisMin->setEnabled(!On);
        m_axisMax->setEnabled(!On);
    });
    // Saves the fields into the entry shown until now before showing the newly chosen one.
    // Swapping the order would write one axis's fields into another.
    connect(m_axis, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int Index) {
        storeAxis();
        loadAxis(Index);
    });
    return axes;
}

QWidget* TChartEditor::seriesPage()
{
    auto* series = new QWidget;
    auto* seriesLayout = new QVBoxLayout(series);
    m_seriesList = new QListWidget(series);
    m_seriesList->setObjectName("seriesList");
    auto* seriesForm = new QFormLayout;
    m_seriesTitle = new QLineEdit(series);
    m_seriesTitle->setObjectName("seriesTitle");
    m_seriesColour = colourButton(Qt::black);
    m_seriesColour->setObjectName("seriesColour");
    seriesForm->addRow("Название", m_seriesTitle);
    seriesForm->addRow("Цвет", m_seriesColour);
    seriesLayout->addWidget(m_seriesList);
    seriesLayout->addLayout(seriesForm);
    // Row i of the list corresponds to m_series[i]. Each item's check box mirrors the curve's
    // visibility.
    for (TChartCurve* curve : m_chart->Curves()) {
        m_series.push_back({curve, curve->title().text(), curve->Colour(), curve->isVisible()});
        auto* item = new QListWidgetItem(curve->title().text(), m_seriesList);
        item->setCheckState(curve->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after filling, so no row is current and the title and colour fields stay blank
    // until a row is chosen.
    connect(m_seriesList, &QListWidget::currentRowChanged, this, [this](int Row) {
        storeSeries();
        loadSeries(Row);
    });
    return series;
}

QWidget* TChartEditor::titlesPage()
{
    auto* titles = new QWidget;
    auto* titlesForm = new QFormLayout(titles);
    m_title = new QLineEdit(m_chart->title().text(), titles);
    m_title->setObjectName("title");
    m_footer = new QLineEdit(m_chart->footer().text(), titles);
    m_footer->setObjectName("footer");
    titlesForm->addRow("Заголовок", m_title);
    titlesForm->addRow("Подпись", m_footer);
    return titles;
}

QWidget* TChartEditor::panelPage()
{
    auto* panel = new QWidget;
    auto* panelForm = new QFormLayout(panel);
    m_canvasColour = colourButton(m_chart->canvasBackground().color());
    m_canvasColour->setObjectName("canvasColour");
    m_panelColour = colourButton(m_chart->palette().color(QPalette::Window));
    m_panelColour->setObjectName("panelColour");
    panelForm->addRow("Поле графика", m_canvasColour);
    panelForm->addRow("Панель", m_panelColour);
    return panel;
}

void TChartEditor::openAt(const tClickedPart& Part)
{
    switch (Part.Part) {
    case tChartPart::General:
        m_pages->setCurrentIndex(General);
        break;
    case tChartPart::Legend:
        m_pages->setCurrentIndex(Legend);
        break;
    case tChartPart::Axis:
        m_pages->setCurrentIndex(Axes);
        for (size_t i = 0; i < m_axes.size(); ++i)
            if (Part.ExtraAxis ? m_axes[i].Extra == Part.ExtraAxis : m_axes[i].Axis == Part.Axis)
                m_axis->setCurrentIndex(int(i));
        break;
    case tChartPart::Series:
        m_pages->setCurrentIndex(Series);
        for (size_t i = 0; i < m_series.size(); ++i)
            if (m_series[i].Curve == Part.Curve)
                m_seriesList->setCurrentRow(int(i));
        break;
    case tChartPart::Titles:
        m_pages->setCurrentIndex(Titles);
        break;
    case tChartPart::Panel:
        m_pages->setCurrentIndex(Panel);
        break;
    }
}

QPushButton* TChartEditor::colourButton(const QColor& Colour)
{
    auto* button = new QPushButton(this);
    setButtonColour(button, Colour);
    // The chooser opens at the button's colour. A cancelled dialog returns an invalid colour,
    // which leaves the button unchanged.
    connect(button, &QPushButton::clicked, this, [this, button] {
        const QColor c = QColorDialog::getColor(buttonColour(button), this);
        if (c.isValid())
            setButtonColour(button, c);
    });
    return button;
}

void TChartEditor::loadAxis(int Index)
{
    // Recorded even when out of range, such as -1, so that the next storeAxis writes nothing.
    m_currentAxis = Index;
    if (Index < 0 || size_t(Index) >= m_axes.size())
        return;
    const AxisValues& a = m_axes[size_t(Index)];
    m_axisTitle->setText(a.Title);
    m_axisMin->setValue(a.Min);
    m_axisMax->setValue(a.Max);
    m_axisAuto->setChecked(a.Auto);
    m_axisMin->setEnabled(!a.Auto);
    m_axisMax->setEnabled(!a.Auto);
}

void TChartEditor::storeAxis()
{
    if (m_currentAxis < 0 || size_t(m_currentAxis) >= m_axes.size())
        return;
    AxisValues& a = m_axes[size_t(m_currentAxis)];
    a.Title = m_axisTitle->text();
    a.Auto = m_axisAuto->isChecked();
    a.Min = m_axisMin->value();
    a.Max = m_axisMax->value();
}

void TChartEditor::loadSeries(int Index)
{
    m_currentSeries = Index;
    if (Index < 0 || size_t(Index) >= m_series.size())
        return;
    m_seriesTitle->setText(m_series[size_t(Index)].Title);
    setButtonColour(m_seriesColour, m_series[size_t(Index)].Colour);
}

void TChartEditor::storeSeries()
{
    // Every row's check state is read each time, since a box can be toggled on any row, not only
    // on the current one.
    for (size_t i = 0; i < m_series.size(); ++i)
        m_series[i].Visible = m_seriesList->item(int(i))->checkState() == Qt::Checked;
    if (m_currentSeries < 0 || size_t(m_currentSeries) >= m_series.size())
        return;
    m_series[size_t(m_currentSeries)].Title = m_seriesTitle->text();
    m_series[size_t(m_currentSeries)].Colour = buttonColour(m_seriesColour);
}

void TChartEditor::Apply()
{
    // Takes in the edits still showing on the axis and series fields, which no selection change
    // has stored yet.
    storeAxis();
    storeSeries();
    if (QwtPlotGrid* grid = gridOf(m_chart))
        grid->setVisible(m_grid->isChecked());
    if (m_legend->isChecked()) {
        const QwtPlot::LegendPosition positions[] = {QwtPlot::LeftLegend, QwtPlot::RightLegend,
                                                     QwtPlot::BottomLegend, QwtPlot::TopLegend};
        // TChartCurve turns its legend entry off at construction, so each curve is switched on
        // here before the new legend is inserted.
        for (TChartCurve* curve : m_chart->Curves())
            curve->setItemAttribute(QwtPlotItem::Legend, true);
        auto* legend = new QwtLegend;
        m_chart->insertLegend(legend, positions[m_legendPosition->currentIndex()]);
        m_chart->WatchWidget(legend);
    } else {
        m_chart->insertLegend(nullptr);
    }
    for (const AxisValues& a : m_axes) {
        if (a.Extra) {
            QwtText title = a.Extra->ScaleWidget()->title();
            title.setText(a.Title);
            a.Extra->ScaleWidget()->setTitle(title);
            if (a.Auto)
                a.Extra->SetAutoScale();
            else if (a.Max > a.Min)
                a.Extra->SetScale(a.Min, a.Max);
            continue;
        }
        m_chart->setAxisTitle(a.Axis, a.Title);
        if (a.Auto)
            m_chart->FreeAxis(a.Axis);
        else if (a.Max > a.Min)
            m_chart->FixAxis(a.Axis, a.Min, a.Max, 0);
    }
    // Title, colour and visibility are written to every listed curve, whether or not it was
    // edited.
    for (const SeriesValues& s : m_series) {
        s.Curve->setTitle(s.Title);
        s.Curve->SetColour(s.Colour);
        s.Curve->setVisible(s.Visible);
    }
    m_chart->setTitle(m_title->text());
    m_chart->setFooter(m_footer->text());
    m_chart->setCanvasBackground(buttonColour(m_canvasColour));
    QPalette palette = m_chart->palette();
    palette.setColor(QPalette::Window, buttonColour(m_panelColour));
    m_chart->setPalette(palette);
    // Without auto-fill, the palette's Window colour would not paint the plot's background.
    m_chart->setAutoFillBackground(true);
    m_chart->replot();
    m_chart->KeepScales();
}

// The dialog lives on the stack for the modal run. The chart is replotted whether the user pressed
// OK or Cancel.
void EditChartPart(QWidget* Owner, TChartPlot* Chart, const tClickedPart& Part, const QString& Hint,
                   const QString& Caption)
{
    TChartEditor editor(Owner, Chart, Part, Hint, Caption);
    editor.exec();
    Chart->replot();
}
