// System mail through stand-ins for xdg-email and a sendmail-compatible command: each records
// its arguments and standard input, so the test sees exactly what the mail client would get.

#include "send/SystemMail.h"
#include "support/python_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class SystemMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // A stand-in program that writes its arguments (NUL-separated) and its input, then exits
    // with Status.
    void standIn(const QString& name, int status)
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script prints each argument followed by a NUL into the args file; for every name but
        // xdg-email it also copies standard input into the stdin file; then it exits with the
        // given status.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1/args'\n%2exit %3\n")
                    .arg(dir.path(),
                         name == QLatin1String("xdg-email")
                             ? QString()
                             : QStringLiteral("cat > '") + dir.path() + QStringLiteral("/stdin'\n"))
                    .arg(status)
                    .toUtf8());
        f.close();
        // The owner's execute bit lets the PATH lookup run the script.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Splitting on NUL leaves an empty piece after the last argument, which is dropped; a missing
    // args file means the program never ran and gives a one-item marker list.
    QStringList args() const
    {
        QFile f(dir.path() + QStringLiteral("/args"));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not started>")};
        const QByteArray data = f.readAll();
        QStringList list = QString::fromUtf8(data.constData(), data.size()).split(QChar(0));
        list.removeLast();
        return list;
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

// The subject holds a quote, a semicolon and a command substitution, which would act if the text
// went through a shell; the tests expect it back verbatim.
SystemMailMessage bufrMail(const QString& attachment)
{
    SystemMailMessage m;
    m.Subject = QStringLiteral("IUK: 12 мая \"; $(rm -rf ~)");
    m.Attachments = QStringList{attachment};
    m.To = QStringList{QStringLiteral("gts@example.org"), QStringLiteral("second@example.org")};
    m.CC = QStringList{QStringLiteral("copy@example.org")};
    m.BCC = QStringList{QStringLiteral("hidden@example.org")};
    m.From = QStringLiteral("station@example.org");
    return m;
}

} // namespace

// xdg-email gets --utf8, the subject, each attachment, the Cc and the Bcc as option pairs, then
// the To addresses, one argument each, and no From; a text mail sends its Note with --body instead
// of --attach.
TEST_F(SystemMailTest, XdgEmailGetsOneArgumentPerItemWithoutAShell)
{
    standIn(QStringLiteral("xdg-email"), 0);
    const QString bin = dir.path() + QStringLiteral("/A_IUK.bin");
    // Opening for writing creates the empty file the attachment names.
    QFile(bin).open(QIODevice::WriteOnly);
    EXPECT_EQ(SendSystemMail(bufrMail(bin), {}), 0);
    EXPECT_EQ(args(),
              (QStringList{"--utf8", "--subject", QStringLiteral("IUK: 12 мая \"; $(rm -rf ~)"),
                           "--attach", bin, "--cc", "copy@example.org", "--bcc",
                           "hidden@example.org", "gts@example.org", "second@example.org"}));

    SystemMailMessage text;
    text.Subject = QStringLiteral("TTAA");
    text.Note = QStringLiteral("TTAA 62001=");
    text.To = QStringList{QStringLiteral("gts@example.org")};
    EXPECT_EQ(SendSystemMail(text, {}), 0);
    EXPECT_EQ(args(), (QStringList{"--utf8", "--subject", "TTAA", "--body",
                                   "TTAA 62001=", "gts@example.org"}));
}

TEST_F(SystemMailTest, ResultsFollowTheExitStatus)
{
    const QString bin = dir.path() + QStringLiteral("/A_IUK.bin");
    // Exit statuses 0, 1 and 4 come back unchanged, while 3 gives -1.
    for (const auto& c : {std::pair<int, int>{0, 0}, {3, -1}, {4, 4}, {1, 1}}) {
        standIn(QStringLiteral("xdg-email"), c.first);
        EXPECT_EQ(SendSystemMail(bufrMail(bin), {}), c.second) << c.first;
    }
    QFile::remove(dir.path() + QStringLiteral("/xdg-email"));
    // With PATH holding only the test directory and xdg-email deleted, the program cannot be found
    // and the result is -1.
    qputenv("PATH", QFile::encodeName(dir.path()));
    EXPECT_EQ(SendSystemMail(bufrMail(bin), {}), -1);
    SystemMailMessage sneaky = bufrMail(bin);
    // A recipient that starts with '--', and so would read as an option, is refused with 1.
    sneaky.To = QStringList{QStringLiteral("--attach=/etc/shadow")};
    EXPECT_EQ(SendSystemMail(sneaky, {}), 1);
}

