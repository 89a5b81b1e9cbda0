// The program as a station runs it: the password from standard input into ZOLK.CNF. A file it
// creates holds a password and is readable by its owner only; an existing file keeps its mode.

#include "settings/PasswordScramble.h"
#include "settings/uMyIni.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int scramble(const QString& File, const QString& Section)
{
    QProcess p;
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") +
                "/tools/scramble_password/scramble_password",
            {"--ini", File, Section, "KEY"});
    p.write("pass-Пароль\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(-1))
        return -1;
    return p.exitCode();
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TEST(ScramblePassword, ANewSettingsFileIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const QString zolk = dir.filePath("ZOLK.CNF");
    ASSERT_EQ(scramble(zolk, "FTPBIN"), 0);
    // Owner bits only (QFile reports the user's bits too).
    EXPECT_EQ(QFile::permissions(zolk) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              kOwnerOnly);
    const TMyIniFile ini(zolk);
    EXPECT_EQ(UnscramblePassword(ini.ReadString("FTPBIN", "PWD", ""), "KEY"),
              QString::fromUtf8("pass-Пароль"));
    EXPECT_EQ(ini.ReadInteger("FTPBIN", "encode", 0), 1);

    // A second section, and an existing file that the station made readable: its mode stays.
    ASSERT_EQ(scramble(zolk, "SMTPBIN"), 0);
    EXPECT_EQ(QFile::permissions(zolk) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              kOwnerOnly);
    const QString shared = dir.filePath("SHARED.CNF");
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FTPTXT]\r\nURL=gts\r\n");
    f.close();
    const auto mode = kOwnerOnly | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(shared, mode));
    ASSERT_EQ(scramble(shared, "FTPTXT"), 0);
    EXPECT_EQ(QFile::permissions(shared) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    EXPECT_EQ(TMyIniFile(shared).ReadString("FTPTXT", "URL", ""), "gts");
}
