// The BUFR loader on messages of the suite's own encoder, of ecCodes and of the test builder:
// the subset question and its answers, the listing head, the title, and the messages of each
// fault.

#include "StationError.h"
#include "loaders/Archive.h"
#include "support/archive_fixture.h"
#include "support/bufr_builder.h"
#include "support/pelagor_messages.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class ArchiveBUFR : public ::testing::Test {
protected:
    ArchiveBUFR() { archive.SetPrompts(&prompts); }

    // A message written by ecCodes' bufr_filter from the decoder tests' rules Rules; empty
    // when ecCodes is not installed.
    QString withEcCodes(const QString& Rules)
    {
        const QString out = folder.Path(Rules + ".bufr");
        QProcess filter;
        filter.start("bufr_filter", {"-o", out,
                                     qEnvironmentVariable("STATION_SOURCE_DIR") +
                                         "/viewer/core/tests/data/eccodes/" + Rules + ".filter",
                                     "/usr/share/eccodes/samples/BUFR4.tmpl"});
        if (!filter.waitForFinished(-1) || filter.exitCode() != 0)
            return QString();
        return out;
    }

    FixtureFolder folder;
    PromptRecorder prompts;
    TArchive archive;
    QStringList list;
};

} // namespace

TEST_F(ArchiveBUFR, OneSubsetOfTheSuitesEncoder)
{
    PelagorOptions options;
    const QString name =
        folder.WriteBytes("release.bin", "heading\r\r\n" + PelagorMessage(options));
    ASSERT_TRUE(archive.LoadBUFR(name, true, list));
    EXPECT_EQ(list.value(0), QFileInfo(name).absoluteFilePath());
    EXPECT_EQ(list.value(1), "Размер файла(Бт):" + QString::number(QFileInfo(name).size()));
    EXPECT_TRUE(list.contains("Набор 1/1:"));
    EXPECT_TRUE(prompts.questions.isEmpty());
    const tUAInBound& r = archive.PrimUARep;
    EXPECT_TRUE(r.TemplateFound);
    EXPECT_EQ(r.LevelCount(), options.levels);
    EXPECT_EQ(archive.PrimBUFRTitle, r.StationIdText() + "_" + r.LaunchTimeText());
    QStringList report;
    r.ReportText(&report);
    EXPECT_EQ(list.mid(list.size() - report.size()), report) << "the report closes the listing";
}

