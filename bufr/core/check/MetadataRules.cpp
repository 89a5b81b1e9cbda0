/*
 * Tracks whether each release metadata field is valid and which products can be built. CheckField
 * normalises one field of Meta in place, records its validity in m_valid (indexed by tag minus 1)
 * and reports its colour and which outputs it touches. It then calls updateButtons, which
 * recomputes the TTBB, BUFR1 and BUFR2 readiness from the validity flags and the options.
 * ResetReleaseState clears this per-release state and runs in the constructor.
 */
#include "check/MetadataRules.h"

namespace {

bool russianCapital(QChar c)
{
    // Covers А through Я only; Ё lies outside this range and is dropped by the filters.
    return c.unicode() >= 0x0410 && c.unicode() <= 0x042F;
}

} // namespace

TMetadataRules::TMetadataRules(const TMetadataOptions& Options) : m_options(Options)
{
    ResetReleaseState();
}

void TMetadataRules::ResetReleaseState()
{
    using namespace MetaField;
    for (bool& v : m_valid)
        v = false;
    // Repeated starts valid when its option is off, and Sonde when RaRaOn is 0 or 1.
    m_valid[Repeated - 1] = !m_options.Repeated;
    m_valid[Sonde - 1] = m_options.RaRaOn == 0 || m_options.RaRaOn == 1;
    m_ttbb = m_bufr1 = m_bufr2 = false;
    m_infoCaption = TFieldColour::Red;
}

void TMetadataRules::ReleaseReady()
{
    // TTBB readiness follows Sonde validity alone.
    m_ttbb = Valid(MetaField::Sonde);
}

QString TMetadataRules::FilterObserver(const QString& Text)
{
    QString out;
    // Keeps the first four characters, upper-cased, and only ASCII digits and Russian capitals:
    // "ив-1" gives "ИВ1".
    for (QChar c : Text.left(4).toUpper())
        if (c.isDigit() && c.unicode() < 128)
            out += c;
        else if (russianCapital(c))
            out += c;
    return out;
}

QString TMetadataRules::FilterSerial(const QString& Text)
{
    QString out;
    for (QChar c : Text.left(20).toUpper()) {
        const ushort u = c.unicode();
        // Allowed: '-', '/', digits, Latin capitals, the numero sign and Russian capitals, within
        // the first 20 characters after upper-casing.
        if (u == '-' || u == '/' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
            u == 0x2116 || russianCapital(c))
            out += c;
    }
    return out;
}

bool TMetadataRules::Group61616Applicable(bool SingleRadar, int TypeCode, const QString& Text)
{
    // With a single radar only type codes 90, 69 and 68 qualify; the two named sonde texts never
    // do.
    if (SingleRadar && TypeCode != 90 && TypeCode != 69 && TypeCode != 68)
        return false;
    return !Text.contains(QStringLiteral("РЗМ-2-14")) && !Text.contains(QStringLiteral("РЗМ-2-15"));
}

int TMetadataRules::DefaultAscentNumber(const QDateTime& NominalTime, int LastNumber)
{
    const QDate d = NominalTime.date();
    // Numbering restarts on 1 January: 1 before noon, 2 from noon. Otherwise the number is the
    // last plus one, wrapping to 1 past AscentMax.
    if (d.month() == 1 && d.day() == 1)
        return NominalTime.time().hour() < 12 ? 1 : 2;
    return LastNumber + 1 > AscentMax ? 1 : LastNumber + 1;
}

