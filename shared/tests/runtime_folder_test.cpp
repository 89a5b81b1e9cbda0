// The per-user runtime folder: made private when missing, refused when another user could have
// made or opened it first.

#include "RuntimeFolder.h"
#include "StationError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the temporary folder at a fresh one and clears XDG_RUNTIME_DIR for one test.
class RuntimeFolderTest : public ::testing::Test {
protected:
    // Both variables are saved before the change so TearDown can restore them; expected is the
    // runtime-<uid> folder the fallback should use inside the fresh TMPDIR.
    void SetUp() override
    {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedTmp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        expected = QDir(tmp.path()).filePath(QStringLiteral("runtime-%1").arg(getuid()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTmp);
    }
    // Removed with its contents when the fixture ends, taking the folders the cases made with it.
    QTemporaryDir tmp;
    QString expected;
    QByteArray savedRuntime, savedTmp;
};

} // namespace

TEST_F(RuntimeFolderTest, SessionFolderWins)
{
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(UserRuntimeFolder(), "/run/user/4242");
}

TEST_F(RuntimeFolderTest, MissingFolderIsCreatedPrivate)
{
    EXPECT_EQ(UserRuntimeFolder(), expected);
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(expected).constData(), &info), 0);
    // The mask drops the file-type bits so only the permissions are compared.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(UserRuntimeFolder(), expected) << "a second call takes the folder it made";
}

TEST_F(RuntimeFolderTest, FolderOthersCouldUseIsRefused)
{
    const QByteArray path = QFile::encodeName(expected);
    struct Case {
        const char* what;
        // False when this case cannot be made here (only root can give a folder away).
        bool (*make)(const QByteArray& path, const QString& tmp);
    } cases[] = {
        {"open to the group and others",
         [](const QByteArray& p, const QString&) {
             mkdir(p.constData(), 0755);
             // mkdir applies the umask to its mode, so chmod sets 0755 afterwards.
             chmod(p.constData(), 0755); // whatever the umask
             return true;
         }},
        {"a symbolic link to a private folder",
         [](const QByteArray& p, const QString& t) {
             const QByteArray target = QFile::encodeName(t + "/elsewhere");
             mkdir(target.constData(), 0700);
             return symlink(target.constData(), p.constData()) == 0;
         }},
        {"a plain file",
         [](const QByteArray& p, const QString&) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly);
         }},
        {"another user's folder",
         [](const QByteArray& p, const QString&) {
             mkdir(p.constData(), 0700);
             // Giving the folder to another uid needs root; elsewhere the case returns false and
             // is skipped.
             return chown(p.constData(), getuid() + 1, -1) == 0;
         }},
    };
    for (const Case& c : cases) {
        // The previous case may have left a folder, a link or a plain file at the path, so both
        // kinds of removal run first.
        QDir(expected).removeRecursively();
        QFile::remove(expected);
        if (!c.make(path, tmp.path()))
            continue;
        // A folder open to others, anything that is not a real folder, or a folder owned by
        // another user is refused with an InOutError.
        EXPECT_THROW(UserRuntimeFolder(), InOutError) << c.what;
    }
}
