#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A short synthetic launch "launch.info/.crd/.tu" in `folder`.
void generate(const QString& folder)
{
    QProcess p;
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
            {"--folder", folder, "--name", "launch", "--duration", "900"});
    ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();
    QFile::remove(folder + "/launch.truth.txt");
}

TEST(TelegramPass, FilesThatCannotBeWrittenAreListed)
{
    QTemporaryDir folder;
    generate(folder.path());
    // A folder in the place of a file cannot be replaced, not even by the superuser.
    for (const char* blocked : {"launch.KN04", "launch.sp"})
        ASSERT_TRUE(QDir(folder.path()).mkdir(blocked));
    launch_info launch;
    ASSERT_TRUE(run_launch_pass(launch, folder.filePath("launch.info"), launch_pass_options{}));
    const telegram_pass_result out = run_telegram_pass(launch);
    EXPECT_EQ(out.unwritten,
              (QStringList{folder.filePath("launch.KN04"), folder.filePath("launch.sp")}));
    EXPECT_FALSE(out.kn04.isEmpty());
    for (const char* written :
         {"launch.TAE03", "launch.RAW", "launch.prof.1", "launch.GROUND", "launch.TAE16"})
        EXPECT_TRUE(QFileInfo(folder.filePath(written)).isFile()) << written;
}

TEST(TelegramPass, LaunchWithoutExtensionKeepsItsName)
{
    QTemporaryDir folder;
    generate(folder.path());
    launch_info launch;
    ASSERT_TRUE(run_launch_pass(launch, folder.filePath("launch"), launch_pass_options{}));
    EXPECT_TRUE(run_telegram_pass(launch).unwritten.isEmpty());
    // Every telegram beside the launch under its name; none under a name of its own.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    for (const QString& file : files)
        EXPECT_TRUE(file.startsWith("launch.")) << file.toStdString();
    EXPECT_TRUE(files.contains("launch.KN04"));
}

} // namespace
