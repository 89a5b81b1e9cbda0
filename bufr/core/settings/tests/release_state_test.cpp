// The state file and the release journal: reductions on reading, key order and removal on
// writing, the last release never moving back, parts marked sent.

#include "MiscLib.h"
#include "StationError.h"
#include "settings/ReleaseState.h"
#include "settings/uMyIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the file's raw bytes, so a test can compare exact section order, key order and CRLF line
// ends.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// List lengths passed to every load; chosen indices are checked against them.
TListLengths lengths()
{
    TListLengths l;
    l.Sondes = 5;
    l.Balloons = 3;
    l.Gases = 3;
    l.Terminations = 9;
    return l;
}

} // namespace

TEST(StateFile, ReadingReducesValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    // Every value here is out of range or malformed: a negative index, an index past its list, a
    // negative nozzle, oversized sequence numbers, a non-numeric tNNN and a lowercase observer.
    SaveFileAtomic(
        path, "[Ascent]\r\nRaRa=-7\r\nbmanuf=4\r\nnozzle=-1234\r\ntrain=8003\r\ntermination=2\r\n"
              "[LAST]\r\nnum=1499\r\ndt=12.05.2024 06:00:00\r\n"
              "[BUFR]\r\nNNN=1001\r\nNNNNNNNN=-100000005\r\n[TLG]\r\ntNNN=x\r\n"
              "[SMENA]\r\nN=1\r\nsmena0=ab\r\n");
    // With the flag false, a last number of 1499 is still accepted, but 1500 is refused below.
    const TLoadedState s = LoadStateFile(TMyIniFile(path), lengths(), false);
    EXPECT_EQ(s.Meta.RaRa, 2);
    EXPECT_EQ(s.Meta.BManuf, 1);
    EXPECT_EQ(s.Meta.Gas, 0);
    EXPECT_DOUBLE_EQ(s.Meta.NozzleKg, 2.33);
    EXPECT_DOUBLE_EQ(s.Meta.TrainM, 0.02);
    EXPECT_EQ(s.Meta.Termination, -1);
    // The ascent number is the stored last number plus one, so 1499 gives 1500.
    EXPECT_EQ(s.Meta.AscentNumber, 1500);
    EXPECT_EQ(s.Counters.LastDt, QDateTime(QDate(2024, 5, 12), QTime(6, 0)));
    // NNN=1001 reads as 1 and NNNNNNNN=-100000005 as 5, while the non-numeric tNNN falls back to
    // 0.
    EXPECT_EQ(s.Counters.NNN, 1);
    EXPECT_EQ(s.Counters.NNNNNNNN, 5);
    EXPECT_EQ(s.Counters.tNNN, 0);
    // Observer names come back in upper case.
    EXPECT_EQ(s.Observers, QStringList{"AB"});

    SaveFileAtomic(path, "[LAST]\r\nnum=1500\r\n");
    // With the flag true, a last number of 1500 gives ascent 2; with it false, the same file
    // throws StationError.
    EXPECT_EQ(LoadStateFile(TMyIniFile(path), lengths(), true).Meta.AscentNumber, 2);
    EXPECT_THROW(LoadStateFile(TMyIniFile(path), lengths(), false), StationError);

    // A missing state file is no error: it gives ascent 2 and the default nozzle and train.
    const TLoadedState none =
        LoadStateFile(TMyIniFile(dir.filePath("missing.CNF")), lengths(), true);
    EXPECT_EQ(none.Meta.AscentNumber, 2);
    EXPECT_DOUBLE_EQ(none.Meta.NozzleKg, 1.10);
    EXPECT_DOUBLE_EQ(none.Meta.TrainM, 20.00);

    // Code tables that gave empty lists leave nothing chosen.
    const TLoadedState empty = LoadStateFile(TMyIniFile(path), TListLengths{0, 0, 0, 0}, true);
    EXPECT_EQ(empty.Meta.RaRa, -1);
    EXPECT_EQ(empty.Meta.BManuf, -1);
    EXPECT_EQ(empty.Meta.Gas, -1);
}

