// One corrector per user: the second instance finds the first and does not run. The lock and
// the socket are in the user's own runtime folder, the socket open to the user only, and a
// runtime folder that someone else made is refused.
#include "SingleInstance.h"
#include "StationError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int argc = 1;
char name[] = "single_instance_test";
char* argv[] = {name, nullptr};

// Runs with XDG_RUNTIME_DIR (and TMPDIR) set as given, putting the old values back afterwards.
class Environment {
public:
    Environment(const char* Name, const QByteArray& Value) : m_name(Name), m_old(qgetenv(Name))
    {
        m_had = qEnvironmentVariableIsSet(Name);
        if (Value.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, Value);
    }
    ~Environment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

class SingleInstance : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
    }
    QString id = "korvane-test-" + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(SingleInstance, SecondStartFindsTheFirst)
{
    QTemporaryDir runtime;
    Environment xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        TSingleInstance first(id);
        EXPECT_TRUE(first.IsFirst());
        TSingleInstance second(id);
        EXPECT_FALSE(second.IsFirst());
    }
    TSingleInstance afterwards(id); // the first has ended
    EXPECT_TRUE(afterwards.IsFirst());
}

TEST_F(SingleInstance, LockAndSocketAreTheUsersOwn)
{
    QTemporaryDir runtime;
    Environment xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TSingleInstance first(id);
    ASSERT_TRUE(first.IsFirst());
    EXPECT_EQ(QFileInfo(first.LockPath()).absolutePath(), runtime.path());
    EXPECT_TRUE(QFileInfo::exists(first.LockPath()));
    struct stat socket {};
    ASSERT_EQ(lstat(QFile::encodeName(first.SocketPath()).constData(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_uid, getuid());
    EXPECT_EQ(socket.st_mode & 077, 0u) << std::oct << socket.st_mode;
}

// Without a session runtime folder the fallback is made in the temporary folder; one that
// another user could have made (open to others) is refused with a message.
TEST_F(SingleInstance, AnUnsafeRuntimeFolderIsRefused)
{
    QTemporaryDir temp;
    Environment xdg("XDG_RUNTIME_DIR", QByteArray());
    Environment tmp("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = QDir(temp.path()).filePath(QString("runtime-%1").arg(getuid()));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    try {
        TSingleInstance instance(id);
        ADD_FAILURE() << "started with a runtime folder open to others";
    } catch (const InOutError& e) {
        EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
    }
}

// Two real starts of the corrector: the second finds the first through the user's runtime folder
// and ends at once; with an unsafe runtime folder a start says why it cannot run.
TEST_F(SingleInstance, TwoStartsOfTheProgram)
{
    QTemporaryDir runtime, work;
    const QString program = qEnvironmentVariable("STATION_BINARY_DIR") + "/corrector/ui/korvane";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    auto start = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(program, {work.path()});
        return p.waitForStarted(-1);
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    const QString socket = QDir(runtime.path()).filePath("eZemrakKorvane#");
    while (!QFileInfo::exists(socket) && first.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(socket));
    QProcess second;
    ASSERT_TRUE(start(second));
    EXPECT_TRUE(second.waitForFinished(-1));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill(); // killed, the window writes no settings
    first.waitForFinished(-1);

    QTemporaryDir temp;
    const QString unsafe = QDir(temp.path()).filePath(QString("runtime-%1").arg(getuid()));
    ASSERT_TRUE(QDir().mkdir(unsafe));
    ASSERT_EQ(chmod(QFile::encodeName(unsafe).constData(), 0777), 0);
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", temp.path());
    QProcess refused;
    ASSERT_TRUE(start(refused));
    // The message goes to the error output and to a box that waits for the observer.
    QByteArray said;
    while (!said.contains(QFile::encodeName(unsafe)) && refused.state() == QProcess::Running) {
        refused.waitForReadyRead(200);
        said += refused.readAllStandardError();
    }
    said += refused.readAllStandardError();
    EXPECT_TRUE(said.contains(QFile::encodeName(unsafe))) << said.toStdString();
    if (refused.state() == QProcess::NotRunning) {
        EXPECT_NE(refused.exitCode(), 0);
    }
    refused.kill();
    refused.waitForFinished(-1);
}

} // namespace
