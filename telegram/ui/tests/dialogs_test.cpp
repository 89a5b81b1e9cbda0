#include "calculator.h"
#include "corrector_dialog.h"
#include "form2.h"
#include "launch/launch_info.h"
#include "precision_calc.h"
#include "settings/equation_set.h"
#include "settings/settings.h"
#include "setup_dialog.h"
#include "source_table_window.h"
#include "support/graph_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

namespace {

// One application and one configuration folder for the whole program: the settings and the
// formula set are process-wide.
QTemporaryDir& configFolder()
{
    graph_test::app();
    static QTemporaryDir dir;
    static bool set = (settings::setApplicationFolder(dir.path()), true);
    (void)set;
    return dir;
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configFolder();
        settings* s = settings::instance();
        s->m_sondeDefs.clear();
        s->m_currentSondeIndex = -1;
        EquationSet* eq = EquationSet::instance();
        eq->windZoneEquation = "if (h<6000, 200, if (h<14000, 400, 800))";
        eq->setWindZoneEquation();
        eq->windSpeedEquation = "sqrt(vx*vx+vz*vz)";
        eq->setWindSpeedEquation();
    }

    // Makes a sonde with a profile file current, so that saves have somewhere to go.
    QString useSondeProfile(const QString& file)
    {
        settings* s = settings::instance();
        SondeDef def;
        def.Name = "RS-TEST";
        def.index = 0;
        def.FMCode = 90;
        def.setupProfileName = file;
        s->m_sondeDefs.push_back(def);
        s->writeNumBySondeDefIdx(90);
        const QString path = settings::applicationFolder() + "/" + file;
        QFile::remove(path);
        return path;
    }
};

QDomElement profileElement(const QString& path, const QString& tag)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    doc.setContent(&file);
    return doc.documentElement().firstChildElement(tag);
}

// --- calculator ---

TEST_F(DialogsTest, CalculatorEvaluatesExpressions)
{
    const struct {
        const char* expression;
        const char* shown;
    } cases[] = {
        {"10*exp(-100)*0.6565^2", "1.60332e-43"},
        {"2+2", "4"},
        {"sqrt(2)", "1.41421"},
        {"if (3>2, 7, 8)", "7"},
    };
    calculator dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Калькулятор"));
    EXPECT_EQ(dialog.plainTextEdit->toPlainText(), "10*exp(-100)*0.6565^2");
    for (const auto& c : cases) {
        dialog.plainTextEdit->setPlainText(c.expression);
        dialog.pushButton->click();
        EXPECT_EQ(dialog.resultLineEdit->text(), c.shown) << c.expression;
    }
}

TEST_F(DialogsTest, CalculatorLeavesRadiationFormulaAndReportsErrors)
{
    EquationSet* eq = EquationSet::instance();
    const double before = eq->evaluateRadCorrection(12000, 30, -50);
    calculator dialog;
    dialog.plainTextEdit->setPlainText("h*1000+sunAlt");
    dialog.pushButton->click();
    dialog.plainTextEdit->setPlainText("2+*");
    dialog.pushButton->click();
    EXPECT_TRUE(dialog.resultLineEdit->text().startsWith(QString::fromUtf8("Ошибка")))
        << dialog.resultLineEdit->text().toStdString();
    EXPECT_EQ(eq->evaluateRadCorrection(12000, 30, -50), before);
}

// --- precision settings ---

class RecordingPrecision : public precision_calc {
public:
    QStringList errors;

protected:
    void showError(const QString& text) override { errors << text; }
};

TEST_F(DialogsTest, PrecisionShowsFormulasAndChecksAppliedOnes)
{
    RecordingPrecision dialog;
    EXPECT_EQ(dialog.objectName(), "precision_calc");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Настройки точности"));
    EXPECT_EQ(dialog.tabWidget->currentWidget()->objectName(), "windTab");
    EXPECT_EQ(dialog.zoneEquationEdit->toPlainText(), "if (h<6000, 200, if (h<14000, 400, 800))");
    EXPECT_EQ(dialog.radEquationText->toPlainText().toStdString(),
              EquationSet::instance()->radEquation);

    dialog.evaluateZoneEquation->click();
    EXPECT_EQ(dialog.res_WZone->text(), "400");
    dialog.evaluateWSpeedEquation->click();
    EXPECT_EQ(dialog.res_WSpeed->text(), "14.1421");

    // Edited but not applied: the check still uses the formula in force.
    dialog.zoneEquationEdit->setPlainText("h/10");
    dialog.evaluateZoneEquation->click();
    EXPECT_EQ(dialog.res_WZone->text(), "400");
    dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.errors.isEmpty());
    EXPECT_EQ(EquationSet::instance()->evaluateWindZone(6000), 600);
}

