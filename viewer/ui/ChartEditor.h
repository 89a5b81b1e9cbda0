#pragma once
// The chart editor: a dialog over one chart with the pages "Общие" (grid), "Легенда",
// "Оси" (title, automatic or fixed range of each axis), "Серии" (title, colour, visibility),
// "Заголовки" (title and footer) and "Панель" (colours). It opens on the page of the part that
// was clicked and changes the chart when it is closed with OK.

#include "ChartPlot.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TChartEditor : public QDialog {
    Q_OBJECT
public:
    TChartEditor(QWidget* Owner, TChartPlot* Chart, const tClickedPart& Part, const QString& Hint,
                 const QString& Caption);

    QTabWidget* Pages() const { return m_pages; }
    // The page names in tab order.
    enum Page {
        General,
        Legend,
        Axes,
        Series,
        Titles,
        Panel
    };

    // Writes the dialog's values into the chart.
    void Apply();

private:
    // The pages, each with its controls filled from the chart.
    QWidget* generalPage();
    QWidget* legendPage();
    QWidget* axesPage();
    QWidget* seriesPage();
    QWidget* titlesPage();
    QWidget* panelPage();
    // Shows the page of the clicked part with its axis or series chosen.
    void openAt(const tClickedPart& Part);

    void loadAxis(int Index);
    void storeAxis();
    void loadSeries(int Index);
    void storeSeries();
    QPushButton* colourButton(const QColor& Colour);

    TChartPlot* m_chart;
    QTabWidget* m_pages;
    QCheckBox* m_grid;
    QCheckBox* m_legend;
    QComboBox* m_legendPosition;
    QComboBox* m_axis;
    QLineEdit* m_axisTitle;
    QCheckBox* m_axisAuto;
    QDoubleSpinBox* m_axisMin;
    QDoubleSpinBox* m_axisMax;
    QListWidget* m_seriesList;
    QLineEdit* m_seriesTitle;
    QPushButton* m_seriesColour;
    QLineEdit* m_title;
    QLineEdit* m_footer;
    QPushButton* m_canvasColour;
    QPushButton* m_panelColour;

    // The edited values, per axis and per curve, until Apply.
    struct AxisValues {
        int Axis;          // a QwtPlot axis, or -1 for an extra axis
        TExtraAxis* Extra; // the extra axis
        QString Title;
        bool Auto;
        double Min, Max;
    };
    struct SeriesValues {
        TChartCurve* Curve;
        QString Title;
        QColor Colour;
        bool Visible;
    };
    std::vector<AxisValues> m_axes;
    std::vector<SeriesValues> m_series;
    int m_currentAxis = -1;
    int m_currentSeries = -1;
};

// Opens the editor modally on Chart at the clicked part, then repaints the chart.
void EditChartPart(QWidget* Owner, TChartPlot* Chart, const tClickedPart& Part, const QString& Hint,
                   const QString& Caption);
