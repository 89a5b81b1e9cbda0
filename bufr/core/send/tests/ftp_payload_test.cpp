// The data and names of one FTP upload: the WMO "old" frame of a text bulletin and of a BUFR
// file, plain files under their own names, and the send buffer's limit.

#include "MiscLib.h"
#include "send/FtpPayload.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FtpPayload, TextBulletin)
{
    const QByteArray text(100, 'x');
    QString error;
    tFTPTaskRecord t;
    t.WMOOld = true;
    ASSERT_TRUE(PrepareTextFtpTask(t, text, "TTAA", 7, 123, "/arc/A_TTAA.txt", "27612", error));
    EXPECT_EQ(t.Data.size(), 124);
    EXPECT_EQ(t.Data.left(14), QByteArray("0000011400\x01\r\r\n", 14));
    EXPECT_EQ(t.Data.mid(14, 6), QByteArray("007\r\r\n"));
    EXPECT_EQ(t.Data.right(4), QByteArray("\r\r\n\x03"));
    EXPECT_EQ(t.FinalName, "761200000123.a"); // no CCCC in the task: figures 2..5 of the index
    EXPECT_EQ(t.TempName, "761200000123.a.tmp");
    EXPECT_EQ(t.SourceName, "TTAA");

    t.CCCC = "RUMS";
    t.WMOOld = false;
    ASSERT_TRUE(PrepareTextFtpTask(t, text, "TTAA", 7, 123, "/arc/A_TTAA.txt", "27612", error));
    EXPECT_EQ(t.Data, text);
    EXPECT_EQ(t.FinalName, "A_TTAA.txt");

    // The frame must fit the send buffer, the octets alone are not enough.
    t.WMOOld = true;
    const QByteArray big(SendBufferSize - 23, 'x');
    EXPECT_FALSE(PrepareTextFtpTask(t, big, "TTAA", 7, 124, "/a.txt", "27612", error));
    EXPECT_TRUE(error.contains(QString::number(SendBufferSize)));
    EXPECT_EQ(t.FinalName, "A_TTAA.txt"); // the task is left as it was
    EXPECT_TRUE(PrepareTextFtpTask(t, big.left(SendBufferSize - 24), "TTAA", 7, 124, "/a.txt",
                                   "27612", error));
}

TEST(FtpPayload, BUFRFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IUKD90.bin");
    const QByteArray framed = QByteArray("\x01\r\r\n001\r\r\nIUK\r\r\nBUFR....7777\r\r\n\x03");
    SaveFileAtomic(path, framed);
    QString error;
    tFTPTaskRecord t;
    t.CCCC = "RUMS";
    ASSERT_TRUE(PrepareBufrFtpTask(t, path, 5, "27612", error));
    EXPECT_EQ(t.Data, IntToFixedWidth(framed.size(), 8).toLatin1() + "00" + framed);
    EXPECT_EQ(t.FinalName, "RUMS00000005.b");
    EXPECT_EQ(t.SourceName, path);
    // A message without SOH ... ETX is announced as such.
    SaveFileAtomic(path, "BUFR....7777");
    ASSERT_TRUE(PrepareBufrFtpTask(t, path, 6, "27612", error));
    EXPECT_EQ(t.Data, QByteArray("0000001201BUFR....7777"));

    t.WMOOld = false;
    ASSERT_TRUE(PrepareBufrFtpTask(t, path, 7, "27612", error));
    EXPECT_EQ(t.Data, QByteArray("BUFR....7777"));
    EXPECT_EQ(t.FinalName, "IUKD90.bin");

    EXPECT_FALSE(PrepareBufrFtpTask(t, dir.filePath("none.bin"), 8, "27612", error));
    EXPECT_EQ(error, dir.filePath("none.bin") + QString::fromUtf8(":Файл не найден!"));
    SaveFileAtomic(path, QByteArray(SendBufferSize + 1, 'x'));
    EXPECT_FALSE(PrepareBufrFtpTask(t, path, 8, "27612", error));
}
