// The password scrambling rule of the task sections.

#include "StationError.h"
#include "settings/PasswordScramble.h"

#include <gtest/gtest.h>

TEST(PasswordRule, RoundTripAndKnownVector)
{
    // "ab" XOR "k" = 0x61^0x6B, 0x62^0x6B.
    EXPECT_EQ(ScramblePassword(QStringLiteral("ab"), QStringLiteral("k")), QStringLiteral("0a09"));
    // Uppercase hex digits read the same as the lowercase ones written.
    EXPECT_EQ(UnscramblePassword(QStringLiteral("0A09"), QStringLiteral("k")),
              QStringLiteral("ab"));
    // An empty key changes nothing, so the result is the plain hex of "ab".
    EXPECT_EQ(ScramblePassword(QStringLiteral("ab"), QString()), QStringLiteral("6162"));
    const QString password = QStringLiteral("Пароль-2024!");
    // A non-ASCII password and key must survive the round trip.
    EXPECT_EQ(UnscramblePassword(ScramblePassword(password, QStringLiteral("ключ")),
                                 QStringLiteral("ключ")),
              password);
    try {
        // An odd digit count throws RangeError, whose message must not repeat the input.
        UnscramblePassword(QStringLiteral("0a0"), QStringLiteral("k"));
        FAIL();
    } catch (const RangeError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("0a0")));
    }
}