TEST_F(DialogsTest, PrecisionRefusesFormulaThatDoesNotCompile)
{
    EquationSet* eq = EquationSet::instance();
    const QString profile = useSondeProfile("precision_refused.xml");
    RecordingPrecision dialog;
    dialog.speedEquationEdit->setPlainText("sqrt(vx*vx+");
    dialog.zoneEquationEdit->setPlainText("h/20");

    for (QDialogButtonBox::StandardButton button : {QDialogButtonBox::Ok, QDialogButtonBox::Save}) {
        dialog.errors.clear();
        dialog.setResult(-1);
        dialog.buttonBox->button(button)->click();
        ASSERT_EQ(dialog.errors.size(), 1);
        // The compiler's own message is shown, and the dialog stays open for a correction.
        ASSERT_FALSE(eq->lastError().isEmpty());
        EXPECT_TRUE(dialog.errors[0].contains(eq->lastError())) << dialog.errors[0].toStdString();
        EXPECT_TRUE(dialog.errors[0].contains(QString::fromUtf8("Горизонтальная скорость")));
        EXPECT_EQ(dialog.result(), -1);
        EXPECT_EQ(eq->windSpeedEquation, "sqrt(vx*vx+vz*vz)");
        EXPECT_NEAR(eq->evaluateWindSpeed(3, 4), 5.0, 1e-12);
    }
    // The formulas that did compile are in force; the refused one was never written anywhere.
    EXPECT_EQ(eq->evaluateWindZone(6000), 300);
    EXPECT_FALSE(QFile::exists(profile));
}

// A profile whose formulas are refused leaves the dialog showing the formulas in force, and the
// observer's save writes those, never the refused texts.
TEST_F(DialogsTest, PrecisionShowsTheFormulaInForceAfterARefusedProfile)
{
    const QString refused = settings::applicationFolder() + "/refused.xml";
    {
        QFile file(refused);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Config><WindEquation wz=\"while (true) { h }\" wv=\"vx := 1\"/></Config>");
    }
    settings* s = settings::instance();
    ASSERT_EQ(s->loadConfig(refused), 0);
    EXPECT_TRUE(s->takeFormulaRefusals().contains("WindEquation wv (refused.xml)"));
    const QString profile = useSondeProfile("precision_in_force.xml");
    RecordingPrecision dialog;
    EXPECT_EQ(dialog.zoneEquationEdit->toPlainText(), "if (h<6000, 200, if (h<14000, 400, 800))");
    EXPECT_EQ(dialog.speedEquationEdit->toPlainText(), "sqrt(vx*vx+vz*vz)");
    dialog.buttonBox->button(QDialogButtonBox::Save)->click();
    EXPECT_TRUE(dialog.errors.isEmpty()) << dialog.errors.join('\n').toStdString();
    const QDomElement wind = profileElement(profile, "WindEquation");
    EXPECT_EQ(wind.attribute("wz"), "if (h<6000, 200, if (h<14000, 400, 800))");
    EXPECT_EQ(wind.attribute("wv"), "sqrt(vx*vx+vz*vz)");
}

TEST_F(DialogsTest, PrecisionSaveWritesProfileOnlyWithProfileName)
{
    {
        RecordingPrecision dialog;
        dialog.zoneEquationEdit->setPlainText("if (h<5000, 250, 500)");
        dialog.buttonBox->button(QDialogButtonBox::Save)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(EquationSet::instance()->evaluateWindZone(6000), 500);
    }
    const QString profile = useSondeProfile("precision_saved.xml");
    RecordingPrecision dialog;
    dialog.zoneEquationEdit->setPlainText("if (h<7000, 150, 450)");
    dialog.buttonBox->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(profileElement(profile, "WindEquation").attribute("wz"), "if (h<7000, 150, 450)");
}

// --- set-up dialog ---

class ScriptedSetup : public setupDialog {
public:
    QString answer;

protected:
    QString chooseProfileFile(bool) override { return answer; }
};

