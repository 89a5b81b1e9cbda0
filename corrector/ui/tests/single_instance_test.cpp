// One corrector per user: the second instance finds the first and does not run.
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QUuid>

namespace {

int argc = 1;
char name[] = "single_instance_test";
char* argv[] = {name, nullptr};

TEST(SingleInstance, SecondStartFindsTheFirst)
{
    QApplication app(argc, argv);
    const QString id = "korvane-test-" + QUuid::createUuid().toString(QUuid::Id128);
    {
        TSingleInstance first(id);
        EXPECT_TRUE(first.IsFirst());
        TSingleInstance second(id);
        EXPECT_FALSE(second.IsFirst());
    }
    TSingleInstance afterwards(id); // the first has ended
    EXPECT_TRUE(afterwards.IsFirst());
}

} // namespace
