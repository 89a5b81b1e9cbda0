// The neighbour-day masks of both launch namings across month and year ends, the masks of the
// filter entries, the workstation's coordinate files and the listing of a DOS-coded file.
#include "loaders/OpenRules.h"
#include "support/archive_fixture.h"

#include <QDir>
#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

// One case: the last file's name, the neighbour day asked for and the mask expected.
struct MaskCase {
    const char* last;
    tNeighbourDay day;
    const char* mask;
};

TEST(NeighbourDayMask, BothNamingsAcrossMonthAndYearEnds)
{
    const tNeighbourDay prev = tNeighbourDay::Previous, same = tNeighbourDay::Same,
                        next = tNeighbourDay::Next;
    // For a name whose date does not read, these cases expect the text before "-" or before the
    // extension, cut to 8 characters, then "*", whatever day is asked for.
    const MaskCase cases[] = {
        {"20210305-1200.TAE03", prev, "20210304-????"},
        {"20210305-1200.TAE03", same, "20210305*"},
        {"20210305-1200.TAE03", next, "20210306-????"},
        {"20211231-2330.TAE03", next, "20220101-????"},
        {"20220101-0000.TAE03", prev, "20211231-????"},
        {"20210301-0000.TAE03", prev, "20210228-????"},
        {"20200301-0000.TAE03", prev, "20200229-????"},
        {"20210131-0000.TAE03", next, "20210201-????"},
        {"5.3.2021-12.0.TAE03", next, "6.3.2021-*"},
        {"5.3.2021-12.0.TAE03", prev, "4.3.2021-*"},
        {"5.3.2021-12.0.TAE03", same, "5.3.2021*"},
        {"28.2.2021-0.0.TAE3", next, "1.3.2021-*"},
        {"31.12.2021-23.30.TAE3", next, "1.1.2022-*"},
        {"01.01.2022-0.0.TAE3", prev, "31.12.2021-*"},
        {"1.10.2021-0.0.TAE3", prev, "30.9.2021-*"},
        // Names whose date does not read, or that have no "-".
        {"ABCDEFGHIJ.TAE3", prev, "ABCDEFGH*"},
        {"ABCDEFGHIJ.TAE3", same, "ABCDEFGH*"},
        {"ABC.TAE3", next, "ABC*"},
        {"20213205-1200.TAE03", next, "20213205*"},
        {"2021030X-1200.TAE03", prev, "2021030X*"},
        {"5.13.2021-1.TAE03", next, "5.13.202*"},
        {"5.2021-1.TAE03", next, "5.2021*"},
    };
    // The folder in front shows that only the file name shapes the mask.
    for (const MaskCase& c : cases)
        EXPECT_EQ(NeighbourDayMask(QString("/archive/") + c.last, c.day), c.mask)
            << c.last << " day " << int(c.day);
}

// Entries 1 and 6 add ".TAE*", 2 adds ".RAW*", 3 gives two masks joined by ";", 4 and 5 leave the
// mask as it is, and an empty mask stays empty.
TEST(PrimaryFileMask, ExtendsByTheFilterEntry)
{
    EXPECT_EQ(PrimaryFileMask("20210304-????", 1), "20210304-????.TAE*");
    EXPECT_EQ(PrimaryFileMask("20210305*", 6), "20210305*.TAE*");
    EXPECT_EQ(PrimaryFileMask("20210304-????", 2), "20210304-????.RAW*");
    EXPECT_EQ(PrimaryFileMask("20210304-????", 3), "20210304-????.TU*;20210304-????*.CRD");
    EXPECT_EQ(PrimaryFileMask("20210304-????", 4), "20210304-????");
    EXPECT_EQ(PrimaryFileMask("20210304-????", 5), "20210304-????");
    EXPECT_EQ(PrimaryFileMask("", 1), "");
}

// A RESULT folder gives its sibling DATA folder and any other folder is kept; the mask is the name
// in upper case with its last character as "?" and the extension "CR?".
TEST(WorkstationCoordinates, ProposesTheDataFolderOfAResultFolder)
{
    QString folder, mask;
    WorkstationCoordinates("/arch/RESULT/R0101234.EDT", folder, mask);
    EXPECT_EQ(folder, "/arch/DATA");
    EXPECT_EQ(mask, "R010123?.CR?");
    WorkstationCoordinates("/arch/2021/r0101234.edt", folder, mask);
    EXPECT_EQ(folder, "/arch/2021");
    EXPECT_EQ(mask, "R010123?.CR?");
}

// Asking for ".CRD" finds the lower-case ".crd" file, while a ".tu" companion that was never
// written does not exist.
TEST(CompanionFile, FoundWhateverTheCaseOfItsExtension)
{
    FixtureFolder dir;
    dir.WriteText("20210305-1200.crd", {"0 1 2 3"});
    const QString crd = CompanionFile(dir.Path("20210305-1200.TAE03"), ".CRD");
    EXPECT_EQ(crd, dir.Path("20210305-1200.crd"));
    EXPECT_TRUE(CompanionExists(crd));
    EXPECT_FALSE(CompanionExists(CompanionFile(crd, ".tu")));
}

// The IBM 866 bytes read back as the text written, and the lines come without their CR LF ends and
// without an empty last line.
TEST(ArchiveFileLines, ReadsTheCodePageNamed)
{
    FixtureFolder dir;
    const QString text = QString::fromUtf8("Станция 27612");
    const QString path = dir.WriteBytes(
        "KN1.612", QTextCodec::codecForName("IBM 866")->fromUnicode(text) + "\r\nline 2\r\n");
    EXPECT_EQ(ArchiveFileLines(path, "IBM 866"), QStringList({text, "line 2"}));
}

} // namespace