TEST_F(DialogsTest, SetupShowsAndStoresWindowSizes)
{
    settings* s = settings::instance();
    s->m_tx = 5.0;
    s->m_vy = 2.25;
    s->m_correctorPath = "/usr/bin/korvane";
    const QString profile = useSondeProfile("setup_saved.xml");
    ScriptedSetup dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Настройки программы"));
    EXPECT_EQ(dialog.xTempWin->text(), "5");
    EXPECT_EQ(dialog.yWindVelWin->text(), "2.25");
    EXPECT_EQ(dialog.lineEditCorrectorPath->text(), "/usr/bin/korvane");

    dialog.xHumWin->setText("7.5");
    dialog.yWindDirWin->setText("abc");
    dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(s->m_hx, 7.5);
    EXPECT_EQ(s->m_dy, 0.0);
    const QDomElement drag = profileElement(profile, "DragWindows");
    EXPECT_EQ(drag.attribute("hx").toDouble(), 7.5);
}

TEST_F(DialogsTest, SetupLoadsProfileAndRefreshesFields)
{
    const QString path = configFolder().filePath("other.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Config><DragWindows tx=\"11\" ty=\"12\" hx=\"13\" "
               "hy=\"14\" dx=\"15\" dy=\"16\" "
               "vx=\"17\" vy=\"18.5\"/><Corrector path=\"/opt/korvane\"/></Config>\n");
    file.close();
    ScriptedSetup dialog;
    dialog.answer = path;
    dialog.loadProfile->click();
    const QLineEdit* fields[] = {dialog.xTempWin,    dialog.yTempWin,    dialog.xHumWin,
                                 dialog.yHumWin,     dialog.xWindDirWin, dialog.yWindDirWin,
                                 dialog.xWindVelWin, dialog.yWindVelWin};
    const char* expected[] = {"11", "12", "13", "14", "15", "16", "17", "18.5"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields[i]->text(), expected[i]);
    EXPECT_EQ(dialog.lineEditCorrectorPath->text(), "/opt/korvane");
    dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(settings::instance()->m_vy, 18.5);
}

// --- sonde selector ---

TEST_F(DialogsTest, SondeSelectorAcceptsOnlyConfiguredNames)
{
    settings* s = settings::instance();
    for (const char* name : {"AK2-02", "MRZ-3AK"}) {
        SondeDef def;
        def.Name = name;
        s->m_sondeDefs.push_back(def);
    }
    const struct {
        const char* typed;
        bool done;
    } cases[] = {
        {"", false}, {"ak2-02", false}, {"AK2-02 ", false}, {"Vaisala", false}, {"MRZ-3AK", true}};
    for (const auto& c : cases) {
        Form2 dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Выберите зонд"));
        EXPECT_EQ(dialog.zondTypeBox2->count(), 2);
        EXPECT_TRUE(dialog.zondTypeBox2->currentText().isEmpty());
        dialog.zondTypeBox2->setEditText(c.typed);
        dialog.finishButton->click();
        EXPECT_EQ(dialog.done(), c.done) << c.typed;
    }
    EXPECT_EQ(s->m_currentSondeIndex, -1);

    s->m_sondeDefs.clear();
    Form2 empty;
    empty.funcProcess();
    EXPECT_TRUE(empty.done());
}

// --- launch-data viewer and source-data window ---