TFieldCheck TMetadataRules::CheckField(int Tag, TReleaseMetadata& Meta, const TSondeChoice& Choice,
                                       bool Edited, bool BBBOn)
{
    using namespace MetaField;
    TFieldCheck r;
    const TFieldColour c = Edited ? TFieldColour::Blue : TFieldColour::Black;
    // "Changed" is the change mark for every field the validation colours.
    auto valid = [&](int tag) {
        m_valid[tag - 1] = true;
        r.Colour = c;
        r.Changed = Edited;
    };
    switch (Tag) {
    case Ascent:
        // An out-of-range number is replaced by 1, so the field always ends valid.
        if (Meta.AscentNumber < AscentMin || Meta.AscentNumber > AscentMax)
            Meta.AscentNumber = 1;
        valid(Ascent);
        break;
    case Repeated:
        // The radio group always holds a choice.
        m_valid[Repeated - 1] = true;
        if (m_options.Repeated) {
            r.Colour = c;
            r.Changed = Edited;
        }
        break;
    case Observer:
        // The filter runs only with its option on; either way the field needs at least 3
        // characters to be valid.
        if (m_options.ObserverOn && !Meta.Observer.isEmpty())
            Meta.Observer = FilterObserver(Meta.Observer);
        if (Meta.Observer.size() >= 3) {
            valid(Observer);
        } else {
            m_valid[Observer - 1] = false;
            r.Colour = TFieldColour::Red;
            r.Changed = Edited;
        }
        break;
    case Sonde:
        // A negative RaRa leaves Sonde's validity unchanged, but the buttons are still recomputed.
        if (Meta.RaRa < 0)
            break;
        r.SondeChecked = true;
        r.Group61616Applicable =
            Group61616Applicable(m_options.SingleRadar, Choice.TypeCode, Choice.Text);
        m_lastGroupApplicable = r.Group61616Applicable;
        // Only an edit can affect TTBB, through group 61616 when it applies and is enabled, or
        // through RaRa injection.
        r.TTBBAffected =
            Edited && ((r.Group61616Applicable && m_options.Group61616) || m_options.InjectRaRa);
        valid(Sonde);
        break;
    case Serial:
        Meta.RS = FilterSerial(Meta.RS);
        if (Meta.RS.isEmpty()) {
            m_valid[Serial - 1] = false;
            r.Colour = TFieldColour::Red;
            r.Changed = Edited;
        } else {
            valid(Serial);
        }
        break;
    case Balloon:
        if (Meta.BManuf >= 0)
            valid(Balloon);
        break;
    case Gas:
        if (Meta.Gas >= 0)
            valid(Gas);
        break;
    case Nozzle:
        if (Meta.NozzleKg < NozzleMin || Meta.NozzleKg > NozzleMax)
            Meta.NozzleKg = NozzleMin;
        valid(Nozzle);
        break;
    case Train:
        if (Meta.TrainM < TrainMin || Meta.TrainM > TrainMax)
            Meta.TrainM = TrainMin;
        valid(Train);
        break;
    case Termination:
        // Termination marks TerminationChanged instead of Changed, so an edit there touches BUFR2
        // but not BUFR1.
        if (Meta.Termination >= 0) {
            m_valid[Termination - 1] = true;
            r.Colour = c;
            r.TerminationChanged = Edited;
        }
        break;
    default:
        // An unknown tag returns a blank result without recomputing the buttons.
        return r;
    }

    updateButtons();
    r.TouchTTBB = r.TTBBAffected && !BBBOn;
    r.TouchBUFR1 = r.Changed;
    r.TouchBUFR2 = r.Changed || r.TerminationChanged;
    if (r.Changed || r.TTBBAffected || r.TerminationChanged)
        m_journalChanged = true;
    // m_journalChanged is not cleared here or in ResetReleaseState. The caption turns blue or
    // black only once BUFR2 is ready.
    if (m_bufr2)
        m_infoCaption = m_journalChanged ? TFieldColour::Blue : TFieldColour::Black;
    return r;
}

void TMetadataRules::updateButtons()
{
    using namespace MetaField;
    // With neither option, TTBB is always ready. With RaRa injection, or when the last sonde
    // checked qualified for 61616, it follows Sonde. Otherwise it keeps its value.
    if (!m_options.Group61616 && !m_options.InjectRaRa)
        m_ttbb = true;
    else if (m_options.InjectRaRa || m_lastGroupApplicable)
        m_ttbb = Valid(Sonde);

    // A non-zero variant needs all nine listed fields for BUFR1, and Termination as well for
    // BUFR2. Variant 0 ties both to Sonde.
    if (m_options.MetadataVariant != 0) {
        m_bufr1 = true;
        for (int tag : {Ascent, Repeated, Observer, Sonde, Serial, Balloon, Gas, Train, Nozzle})
            m_bufr1 = m_bufr1 && Valid(tag);
        m_bufr2 = m_bufr1 && Valid(Termination);
    } else {
        m_bufr1 = m_bufr2 = Valid(Sonde);
    }
}
