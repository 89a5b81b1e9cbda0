// Batch starts as a script makes them, with the program itself: whatever stops the start - a
// configuration folder that does not exist, a log that cannot be written, a termination that
// is no number, a runtime folder that others may enter - ends with status 1 and the reason on
// the error output and in the log, never with a box that nobody closes.

#include "MiscLib.h"
#include "support/pelagor_process.h"
#include "support/pelagor_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace pelagor_test;

namespace {

QString readText(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? FromCp1251(f.readAll()) : QString(); // the log is CP1251
}

} // namespace

TEST(BatchStart, EveryStopEndsWithItsReasonInsteadOfABox)
{
    app();
    QTemporaryDir station, runtime;
    CopyExampleConfig(station.path());
    const QString release = WriteRelease(station.path(), "20261123-0540.info");
    const QString log = station.filePath("batch.log");
    const struct Case {
        QStringList arguments;
        const char* reason;
        bool logged;
    } cases[] = {
        {{"/C", station.filePath("missing"), "/L", log},
         "Не найдена папка для файлов настроек",
         true},
        {{"/L", station.filePath("no/such/folder/batch.log")}, "Ошибка создания лог-файла", false},
        {{"/T", "x", "/L", log}, "Ключ T", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        QFile::remove(log);
        QString errors;
        // A box would wait for ever (the test's time-out ends it): the start must end by itself.
        EXPECT_EQ(
            RunPelagor(station.path(), runtime.path(),
                       QStringList{"/AC"} + c.arguments + QStringList{"/I", release, "/B1", "1"},
                       errors),
            1);
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.reason))) << errors.toStdString();
        if (c.logged) {
            EXPECT_TRUE(readText(log).contains(QString::fromUtf8(c.reason)))
                << readText(log).toStdString();
        }
    }
}

TEST(BatchStart, RuntimeFolderThatOthersMayEnterStopsTheStart)
{
    app();
    QTemporaryDir station, temp;
    CopyExampleConfig(station.path());
    const QString release = WriteRelease(station.path(), "20261123-0540.info");
    // No session folder: the fallback in the temporary folder, made by someone else's hand
    // with access for others.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString fallback = QDir(temp.path()).filePath(QString("runtime-%1").arg(getuid()));
    ASSERT_EQ(mkdir(QFile::encodeName(fallback).constData(), 0755), 0);
    ::chmod(QFile::encodeName(fallback).constData(), 0755);
    QString errors;
    EXPECT_EQ(RunPelagor(station.path(), QString(),
                         StationSwitches(station.path()) + QStringList{"/I", release, "/B1", "1"},
                         errors),
              1);
    EXPECT_TRUE(errors.contains(fallback)) << errors.toStdString();
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}