TEST(StateFile, WritingKeepsTheLastReleaseAndTheSequenceNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    TMyIniFile ini(path);
    TReleaseMetadata meta;
    meta.AscentNumber = 17;
    meta.RaRa = 1;
    meta.BManuf = 0;
    meta.Gas = 2;
    meta.NozzleKg = 1.125;
    meta.TrainM = 25.5;
    TStateCounters counters;
    counters.LastDt = QDateTime(QDate(2024, 5, 12), QTime(6, 0));
    counters.LastNum = 16;
    counters.NNN = 12;
    counters.tNNNNNNNN = 99;

    // An older release leaves [LAST] alone.
    SaveReleaseState(ini, TStateMode::State, meta, counters,
                     QDateTime(QDate(2024, 5, 11), QTime(18, 0)));
    EXPECT_FALSE(TMyIniFile(path).ValueExists("LAST", "num"));
    EXPECT_EQ(counters.LastNum, 16);
    // A later one moves it.
    SaveReleaseState(ini, TStateMode::State, meta, counters,
                     QDateTime(QDate(2024, 5, 12), QTime(18, 0, 1)));
    // Nozzle and train are stored in hundredths, so 1.125 kg is written as 112 and 25.5 m as 2550;
    // counters left unset are written as 0.
    EXPECT_EQ(
        readAll(path),
        "[Ascent]\r\nrepeated=0\r\nRaRa=1\r\nbmanuf=0\r\ngas=2\r\nnozzle=112\r\ntrain=2550\r\n"
        "[BUFR]\r\nNNN=12\r\nNNNNNNNN=0\r\n[TLG]\r\ntNNN=0\r\ntNNNNNNNN=99\r\n"
        "[LAST]\r\nnum=17\r\ndt=12.05.2024 18:00:01\r\n");
    // LastNum takes the saved ascent number, 17, not the old value plus one.
    EXPECT_EQ(counters.LastNum, 17);

    // A chosen termination is written; none chosen removes the key.
    meta.Termination = 3;
    SaveReleaseState(ini, TStateMode::State, meta, counters, counters.LastDt);
    EXPECT_EQ(TMyIniFile(path).ReadInteger("Ascent", "termination", -1), 3);
    meta.Termination = -1;
    SaveReleaseState(ini, TStateMode::State, meta, counters, counters.LastDt);
    EXPECT_FALSE(TMyIniFile(path).ValueExists("Ascent", "termination"));

    counters.NNN = 13;
    counters.tNNN = 4;
    // Only the counters are written here, so [LAST] keeps num=17 and the reload gives ascent 18.
    SaveSequenceNumbers(ini, counters);
    const TLoadedState again = LoadStateFile(TMyIniFile(path), lengths(), true);
    EXPECT_EQ(again.Counters.NNN, 13);
    EXPECT_EQ(again.Counters.tNNN, 4);
    EXPECT_EQ(again.Meta.AscentNumber, 18);
}

