/*
 * Reads and writes the state file and a release's journal through TMyIniFile, reducing every value
 * read into its range. List indices are taken modulo the list lengths with absMod, sequence
 * numbers modulo their cycles, and nozzle and train are stored in hundredths. SaveReleaseState
 * writes either file according to TStateMode, while LoadStateFile and LoadReleaseJournal read them
 * back. RefreshCounters merges in numbers that other runs advanced, MarkPartSent records each
 * send, and OrientationReminder keeps the [AZEL] reminder state.
 */
#include "settings/ReleaseState.h"

#include "MATHAUX.h"
#include "MiscLib.h"
#include "StationError.h"
#include "base/UAuxUtils.h"
#include "settings/SequenceNumbers.h"
#include "settings/uMyIni.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

const char* const kJournalParts[8] = {"AA", "BB", "CC", "DD", "SL", "PZ", "AB", "CD"};

namespace {

const QString kAscent = QStringLiteral("Ascent");

// Absolute value of V modulo M, free of the overflow of abs(INT_MIN); -1 (none chosen) for
// an empty list, M = 0.
int absMod(int v, int m)
{
    // Examples: absMod(-7, 5) = 2 and absMod(12, 5) = 2, while any v with m = 0 gives -1.
    return m > 0 ? int(std::llabs(qint64(v)) % m) : -1;
}

void writeIndex(TMyIniFile& ini, const QString& key, int index)
{
    // A negative index removes the key. On the next LoadStateFile the absent key reads as 0 and so
    // selects the first list item, not "none".
    if (index >= 0)
        ini.WriteInteger(kAscent, key, index);
    else
        ini.DeleteKey(kAscent, key);
}

void writeText(TMyIniFile& ini, const QString& key, const QString& text)
{
    if (text.isEmpty())
        ini.DeleteKey(kAscent, key);
    else
        ini.WriteString(kAscent, key, text);
}

double readNozzle(const TMyIniFile& ini)
{
    // The remainder keeps hundredths within -1000..1000, and abs makes them non-negative, giving
    // 0..10.00 kg. For example, -250 gives 2.50, and the absent-key default 110 gives 1.10.
    return std::abs(ini.ReadInteger(kAscent, QStringLiteral("nozzle"), 110) % 1001) / 100.0;
}

double readTrain(const TMyIniFile& ini)
{
    // The same reduction gives 0..80.00 m, and the default 2000 gives 20.00 m.
    return std::abs(ini.ReadInteger(kAscent, QStringLiteral("train"), 2000) % 8001) / 100.0;
}

QDateTime dayZero()
{
    // Day 0 serves as the "never" time: a stored [LAST] dt at day 0, or a [GTS] time at day 0,
    // means no release or no send.
    return DayNumberToDateTime(0);
}

// The four sequence numbers of the state file, each reduced to its cycle; Defaults where a key
// is absent.
TStateCounters readNumbers(const TMyIniFile& ini, const TStateCounters& defaults)
{
    TStateCounters c = defaults;
    const auto read = [&ini](const char* section, const char* key, int fallback, int cycle) {
        return absMod(ini.ReadInteger(QLatin1String(section), QLatin1String(key), fallback), cycle);
    };
    c.NNN = read("BUFR", "NNN", defaults.NNN, 1000);
    // The 100000000 cycle keeps the FTP file numbers to eight digits, and the 1000 cycle keeps
    // bulletin numbers to three.
    c.NNNNNNNN = read("BUFR", "NNNNNNNN", defaults.NNNNNNNN, 100000000);
    c.tNNN = read("TLG", "tNNN", defaults.tNNN, 1000);
    c.tNNNNNNNN = read("TLG", "tNNNNNNNN", defaults.tNNNNNNNN, 100000000);
    return c;
}

} // namespace

