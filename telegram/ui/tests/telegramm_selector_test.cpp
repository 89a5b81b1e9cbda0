#include "telegramm_selector.h"
#include "support/graph_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

namespace {

using graph_test::app;

TEST(TelegrammSelector, ChoicesBecomeKindAndMode)
{
    app();
    struct Case {
        const char* kindButton;
        bool save;
        const char* kind;
        const char* mode;
    };
    const Case cases[] = {
        {nullptr, false, "KN4", "PRINT"},
        {"radioButton8", true, "LAYER", "SAVE"},
        {"radioButton7", false, "TAE3", "PRINT"},
        {"radioButton9", true, "GROUND", "SAVE"},
        {"radioButton10", false, "RAW", "PRINT"},
    };
    for (const Case& c : cases) {
        telegrammSelector selector;
        if (c.kindButton)
            selector.findChild<QRadioButton*>(c.kindButton)->click();
        if (c.save)
            selector.saveRadioButton->click();
        selector.pushButton1->click();
        EXPECT_EQ(selector.result(), QDialog::Accepted);
        EXPECT_EQ(selector.kind, c.kind);
        EXPECT_EQ(selector.mode, c.mode);
    }
}

TEST(TelegrammSelector, CancelRejects)
{
    app();
    telegrammSelector selector;
    EXPECT_EQ(selector.windowTitle(), QString::fromUtf8("Выбрать телеграмму"));
    EXPECT_EQ(selector.pbCancel->text(), "OTMEHA");
    selector.pbCancel->click();
    EXPECT_EQ(selector.result(), QDialog::Rejected);
}

} // namespace