TEST(ReleaseJournal, WriteAndReadBack)
{
    QTemporaryDir dir;
    const QString release = dir.filePath("12051206.info");
    // The journal sits next to the release file, with the .info suffix swapped for .GTS.
    EXPECT_EQ(ReleaseJournalPath(release), dir.filePath("12051206.GTS"));
    TMyIniFile journal(ReleaseJournalPath(release));
    TJournalContents contents;
    // No journal file exists yet, so loading reports false.
    EXPECT_FALSE(LoadReleaseJournal(journal, TReleaseMetadata(), lengths(), true, 1, contents));

    TReleaseMetadata meta;
    meta.AscentNumber = 301;
    meta.Repeated = true;
    meta.RaRa = 4;
    meta.BManuf = 2;
    meta.Gas = 1;
    meta.Termination = 0;
    meta.RS = QStringLiteral("№123");
    meta.Observer = "ivn";
    meta.IntTab = 25;
    meta.BufrCnf = 1;
    TStateCounters counters;
    // Each sent part gets its time under [GTS], a BBB_<part> key only when a group is given, and
    // the program version under [BUFR] Pelagorv.
    MarkPartSent(journal, "AA", "", QDateTime(QDate(2024, 5, 12), QTime(6, 40, 2)),
                 "v3.0.0 build 8");
    MarkPartSent(journal, "AB", "CCA", QDateTime(QDate(2024, 5, 12), QTime(7, 1)),
                 "v3.0.0 build 8");
    // Journal mode writes the ascent as number= in [Ascent]; with an empty launch time, no [LAST]
    // section appears.
    SaveReleaseState(journal, TStateMode::Journal, meta, counters, QDateTime());
    // The bytes are compared in CP1251 because of the № sign in RS; nozzle 110 and train 2000 are
    // the metadata defaults in hundredths.
    EXPECT_EQ(
        readAll(journal.FileName()),
        ToCp1251(QStringLiteral(
            "[GTS]\r\nAA=12.05.2024 06:40:02\r\nAB=12.05.2024 07:01:00\r\nBBB_AB=CCA\r\n"
            "[BUFR]\r\nPelagorv=v3.0.0 build 8\r\ninttab=25\r\nloctab=0\r\nbufrcnf=1\r\n"
            "[Ascent]\r\nnumber=301\r\nrepeated=1\r\nRaRa=4\r\nRS=№123\r\nbmanuf=2\r\ngas=1\r\n"
            "nozzle=110\r\ntrain=2000\r\ntermination=0\r\nobserver=ivn\r\n")));

    // A part whose sending time is 0 loses both keys when the release is opened.
    journal.WriteString("GTS", "CC", "30.12.1899");
    journal.WriteString("GTS", "BBB_CC", "RRA");
    TReleaseMetadata current;
    current.RS = "kept";
    TMyIniFile reopened(journal.FileName());
    // Opened with the repeated option off and a current BUFRCODES version of 2, against the stored
    // 1.
    ASSERT_TRUE(LoadReleaseJournal(reopened, current, lengths(), false, 2, contents));
    EXPECT_FALSE(TMyIniFile(journal.FileName()).ValueExists("GTS", "CC"));
    EXPECT_FALSE(TMyIniFile(journal.FileName()).ValueExists("GTS", "BBB_CC"));
    // The journal yields eight parts; AA is entry 0 and AB entry 6.
    ASSERT_EQ(contents.Parts.size(), 8);
    EXPECT_TRUE(contents.Parts[0].Sent);
    EXPECT_EQ(contents.Parts[0].BBB, "");
    EXPECT_FALSE(contents.Parts[1].Sent);
    EXPECT_TRUE(contents.Parts[6].Sent);
    EXPECT_EQ(contents.Parts[6].BBB, "CCA");
    EXPECT_EQ(contents.Meta.AscentNumber, 301);
    EXPECT_FALSE(contents.Meta.Repeated); // the repeated option is off
    EXPECT_EQ(contents.Meta.RaRa, 4);
    EXPECT_EQ(contents.Meta.Termination, 0);
    // RS is taken from the current metadata, not from the journal, while the stored observer is
    // upper-cased.
    EXPECT_EQ(contents.Meta.RS, "kept");
    EXPECT_EQ(contents.Meta.Observer, "IVN");
    // The version mismatch yields this warning, its lines joined with \r.
    EXPECT_EQ(contents.Warning,
              QStringLiteral("ВНИМАНИЕ!\rВозможен конфликт версий BUFRCODES.CNF:\r"
                             "Актуальная версия-2\rИспользовалась версия-1\r"
                             "Кодовые цифры могли измениться!"));
    // With the same version and the option on, there is no warning and the stored repeated flag is
    // kept.
    ASSERT_TRUE(LoadReleaseJournal(reopened, current, lengths(), true, 1, contents));
    EXPECT_TRUE(contents.Warning.isEmpty());
    EXPECT_TRUE(contents.Meta.Repeated);
}