TEST(RadarValueFormat, OutOfRangeValuesShowDash)
{
    const struct {
        QString (*format)(float);
        float value;
        const char* shown;
    } cases[] = {
        {formatSlantRange, 1000000.0f, "1000000"},
        {formatSlantRange, 1000000.5f, "-"},
        {formatSlantRange, -1.0f, "-"},
        {formatSlantRange, 12345.4f, "12345"},
        {formatAzimuth, 6.2831f, "6.28"},
        {formatAzimuth, -0.01f, "-"},
        {formatAzimuth, 100001.0f, "-"},
        {formatElevation, -100.0f, "-100.00"},
        {formatElevation, -100.01f, "-"},
        {formatElevation, -0.5f, "-0.50"},
        {formatElevation, -150.0f, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(c.value), c.shown) << c.value;
}

TEST_F(DialogsTest, LaunchDataViewerShowsLaunchAndMarksSelection)
{
    launch_info launch;
    launch.station_index = 27612;
    launch.station_height = 147;
    launch.station_latitude = 55.9333f;
    launch.ground_pressure = 1002.5f;
    launch.start_day = 23;
    launch.sonde_type = 90;
    launch.add_crd_point(0, 150, 1.0f, 0.1f);
    launch.add_crd_point(1, -1, 1.5f, -0.5f);
    launch.add_crd_point(2, 300, 2.0f, -150.0f);
    launch.add_tu_point(0, 12.34f, 81.25f);

    corrector dialog;
    EXPECT_EQ(dialog.objectName(), "corrector");
    dialog.launch = &launch;
    dialog.fillInitialData();
    dialog.fillCoordinateTable();
    dialog.fillTelemetryTable();
    EXPECT_EQ(dialog.edtStation->text(), "27612");
    EXPECT_EQ(dialog.edtH0->text(), "147");
    EXPECT_EQ(dialog.edtLat->text(), "55.9333");
    EXPECT_EQ(dialog.edtP0->text(), "1002.5");
    EXPECT_EQ(dialog.edtRaRa->text(), "90");
    ASSERT_EQ(dialog.lbxCRD->rowCount(), 3);
    EXPECT_EQ(dialog.lbxCRD->item(1, 1)->text(), "-");
    EXPECT_EQ(dialog.lbxCRD->item(1, 2)->text(), "1.50");
    EXPECT_EQ(dialog.lbxCRD->item(1, 3)->text(), "-0.50");
    EXPECT_EQ(dialog.lbxCRD->item(2, 3)->text(), "-");
    ASSERT_EQ(dialog.lbxTLM->rowCount(), 1);
    EXPECT_EQ(dialog.lbxTLM->item(0, 1)->text(), "12.3");
    // Every column header is shown whole.
    for (QTableWidget* table : {dialog.lbxCRD, dialog.lbxTLM})
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_GE(table->columnWidth(c),
                      table->horizontalHeader()->fontMetrics().horizontalAdvance(
                          table->horizontalHeaderItem(c)->text()))
                << table->objectName().toStdString() << " " << c;

    dialog.toggleButton->click();
    EXPECT_FALSE(dialog.lbxCRD->item(0, 0)->font().strikeOut());
    dialog.lbxCRD->item(0, 1)->setSelected(true);
    dialog.lbxCRD->item(2, 0)->setSelected(true);
    dialog.toggleButton->click();
    EXPECT_TRUE(dialog.lbxCRD->item(0, 1)->font().strikeOut());
    EXPECT_TRUE(dialog.lbxCRD->item(0, 1)->font().bold());
    EXPECT_TRUE(dialog.lbxCRD->item(2, 0)->font().strikeOut());
    EXPECT_FALSE(dialog.lbxCRD->item(1, 1)->font().strikeOut());

    corrector empty;
    empty.fillInitialData();
    empty.fillCoordinateTable();
    EXPECT_EQ(empty.lbxCRD->rowCount(), 0);
    EXPECT_TRUE(empty.edtStation->text().isEmpty());
}

TEST_F(DialogsTest, SourceTableHasOneRowPerLevel)
{
    launch_info launch;
    for (int i = 0; i < 5; ++i) {
        profile_level level;
        level.time = float(i * 10);
        level.range = i == 4 ? 1000000.5f : 100.0f * i;
        level.temperature = 15.0f - i;
        level.sp_t = i == 2;
        level.std_isobar = i == 3 ? 850 : 0;
        level.height = 123.456f;
        launch.levels.push_back(level);
    }
    RawDataForm form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Данные зондирования"));
    EXPECT_EQ(form.tblProfile->rowCount(), 3);
    form.fill(launch);
    QTableWidget* t = form.tblProfile;
    ASSERT_EQ(t->rowCount(), 5);
    ASSERT_EQ(t->columnCount(), 21);
    EXPECT_EQ(t->horizontalHeaderItem(7)->text(), QString::fromUtf8("Температура с поправкой"));
    EXPECT_EQ(t->horizontalHeaderItem(20)->text(), "sunAlt");
    EXPECT_EQ(t->item(1, 6)->text(), "14.0000");
    EXPECT_EQ(t->item(4, 1)->text(), "-");
    EXPECT_EQ(t->item(2, 12)->text(), "+");
    EXPECT_EQ(t->item(1, 12), nullptr);
    EXPECT_EQ(t->item(3, 15)->text(), "+");
    EXPECT_EQ(t->item(0, 14)->text(), "123.46");
    EXPECT_EQ(t->columnWidth(0), 40);
    EXPECT_EQ(t->columnWidth(10), 35);
    EXPECT_EQ(t->columnWidth(14), 100);
}

} // namespace
