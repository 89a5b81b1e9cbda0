#include "corrector_dialog.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "source_table_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include <qwt_plot.h>

namespace {

const char* const headerStyle = "QHeaderView::section { background-color: rgb(170, 170, 170) }";

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

QString fixed(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

struct Field {
    const char* caption;
    const char* name;
    QLineEdit** edit;
};

// A group of labelled read-only fields, each stored where its row says and named after it.
QGroupBox* fieldGroup(const char* title, std::initializer_list<Field> rows, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QFormLayout(box);
    for (const Field& row : rows) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(row.name);
        edit->setReadOnly(true);
        *row.edit = edit;
        layout->addRow(QString::fromUtf8(row.caption), edit);
    }
    return box;
}

QTableWidget* table(const char* name, const QStringList& headers, std::initializer_list<int> widths,
                    QWidget* parent)
{
    auto* t = new QTableWidget(0, headers.size(), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setStyleSheet(headerStyle);
    t->verticalHeader()->setStyleSheet(headerStyle);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // At least as wide as the header's caption in the font in use.
    int c = 0;
    for (int w : widths) {
        t->setColumnWidth(c, std::max(w, t->horizontalHeader()->sectionSizeHint(c)));
        ++c;
    }
    return t;
}

} // namespace

corrector::corrector(QWidget* parent) : QDialog(parent)
{
    setObjectName("corrector");
    resize(1005, 596);
    setWindowTitle(QStringLiteral("Dialog"));

    auto* horizontalLayoutWidget = new QWidget(this);
    horizontalLayoutWidget->setObjectName("horizontalLayoutWidget");
    auto* horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSizeConstraint(QLayout::SetMaximumSize);

    tabWidget = new QTabWidget(horizontalLayoutWidget);
    tabWidget->setObjectName("tabWidget");
    tabWidget->setTabPosition(QTabWidget::West);

    auto* tab_6 = new QWidget;
    tab_6->setObjectName("tab_6");
    auto* initial = new QVBoxLayout(tab_6);
    initial->addWidget(fieldGroup("Станция",
                                  {{"Индекс", "edtStation", &edtStation},
                                   {"Высота", "edtH0", &edtH0},
                                   {"Долгота", "edtLong", &edtLong},
                                   {"Широта", "edtLat", &edtLat}},
                                  tab_6));
    initial->addWidget(fieldGroup("Наземные данные",
                                  {{"Давление", "edtP0", &edtP0},
                                   {"Температура", "edtT0", &edtT0},
                                   {"Влажность", "edtU0", &edtU0},
                                   {"Напр ветра", "edtD0", &edtD0},
                                   {"Скорость ветра", "edtV0", &edtV0},
                                   {"Облачность", "edtClouds", &edtClouds},
                                   {"Радиозонд", "edtRaRa", &edtRaRa}},
                                  tab_6));
    initial->addWidget(fieldGroup("Дата и время",
                                  {{"", "edtDay", &edtDay},
                                   {"", "edtMonth", &edtMonth},
                                   {"", "edtYear", &edtYear},
                                   {"", "edtHour", &edtHour},
                                   {"", "edtMin", &edtMin}},
                                  tab_6));
    initial->addWidget(
        fieldGroup("Предполетная проверка",
                   {{"Температура", "edtDt0", &edtDt0}, {"Влажность", "edtDu0", &edtDu0}}, tab_6));
    initial->addWidget(fieldGroup("Место выпуска",
                                  {{"Дальн. ", "edtSR0", &edtSR0},
                                   {"Аз.", "edtAz0", &edtAz0},
                                   {"Уг. места", "edtEt0", &edtEt0}},
                                  tab_6));
    auto* checks = new QHBoxLayout;
    cbxInfoMod = new QCheckBox(QStringLiteral("info"), tab_6);
    cbxInfoMod->setObjectName("cbxInfoMod");
    cbxCRDMod = new QCheckBox(QStringLiteral("crd"), tab_6);
    cbxCRDMod->setObjectName("cbxCRDMod");
    cbxTLMMod = new QCheckBox(QStringLiteral("tu"), tab_6);
    cbxTLMMod->setObjectName("cbxTLMMod");
    checks->addWidget(cbxInfoMod);
    checks->addWidget(cbxCRDMod);
    checks->addWidget(cbxTLMMod);
    initial->addLayout(checks);
    tabWidget->addTab(tab_6, QString::fromUtf8("Начальные данные"));

    auto plotTab = [this](const char* tabName, const char* plotName, const char* title,
                          QwtPlot** plot) {
        auto* tab = new QWidget;
        tab->setObjectName(tabName);
        auto* layout = new QVBoxLayout(tab);
        *plot = new QwtPlot(tab);
        (*plot)->setObjectName(plotName);
        layout->addWidget(*plot);
        tabWidget->addTab(tab, QString::fromUtf8(title));
    };
    plotTab("tab", "qwtPlot", "Координаты", &qwtPlot);
    plotTab("tab_2", "qwtPlot_2", "Траектория", &qwtPlot_2);
    plotTab("tab_5", "qwtPlot_3", "Телеметрия", &qwtPlot_3);

    tabWidget_2 = new QTabWidget(horizontalLayoutWidget);
    tabWidget_2->setObjectName("tabWidget_2");
    auto* tab_3 = new QWidget;
    tab_3->setObjectName("tab_3");
    auto* crdLayout = new QVBoxLayout(tab_3);
    lbxCRD = table("lbxCRD",
                   {QString::fromUtf8("Время"), QString::fromUtf8("Дальность"),
                    QString::fromUtf8("Азимут"), QString::fromUtf8("Угол места")},
                   {70, 60, 60, 60}, tab_3);
    toggleButton = new QPushButton(QStringLiteral("Toggle"), tab_3);
    toggleButton->setObjectName("toggleButton");
    crdLayout->addWidget(lbxCRD);
    crdLayout->addWidget(toggleButton);
    tabWidget_2->addTab(tab_3, QStringLiteral("CRD"));
    auto* tab_4 = new QWidget;
    tab_4->setObjectName("tab_4");
    auto* tuLayout = new QVBoxLayout(tab_4);
    lbxTLM = table("lbxTLM",
                   {QString::fromUtf8("Время"), QString::fromUtf8("Температура"),
                    QString::fromUtf8("Влажность")},
                   {70, 60, 60}, tab_4);
    tuLayout->addWidget(lbxTLM);
    tabWidget_2->addTab(tab_4, QStringLiteral("TU"));

    horizontalLayout->addWidget(tabWidget);
    horizontalLayout->addWidget(tabWidget_2);

    buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName("buttonBox");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(horizontalLayoutWidget);
    layout->addWidget(buttonBox);

    connect(toggleButton, &QPushButton::clicked, this, &corrector::toggleSelection);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void corrector::fillInitialData()
{
    if (!launch)
        return;
    const launch_info& l = *launch;
    edtStation->setText(QString::number(l.station_index));
    edtH0->setText(QString::number(l.station_height));
    edtLong->setText(g6(l.station_longitude));
    edtLat->setText(g6(l.station_latitude));
    edtP0->setText(g6(l.ground_pressure));
    edtT0->setText(g6(l.ground_temperature));
    edtU0->setText(g6(l.ground_humidity));
    edtD0->setText(g6(l.ground_wind_direction));
    edtV0->setText(g6(l.ground_wind_speed));
    edtClouds->setText(QString::fromLatin1(
        l.nebulosity_code, int(qstrnlen(l.nebulosity_code, sizeof l.nebulosity_code))));
    edtRaRa->setText(QString::number(l.sonde_type));
    edtDay->setText(QString::number(l.start_day));
    edtMonth->setText(QString::number(l.start_month));
    edtYear->setText(QString::number(l.start_year));
    edtHour->setText(QString::number(l.start_hour));
    edtMin->setText(QString::number(l.start_minute));
    edtDt0->setText(g6(l.ground_temperature_error));
    edtDu0->setText(g6(l.ground_humidity_error));
}

void corrector::fillCoordinateTable()
{
    if (!launch)
        return;
    lbxCRD->setRowCount(int(launch->crd_points.size()));
    Logger::instance()->log("Horizontal header:%p\n",
                            static_cast<void*>(lbxCRD->horizontalHeaderItem(0)));
    int row = 0;
    for (const auto& p : launch->crd_points) {
        lbxCRD->setItem(row, 0, new QTableWidgetItem(fixed(p.time, 0)));
        lbxCRD->setItem(row, 1, new QTableWidgetItem(formatSlantRange(p.range)));
        lbxCRD->setItem(row, 2, new QTableWidgetItem(formatAzimuth(p.azimuth)));
        lbxCRD->setItem(row, 3, new QTableWidgetItem(formatElevation(p.elevation)));
        ++row;
    }
}

void corrector::fillTelemetryTable()
{
    if (!launch)
        return;
    lbxTLM->setRowCount(int(launch->tu_points.size()));
    int row = 0;
    for (const auto& p : launch->tu_points) {
        lbxTLM->setItem(row, 0, new QTableWidgetItem(fixed(p.time, 0)));
        lbxTLM->setItem(row, 1, new QTableWidgetItem(fixed(p.temperature, 1)));
        lbxTLM->setItem(row, 2, new QTableWidgetItem(fixed(p.humidity, 1)));
        ++row;
    }
}

void corrector::toggleSelection()
{
    Logger::instance()->log("Corrector: toggle pressed\n");
    for (QTableWidgetItem* item : lbxCRD->selectedItems()) {
        QFont font = item->font();
        font.setWeight(75);
        font.setStrikeOut(true);
        item->setFont(font);
    }
}