TEST_F(ArchiveBUFR, ChosenSubsetOfAnEccodesMessage)
{
    // Stations 27612, 26063 and 34122 with 2, 0 and 3 levels.
    const QString name = withEcCodes("three_subsets");
    if (name.isEmpty()) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "bufr_filter (ecCodes) is needed";
        GTEST_SKIP() << "bufr_filter (ecCodes) is not installed";
    }
    // Answers outside 1 to 3 and a word are asked again, preset to 1 each time.
    prompts.textAnswers = {QString("0"), QString("4"), QString("two"), QString(" 3 ")};
    ASSERT_TRUE(archive.LoadBUFR(name, false, list));
    EXPECT_EQ(prompts.questions.size(), 4);
    EXPECT_EQ(prompts.questions.value(0),
              "В сообщении несколько поднаборов данных!|Какой поднабор из 3 выбрать?");
    EXPECT_EQ(prompts.presets, QStringList({"1", "1", "1", "1"}));
    EXPECT_TRUE(list.contains("Набор 3/3:"));
    const tUAInBound& r = archive.SecUARep;
    EXPECT_EQ(r.BlockNumber, 34);
    EXPECT_EQ(r.StationNumber, 122);
    ASSERT_EQ(r.LevelCount(), 3);
    EXPECT_DOUBLE_EQ(r.GetLevel(0).Pressure, 99000);
    EXPECT_DOUBLE_EQ(r.GetLevel(2).Pressure, 70000);
    EXPECT_NEAR(r.GetLevel(2).Temperature, 270.45, 0.01);
    EXPECT_EQ(archive.SecBUFRTitle, r.StationIdText() + "_" + r.LaunchTimeText());

    // The second subset has no levels; cancelling the question ends the open silently.
    prompts.textAnswers = {QString("2")};
    ASSERT_TRUE(archive.LoadBUFR(name, true, list));
    EXPECT_EQ(archive.PrimUARep.StationNumber, 63);
    EXPECT_EQ(archive.PrimUARep.LevelCount(), 0);
    EXPECT_THROW(archive.LoadBUFR(name, true, list), TOpenCancelled);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ArchiveBUFR, SubsetsWithoutTemplateAndWithoutSubsets)
{
    // Three subsets of one known element and no template: the answer 2 goes through the
    // first subset to the second; the title is the file name and the 0-based subset.
    TestBUFRBuilder b;
    b.descriptors = {Fxy(0, 1, 82)};
    b.subsets = 3;
    for (int k = 0; k < 3; ++k)
        b.bits(14, uint32_t(100 + k));
    prompts.textAnswers = {QString("2")};
    ASSERT_TRUE(archive.LoadBUFR(folder.WriteBytes("plain.bin", b.message()), true, list));
    EXPECT_TRUE(list.contains("Набор 2/3:"));
    EXPECT_FALSE(archive.PrimUARep.TemplateFound);
    EXPECT_EQ(archive.PrimBUFRTitle, "plain.bin_1");

    // No subsets: the question, then one subset when it is ignored.
    TestBUFRBuilder none;
    none.descriptors = {Fxy(3, 9, 52)};
    none.subsets = 0;
    none.template052(1, 0);
    const QString name = folder.WriteBytes("none.bin", none.message());
    prompts.yesNoAnswers = {false, true};
    EXPECT_FALSE(archive.LoadBUFR(name, false, list));
    EXPECT_EQ(prompts.questions.last(),
              "none.bin\rКоличество поднаборов данных равно нулю! Игнорировать?");
    ASSERT_TRUE(archive.LoadBUFR(name, false, list));
    EXPECT_TRUE(list.contains("Набор 1/1:"));
    EXPECT_EQ(archive.SecUARep.LevelCount(), 1);
}

TEST_F(ArchiveBUFR, UnknownDescriptorsStopAtTheFirstSubset)
{
    TestBUFRBuilder b;
    b.descriptors = {Fxy(0, 1, 82), Fxy(1, 1, 0), Fxy(0, 1, 82)};
    b.subsets = 2;
    b.bits(14, 100);
    prompts.textAnswers = {QString("2")};
    ASSERT_TRUE(archive.LoadBUFR(folder.WriteBytes("unknown.bin", b.message()), true, list));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].endsWith(
        "unknown.bin часть дескрипторов неизвестна, декодирование прервано!"));
    EXPECT_EQ(archive.PrimBUFRTitle, "unknown.bin_0");
}

