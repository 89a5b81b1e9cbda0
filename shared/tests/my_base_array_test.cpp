// The owned-record list: copies in, copies out, order kept, bad indices refused.

#include "MyBaseArray.h"
#include "StationError.h"

#include <gtest/gtest.h>

namespace {
struct Level {
    double pressure;
    float temperature;
    int flags;
};
} // namespace

TEST(MyBaseArray, ItemsAreCopiesInOrder)
{
    // The second argument is the size in octets of each record; the list keeps its own copy of
    // each record.
    tMyBaseArray list(4, sizeof(Level));
    Level a{1000, 15.5f, 1}, b{850, 8.0f, 2}, c{925, 11.0f, 3};
    EXPECT_EQ(list.AddItem(&a), 0);
    EXPECT_EQ(list.AddItem(&b), 1);
    a.pressure = 0; // the list holds its own copy
    // Inserting at 1 moves b to index 2, so the order becomes a, c, b.
    list.InsertItem(1, &c);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item<Level>(0).pressure, 1000);
    EXPECT_EQ(list.Item<Level>(1).pressure, 925);
    EXPECT_EQ(list.Item<Level>(2).flags, 2);
    list.Delete(0);
    EXPECT_EQ(list.Item<Level>(0).pressure, 925);

    tMyBaseArray copy(0, sizeof(Level));
    copy.Add(a);
    // CopyFrom replaces the list's contents: the record added just before is gone.
    copy.CopyFrom(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item<Level>(1).temperature, 8.0f);

    tMyBaseArray other(0, 4);
    other.AddItem("abc");
    // Copying from a list with another record size leaves this one empty.
    copy.CopyFrom(other);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(MyBaseArray, BadIndexOrRecordSizeIsARangeError)
{
    tMyBaseArray list(0, sizeof(Level));
    Level a{};
    EXPECT_THROW(list.GetItem(0, &a), RangeError);
    // Insertion is allowed at Count and no further; Item with a type whose size differs from the
    // record size is refused too.
    EXPECT_THROW(list.InsertItem(1, &a), RangeError);
    list.InsertItem(0, &a);
    EXPECT_THROW(list.GetItem(-1, &a), RangeError);
    EXPECT_THROW(list.GetItem(1, &a), RangeError);
    EXPECT_THROW(list.Item<int>(0), RangeError);
}
