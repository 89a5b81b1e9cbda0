// The temporary files of FTP uploads as the state file keeps them between runs: an upload is
// handed what attempts that are over left (a failed one, one of a run that was killed), never a
// name another run is still uploading, and after it only what it could not delete stays.

#include "send/FtpLeftovers.h"
#include "send/FtpTask.h"
#include "settings/uMyIni.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

tFTPTaskRecord server(const QString& TempName)
{
    tFTPTaskRecord t;
    t.Host = "gts.example.org";
    t.User = "station";
    t.Port = 21;
    t.Path = "in";
    t.TempName = TempName;
    return t;
}

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start("true", QStringList());
    p.waitForFinished(-1);
    return p.processId() > 0 ? p.processId() : 999999;
}

} // namespace

TEST(FtpLeftovers, EachUploadGetsWhatEndedAttemptsLeftAndKeepsWhatItCouldNotDelete)
{
    int argc = 1;
    char name[] = "ftp_leftovers_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TMyIniFile ini(dir.filePath("ASCVAR.CNF"));
    QProcess alive;
    alive.start("sleep", {"30"});
    ASSERT_TRUE(alive.waitForStarted(-1));
    const qint64 gone = endedProcess();
    WriteFtpLeftovers(ini, "BIN", server(""),
                      {{"RUMS00000001.b.tmp", 0},
                       {"RUMS00000002.b.tmp", gone},
                       {"RUMS00000003.b.tmp", alive.processId()}});

    // Another server or folder: none of these lie there.
    tFTPTaskRecord other = server("RUMS00000009.b.tmp");
    other.Path = "out";
    EXPECT_TRUE(ReadFtpLeftovers(ini, "BIN", other).isEmpty());

    tFTPTaskRecord t = server("RUMS00000004.b.tmp");
    const QStringList claimed = ClaimFtpLeftovers(ini, "BIN", t);
    EXPECT_EQ(t.Leftovers, (QStringList{"RUMS00000001.b.tmp", "RUMS00000002.b.tmp"}));
    EXPECT_EQ(claimed,
              (QStringList{"RUMS00000001.b.tmp", "RUMS00000002.b.tmp", "RUMS00000004.b.tmp"}));
    // While it uploads, its own name stands recorded with its process.
    const auto during = ReadFtpLeftovers(ini, "BIN", t);
    ASSERT_EQ(during.size(), 4);
    EXPECT_EQ(during.last().Name, "RUMS00000004.b.tmp");
    EXPECT_EQ(during.last().Process, QCoreApplication::applicationPid());

    // The upload deleted one leftover, could not delete the other and failed: its own file
    // stays too, as an attempt that is over. The other run's upload is untouched.
    t.Leftovers = QStringList{"RUMS00000002.b.tmp", "RUMS00000004.b.tmp"};
    SettleFtpLeftovers(ini, "BIN", t, claimed);
    const auto after = ReadFtpLeftovers(ini, "BIN", t);
    QStringList names;
    for (const TFtpLeftover& e : after) {
        names << e.Name;
        EXPECT_EQ(e.Process, e.Name == "RUMS00000003.b.tmp" ? alive.processId() : 0)
            << e.Name.toStdString();
    }
    EXPECT_EQ(names,
              (QStringList{"RUMS00000003.b.tmp", "RUMS00000002.b.tmp", "RUMS00000004.b.tmp"}));

    // A successful upload that deleted everything leaves nothing recorded but the other run's.
    tFTPTaskRecord next = server("RUMS00000005.b.tmp");
    const QStringList handed = ClaimFtpLeftovers(ini, "BIN", next);
    next.Leftovers.clear();
    SettleFtpLeftovers(ini, "BIN", next, handed);
    const auto last = ReadFtpLeftovers(ini, "BIN", next);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last.first().Name, "RUMS00000003.b.tmp");
    alive.kill();
    alive.waitForFinished(-1);
}
