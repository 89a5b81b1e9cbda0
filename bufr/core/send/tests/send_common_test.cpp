// Secrets kept out of the status texts, line breaks out of header values.

#include "send/SendCommon.h"

#include <gtest/gtest.h>

TEST(ProtocolLines, SecretsAreRedacted)
{
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("PASS s3cret"), false),
              QStringLiteral("PASS ****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("AUTH PLAIN AHN0YXRpb24Ac2VjcmV0"), false),
              QStringLiteral("AUTH PLAIN ****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("c2VjcmV0"), true), QStringLiteral("****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("USER station"), false),
              QStringLiteral("USER station"));
    EXPECT_FALSE(IsSafeHeaderValue(QStringLiteral("a\r\nBcc: x")));
}
