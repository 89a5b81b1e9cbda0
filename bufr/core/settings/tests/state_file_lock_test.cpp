// The state file's lock: what a killed run or a power failure leaves behind is taken at once,
// a live holder - Qt's own lock file of another run, or this lock - is waited for and named,
// and runs that start together on a left-over file never hold it at the same time.

#include "settings/StateFileLock.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeFile(const QString& Path, const QByteArray& Content)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Content);
}

int readCount(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toInt() : 0;
}

} // namespace

TEST(StateFileLock, LeftOversOfRunsThatAreGoneAreTakenAtOnce)
{
    const struct Case {
        const char* what;
        QByteArray content;
        QFile::Permissions mode;
    } cases[] = {
        {"empty, as a power failure leaves it", QByteArray(), QFile::ReadOwner | QFile::WriteOwner},
        {"unreadable content", QByteArray("\xff\x00\x13garbage", 10),
         QFile::ReadOwner | QFile::WriteOwner},
        {"another format", "[lock]\nowner=somebody\n", QFile::ReadOwner | QFile::WriteOwner},
        {"a process that is gone", "2147483646\npelagor\nlocalhost\n",
         QFile::ReadOwner | QFile::WriteOwner},
        {"a mode that does not let it be opened", "1\n", QFile::Permissions()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString state = dir.filePath("ASCVAR.CNF");
        const QString lockFile = TStateFileLock::LockFileOf(state);
        writeFile(lockFile, c.content);
        QFile::setPermissions(lockFile, c.mode);
        {
            // One attempt: nothing to wait for.
            EXPECT_NO_THROW((TStateFileLock(state, 0)));
            const TStateFileLock lock(state, 0);
            // Held now: another attempt finds it busy.
            EXPECT_THROW((TStateFileLock(state, 0)), TStateFileBusy);
        }
        EXPECT_FALSE(QFile::exists(lockFile));
    }
}

TEST(StateFileLock, ALiveHolderIsWaitedForAndNamed)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("ASCVAR.CNF");
    // A run of an earlier version, which held the file with Qt's lock file.
    QLockFile earlier(TStateFileLock::LockFileOf(state));
    ASSERT_TRUE(earlier.tryLock(0));
    try {
        TStateFileLock lock(state, 200);
        ADD_FAILURE() << "taken while held";
    } catch (const TStateFileBusy& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("занят другой копией Pelagor")));
        EXPECT_TRUE(e.message().contains(state));
    }
    earlier.unlock();
    EXPECT_NO_THROW((TStateFileLock(state, 0)));
}

TEST(StateFileLock, RunsStartingTogetherOnALeftOverFileTakeItOneAtATime)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("ASCVAR.CNF");
    const QString counter = dir.filePath("count");
    writeFile(TStateFileLock::LockFileOf(state), QByteArray()); // left by a power failure
    writeFile(counter, "0");
    constexpr int kRuns = 4, kRounds = 50;
    pid_t runs[kRuns];
    for (pid_t& run : runs) {
        run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            // Each round reads the count, lets the others run and writes it one higher: a
            // round of another run in between would lose a count.
            for (int round = 0; round < kRounds; ++round) {
                const TStateFileLock lock(state, 60000);
                const int count = readCount(counter);
                usleep(200);
                QFile f(counter);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    _exit(2);
                f.write(QByteArray::number(count + 1));
            }
            _exit(0);
        }
    }
    for (pid_t run : runs) {
        int status = 0;
        ASSERT_EQ(waitpid(run, &status, 0), run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(readCount(counter), kRuns * kRounds);
    EXPECT_FALSE(QFile::exists(TStateFileLock::LockFileOf(state)));
}
