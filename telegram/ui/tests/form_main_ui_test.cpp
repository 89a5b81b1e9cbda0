#include "form_main_ui.h"
#include "support/graph_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <qwt_plot.h>

#include <memory>

namespace {

using graph_test::app;

class FormMainUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        owner = std::make_unique<QMainWindow>();
        ui.setupUi(owner.get());
    }
    template <class T>
    T* find(const char* name) const
    {
        return owner->findChild<T*>(name);
    }
    std::unique_ptr<QMainWindow> owner;
    Ui_FormMain ui;
};

TEST_F(FormMainUi, WindowHasItsTitleSizeAndCentralWidget)
{
    EXPECT_EQ(owner->objectName(), "FormMain");
    EXPECT_EQ(owner->windowTitle(), QString::fromUtf8("Аэрологические телеграммы"));
    EXPECT_EQ(owner->size(), QSize(960, 713));
    EXPECT_EQ(owner->centralWidget(), find<QWidget>("layoutWidget"));
}

TEST_F(FormMainUi, ButtonsAreAsWideAsTheirCaptions)
{
    owner->show();
    QApplication::processEvents();
    for (QPushButton* button : {ui.cmd_bufr, ui.cmd_update_launch, ui.cmd_select_launch,
                                ui.showTableB, ui.bPrintTelegramm})
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->objectName().toStdString();
}

TEST_F(FormMainUi, ActionsCarryTheirCaptionsShortcutsAndStates)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool checkable;
        bool checked;
    };
    const Case cases[] = {
        {"mOpenDir", "Открыть", "Ctrl+O", false, false},
        {"mAllowAddPoints", "Добавлять точки", "", true, true},
        {"action_9", "Пересчитать особые точки", "F5", false, false},
        {"mAboutDialog", "О программе", "Ctrl+F1", false, false},
        {"mMenuFlight", "Полёт", "", false, false},
        {"mRunPILOT", "Tarnwick", "", false, false},
        {"corridorChecker", "Критерий о.т.", "", true, false},
        {"menuInterval", "Интервал", "Shift+I", false, false},
        {"menuStartTimer", "Запуск", "Ctrl+U", true, false},
    };
    for (const Case& c : cases) {
        QAction* action = find<QAction>(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut)) << c.name;
        EXPECT_EQ(action->isCheckable(), c.checkable) << c.name;
        EXPECT_EQ(action->isChecked(), c.checked) << c.name;
    }
    EXPECT_FALSE(ui.mViewMap->isVisible());
    EXPECT_EQ(owner->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly).size(), 41);
}

TEST_F(FormMainUi, TelegramPagesStandInOrderWithEditableBoxes)
{
    const char* pages[][3] = {
        {"tabTelegramm", "text_kn04", "КН-04"},  {"tab", "text_tae3", "ТАЭ-3"},
        {"tab1", "text_layers", "Слои"},         {"tab2", "text_ground", "Приземный слой"},
        {"tab3", "text_raw", "Исходные данные"}, {"tab4", "text_prof", "Профиль"},
        {"tab5", "text_sp", "Особые точки"},     {"tabOB", "text_ob", "Наблюдение"},
        {"tabTAE16", "text_tae16", "ТАЭ-16"},    {"tabPILOT", "text_pilot", "ПИЛОТ"},
        {"tabSEVER", "text_sever", "СЕВЕР"},
    };
    ASSERT_EQ(ui.tabWidget3_2->count(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ui.tabWidget3_2->widget(i)->objectName(), pages[i][0]);
        EXPECT_EQ(ui.tabWidget3_2->tabText(i), QString::fromUtf8(pages[i][2]));
        QTextEdit* text = find<QTextEdit>(pages[i][1]);
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_EQ(text->font().family(), "Courier New");
    }
    EXPECT_TRUE(ui.edit_date->isReadOnly());
    EXPECT_FALSE(ui.edit_time->isReadOnly());
    EXPECT_EQ(ui.tabProfileView->tabText(3), QString::fromUtf8("Полет"));
}

TEST_F(FormMainUi, PlotsAndComboItemsAreWhereTheGraphsLookForThem)
{
    for (const char* name : {"qwtPlotTermo", "qwtPlotTermoZoom", "qwtPlotWater", "qwtPlotWaterZoom",
                             "qwtPlotWindDir", "qwtPlotWindDirZoom", "qwtPlotWindSpeed",
                             "qwtPlotWindSpeedZoom", "plotCompare", "qualityPlot"})
        EXPECT_NE(find<QwtPlot>(name), nullptr) << name;
    ASSERT_EQ(ui.comboCompareType->count(), 7);
    EXPECT_EQ(ui.comboCompareType->itemText(6), QString::fromUtf8("Высота/время"));
    ASSERT_EQ(ui.cb_qualityTermo->count(), 11);
    EXPECT_EQ(ui.cb_qualityTermo->itemText(6), QString::fromUtf8("Скорость подъёма"));
    EXPECT_EQ(axis_titles::qualityTitles.size(), 11);
}

TEST_F(FormMainUi, MenusHoldTheirEntriesInOrder)
{
    const QList<QAction*> bar = ui.menuBar->actions();
    ASSERT_EQ(bar.size(), 5);
    QStringList titles;
    for (QAction* a : bar)
        titles << a->text();
    EXPECT_EQ(titles.join('|'), QString::fromUtf8("Файл|Вид|Правка|Утилиты|Справка"));
    QStringList file;
    for (QAction* a : ui.menu->actions())
        file << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(file.join(','), "mOpenDir,mOpenSingle,mSave,-,mBatchProcess,-,mQuit");
}

TEST_F(FormMainUi, FormConnectionsForwardToTheirButtons)
{
    QSignalSpy select(ui.cmd_select_launch, &QPushButton::clicked);
    QSignalSpy print(ui.bPrintTelegramm, &QPushButton::clicked);
    QSignalSpy corridor(ui.corridorChecker, &QAction::triggered);
    ui.mOpenDir->trigger();
    ui.mSave->trigger();
    ui.bCorridor->pressed();
    EXPECT_EQ(select.count(), 1);
    EXPECT_EQ(print.count(), 1);
    EXPECT_EQ(corridor.count(), 1);
    EXPECT_TRUE(ui.corridorChecker->isChecked());
}

} // namespace
