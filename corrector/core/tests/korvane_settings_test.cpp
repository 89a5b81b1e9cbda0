// The corrector's settings file: defaults, the hand-over keys, the radiosonde codes, the
// command-line folder and the folder written back at closing.
#include "KorvaneSettings.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(KorvaneSettings, DefaultsWithoutAFile)
{
    TKorvaneSettings s;
    // With no file at the path, both the source folder and the last folder fall back to the
    // working folder given, hand-over stays off, and the radiosonde codes count as valid.
    s.Load("/nonexistent/korvane.CNF", "/work/here", {});
    EXPECT_EQ(s.SrcDir, "/work/here");
    EXPECT_EQ(s.Path, "/work/here");
    EXPECT_FALSE(s.HasTelegm);
    EXPECT_FALSE(s.CanRun);
    EXPECT_TRUE(s.RaRaValid);
}

TEST(KorvaneSettings, HandOverNeedsTheSectionAnExistingProgramAndFolder)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("drosmin");
    WriteLines(program, {"#!/bin/sh"});
    // Owner execute permission makes the script count as a runnable program; it is removed again
    // further down.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The default TEMP folder must exist beside the settings file for hand-over to be allowed.
    QDir(dir.path()).mkdir("TEMP");
    const QString cnf = dir.filePath("korvane.CNF");

    TKorvaneSettings s;
    WriteLines(cnf, {"[OPTIONS]", "Src=/data"});
    s.Load(cnf, dir.path(), {});
    EXPECT_FALSE(s.CanRun); // no [TELEGM], even with a program beside

    WriteLines(cnf, {"[telegm]", "exe=drosmin"}); // names compare without case; TEMP defaults
    s.Load(cnf, dir.path(), {});
    EXPECT_TRUE(s.CanRun);
    EXPECT_EQ(s.RunExe, program);
    // The temporary folder comes back as a full path ending in a slash.
    EXPECT_EQ(s.RunTemp, dir.filePath("TEMP") + "/");

    // A TEMP key that names a folder that does not exist turns hand-over off, even though the
    // program is valid.
    WriteLines(cnf, {"[TELEGM]", "EXE=drosmin", "TEMP=missing"});
    s.Load(cnf, dir.path(), {});
    EXPECT_FALSE(s.CanRun);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
    WriteLines(cnf, {"[TELEGM]", "EXE=drosmin"});
    s.Load(cnf, dir.path(), {});
    EXPECT_FALSE(s.CanRun); // not executable
}

TEST(KorvaneSettings, RadiosondeCodeSets)
{
    // Codes are numbers from 1 to 99 separated by semicolons; an empty set, spaces around the set
    // and a trailing semicolon pass, while zero, 100, a letter or an empty item between two
    // semicolons fail.
    for (const char* good : {"90;91;92", "", "  1;99  ", "90;"})
        EXPECT_TRUE(ValidRadiosondeCodes(good)) << good;
    for (const char* bad : {"90;0", "100", "90;a", "90;;91"})
        EXPECT_FALSE(ValidRadiosondeCodes(bad)) << bad;
}

TEST(KorvaneSettings, OneArgumentReplacesTheSourceFolderTwoDoNot)
{
    QTemporaryDir dir;
    const QString cnf = dir.filePath("korvane.CNF");
    WriteLines(cnf, {"[OPTIONS]", "Src=/data/src"});
    TKorvaneSettings s;
    // A single argument replaces only the source folder; the last folder still comes from the
    // file.
    s.Load(cnf, "/cwd", {"/data/other"});
    EXPECT_EQ(s.SrcDir, "/data/other");
    EXPECT_EQ(s.Path, "/data/src");
    s.Load(cnf, "/cwd", {"/a", "/b"});
    EXPECT_EQ(s.SrcDir, "/data/src");
}

TEST(KorvaneSettings, LastFolderIsWrittenKeepingTheOtherLines)
{
    QTemporaryDir dir;
    const QString cnf = dir.filePath("korvane.CNF");
    WriteLines(cnf, {"; station settings", "[OPTIONS]", "Src=/data/src", "[RaRa]", "Set=90"});
    // The Path line goes in as the first line of [OPTIONS]; the comment line and the other
    // sections stay where they were.
    SaveLastFolder(cnf, "/data/2026/");
    EXPECT_EQ(FileLines(cnf), QStringList({"; station settings", "[OPTIONS]", "Path=/data/2026/",
                                           "Src=/data/src", "[RaRa]", "Set=90"}));
    // Saving again replaces the Path line rather than adding a second one, so Load reads the
    // newest folder.
    SaveLastFolder(cnf, "/data/2027/");
    TKorvaneSettings s;
    s.Load(cnf, "/cwd", {});
    EXPECT_EQ(s.Path, "/data/2027/");
    EXPECT_EQ(s.RaRaSet, "90");
}

} // namespace
