// The WMO "old" FTP frames and file names.

#include "send/SendCommon.h"
#include "send/WmoFtpFrame.h"

#include <gtest/gtest.h>

TEST(WmoOldFrame, LengthsIdentifiersAndNames)
{
    const QByteArray text(100, 'T');
    const QByteArray frame = WmoOldTextFrame(text, 7);
    EXPECT_EQ(frame.size(), 124);
    EXPECT_EQ(frame.left(17), QByteArray("0000011400\x01\r\r\n007"));
    EXPECT_TRUE(frame.endsWith("T\r\r\n\x03"));
    // A BUFR file with the bulletin framing says "00", a bare message "01".
    EXPECT_EQ(WmoOldBinaryFrame("\x01\r\r\n123\r\r\nBUFR7777\r\r\n\x03").mid(8, 2),
              QByteArray("00"));
    const QByteArray bare = WmoOldBinaryFrame("BUFR....7777");
    EXPECT_EQ(bare.left(10), QByteArray("0000001201"));
    EXPECT_EQ(WmoOldFileName(QStringLiteral("RUMS"), 42, false), QStringLiteral("RUMS00000042.a"));
    EXPECT_EQ(WmoOldFileName(WmoOldCCCC(QString(), QStringLiteral("27037")), 1, true),
              QStringLiteral("703700000001.b"));
    EXPECT_FALSE(IsSafeRemoteName(WmoOldFileName(QStringLiteral("../x"), 1, true)));
}
