#pragma once

// Drosmin's process-wide settings: the main profile (DRZ_SETTINGS.XML), the sondes of
// sondes.ini with their settings profiles, the observer's profile, the formula set and the
// archive folder the launch chooser opens.

#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <string>
#include <vector>

class EquationSet;
class QDateTime;
class QDomElement;
class QSettings;

// One sonde definition of sondes.ini (section SondeN, keys named like the fields).
struct SondeDef {
    QString Name;
    int Type = 0;
    int FMCode = 89; // radiosonde code; a launch's RadioZondType is matched against it
    int index = 0;   // number of the definition, kept in m_currentSondeIndex
    float TelemetryRateCoord = 1.0f;
    float TelemetryRateMeteo = 8.0f;
    QString TlmProcessorName;
    QString KillProcCmd;
    QString setupProfileName; // the sonde's settings profile, relative to the application folder
    int ProcType = 0;
};

// Drosmin's process-wide settings. Layers: the built-in defaults below, the sonde list of
// sondes.ini, then XML profiles (the main DRZ_SETTINGS.XML and one per sonde) that overwrite only
// the values they name. Main thread only.
class settings {
public:
    // The process-wide object, created with the defaults (and sondes.ini read) on first use.
    static settings* instance();

    // Defaults, then sondes.ini from the application folder.
    settings();

    // Where sondes.ini, the profiles, ZOLK.CNF and the heading files live: the folder set here,
    // else the program's folder when it is writable, else the per-user configuration folder.
    static void setApplicationFolder(const QString& folder);
    static QString applicationFolder();

    std::vector<SondeDef> m_sondeDefs;
    float m_autoUpdateInterval = 10.0f; // seconds
    bool m_autoUpdateAutoStart = false;
    QString m_mobilId = "RSDOL";
    QString m_shipId = " SHIP";
    bool m_gpm = false;
    bool m_hideButtonMenu = false;
    bool m_ob = false;
    bool m_pilot = false;
    bool m_sever = false;
    bool m_mergeTU = false;
    bool m_mergeDV = false;
    bool m_rectPoints = false;
    bool m_kn04_header_space = true;
    bool m_copySloy1ToKN4 = false;
    bool m_copySloy2ToKN4 = false;
    bool m_nocheck = false;
    bool m_override100mbIsobar = false;
    bool m_progressBarVisible = true;
    double m_tx = 5.0, m_ty = 5.0; // drag-window sizes: temperature,
    double m_hx = 5.0, m_hy = 5.0; // humidity,
    double m_dx = 5.0, m_dy = 5.0; // wind direction,
    double m_vx = 5.0, m_vy = 5.0; // wind speed
    double m_errorHum = 10.0;
    double m_errorTemp = 0.75;
    int m_kn04_scheme = 0;
    int m_hoursShift = 0;
    QString m_correctorPath = "notepad.exe";
    QString m_filenamePrefix;
    QString m_stylesheet;
    QString m_bufrPath = "Pelagor.exe";
    QString m_pilotPath = "Tarnwick.exe";
    float m_printerMargin = 20.0f;   // mm
    float m_printerFontSize = 15.0f; // points
    float m_printerPageSize = 15.0f;
    bool m_sondesParsed = false;
    bool m_headers_sep = false; // night heading and ending files in use
    bool m_telemetryEnabled = false;
    QString m_telemetryHost;      // host[:port] of the profile web service; no post without it
    int m_currentSondeIndex = -1; // index value of the current sonde definition; -1 none

    bool copySloy1ToKN4() const { return m_copySloy1ToKN4; }
    bool copySloy2ToKN4() const { return m_copySloy2ToKN4; }
    bool override100mbIsobar() const { return m_override100mbIsobar; }
    bool progressBarVisible() const { return m_progressBarVisible; }
    int currentSondeIndex() const { return m_currentSondeIndex; }

    // Name of the first definition whose index equals the argument; empty when none.
    QString sondeName(int index) const;
    // Profile file name of the current sonde definition; empty when none is current.
    QString setupProfileName() const;

    // sondes.ini: read once; a second call is refused.
    void parseSondesIni();
    // Makes the first definition whose FMCode equals the code current. True when one did; an
    // unknown code leaves no sonde current (-1).
    bool writeNumBySondeDefIdx(int code);

    // Settings profiles (XML). loadConfig: 0 read or no such file, -1 cannot be opened, -2 not
    // well-formed XML, -3 root element is not Config. saveConfig: 0 written, -1 cannot be
    // written, -2 the existing file is not XML, -3 its root element is not Config; nothing is
    // written unless the result is 0.
    // A formula that does not compile leaves the formula in force and its text as they were;
    // saveConfig writes only the formulas a profile or the observer gave.
    int loadConfig(const QString& path);
    int saveConfig(const QString& path);
    // The message about the formulas of the profiles read since the last call that did not
    // compile, each told once in the life of the program; empty when there are none.
    QString takeFormulaRefusals();

    // Main profile and sonde profiles, without one launch's sonde profile leaking into the next.
    // loadMainProfile reads DRZ_SETTINGS.XML from the application folder. applySondeProfile puts
    // back the values that were in force before the previous launch's sonde profile was read
    // (restoreMainProfile), then selects the sonde of the launch's RadioZondType (-1: none) and
    // reads its profile over them. Both return loadConfig's code (0 when nothing was read).
    int loadMainProfile();
    int applySondeProfile(int radioZondType);
    // A profile the observer chooses: it goes over the main profile (the current sonde profile
    // is put back first) and stays in force at later launches, under their sonde profiles.
    int loadObserverProfile(const QString& path);
    void restoreMainProfile();

    // The archive folder kept in the shared settings store, moved to the current month.
    QString archivePath() const;
    static QString archivePath(QSettings& store, const QDateTime& now);

    // The formula set that profiles write into; the process-wide one unless set.
    EquationSet* equations() const;
    void setEquationSet(EquationSet* equations) { m_equations = equations; }

private:
    void rememberMainProfile();
    // The steps of loadConfig: one child element of the profile's root.
    bool loadFormulaElement(const QDomElement& e);
    void loadValueElement(const QDomElement& e);
    void applyFormula(const QDomElement& e, const char* attribute, const char* defaultText,
                      std::string EquationSet::*text, bool (EquationSet::*set)());

    struct MainProfile;
    std::shared_ptr<const MainProfile> m_mainProfile;
    EquationSet* m_equations = nullptr;
    int m_currentSondePosition = -1;      // position of the definition writeNumBySondeDefIdx chose
    QString m_loadingPath;                // the profile loadConfig is reading
    QStringList m_formulaRefusals;        // not yet taken by takeFormulaRefusals
    std::set<QString> m_reportedRefusals; // element, attribute and text of each one told
};

// The same as settings::instance()->writeNumBySondeDefIdx(code).
bool writeNumBySondeDefIdx(int code);
