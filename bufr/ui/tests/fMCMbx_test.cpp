// The multi-choice box: what each way of closing it returns, the arguments it refuses, and
// its buttons stacked under a long message.

#include "fMCMbx.h"
#include "support/pelagor_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QStringList kThree{"Файл уже существует", "x.bin", "Создать новый",
                         "Использовать существующий", "Отменить отправку BUFR"};

// Runs MessageDlgMC and acts on the box once it is shown.
int answer(const QStringList& strings, int defaultButton, int cancelButton,
           const std::function<void(TmbxMC*)>& act)
{
    pelagor_test::OnModal<TmbxMC>(act);
    return MessageDlgMC(nullptr, strings, MCIcon::Question, defaultButton, cancelButton);
}

} // namespace

TEST(MessageDlgMC, ReturnValues)
{
    EXPECT_EQ(answer(kThree, 1, 3, [](TmbxMC* b) { b->Button(3)->click(); }), 3);
    EXPECT_EQ(answer(kThree, 1, 3, [](TmbxMC* b) { b->Button(1)->click(); }), 1);
    // Closing by the frame answers as the second button does.
    EXPECT_EQ(answer(kThree, 1, 3, [](TmbxMC* b) { b->close(); }), 2);
    // Escape presses the cancel button; without one it does nothing.
    EXPECT_EQ(answer(kThree, 1, 3, [](TmbxMC* b) { QTest::keyClick(b, Qt::Key_Escape); }), 3);
    EXPECT_EQ(answer(kThree, 1, 0,
                     [](TmbxMC* b) {
                         QTest::keyClick(b, Qt::Key_Escape);
                         EXPECT_TRUE(b->isVisible());
                         b->Button(1)->click();
                     }),
              1);
    // Enter presses the default button.
    EXPECT_EQ(answer(kThree, 2, 3, [](TmbxMC* b) { QTest::keyClick(b, Qt::Key_Return); }), 2);
}

TEST(MessageDlgMC, RefusedArgumentsShowNothing)
{
    pelagor_test::app();
    const struct {
        QStringList strings;
        int icon, def, cancel;
    } cases[] = {
        {{"title", "message"}, 3, 0, 0},                // no button
        {{"t", "m", "1", "2", "3", "4", "5"}, 3, 0, 0}, // five buttons
        {{"t", "m", "1", "2"}, 5, 0, 0},                // no such icon
        {{"t", "m", "1", "2"}, 3, 3, 0},                // default beyond the buttons
        {{"t", "m", "1", "2"}, 3, 1, 3},                // cancel beyond the buttons
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(MessageDlgMCValid(c.strings, c.icon, c.def, c.cancel));
        EXPECT_EQ(MessageDlgMC(nullptr, c.strings, c.icon, c.def, c.cancel), 0);
    }
    EXPECT_TRUE(MessageDlgMCValid({"t", "m", "1", "2", "3", "4"}, 4, 4, 4));
}

TEST(MessageDlgMC, ButtonsStackUnderALongMessage)
{
    pelagor_test::app();
    TmbxMC box(nullptr,
               {"Запрос", QString(40, 'x') + "\r" + QString(40, 'y') + "\r" + QString(40, 'z'),
                "Оставить 90", "Использовать 27 и ещё длинный текст"},
               MCIcon::Question, 1, 0);
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle(), "Запрос");
    EXPECT_EQ(box.Button(1)->width(), box.Button(2)->width());
    EXPECT_GE(box.Button(2)->width(), box.Button(2)->sizeHint().width());
    EXPECT_GT(box.Button(1)->y(), box.Message()->geometry().bottom());
    EXPECT_GT(box.Button(2)->y(), box.Button(1)->y());
    EXPECT_TRUE(box.Button(1)->isDefault());
    EXPECT_TRUE(box.Message()->font().bold());
}
