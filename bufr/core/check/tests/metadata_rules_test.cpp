// The release metadata rules: each field's range and filter, the colours, the 61616 group and
// the enabling of the send buttons per metadata variant.

#include "check/MetadataRules.h"

#include <gtest/gtest.h>

namespace {

using namespace MetaField;

const TSondeChoice kSonde90{QString::fromUtf8("90:МРЗ-3МК"), 90};

// Metadata with every field filled.
TReleaseMetadata filled()
{
    TReleaseMetadata m;
    m.AscentNumber = 12;
    m.RaRa = 0;
    m.BManuf = 0;
    m.Gas = 0;
    m.Termination = 0;
    m.RS = "A123";
    m.Observer = QString::fromUtf8("ИВА");
    return m;
}

void checkAll(TMetadataRules& rules, TReleaseMetadata& m, const QVector<int>& tags)
{
    for (int tag : tags)
        rules.CheckField(tag, m, kSonde90, false, false);
}

} // namespace

TEST(MetadataRules, RangesAndFilters)
{
    const struct {
        int tag;
        const char* in;
        const char* out;
        bool valid;
    } texts[] = {
        {Observer, "ab1вг", "1В", false}, // Latin dropped, only 4 characters considered
        {Observer, "1ивае", "1ИВА", true},
        {Observer, "ёжик", "ЖИК", true}, // Ё is no capital of А..Я
        {Observer, "ab", "", false},
        {Serial, "ab-12/cd", "AB-12/CD", true},
        {Serial, "a b+c.d_№7", "ABCD№7", true},
        {Serial, "зонд 0123456789abcdefghij", "ЗОНД0123456789ABCDE", true}, // first 20 only
        {Serial, " .,", "", false},
    };
    for (const auto& t : texts) {
        TMetadataRules rules;
        TReleaseMetadata m = filled();
        (t.tag == Observer ? m.Observer : m.RS) = QString::fromUtf8(t.in);
        const TFieldCheck r = rules.CheckField(t.tag, m, kSonde90, true, false);
        EXPECT_EQ(t.tag == Observer ? m.Observer : m.RS, QString::fromUtf8(t.out)) << t.in;
        EXPECT_EQ(rules.Valid(t.tag), t.valid) << t.in;
        EXPECT_EQ(r.Colour, t.valid ? TFieldColour::Blue : TFieldColour::Red) << t.in;
    }

    const struct {
        int tag;
        double in, out;
    } numbers[] = {
        {Ascent, 1500, 1500}, {Ascent, 0, 0},       {Ascent, 1501, 1},   {Ascent, -3, 1},
        {Nozzle, 0.2, 0.2},   {Nozzle, 10.0, 10.0}, {Nozzle, 10.1, 0.2}, {Nozzle, 0.1, 0.2},
        {Train, 5.0, 5.0},    {Train, 80.0, 80.0},  {Train, 80.5, 5.0},  {Train, 4.5, 5.0},
    };
    for (const auto& n : numbers) {
        TMetadataRules rules;
        TReleaseMetadata m = filled();
        if (n.tag == Ascent)
            m.AscentNumber = int(n.in);
        else
            (n.tag == Nozzle ? m.NozzleKg : m.TrainM) = n.in;
        const TFieldCheck r = rules.CheckField(n.tag, m, kSonde90, false, false);
        const double got = n.tag == Ascent   ? m.AscentNumber
                           : n.tag == Nozzle ? m.NozzleKg
                                             : m.TrainM;
        EXPECT_DOUBLE_EQ(got, n.out) << "tag " << n.tag << " value " << n.in;
        EXPECT_TRUE(rules.Valid(n.tag));
        EXPECT_EQ(r.Colour, TFieldColour::Black); // validated without an edit
    }

    // A list without a choice stays as it is.
    TMetadataRules rules;
    TReleaseMetadata m = filled();
    m.Gas = -1;
    const TFieldCheck r = rules.CheckField(Gas, m, kSonde90, true, false);
    EXPECT_EQ(r.Colour, TFieldColour::Keep);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(rules.Valid(Gas));
}

TEST(MetadataRules, ButtonsPerMetadataVariant)
{
    const QVector<int> nine = {Ascent,  Repeated, Observer, Sonde, Serial,
                               Balloon, Gas,      Nozzle,   Train};
    for (int variant : {0, 1, 2, 3, 4}) {
        TMetadataOptions o;
        o.MetadataVariant = variant;
        TMetadataRules rules(o);
        TReleaseMetadata m = filled();
        EXPECT_FALSE(rules.BUFR1Enabled());
        checkAll(rules, m, {Sonde});
        EXPECT_EQ(rules.BUFR1Enabled(), variant == 0) << variant;
        EXPECT_EQ(rules.BUFR2Enabled(), variant == 0) << variant;
        checkAll(rules, m, nine);
        EXPECT_TRUE(rules.BUFR1Enabled()) << variant;
        EXPECT_EQ(rules.BUFR2Enabled(), variant == 0) << variant;
        EXPECT_EQ(rules.InfoCaption(), variant == 0 ? TFieldColour::Black : TFieldColour::Red);
        checkAll(rules, m, {Termination});
        EXPECT_TRUE(rules.BUFR2Enabled()) << variant;
        // An emptied serial number takes "BUFR I" and "BUFRII" back, except with variant 0.
        m.RS.clear();
        checkAll(rules, m, {Serial});
        EXPECT_EQ(rules.BUFR1Enabled(), variant == 0) << variant;
        EXPECT_EQ(rules.BUFR2Enabled(), variant == 0) << variant;
    }

    // With the repeated choice offered, the field waits for the observer's click.
    TMetadataOptions o;
    o.Repeated = true;
    TMetadataRules rules(o);
    TReleaseMetadata m = filled();
    checkAll(rules, m, {Ascent, Observer, Sonde, Serial, Balloon, Gas, Nozzle, Train, Termination});
    EXPECT_FALSE(rules.BUFR1Enabled());
    checkAll(rules, m, {Repeated});
    EXPECT_TRUE(rules.BUFR2Enabled());
}