TEST_F(ArchiveBUFR, FaultsGiveTheirMessages)
{
    const QByteArray good = PelagorMessage(PelagorOptions{});

    // No message, or one cut short before its end marker.
    EXPECT_FALSE(archive.LoadBUFR(folder.WriteBytes("text.bin", "no message here"), true, list));
    EXPECT_FALSE(
        archive.LoadBUFR(folder.WriteBytes("cut.bin", good.left(good.size() / 2)), true, list));
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_TRUE(prompts.messages[0].endsWith("text.bin нет данных BUFR!"));
    EXPECT_TRUE(prompts.messages[1].endsWith("cut.bin нет данных BUFR!"));

    // Section 0 states a length beyond the message.
    QByteArray longer = good;
    longer[4] = char(0x7F);
    prompts.messages.clear();
    EXPECT_FALSE(archive.LoadBUFR(folder.WriteBytes("long.bin", longer), true, list));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("long.bin ошибка чтения BUFR!"));

    // No descriptors: an error for the open command to show.
    TestBUFRBuilder empty;
    try {
        archive.LoadBUFR(folder.WriteBytes("empty.bin", empty.message()), true, list);
        ADD_FAILURE() << "no error";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().endsWith("empty.bin ошибка чтения дескрипторов!"));
    }

    // More levels promised than the data hold.
    TestBUFRBuilder lying;
    lying.descriptors = {Fxy(3, 9, 52)};
    lying.template052(0, 0);
    lying.subsets = 2;
    prompts.messages.clear();
    prompts.textAnswers = {QString("2")};
    EXPECT_FALSE(archive.LoadBUFR(folder.WriteBytes("lying.bin", lying.message()), true, list));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].endsWith(
        "lying.bin ошибка декодирования BUFR!\nСлишком малый размер данных"))
        << "the decoder's reason is shown";

    // A second template: the reason goes with the error.
    TestBUFRBuilder twice;
    twice.descriptors = {Fxy(3, 9, 52), Fxy(3, 9, 53)};
    try {
        archive.LoadBUFR(folder.WriteBytes("twice.bin", twice.message()), true, list);
        ADD_FAILURE() << "no error";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().endsWith(
            "twice.bin ошибка чтения дескрипторов!\nПоддерживается использование только "
            "одного из шаблонов:3-09-050,3-09-051,3-09-052 или 3-09-053!"))
            << e.message().toStdString();
    }

    EXPECT_THROW(archive.LoadBUFR(folder.Path("missing.bin"), true, list), InOutError);
}

TEST_F(ArchiveBUFR, CompressedMessagesAreRefused)
{
    const QString name = withEcCodes("compressed");
    if (name.isEmpty()) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "bufr_filter (ecCodes) is needed";
        GTEST_SKIP() << "bufr_filter (ecCodes) is not installed";
    }
    ASSERT_TRUE(
        archive.LoadBUFR(folder.WriteBytes("a.bin", PelagorMessage(PelagorOptions{})), true, list));
    const QString title = archive.PrimBUFRTitle;
    // Two subsets: refused before any is asked for, whichever would be chosen.
    prompts.textAnswers = {QString("2")};
    EXPECT_FALSE(archive.LoadBUFR(name, true, list));
    EXPECT_EQ(prompts.messages, QStringList{name + " сжатые данные не поддерживаются!"});
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(archive.PrimBUFRTitle, title) << "the report loaded before stays";
}

TEST_F(ArchiveBUFR, DataLeftAfterTheReportAreShown)
{
    // The level count says 0 where one level follows: its octets read as shear records, and
    // the listing says the message was not read whole.
    TestBUFRBuilder b;
    b.descriptors = {Fxy(3, 9, 52)};
    b.template052Head();
    b.bits(16, 0);
    b.bits(15, 8192);
    for (int w : {18, 14, 17, 25, 26, 16, 16, 9, 12})
        b.missing(w);
    b.bits(8, 0);
    ASSERT_TRUE(archive.LoadBUFR(folder.WriteBytes("zero.bin", b.message()), true, list));
    EXPECT_TRUE(archive.PrimUARep.Incomplete);
    const int incomplete = list.indexOf("Сообщение декодировано не полностью");
    ASSERT_GE(incomplete, 0);
    EXPECT_TRUE(list.value(incomplete + 1).startsWith("После последнего поднабора"));
}

TEST_F(ArchiveBUFR, EachSideKeepsItsOwnMessage)
{
    ASSERT_TRUE(
        archive.LoadBUFR(folder.WriteBytes("a.bin", PelagorMessage(PelagorOptions{})), true, list));
    QStringList before;
    archive.PrimUARep.ReportText(&before);
    const QString title = archive.PrimBUFRTitle;

    PelagorOptions other;
    other.levels = 3;
    other.variant = 0;
    ASSERT_TRUE(archive.LoadBUFR(folder.WriteBytes("b.bin", PelagorMessage(other)), false, list));
    EXPECT_FALSE(archive.LoadBUFR(folder.WriteBytes("c.bin", "BUFR junk 7777"), true, list));
    QStringList after;
    archive.PrimUARep.ReportText(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(archive.PrimBUFRTitle, title);
    EXPECT_EQ(archive.SecUARep.LevelCount(), 3);
}
