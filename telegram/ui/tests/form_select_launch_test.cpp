#include "form_select_launch.h"
#include "support/graph_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

using graph_test::app;

// An archive folder holding empty launch files of the given names.
struct Archive {
    explicit Archive(const QStringList& names)
    {
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
        }
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

class FormSelectLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setDefaultFormat(QSettings::NativeFormat);
    }
    // The chooser as it opens on the archive folder stored in the settings store.
    std::unique_ptr<FormSelectLaunch> openOn(const QString& folder)
    {
        QSettings("LESMO_METEO", "VOLSTRAND").setValue("/ARCHIVE_PATH", folder);
        return std::make_unique<FormSelectLaunch>();
    }
    QTemporaryDir store;
};

TEST_F(FormSelectLaunchTest, NamingFollowsTheMajorityOfNames)
{
    struct Case {
        QStringList names;
        int naming;
    };
    const Case cases[] = {
        {{}, FormSelectLaunch::dotted_naming},
        {{"1.1.2024-6.0.info", "2.1.2024-6.0.info", "3.1.2024-6.0.info", "20240101-0600.info", "20240102-0600.info",
          "20240103-0600.info"},
         FormSelectLaunch::dotted_naming},
        {{"1.1.2024-6.0.info", "2.1.2024-6.0.info", "20240101-0600.info", "20240102-0600.info", "20240103-0600.info"},
         FormSelectLaunch::compact_naming},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormSelectLaunch::detectArchiveNaming(c.names), c.naming) << c.names.join(' ').toStdString();
}

TEST_F(FormSelectLaunchTest, EmptyArchiveGivesEmptyListsAndNoLaunch)
{
    Archive archive({});
    auto chooser = openOn(archive.path());
    EXPECT_EQ(chooser->namingScheme, FormSelectLaunch::dotted_naming);
    EXPECT_TRUE(chooser->dates.isEmpty());
    EXPECT_EQ(chooser->form->lstTime->count(), 0);
    EXPECT_EQ(chooser->selectedLaunchPath(), "");
}

TEST_F(FormSelectLaunchTest, DottedDatesAreListedAsTextInOrder)
{
    Archive archive({"1.12.2023-6.0.info", "2.1.2024-6.0.info", "15.6.2020-6.0.info", "2.1.2024-18.5.info", "2.1.2024-18.5.tu"});
    auto chooser = openOn(archive.path());
    EXPECT_EQ(chooser->dates, (QStringList{"01.12.2023", "02.01.2024", "15.06.2020"}));
    chooser->fillTimeList("02.01.2024");
    EXPECT_EQ(chooser->times, (QStringList{"06:00", "18:05"}));
    chooser->form->lstTime->setCurrentRow(1);
    EXPECT_EQ(chooser->selectedLaunchPath(), archive.path() + "/2.1.2024-18.5.");
}

TEST_F(FormSelectLaunchTest, CompactNameGivesDateTimeAndPath)
{
    Archive archive({"20240305-930.info", "20240306-1200.info"});
    auto chooser = openOn(archive.path());
    EXPECT_EQ(chooser->namingScheme, FormSelectLaunch::compact_naming);
    EXPECT_EQ(chooser->dates, (QStringList{"2024.03.05", "2024.03.06"}));
    EXPECT_EQ(chooser->times, (QStringList{"09:30"}));
    EXPECT_EQ(chooser->selectedLaunchPath(), archive.path() + "/20240305-930.");
    EXPECT_EQ(chooser->launchPathForTime("09:30"), archive.path() + "/20240305-930.");
}

TEST_F(FormSelectLaunchTest, EnterInTheFolderFieldListsTheNewFolderAndKeepsTheDialogOpen)
{
    Archive first({"1.1.2024-6.0.info"});
    Archive second({"20240305-0930.info"});
    auto chooser = openOn(first.path());
    chooser->show();
    chooser->form->txtDir->setText(second.path());
    QTest::keyClick(chooser->form->txtDir, Qt::Key_Return);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->dates, (QStringList{"2024.03.05"}));
    chooser->form->cmdOk->click();
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->selectedLaunchPath(), second.path() + "/20240305-0930.");
}

TEST_F(FormSelectLaunchTest, EditedFolderAndOkRescansAndAccepts)
{
    Archive first({"1.1.2024-6.0.info"});
    Archive second({"5.3.2024-9.30.info"});
    auto chooser = openOn(first.path());
    chooser->form->txtDir->setText(second.path());
    chooser->form->cmdOk->click();
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->selectedLaunchPath(), second.path() + "/5.3.2024-9.30.");
}

TEST_F(FormSelectLaunchTest, CommandLineBaseNameSetsTheNaming)
{
    Archive archive({});
    auto chooser = openOn(archive.path());
    EXPECT_TRUE(chooser->setNamingFromLaunchName("20240305-0930"));
    EXPECT_EQ(chooser->namingScheme, FormSelectLaunch::compact_naming);
    EXPECT_FALSE(chooser->setNamingFromLaunchName("5.3.2024-9.30"));
    EXPECT_EQ(chooser->namingScheme, FormSelectLaunch::dotted_naming);
}

} // namespace
