#include "source_table_window.h"

#include "launch/launch_info.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace {

QString fixed(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

QString mark(bool set)
{
    return set ? QStringLiteral("+") : QString();
}

const char* const headers[] = {"Время",
                               "Дальность",
                               "Азимут",
                               "Угол места",
                               "Скорость ветра",
                               "Направление ветра",
                               "Температура",
                               "Температура с поправкой",
                               "Влажность",
                               "Давление",
                               "WV",
                               "WD",
                               "TM",
                               "HU",
                               "Высота",
                               "СИП",
                               "X",
                               "Z",
                               "dX",
                               "dZ",
                               "sunAlt"};
constexpr int columnCount = int(sizeof headers / sizeof headers[0]);
constexpr int widths[columnCount] = {40, 100, 100, 100, 100, 100, 70, 70, 70, 70, 35,
                                     35, 35,  35,  100, 70,  70,  70, 70, 70, 70};

const char* const headerStyle =
    "QHeaderView::section { background-color: rgb(170, 170, 170); font: bold 10px; }";

} // namespace

QString formatSlantRange(float range)
{
    return range > 1000000.0f || range < 0.0f ? QStringLiteral("-") : fixed(range, 0);
}

QString formatAzimuth(float azimuth)
{
    return azimuth > 100000.0f || azimuth < 0.0f ? QStringLiteral("-") : fixed(azimuth, 2);
}

QString formatElevation(float elevation)
{
    return elevation > 100000.0f || elevation < -100.0f ? QStringLiteral("-") : fixed(elevation, 2);
}

RawDataForm::RawDataForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("RawDataForm");
    resize(1498, 521);
    setWindowTitle(QString::fromUtf8("Данные зондирования"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    tblProfile = new QTableWidget(3, columnCount, this);
    tblProfile->setObjectName("tblProfile");
    for (int c = 0; c < columnCount; ++c)
        tblProfile->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::number(c + 1)));
    for (int r = 0; r < 3; ++r)
        tblProfile->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
    tblProfile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont font = tblProfile->font();
    font.setPointSize(5);
    tblProfile->setFont(font);
    tblProfile->viewport()->setCursor(Qt::PointingHandCursor);
    tblProfile->setFrameShape(QFrame::WinPanel);
    tblProfile->setFrameShadow(QFrame::Sunken);
    tblProfile->setShowGrid(true);
    tblProfile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLayout->addWidget(tblProfile, 0, 0);
}

void RawDataForm::fill(const launch_info& launch)
{
    QTableWidget* table = tblProfile;
    table->setRowCount(int(launch.levels.size()));
    QStringList names;
    for (const char* h : headers)
        names << QString::fromUtf8(h);
    table->setHorizontalHeaderLabels(names);
    table->horizontalHeader()->setStyleSheet(headerStyle);
    table->verticalHeader()->setStyleSheet(headerStyle);
    table->horizontalHeader()->setMinimumSectionSize(0);
    for (int c = 0; c < columnCount; ++c)
        table->setColumnWidth(c, widths[c]);

    int row = 0;
    for (const auto& level : launch.levels) {
        const profile_level& l = level;
        const QString cells[columnCount] = {fixed(l.time, 0),
                                            formatSlantRange(l.range),
                                            formatAzimuth(l.azimuth),
                                            formatElevation(l.elevation),
                                            fixed(l.wind_speed, 0),
                                            fixed(l.wind_direction, 0),
                                            fixed(l.temperature, 4),
                                            fixed(l.rad_correction, 4),
                                            fixed(l.humidity, 1),
                                            fixed(l.table_pressure, 0),
                                            mark(l.sp_v),
                                            mark(l.sp_d),
                                            mark(l.sp_t),
                                            mark(l.sp_u),
                                            fixed(l.height, 2),
                                            mark(l.std_isobar != 0),
                                            fixed(l.x, 0),
                                            fixed(l.z, 0),
                                            fixed(l.dx, 0),
                                            fixed(l.dz, 0),
                                            fixed(l.sun_altitude, 3)};
        for (int c = 0; c < columnCount; ++c) {
            // Mark columns get an item only where the mark is set.
            if (!cells[c].isEmpty())
                table->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
        ++row;
    }
}