void SaveReleaseState(TMyIniFile& Ini, TStateMode Mode, const TReleaseMetadata& Meta,
                      TStateCounters& Counters, const QDateTime& LaunchTime)
{
    const bool journal = Mode == TStateMode::Journal;
    if (journal) {
        Ini.WriteInteger(QStringLiteral("BUFR"), QStringLiteral("inttab"), Meta.IntTab);
        Ini.WriteInteger(QStringLiteral("BUFR"), QStringLiteral("loctab"), Meta.LocTab);
        Ini.WriteInteger(QStringLiteral("BUFR"), QStringLiteral("bufrcnf"), Meta.BufrCnf);
        Ini.WriteInteger(kAscent, QStringLiteral("number"), Meta.AscentNumber);
    }
    Ini.WriteBool(kAscent, QStringLiteral("repeated"), Meta.Repeated);
    writeIndex(Ini, QStringLiteral("RaRa"), Meta.RaRa);
    if (!journal) {
        // Only a later launch replaces [LAST], so saving an older release after a newer one keeps
        // the newer number and time. The comparison is in whole seconds.
        if (CompareDateTimeSec(LaunchTime, Counters.LastDt) > 0) {
            Counters.LastNum = Meta.AscentNumber;
            Counters.LastDt = LaunchTime;
            Ini.WriteInteger(QStringLiteral("LAST"), QStringLiteral("num"), Counters.LastNum);
            Ini.WriteDateTime(QStringLiteral("LAST"), QStringLiteral("dt"), Counters.LastDt);
        }
        // Every state-mode save rewrites the four sequence numbers, not only those that changed.
        SaveSequenceNumbers(Ini, Counters);
    } else {
        writeText(Ini, QStringLiteral("RS"), Meta.RS);
    }
    writeIndex(Ini, QStringLiteral("bmanuf"), Meta.BManuf);
    writeIndex(Ini, QStringLiteral("gas"), Meta.Gas);
    // Written in hundredths to match readNozzle and readTrain, so 20.00 m is stored as 2000.
    Ini.WriteInteger(kAscent, QStringLiteral("nozzle"), int(RoundHalfEven(Meta.NozzleKg * 100)));
    Ini.WriteInteger(kAscent, QStringLiteral("train"), int(RoundHalfEven(Meta.TrainM * 100)));
    writeIndex(Ini, QStringLiteral("termination"), Meta.Termination);
    if (journal)
        writeText(Ini, QStringLiteral("observer"), Meta.Observer);
}

void SaveSequenceNumbers(TMyIniFile& Ini, const TStateCounters& Counters)
{
    Ini.WriteInteger(QStringLiteral("BUFR"), QStringLiteral("NNN"), Counters.NNN);
    Ini.WriteInteger(QStringLiteral("BUFR"), QStringLiteral("NNNNNNNN"), Counters.NNNNNNNN);
    Ini.WriteInteger(QStringLiteral("TLG"), QStringLiteral("tNNN"), Counters.tNNN);
    Ini.WriteInteger(QStringLiteral("TLG"), QStringLiteral("tNNNNNNNN"), Counters.tNNNNNNNN);
}

TLoadedState LoadStateFile(const TMyIniFile& Ini, const TListLengths& Lengths, bool ObserverOn)
{
    TLoadedState s;
    // The state file's termination key is never read here, so a new release starts with no reason
    // chosen.
    s.Meta.Termination = -1;
    s.Meta.RaRa = absMod(Ini.ReadInteger(kAscent, QStringLiteral("RaRa"), 0), Lengths.Sondes);
    s.Meta.BManuf = absMod(Ini.ReadInteger(kAscent, QStringLiteral("bmanuf"), 0), Lengths.Balloons);
    s.Meta.Gas = absMod(Ini.ReadInteger(kAscent, QStringLiteral("gas"), 0), Lengths.Gases);
    s.Meta.NozzleKg = readNozzle(Ini);
    s.Meta.TrainM = readTrain(Ini);
    // LastNum ends up in 1..1499 because 0 is lifted to 1, so AscentNumber lies in 2..1500.
    s.Counters.LastNum =
        absMod(Ini.ReadInteger(QStringLiteral("LAST"), QStringLiteral("num"), 1), 1500);
    if (s.Counters.LastNum == 0)
        s.Counters.LastNum = 1;
    s.Counters.LastDt = Ini.ReadDateTime(QStringLiteral("LAST"), QStringLiteral("dt"), dayZero());
    // Absent keys fall back to a default TStateCounters, so each missing sequence number becomes
    // 0.
    const TStateCounters numbers = readNumbers(Ini, TStateCounters());
    s.Counters.NNN = numbers.NNN;
    s.Counters.NNNNNNNN = numbers.NNNNNNNN;
    s.Counters.tNNN = numbers.tNNN;
    s.Counters.tNNNNNNNN = numbers.tNNNNNNNN;
    s.Meta.AscentNumber = s.Counters.LastNum + 1;
    Ini.ReadObservers(s.Observers);
    if (!ObserverOn && s.Observers.isEmpty())
        throw StationError(QStringLiteral("Ошибка загрузки ФИО старших смены"));
    return s;
}