TEST(StateFile, OrientationReminder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    TMyIniFile ini(path);
    QStringList shown;
    // Ask returns this value: 2 plays the "later" answer and 1 the "still right" one.
    int answer = 2;
    TCloseQuestions q;
    q.Message = [&](const QString& text) { shown << text; };
    q.Ask = [&](const QString& title, const QString& text, const QString&, const QString&) {
        shown << title + "|" + text;
        return answer;
    };
    const QDateTime now(QDate(2024, 5, 12), QTime(9, 0));

    // Systems without orientation corrections: nothing at all.
    OrientationReminder(ini, 8, false, 0, 0, now, q);
    EXPECT_TRUE(shown.isEmpty());
    // Not even the state file is created.
    EXPECT_FALSE(QFile::exists(path));

    // Corrections missing: the request, then from the third close on the reminder number.
    for (int i = 0; i < 3; ++i)
        OrientationReminder(ini, 3, false, 0, 0, now, q);
    // Each call shows the request; the third also shows reminder number 2 and leaves remind at 3.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Задайте в настройках поправки по азимуту и углу места!"),
                           QStringLiteral("Задайте в настройках поправки по азимуту и углу места!"),
                           QStringLiteral("Задайте в настройках поправки по азимуту и углу места!"),
                           QStringLiteral("Это было напоминание №2")}));
    EXPECT_EQ(TMyIniFile(path).ReadInteger("AZEL", "remind", -1), 3);

    // Corrections present, first time: the date is set, no question.
    shown.clear();
    QFile::remove(path);
    TMyIniFile fresh(path);
    OrientationReminder(fresh, 12, true, 1.5, -0.25, now, q);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(TMyIniFile(path).ReadDateTime("AZEL", "dt", QDateTime()), now);
    // 31 days later: still quiet; a day more: the question, answered "later".
    OrientationReminder(fresh, 12, true, 1.5, -0.25, now.addDays(31), q);
    EXPECT_TRUE(shown.isEmpty());
    OrientationReminder(fresh, 12, true, 1.5, -0.25, now.addDays(32), q);
    // The question shows both corrections with two decimals, after the text and a \r.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(
        shown[0],
        QStringLiteral("Запрос на подтверждение|Информация о поправках по азимуту и углу места "
                       "могла устареть\rCorrAz=1.50,OrientCorrEl=-0.25"));
    // A "later" answer counts the reminder, so remind goes from 0 to 1.
    EXPECT_EQ(TMyIniFile(path).ReadInteger("AZEL", "remind", -1), 1);
    // Answered "still right": a new date, the count back to 0.
    answer = 1;
    OrientationReminder(fresh, 12, true, 1.5, -0.25, now.addDays(40), q);
    // The date becomes the time of the answered call, and the next period is counted from it.
    EXPECT_EQ(TMyIniFile(path).ReadDateTime("AZEL", "dt", QDateTime()), now.addDays(40));
    EXPECT_EQ(TMyIniFile(path).ReadInteger("AZEL", "remind", -1), 0);
}

// Counters made without a state file hold "no release yet" (day 0): the first release is later
// and the state is written.
TEST(StateFile, DefaultCountersSaveTheFirstRelease)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    TMyIniFile ini(path);
    TReleaseMetadata meta;
    meta.AscentNumber = 3;
    TStateCounters counters;
    // The default LastDt is day 0, so this launch counts as later and the state is written.
    EXPECT_EQ(counters.LastDt, DayNumberToDateTime(0));
    const QDateTime launch(QDate(2024, 5, 12), QTime(6, 0));
    ASSERT_NO_THROW(SaveReleaseState(ini, TStateMode::State, meta, counters, launch));
    EXPECT_EQ(counters.LastNum, 3);
    EXPECT_EQ(counters.LastDt, launch);
    // [LAST] num holds the ascent number 3, and the unset NNN is written as 0.
    EXPECT_EQ(TMyIniFile(path).ReadInteger("LAST", "num", 0), 3);
    EXPECT_EQ(TMyIniFile(path).ReadInteger("BUFR", "NNN", -1), 0);
}
