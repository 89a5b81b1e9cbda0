// FormMain: a second launch beside the loaded one, on the comparison tab.
#include "form_main.h"

#include "base/logger.h"
#include "form_select_launch.h"
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "scroll_zoomer.h"
#include "settings/settings.h"
#include "telegrams/heads_endings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace {

constexpr int maxComparePoints = 10000;

// The points of one launch for the quantity `index` of comboCompareType: x the quantity, y the
// height in km (the time in s for "height/time"). Levels that fail the quantity's condition give
// no point; at most maxComparePoints points.
QVector<QPointF> comparePoints(const launch_info& launch, int index)
{
    constexpr float toDegrees = 180.0f / 3.1415927f;
    QVector<QPointF> points;
    for (const auto& level : launch.levels) {
        if (points.size() >= maxComparePoints)
            break;
        const profile_level& l = level;
        const double y = index == 6 ? double(l.time) : double(l.height / 1000.0f);
        switch (index) {
        case 0:
            points << QPointF(l.temperature, y);
            break;
        case 1:
            points << QPointF(l.humidity, y);
            break;
        case 2:
            if (l.wind_direction > 0)
                points << QPointF(l.wind_direction, y);
            break;
        case 3:
            // Both launches on the same condition: a level with a speed.
            if (l.wind_speed > 0)
                points << QPointF(l.wind_speed, y);
            break;
        case 4:
            if (l.elevation > 0 && y > 0)
                points << QPointF(double(l.elevation * toDegrees), y);
            break;
        case 5:
            if (l.azimuth > 0 && y > 0)
                points << QPointF(double(l.azimuth * toDegrees), y);
            break;
        case 6:
            if (l.height > 0 && y > 0)
                points << QPointF(l.height, y);
            break;
        default:
            break;
        }
    }
    return points;
}

QwtPlotCurve* compareCurve(QwtPlot* plot, const QColor& colour)
{
    auto* curve = new QwtPlotCurve(QString());
    curve->setPen(QPen(colour, 0, Qt::SolidLine));
    curve->attach(plot);
    return curve;
}

// "[n] Тропопауза ..." for the first tropopause level below the top, or nothing.
QString tropopauseLine(const launch_info& launch, int n)
{
    const auto& levels = launch.levels;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i].tropopause != 0)
            return QString::asprintf("[%d] ", n) +
                   QString::fromUtf8("Тропопауза на высоте %1 м давление %2 мб\n")
                       .arg(QString::number(double(levels[i].height), 'f', 0),
                            QString::number(double(levels[i].pressure), 'f', 0));
    }
    return QString();
}

double topHeight(const launch_info& launch)
{
    return launch.levels.empty() ? 0.0 : double(launch.levels.back().height);
}

} // namespace

void FormMain::selectCompareLaunch()
{
    compareLaunch = std::make_unique<launch_info>();
    if (noLaunch || !launch) {
        QMessageBox::warning(
            this, QStringLiteral("Volstrand"),
            QString::fromUtf8("Для сравнения необходимо сначала выбрать основной файл."),
            QMessageBox::Ok);
        return;
    }
    launchChooser->keepOpen = false;
    if (launchChooser->exec() != QDialog::Accepted)
        return;
    const int mainNaming = launchNaming;
    const QString path = launchChooser->selectedLaunchPath();
    if (path.isEmpty() || processing)
        return;
    compareLaunch->path = path;

    // Processed as the loaded launch was, so that the same launch gives the same curves.
    processing = true;
    launch_pass_options options;
    options.quiet = false;
    options.prompts = prompts.get();
    run_launch_pass(*compareLaunch, path, options);
    // Loading selects the second launch's sonde with its settings profile and dates the heading
    // texts from its start; the loaded launch's telegrams are made again later (an edit, an
    // update), so its own sonde settings and heading term are put back at once.
    settings* s = settings::instance();
    s->applySondeProfile(launch->sonde_type);
    showFormulaRefusals();
    heads_endings::instance()->set_term(launch->start_year, launch->start_month, launch->start_day,
                                        launch->start_hour, launch->start_minute, s->m_headers_sep);
    processing = false;
    if (!compareLaunch->profile_ok)
        return;

    QString report = QString::fromUtf8("Сравнение пусков радиозондов\n[1] от ");
    report += ui->edit_date->text() + " " + ui->edit_time->text() + QString::fromUtf8("\n[2] и ");
    // The second launch's date and time as the date boxes show them, read from its name.
    launchNaming = launchChooser->namingScheme;
    encode_date_time(path);
    report += ui->edit_date->text() + " " + ui->edit_time->text() + "\n\n";
    // The boxes and the naming stay those of the loaded launch, which an update reloads.
    launchNaming = mainNaming;
    encode_date_time(currentLaunchPath);
    ui->compareAnalyseOut->setPlainText(report);

    drawCompareGraph();

    report = QString::fromUtf8("Высота пусков\n[1] %1 м\n[2] %2 м\n")
                 .arg(QString::number(topHeight(*launch), 'f', 0),
                      QString::number(topHeight(*compareLaunch), 'f', 0));
    report += tropopauseLine(*launch, 1);
    report += tropopauseLine(*compareLaunch, 2);
    ui->compareAnalyseOut->setPlainText(ui->compareAnalyseOut->toPlainText() + report);
    updateSondeLabel();
}

void FormMain::repaintCompareGraph()
{
    if (launch && compareLaunch && !launch->crd_points.empty() && !launch->tu_points.empty())
        drawCompareGraph();
}

void FormMain::drawCompareGraph()
{
    QwtPlot* plot = ui->plotCompare;
    plot->detachItems(QwtPlotItem::Rtti_PlotItem, true);
    QwtPlotCurve* blue = compareCurve(plot, Qt::blue);
    QwtPlotCurve* red = compareCurve(plot, Qt::red);
    const int index = ui->comboCompareType->currentIndex();
    if (launch)
        blue->setSamples(comparePoints(*launch, index));
    if (compareLaunch)
        red->setSamples(comparePoints(*compareLaunch, index));
    ScrollZoomer::addGrid(plot);
    plot->replot();
}
