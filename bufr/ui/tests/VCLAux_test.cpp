// Window utilities: finding combo entries by text, and the release dialog that cannot make
// folders.

#include "VCLAux.h"
#include "support/pelagor_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <gtest/gtest.h>

// The match is exact and case-sensitive over the whole text: "ива" and the prefix "ИВ" are not
// found, and a null combo gives -1 as well as an empty one.
TEST(ComboIndexOf, ExactTextOnly)
{
    pelagor_test::app();
    QComboBox combo;
    EXPECT_EQ(ComboIndexOf(&combo, "ИВА"), -1);
    EXPECT_EQ(ComboIndexOf(nullptr, "ИВА"), -1);
    combo.addItems({"ИВА", "Пет", "ПЕТ"});
    EXPECT_EQ(ComboIndexOf(&combo, "ПЕТ"), 2);
    EXPECT_EQ(ComboIndexOf(&combo, "Пет"), 1);
    EXPECT_EQ(ComboIndexOf(&combo, "ива"), -1);
    EXPECT_EQ(ComboIndexOf(&combo, "ИВ"), -1);
}

TEST(ReleaseOpenDialog, ReadOnlyWithoutFolderCreation)
{
    pelagor_test::app();
    QWidget parent;
    QFileDialog* dialog = MakeReleaseOpenDialog(&parent);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowTitle(), "Выберите выпуск");
    dialog->show();
    // The button is looked up by object name after show; the assertion requires the widget-based
    // dialog to be in use.
    auto* newFolder = dialog->findChild<QAbstractButton*>("newFolderButton");
    ASSERT_NE(newFolder, nullptr);
    EXPECT_FALSE(newFolder->isVisible() && newFolder->isEnabled());
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{"Последние выпуски (*.info)", "Все выпуски (*.info)"}));
    dialog->hide();
}

TEST(ReleaseOpenDialog, FilterOfTheReaders)
{
    // Each "description|patterns" pair becomes one filter, with ";" between patterns turned into
    // spaces: "Все выпуски|*.info;*.INFO" gives "Все выпуски (*.info *.INFO)".
    EXPECT_EQ(NameFiltersOf("Выпуски 23.11|20261123*.info|Все выпуски|*.info;*.INFO"),
              (QStringList{"Выпуски 23.11 (20261123*.info)", "Все выпуски (*.info *.INFO)"}));
    EXPECT_TRUE(NameFiltersOf("").isEmpty());
}
