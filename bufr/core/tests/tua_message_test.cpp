#include <gtest/gtest.h>

#include "ua_test_message.h"

TEST(TUAMessage, Builds) {
    TestUAMessage m;
    EXPECT_TRUE(m.AddLevel(EmptyLevel()));
}
