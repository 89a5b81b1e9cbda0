#include "command_line_flags.h"
#include "launch_info.h"
#include "support/fm35_checker.h"
#include "support/sounding_profiles.h"
#include "telegramm_kn04.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString encode(launch_info& launch, int scheme = 0)
{
    telegramm_kn04 t(&launch, scheme);
    t.encode();
    return t.text;
}

TEST(Kn04, PrintNormal)
{
    auto launch = profiles::normal();
    const QString text = encode(*launch);
    printf("%s\n", qPrintable(text));
    const QStringList errors = fm35::check(text, *launch);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join("\n"));
}

}  // namespace
