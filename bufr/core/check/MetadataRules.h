#pragma once
// The rules of the release metadata in the main window, without the widgets: which of the ten
// fields is valid, how a typed value is filtered or replaced, which colour the field takes,
// whether the 61616 group applies to the chosen sonde, which send buttons may be pressed and
// which already-sent parts an edit touches. The window shows what these rules decide.

#include "settings/ReleaseState.h"

#include <QDateTime>
#include <QString>

// The fields by the tag that names them in the validation.
namespace MetaField {
enum : int {
    Ascent = 1,
    Repeated = 2,
    Observer = 3,
    Sonde = 4,
    Serial = 5,
    Balloon = 6,
    Gas = 7,
    Nozzle = 8,
    Train = 9,
    Termination = 10,
};
} // namespace MetaField

// Ranges of the numeric fields.
constexpr int AscentMin = 0, AscentMax = 1500;
constexpr double NozzleMin = 0.2, NozzleMax = 10.0, NozzleStep = 0.1;
constexpr double TrainMin = 5.0, TrainMax = 80.0, TrainStep = 0.5;

struct TMetadataOptions {
    int RaRaOn = 2;          // sonde-type mode 0..4
    bool ObserverOn = true;  // initials typed (true) or picked from a fixed list
    bool Repeated = false;   // the repeated-release choice is offered
    bool Group61616 = false; // append the 61616 group to TTBB
    bool InjectRaRa = true;  // write the sonde type into the 31313 group of TTBB
    int MetadataVariant = 2; // of the code tables; 0 needs the sonde only
    bool SingleRadar = true; // of the station
};

// The colour a field and its label take: required and not valid red, valid blue right after
// an edit, else black. Keep leaves them as they are.
enum class TFieldColour {
    Keep,
    Black,
    Blue,
    Red
};

// The sonde entry chosen in the list, as the code tables give it.
struct TSondeChoice {
    QString Text;     // the list line
    int TypeCode = 0; // 0 02 011
};

struct TFieldCheck {
    TFieldColour Colour = TFieldColour::Keep;
    bool Changed = false;      // the field's value went into the metadata
    bool TTBBAffected = false; // the sonde edit changes the TTBB text
    bool TerminationChanged = false;
    bool SondeChecked = false; // Group61616Applicable is meaningful
    bool Group61616Applicable = true;
    // Already-sent parts that the edit touches (the window paints them red when struck out).
    bool TouchTTBB = false, TouchBUFR1 = false, TouchBUFR2 = false;
};

class TMetadataRules {
public:
    explicit TMetadataRules(const TMetadataOptions& Options = TMetadataOptions());

    const TMetadataOptions& Options() const { return m_options; }
    void SetMetadataVariant(int Variant) { m_options.MetadataVariant = Variant; }

    // A release was opened: every field waits for validation again, the buttons are disabled.
    void ResetReleaseState();
    // The release is open and its fields filled: TTBB may be sent when the sonde is valid.
    void ReleaseReady();

    // Validates field Tag of Meta, filtering or replacing its value in place. Edited is the
    // change mark (the field was edited since its last validation); BBBOn the BBB indicator.
    TFieldCheck CheckField(int Tag, TReleaseMetadata& Meta, const TSondeChoice& Choice, bool Edited,
                           bool BBBOn);

    bool Valid(int Tag) const { return Tag >= 1 && Tag <= 10 && m_valid[Tag - 1]; }
    bool TTBBEnabled() const { return m_ttbb; }
    bool BUFR1Enabled() const { return m_bufr1; }
    bool BUFR2Enabled() const { return m_bufr2; }
    // Caption colour of the metadata group: red until "BUFRII" may be sent, then blue while
    // the metadata waits to be written into the release journal, else black.
    TFieldColour InfoCaption() const { return m_infoCaption; }
    bool JournalChanged() const { return m_journalChanged; }
    void SetJournalChanged(bool On) { m_journalChanged = On; }

    // Filters of the typed texts. Initials: the first 4 characters upper-cased, then only
    // digits and the Russian capitals А..Я kept. Serial number: the first 20 characters
    // upper-cased, then only "-", "/", digits, A..Z, "№" and А..Я kept.
    static QString FilterObserver(const QString& Text);
    static QString FilterSerial(const QString& Text);
    // The 61616 group does not apply to a sonde of a single radar whose type code is none of
    // 90, 69 and 68, nor to the РЗМ-2-14 and РЗМ-2-15 sondes.
    static bool Group61616Applicable(bool SingleRadar, int TypeCode, const QString& Text);
    // Ascent number of a release without journal: on 1 January 1 before noon of the nominal
    // time and 2 from noon on; on every other day the state file's last number + 1.
    static int DefaultAscentNumber(const QDateTime& NominalTime, int LastNumber);

private:
    void updateButtons();

    TMetadataOptions m_options;
    bool m_valid[10] = {};
    bool m_lastGroupApplicable = true;
    bool m_ttbb = false, m_bufr1 = false, m_bufr2 = false;
    bool m_journalChanged = false;
    TFieldColour m_infoCaption = TFieldColour::Red;
};