void RefreshCounters(const TMyIniFile& Ini, TStateCounters& Counters)
{
    // Using Counters as the defaults means a key absent from the file keeps the value held in
    // memory.
    const TStateCounters stored = readNumbers(Ini, Counters);
    Counters.NNN = LaterNumber(stored.NNN, Counters.NNN, 1000);
    Counters.NNNNNNNN = LaterNumber(stored.NNNNNNNN, Counters.NNNNNNNN, 100000000);
    Counters.tNNN = LaterNumber(stored.tNNN, Counters.tNNN, 1000);
    Counters.tNNNNNNNN = LaterNumber(stored.tNNNNNNNN, Counters.tNNNNNNNN, 100000000);
    const QDateTime last =
        Ini.ReadDateTime(QStringLiteral("LAST"), QStringLiteral("dt"), Counters.LastDt);
    if (CompareDateTimeSec(last, Counters.LastDt) > 0) {
        Counters.LastDt = last;
        Counters.LastNum = absMod(
            Ini.ReadInteger(QStringLiteral("LAST"), QStringLiteral("num"), Counters.LastNum), 1500);
        if (Counters.LastNum == 0)
            Counters.LastNum = 1;
    }
}

QString ReleaseJournalPath(const QString& ReleasePath)
{
    const QFileInfo info(ReleasePath);
    // completeBaseName drops only the last extension, so "a.b.info" gives "a.b.GTS". A name
    // without a dot keeps the whole name.
    const QString base =
        info.fileName().contains(QLatin1Char('.')) ? info.completeBaseName() : info.fileName();
    return ResolvePathNoCase(info.dir().filePath(base + QStringLiteral(".GTS")));
}

bool LoadReleaseJournal(TMyIniFile& Journal, const TReleaseMetadata& Current,
                        const TListLengths& Lengths, bool RepeatedOn, int CnfVer,
                        TJournalContents& Out)
{
    // A missing journal returns false before Out is touched, so the caller's previous contents
    // survive.
    if (!QFileInfo(Journal.FileName()).isFile())
        return false;
    // The reset clears Parts and Warning, so repeated calls do not accumulate parts.
    Out = TJournalContents();
    TReleaseMetadata& m = Out.Meta;
    m = Current;
    if (Journal.ValueExists(QStringLiteral("BUFR"), QStringLiteral("bufrcnf"))) {
        const QString used =
            Journal.ReadString(QStringLiteral("BUFR"), QStringLiteral("bufrcnf"), QString());
        // The comparison is textual: a stored "07" warns against version 7.
        if (used != QString::number(CnfVer))
            Out.Warning =
                QStringLiteral(
                    "ВНИМАНИЕ!\rВозможен конфликт версий BUFRCODES.CNF:\rАктуальная версия-") +
                QString::number(CnfVer) + QStringLiteral("\rИспользовалась версия-") + used +
                QStringLiteral("\rКодовые цифры могли измениться!");
    }
    // Reduction modulo INT32_MAX gives a non-negative number; an absent key gives 0.
    m.AscentNumber = absMod(Journal.ReadInteger(kAscent, QStringLiteral("number"), 0), INT32_MAX);
    // With the option off, Repeated keeps the window's value from Current.
    if (RepeatedOn)
        m.Repeated = Journal.ReadBool(kAscent, QStringLiteral("repeated"), false);
    m.RaRa = absMod(Journal.ReadInteger(kAscent, QStringLiteral("RaRa"), 0), Lengths.Sondes);
    m.BManuf = absMod(Journal.ReadInteger(kAscent, QStringLiteral("bmanuf"), 0), Lengths.Balloons);
    m.Gas = absMod(Journal.ReadInteger(kAscent, QStringLiteral("gas"), 0), Lengths.Gases);
    // The journal's RS is used only when the window has none.
    if (m.RS.isEmpty())
        m.RS = Journal.ReadString(kAscent, QStringLiteral("RS"), QString());
    m.NozzleKg = readNozzle(Journal);
    m.TrainM = readTrain(Journal);
    // Unlike RaRa, balloon and gas, whose absent keys read as index 0, an absent termination key
    // means none chosen (-1).
    m.Termination = Journal.ValueExists(kAscent, QStringLiteral("termination"))
                        ? absMod(Journal.ReadInteger(kAscent, QStringLiteral("termination"), 0),
                                 Lengths.Terminations)
                        : -1;
    const QString observer =
        UpperAscii(Journal.ReadString(kAscent, QStringLiteral("observer"), QString()));
    // An empty or absent observer keeps Current's value.
    if (!observer.isEmpty())
        m.Observer = observer;
    for (const char* part : kJournalParts) {
        const QString key = QLatin1String(part);
        const QString bbbKey = QStringLiteral("BBB_") + key;
        TPartMark mark;
        mark.Key = key;
        const QDateTime sent = Journal.ReadDateTime(QStringLiteral("GTS"), key, dayZero());
        // A part counts as sent only with a non-zero day number. Otherwise both its keys are
        // deleted, which is why loading modifies the journal.
        if (DateTimeToDayNumber(sent) != 0) {
            mark.Sent = true;
            mark.BBB = Journal.ReadString(QStringLiteral("GTS"), bbbKey, QString());
        } else {
            Journal.DeleteKey(QStringLiteral("GTS"), key);
            Journal.DeleteKey(QStringLiteral("GTS"), bbbKey);
        }
        // Parts always holds one entry per kJournalParts key, in that order, whether sent or not.
        Out.Parts << mark;
    }
    return true;
}