TEST(MetadataRules, SondeStartsValidWithoutSondeChoice)
{
    for (int raraOn : {0, 1, 2, 3, 4}) {
        TMetadataOptions o;
        o.RaRaOn = raraOn;
        TMetadataRules rules(o);
        EXPECT_EQ(rules.Valid(Sonde), raraOn <= 1) << raraOn;
    }
}

TEST(MetadataRules, Group61616AndTTBB)
{
    const struct {
        bool single;
        int code;
        const char* text;
        bool applicable;
    } groups[] = {
        {true, 90, "90:МРЗ-3МК", true},   {true, 69, "69:x", true},
        {true, 68, "68:x", true},         {true, 27, "27:АК2-02", false},
        {false, 27, "27:АК2-02", true},   {false, 90, "90:РЗМ-2-14", false},
        {true, 90, "90:РЗМ-2-15", false},
    };
    for (const auto& g : groups)
        EXPECT_EQ(TMetadataRules::Group61616Applicable(g.single, g.code, QString::fromUtf8(g.text)),
                  g.applicable)
            << g.code << " " << g.text;

    // 61616 on, InjectRaRa off: an inapplicable sonde leaves TTBB as it was; an applicable
    // one enables it with the sonde and its edit touches a sent TTBB unless BBB is on.
    TMetadataOptions o;
    o.Group61616 = true;
    o.InjectRaRa = false;
    TMetadataRules rules(o);
    TReleaseMetadata m = filled();
    TFieldCheck r = rules.CheckField(Sonde, m, {"27:АК2-02", 27}, true, false);
    EXPECT_FALSE(r.Group61616Applicable);
    EXPECT_FALSE(r.TTBBAffected);
    EXPECT_FALSE(rules.TTBBEnabled());
    r = rules.CheckField(Sonde, m, kSonde90, true, false);
    EXPECT_TRUE(r.TouchTTBB);
    EXPECT_TRUE(rules.TTBBEnabled());
    r = rules.CheckField(Sonde, m, kSonde90, true, true);
    EXPECT_TRUE(r.TTBBAffected);
    EXPECT_FALSE(r.TouchTTBB);
    r = rules.CheckField(Sonde, m, kSonde90, false, false);
    EXPECT_FALSE(r.TTBBAffected); // a validation without an edit changes no telegram

    // Both options off: TTBB never waits for the sonde.
    o.Group61616 = false;
    o.RaRaOn = 2;
    TMetadataRules free(o);
    TReleaseMetadata m2 = filled();
    free.CheckField(Gas, m2, kSonde90, false, false);
    EXPECT_TRUE(free.TTBBEnabled());
}

TEST(MetadataRules, EditsTouchSentPartsAndTheJournal)
{
    TMetadataRules rules;
    TReleaseMetadata m = filled();
    TFieldCheck r = rules.CheckField(Gas, m, kSonde90, true, false);
    EXPECT_TRUE(r.TouchBUFR1);
    EXPECT_TRUE(r.TouchBUFR2);
    EXPECT_FALSE(r.TouchTTBB);
    EXPECT_TRUE(rules.JournalChanged());

    rules.SetJournalChanged(false);
    r = rules.CheckField(Termination, m, kSonde90, true, false);
    EXPECT_FALSE(r.TouchBUFR1);
    EXPECT_TRUE(r.TouchBUFR2);
    EXPECT_TRUE(rules.JournalChanged());

    rules.SetJournalChanged(false);
    r = rules.CheckField(Termination, m, kSonde90, false, false);
    EXPECT_FALSE(r.TouchBUFR2);
    EXPECT_FALSE(rules.JournalChanged());
}

TEST(MetadataRules, DefaultAscentNumberAroundFirstJanuaryNoon)
{
    const struct {
        QDateTime nominal;
        int last;
        int expected;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 0), Qt::UTC), 730, 731},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC), 731, 1},
        {QDateTime(QDate(2027, 1, 1), QTime(11, 59, 59), Qt::UTC), 731, 1},
        {QDateTime(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC), 1, 2},
        {QDateTime(QDate(2027, 1, 1), QTime(23, 0), Qt::UTC), 731, 2},
        {QDateTime(QDate(2027, 1, 2), QTime(0, 0), Qt::UTC), 2, 3},
        {QDateTime(QDate(2027, 3, 2), QTime(0, 0), Qt::UTC), 1500, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMetadataRules::DefaultAscentNumber(c.nominal, c.last), c.expected)
            << c.nominal.toString(Qt::ISODate).toStdString();
}
