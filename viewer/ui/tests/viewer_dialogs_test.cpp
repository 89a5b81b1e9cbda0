// The open dialog of the viewer's commands, answered offscreen: a non-native, read-only dialog
// in detail view that starts in the folder and filter entry asked for, offers only the files
// of a name mask, and reports the entry the file was chosen in.
#include "ViewerDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

int argc = 1;
char name[] = "viewer_dialogs_test";
char* argv[] = {name, nullptr};

// Runs Answer on the file dialog once it is shown.
void whenShown(const std::function<void(QFileDialog*)>& Answer)
{
    QTimer::singleShot(0, [Answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Answer(dialog);
    });
}

class ViewerDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
    }

    void SetUp() override
    {
        for (const char* file :
             {"20211231-2330.TAE03", "20220101-0530.tae03", "20220101-0530.tu"}) {
            QFile f(dir.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    QTemporaryDir dir;
    TViewerQtDialogs dialogs{nullptr};
    const QStringList filters = {"ТАЭ-3 (TAE03,TAE3?)|*.TAE03;*.TAE3", "Сырые данные|*.TU;*.CRD"};
};

TEST_F(ViewerDialogs, StartsWhereAskedAndReportsTheEntryChosen)
{
    whenShown([this](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
        EXPECT_EQ(dialog->directory().absolutePath(), dir.path());
        EXPECT_EQ(dialog->windowTitle(), "Выбор выпуска");
        EXPECT_EQ(dialog->selectedNameFilter(), "Сырые данные (*.TU *.tu *.CRD *.crd)");
        dialog->selectFile(dir.filePath("20220101-0530.tu"));
        static_cast<QDialog*>(dialog)->accept(); // the Open button
    });
    const std::optional<tFileChoice> choice =
        dialogs.ChooseFile({"Выбор выпуска", filters, 2, QString(), "TAE3", dir.path()});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Path, dir.filePath("20220101-0530.tu"));
    EXPECT_EQ(choice->FilterIndex, 2);
}

TEST_F(ViewerDialogs, NameMaskOffersOnlyItsFilesWhateverTheirCase)
{
    whenShown([this](QFileDialog* dialog) {
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(dialog->proxyModel());
        ASSERT_NE(proxy, nullptr);
        // Let the dialog read the folder, then count the files it offers.
        QTimer::singleShot(300, [this, dialog, proxy] {
            const QModelIndex root = proxy->mapFromSource(
                static_cast<QFileSystemModel*>(proxy->sourceModel())->index(dir.path()));
            QStringList offered;
            for (int i = 0; i < proxy->rowCount(root); ++i)
                offered << proxy->index(i, 0, root).data().toString();
            EXPECT_EQ(offered, QStringList("20220101-0530.tae03"));
            dialog->reject();
        });
    });
    EXPECT_FALSE(dialogs.ChooseFile(
        {"Выбор выпуска", filters, 1, "20220101-????.TAE*", "TAE3", dir.path()}));
}

} // namespace