void MarkPartSent(TMyIniFile& Journal, const QString& Key, const QString& BBB,
                  const QDateTime& When, const QString& Version)
{
    Journal.WriteDateTime(QStringLiteral("GTS"), Key, When);
    if (BBB.isEmpty())
        Journal.DeleteKey(QStringLiteral("GTS"), QStringLiteral("BBB_") + Key);
    else
        Journal.WriteString(QStringLiteral("GTS"), QStringLiteral("BBB_") + Key, BBB);
    // Each mark records the program version in [BUFR] Pelagorv, overwriting the previous one.
    Journal.WriteString(QStringLiteral("BUFR"), QStringLiteral("Pelagorv"), Version);
}

void OrientationReminder(TMyIniFile& Ini, int System, bool HasCorrections, double CorrAz,
                         double CorrEl, const QDateTime& Now, const TCloseQuestions& Questions)
{
    // For any other system, the routine returns without touching [AZEL].
    if (!((System >= 3 && System <= 7) || System == 12))
        return;
    const QString azel = QStringLiteral("AZEL");
    auto remindAgain = [&]() {
        // The count is read before it is incremented, so the first two reminders in a row are
        // silent and the third shows "№2".
        const int n = absMod(Ini.ReadInteger(azel, QStringLiteral("remind"), 0), INT32_MAX);
        if (n > 1)
            Questions.Message(QStringLiteral("Это было напоминание №") + QString::number(n));
        Ini.WriteInteger(azel, QStringLiteral("remind"), n + 1);
    };
    auto confirmed = [&]() {
        Ini.WriteDateTime(azel, QStringLiteral("dt"), Now);
        Ini.WriteInteger(azel, QStringLiteral("remind"), 0);
    };
    if (!HasCorrections) {
        Questions.Message(QStringLiteral("Задайте в настройках поправки по азимуту и углу места!"));
        remindAgain();
        return;
    }
    // The default of day 100000 stands for "no dt stored". Any value above 99990 starts a new
    // 31-day period from Now.
    const double dt = DateTimeToDayNumber(
        Ini.ReadDateTime(azel, QStringLiteral("dt"), DayNumberToDateTime(100000)));
    if (dt > 99990) {
        confirmed();
        return;
    }
    // Within 31 days of the last confirmation, nothing is asked and the counter is left as it is.
    if (DateTimeToDayNumber(Now) <= dt + 31)
        return;
    const int answer = Questions.Ask(
        QStringLiteral("Запрос на подтверждение"),
        QStringLiteral("Информация о поправках по азимуту и углу места могла устареть\rCorrAz=") +
            FloatToStrTrim(CorrAz, 5, 2) + QStringLiteral(",OrientCorrEl=") +
            FloatToStrTrim(CorrEl, 5, 2),
        QStringLiteral("Данные о поправках актуальны"),
        QStringLiteral("Поправки будут уточнены к следующему разу"));
    // Button 1 confirms. Button 2, or closing the question (0), counts as one more reminder.
    if (answer == 1)
        confirmed();
    else
        remindAgain();
}