// With a Command set, the mailer gets the command's own arguments, then every To, Cc and Bcc
// address in that order; Python must read the subject, From, no Bcc header and the 600 attachment
// octets as part 1 from the message on standard input.
TEST_F(SystemMailTest, CommandGetsTheWholeMessageAndTheRecipients)
{
    STATION_NEED_PYTHON_MODULE("email");
    standIn(QStringLiteral("fake-sendmail"), 0);
    QByteArray octets;
    for (int i = 0; i < 600; ++i)
        octets += char(i % 256);
    const QString bin = dir.path() + QStringLiteral("/A_IUK.bin");
    QFile f(bin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();
    SystemMailSettings settings;
    settings.Command = QStringLiteral("fake-sendmail -i --");
    EXPECT_EQ(SendSystemMail(bufrMail(bin), settings), 0);
    EXPECT_EQ(args(), (QStringList{"-i", "--", "gts@example.org", "second@example.org",
                                   "copy@example.org", "hidden@example.org"}));
    const QJsonObject mail = ReadMailWithPython(dir.path() + QStringLiteral("/stdin"));
    const QJsonObject h = mail[QStringLiteral("headers")].toObject();
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(),
              QStringLiteral("IUK: 12 мая \"; $(rm -rf ~)"));
    EXPECT_EQ(h[QStringLiteral("From")].toString(), QStringLiteral("station@example.org"));
    EXPECT_TRUE(h[QStringLiteral("Bcc")].isNull());
    const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(
        QByteArray::fromHex(parts.at(1).toObject()[QStringLiteral("hex")].toString().toLatin1()),
        octets);

    // The mailer's own exit status, here 75, is returned, and a command that cannot be found gives
    // -1.
    standIn(QStringLiteral("fake-sendmail"), 75);
    EXPECT_EQ(SendSystemMail(bufrMail(bin), settings), 75);
    settings.Command = QStringLiteral("no-such-mailer");
    EXPECT_EQ(SendSystemMail(bufrMail(bin), settings), -1);
}

TEST_F(SystemMailTest, AddressesThatWouldPassForOptionsAreRefusedAsTheCommandGetsThem)
{
    standIn(QStringLiteral("fake-sendmail"), 0);
    const QString bin = dir.path() + QStringLiteral("/A_IUK.bin");
    QFile(bin).open(QIODevice::WriteOnly);
    SystemMailSettings settings;
    settings.Command = QStringLiteral("fake-sendmail -i");
    // The entry starts with a name; the address the command would get is an option.
    for (const QString& entry :
         {QStringLiteral("Ops <-X/tmp/x>"), QStringLiteral("\"Центр\" <-oQ/tmp>")}) {
        SystemMailMessage m = bufrMail(bin);
        // An address part starting with '-' is refused with 1 before the command runs, so no args
        // file appears and args() reports the command as not started.
        m.CC = QStringList{entry};
        EXPECT_EQ(SendSystemMail(m, settings), 1) << entry.toStdString();
        EXPECT_EQ(args(), QStringList{"<not started>"});
    }
    // A display name that starts with '-' is no option: only its address is passed.
    SystemMailMessage named = bufrMail(bin);
    // Here the name, not the address, starts with '-'; the command gets the address part alone
    // after its own -i.
    named.To = QStringList{QStringLiteral("-ГТС- <gts@example.org>")};
    EXPECT_EQ(SendSystemMail(named, settings), 0);
    EXPECT_EQ(args().mid(0, 2), (QStringList{"-i", "gts@example.org"}));
}

TEST_F(SystemMailTest, ACommandThatTimesOutIsEndedWithEveryProcessItStarted)
{
    // A mailer that hands the mail to a process of its own and keeps the caller waiting.
    QFile f(dir.path() + QStringLiteral("/forking-sendmail"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\ncat > /dev/null\n( sleep 3; echo sent > '%1/delivered' ) &\n"
                           "sleep 30\n")
                .arg(dir.path())
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    SystemMailMessage m;
    m.Subject = QStringLiteral("TTAA");
    m.Note = QStringLiteral("TTAA 62001=");
    m.To = QStringList{QStringLiteral("gts@example.org")};
    SystemMailSettings settings;
    settings.Command = QStringLiteral("forking-sendmail");
    settings.WaitMs = 300;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendSystemMail(m, settings), 1);
    EXPECT_LT(clock.elapsed(), 20000); // the wait set, not the mailer's 30 s
    // Waiting 3.5 s outlasts the background job's 3 s sleep, so a missing delivered file shows
    // that job was ended along with the mailer.
    QThread::msleep(3500);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/delivered")))
        << "a process of the timed-out mailer delivered the mail after the failure";
}
