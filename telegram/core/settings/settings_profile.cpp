// Settings profiles: XML files with the root element Config whose child elements carry the
// values as attributes. Reading overwrites only what the file names; writing updates the
// formulas, the corrector program and the drag-window sizes and keeps everything else.
#include "settings/settings.h"

#include "base/logger.h"
#include "settings/equation_set.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

#include <array>
#include <optional>

namespace {

// Pairs a formula's text member with the setter that compiles it, so the snapshot code can walk
// every formula by index.
struct FormulaMember {
    std::string EquationSet::*text;
    bool (EquationSet::*set)();
};

// The order here is the index into MainProfile's texts, inForce and given arrays, all sized 18. A
// new formula needs an entry here and a larger array size there.
const std::array<FormulaMember, 18> formulaMembers = {{
    {&EquationSet::radEquation, &EquationSet::setRadEquation},
    {&EquationSet::radMulEquation, &EquationSet::setRadMulEquation},
    {&EquationSet::radActEquation, &EquationSet::setRadActEquation},
    {&EquationSet::startHEquation, &EquationSet::setStartHEquation},
    {&EquationSet::rad1Equation, &EquationSet::setRad1Equation},
    {&EquationSet::rad2Equation, &EquationSet::setRad2Equation},
    {&EquationSet::rad3Equation, &EquationSet::setRad3Equation},
    {&EquationSet::rad4Equation, &EquationSet::setRad4Equation},
    {&EquationSet::windZoneEquation, &EquationSet::setWindZoneEquation},
    {&EquationSet::windSpeedEquation, &EquationSet::setWindSpeedEquation},
    {&EquationSet::tempErrorEquation, &EquationSet::setTempErrorEquation},
    {&EquationSet::humErrorEquation, &EquationSet::setHumErrorEquation},
    {&EquationSet::azErrorEquation, &EquationSet::setAzErrorEquation},
    {&EquationSet::elevErrorEquation, &EquationSet::setElevErrorEquation},
    {&EquationSet::distErrorEquation, &EquationSet::setDistErrorEquation},
    {&EquationSet::vvErrorEquation, &EquationSet::setVvErrorEquation},
    {&EquationSet::vhErrorEquation, &EquationSet::setVhErrorEquation},
    {&EquationSet::heightEquation, &EquationSet::setHeightEquation},
}};

// The default for the heightf attribute, shared by the log line and applyFormula so both show the
// same text.
const char* const defaultHeightEquation =
    "sqrt((st_height+earth_radius*emi_refract)*(st_height+earth_radius*emi_refract)+dist*dist"
    "-2.0*(st_height+earth_radius*emi_refract)*dist*cos(el+pi/2.0))-earth_radius*emi_refract";

// Parses a profile's bytes. A file without an encoding declaration that is not UTF-8 is taken
// as CP1251, the code page the station's Windows editors wrote.
bool parseProfile(const QByteArray& bytes, QDomDocument& doc, QString* message, int* line,
                  int* column)
{
    // This is -1 unless the bytes start with "<?xml". For a file like `<?xml version="1.0"
    // encoding="windows-1251"?>`, declared becomes true and the bytes go to QDom unchanged. The
    // check prologEnd > 0 also rules out a prolog with no "?>".
    const int prologEnd = bytes.startsWith("<?xml") ? bytes.indexOf("?>") : -1;
    const bool declared = prologEnd > 0 && bytes.left(prologEnd).contains("encoding");
    QTextCodec::ConverterState state;
    // The decoded text is thrown away; the call only counts invalid sequences in
    // state.invalidChars.
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (declared || state.invalidChars == 0)
        return doc.setContent(bytes, message, line, column);
    // This branch is reached only when there is no encoding declaration and the bytes are not
    // valid UTF-8, so the CP1251 decoding happens before QDom sees the text.
    const QString text = QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
    return doc.setContent(text, message, line, column);
}

// The default applies only when the attribute is absent. An attribute written as an empty string
// yields "", which applyFormula treats as left out.
QString attr(const QDomElement& e, const char* name, const QString& defaultValue)
{
    return e.hasAttribute(name) ? e.attribute(name) : defaultValue;
}

// Only the exact text "true" counts as true: "TRUE", "1" or "yes" read as false.
bool boolAttr(const QDomElement& e, const char* name, const char* defaultValue)
{
    return attr(e, name, defaultValue) == "true";
}

// Text that does not parse gives 0.0, and so does an absent attribute whose default is "", as for
// hum, temp and autoUpdateInterval.
double realAttr(const QDomElement& e, const char* name, const char* defaultValue)
{
    bool ok = false;
    const double value = attr(e, name, defaultValue).toDouble(&ok); // '.' whatever the locale
    return ok ? value : 0.0;
}

// Text that does not parse gives 0, like realAttr.
int intAttr(const QDomElement& e, const char* name, const char* defaultValue)
{
    bool ok = false;
    const int value = attr(e, name, defaultValue).toInt(&ok);
    return ok ? value : 0;
}

// Reads and parses a profile into `doc`. Nothing when its root element is Config; otherwise the
// code loadConfig returns, with the reason logged: 0 for a missing file (nothing to read), -1 for
// one that cannot be opened, -2 for one that is not XML, -3 for another root element.
std::optional<int> readProfile(const QString& path, QDomDocument& doc, Logger* log)
{
    const QByteArray path8 = QFile::encodeName(path);
    log->log("loading %s...\n", path8.constData());
    if (!QFileInfo::exists(path)) {
        log->log("Drosmin: file not found.\n");
        return 0;
    }
    QFile file(path);
    // A directory is reported like an unreadable file, with -1.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        log->log("File failed to be opened.\n");
        return -1;
    }
    QString message;
    int line = 0, column = 0;
    // The whole file is read at once. On a parse failure QDom fills in line, column and message,
    // which are logged before -2 is returned.
    if (!parseProfile(file.readAll(), doc, &message, &line, &column)) {
        log->log("Error in file contents.\n");
        log->log("%d ", line);
        log->log("%d ", column);
        log->log("%s ", message.toUtf8().constData());
        return -2;
    }
    // The tag comparison is case-sensitive, so a root element named "config" is refused with -3.
    if (doc.documentElement().tagName() != "Config") {
        log->log("No root config element.\n");
        return -3;
    }
    return std::nullopt;
}

} // namespace

// A formula attribute of a profile element: stored and compiled. A text that does not compile
// leaves the formula in force, and its text, as they were, so that what the dialogs show and
// the writer saves is the formula in force; the refusal is kept for the observer, once.
void settings::applyFormula(const QDomElement& e, const char* attribute, const char* defaultText,
                            std::string EquationSet::*text, bool (EquationSet::*set)())
{
    EquationSet* eq = equations();
    const QString value = attr(e, attribute, defaultText);
    // The text is stored before the setter runs because the setter compiles the text member
    // itself.
    eq->*text = value.toStdString();
    if ((eq->*set)())
        return;
    // After a refusal the member would hold the refused text. Putting back the text in force keeps
    // the member and the compiled formula in agreement.
    eq->*text = eq->textInForce(text);
    // An empty text is an attribute left out: the formula in force stays, as meant.
    if (value.isEmpty())
        return;
    // This gives a location such as "RadEquation f", which is used both in the report and in the
    // duplicate key.
    const QString where = e.tagName() + ' ' + attribute;
    // The key holds the location and the refused text. The same bad text in the same attribute is
    // reported once, while a different bad text there is reported again. This set survives
    // restoreMainProfile.
    if (!m_reportedRefusals.insert(where + '\n' + value).second)
        return;
    m_formulaRefusals << QString::fromUtf8("%1 (%2): %3\nДействует прежняя формула: %4")
                             .arg(where, QFileInfo(m_loadingPath).fileName(), eq->lastError(),
                                  QString::fromStdString(eq->*text));
}

// Returns an empty string when nothing is pending. Otherwise it returns a heading followed by the
// refusals separated by blank lines, then empties the list so each refusal is handed out once.
QString settings::takeFormulaRefusals()
{
    if (m_formulaRefusals.isEmpty())
        return QString();
    const QString text = QString::fromUtf8("Формула профиля настроек не принята.\n\n") +
                         m_formulaRefusals.join("\n\n");
    m_formulaRefusals.clear();
    return text;
}

// A snapshot of the main profile taken before a sonde profile is loaded over it. The per-formula
// arrays follow formulaMembers' order. The logger flag is kept separately because it lives in
// Logger, not in settings.
struct settings::MainProfile {
    settings values;
    std::array<std::string, 18> texts;
    std::array<std::string, 18> inForce;
    std::array<bool, 18> given{};
    bool loggerEnabled = true;
};

// On success every child element is applied in file order and 0 is returned. Settings whose
// elements the file lacks keep their current values.
int settings::loadConfig(const QString& path)
{
    Logger* log = Logger::instance();
    QDomDocument doc("All_settings");
    if (const std::optional<int> failed = readProfile(path, doc, log))
        return *failed;

    // This must be set before the loop, because applyFormula names this file in its refusal
    // messages.
    m_loadingPath = path;
    const QDomElement root = doc.documentElement();
    // A tag that appears twice is applied twice, so its last occurrence wins. Each element is
    // tried as a formula element first, then as a value element.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (!loadFormulaElement(e))
            loadValueElement(e);
    log->log("SETTINGS loading OK.\n");
    return 0;
}

// The elements that carry formulas (ErrorEquation two plain values as well); false for any other.
bool settings::loadFormulaElement(const QDomElement& e)
{
    Logger* log = Logger::instance();
    const QString tag = e.tagName();
    // Every attribute of a matched element is applied: an absent one gets its built-in text. "f"
    // has the default "", which is refused quietly and so keeps the formula in force.
    if (tag == "RadEquation") {
        applyFormula(e, "f", "", &EquationSet::radEquation, &EquationSet::setRadEquation);
        applyFormula(e, "m", "1", &EquationSet::radMulEquation, &EquationSet::setRadMulEquation);
        applyFormula(e, "actf", "if (sunAlt>-6, 1, 0)", &EquationSet::radActEquation,
                     &EquationSet::setRadActEquation);
        applyFormula(e, "startH", "1000", &EquationSet::startHEquation,
                     &EquationSet::setStartHEquation);
        applyFormula(e, "rad1", "0", &EquationSet::rad1Equation, &EquationSet::setRad1Equation);
        applyFormula(e, "rad2", "0", &EquationSet::rad2Equation, &EquationSet::setRad2Equation);
        applyFormula(e, "rad3", "0", &EquationSet::rad3Equation, &EquationSet::setRad3Equation);
        applyFormula(e, "rad4", "0", &EquationSet::rad4Equation, &EquationSet::setRad4Equation);
    } else if (tag == "WindEquation") {
        applyFormula(e, "wz", "", &EquationSet::windZoneEquation,
                     &EquationSet::setWindZoneEquation);
        applyFormula(e, "wv", "", &EquationSet::windSpeedEquation,
                     &EquationSet::setWindSpeedEquation);
    } else if (tag == "ErrorEquation") {
        // Without these attributes both errors become 0.0, because their default "" does not
        // parse.
        m_errorHum = realAttr(e, "hum", "");
        m_errorTemp = realAttr(e, "temp", "");
        applyFormula(e, "tempf", "0.75", &EquationSet::tempErrorEquation,
                     &EquationSet::setTempErrorEquation);
        applyFormula(e, "humf", "10", &EquationSet::humErrorEquation,
                     &EquationSet::setHumErrorEquation);
        applyFormula(e, "azf", "0.02", &EquationSet::azErrorEquation,
                     &EquationSet::setAzErrorEquation);
        applyFormula(e, "distf", "100", &EquationSet::distErrorEquation,
                     &EquationSet::setDistErrorEquation);
        applyFormula(e, "elevf", "0.05", &EquationSet::elevErrorEquation,
                     &EquationSet::setElevErrorEquation);
        applyFormula(e, "vvf", "10", &EquationSet::vvErrorEquation,
                     &EquationSet::setVvErrorEquation);
        applyFormula(e, "vhf", "100", &EquationSet::vhErrorEquation,
                     &EquationSet::setVhErrorEquation);
    } else if (tag == "HeightEquation") {
        log->log("height equation: %s\n",
                 attr(e, "heightf", defaultHeightEquation).toUtf8().constData());
        applyFormula(e, "heightf", defaultHeightEquation, &EquationSet::heightEquation,
                     &EquationSet::setHeightEquation);
    } else {
        // Returning false tells loadConfig to hand the element on to loadValueElement.
        return false;
    }
    return true;
}

// The elements that carry plain values; an element the reader does not know is skipped.
void settings::loadValueElement(const QDomElement& e)
{
    Logger* log = Logger::instance();
    const QString tag = e.tagName();
    // Within a matched element, each absent attribute resets its setting to the built-in default,
    // not to the previous value. For example, a PILOT element without hoursShift sets m_hoursShift
    // to 0.
    if (tag == "Corrector") {
        m_correctorPath = attr(e, "path", "notepad.exe");
    } else if (tag == "BUFR") {
        m_bufrPath = attr(e, "path", "Pelagor.exe");
        m_nocheck = boolAttr(e, "nocheck", "false");
    } else if (tag == "PILOT") {
        m_pilotPath = attr(e, "path", "Tarnwick.exe");
        m_hoursShift = intAttr(e, "hoursShift", "0");
    } else if (tag == "Printer") {
        // Read as double, then narrowed to float.
        m_printerMargin = float(realAttr(e, "margin", "20.0"));
        m_printerFontSize = float(realAttr(e, "fontsize", "16.0"));
        m_printerPageSize = float(realAttr(e, "pagesize", "15.0"));
    } else if (tag == "SHIP") {
        m_shipId = attr(e, "id", "SHIP");
    } else if (tag == "MOBIL") {
        m_mobilId = attr(e, "id", "RSDOL");
    } else if (tag == "FilenamePrefix") {
        // The suffix ends a file name beside the launch: it may not lead out of the folder.
        const QString suffix = attr(e, "prefix", "");
        // Refuses, for example, "a/b", "..\x" and even "x..y". An empty suffix passes. A refused
        // suffix leaves the previous one in place.
        if (suffix.contains('/') || suffix.contains('\\') || suffix.contains(QLatin1String("..")))
            Logger::instance()->log("Drosmin: file name suffix \"%s\" refused, \"%s\" kept\n",
                                    qUtf8Printable(suffix), qUtf8Printable(m_filenamePrefix));
        else
            m_filenamePrefix = suffix;
    } else if (tag == "DragWindows") {
        // These eight sizes are the only DragWindows values that saveConfig writes back.
        // rectPoints stays in the file as it was.
        m_tx = realAttr(e, "tx", "5.0");
        m_ty = realAttr(e, "ty", "5.0");
        m_hx = realAttr(e, "hx", "5.0");
        m_hy = realAttr(e, "hy", "5.0");
        m_dx = realAttr(e, "dx", "5.0");
        m_dy = realAttr(e, "dy", "5.0");
        m_vx = realAttr(e, "vx", "5.0");
        m_vy = realAttr(e, "vy", "5.0");
        m_rectPoints = boolAttr(e, "rectPoints", "false");
    } else if (tag == "KN04") {
        m_kn04_scheme = intAttr(e, "kn04_scheme", "0");
        m_kn04_header_space = boolAttr(e, "kn04_header_space", "true");
        m_copySloy1ToKN4 = boolAttr(e, "copySloy1ToKN4", "false");
        m_copySloy2ToKN4 = boolAttr(e, "copySloy2ToKN4", "false");
    } else if (tag == "Stylesheet") {
        log->log("Drosmin: Found stylesheet\n");
        m_stylesheet = attr(e, "data", "");
        m_mergeTU = boolAttr(e, "mergeTU", "false");
        m_mergeDV = boolAttr(e, "mergeDV", "false");
        m_hideButtonMenu = boolAttr(e, "hideButtonMenu", "false");
        m_progressBarVisible = boolAttr(e, "progressBarVisible", "true");
    } else if (tag == "GPM") {
        m_gpm = boolAttr(e, "gpm", "true");
    } else if (tag == "Files") {
        m_ob = boolAttr(e, "ob", "false");
        m_sever = boolAttr(e, "sever", "false");
        m_pilot = boolAttr(e, "pilot", "false");
        m_headers_sep = boolAttr(e, "headers_sep", "false");
    } else if (tag == "Telemetry") {
        m_telemetryEnabled = boolAttr(e, "telemetryEnabled", "false");
        m_telemetryHost = attr(e, "host", "");
    } else if (tag == "AutoUpdate") {
        // With no attribute the interval is 0, since the default "" does not parse.
        m_autoUpdateInterval = float(realAttr(e, "autoUpdateInterval", ""));
        m_autoUpdateAutoStart = boolAttr(e, "autoUpdateAutoStart", "false");
    } else if (tag == "Common") {
        m_override100mbIsobar = boolAttr(e, "override100mbIsobar", "false");
        // A Common element without loggerEnabled switches logging off, because the default is
        // "false".
        log->setEnabled(boolAttr(e, "loggerEnabled", "false"));
    }
}

int settings::saveConfig(const QString& path)
{
    EquationSet* eq = equations();
    Logger* log = Logger::instance();
    const QByteArray path8 = QFile::encodeName(path);

    // An existing profile is parsed so that every element and attribute this writer does not set
    // is saved back unchanged.
    QDomDocument doc("All_settings");
    QDomElement root;
    QFile existing(path);
    if (existing.exists()) {
        // A damaged or foreign file is left as it is rather than replaced.
        if (!existing.open(QIODevice::ReadOnly)) {
            log->log("Drosmin: settings not saved, %s cannot be read.", path8.constData());
            return -1;
        }
        QString message;
        int line = 0, column = 0;
        // The file is decoded the same way as on reading, so a CP1251 file without a declaration
        // is read correctly before it is rewritten.
        if (!parseProfile(existing.readAll(), doc, &message, &line, &column)) {
            log->log("Drosmin: settings not saved, %s is not XML (line %d, column %d: %s).",
                     path8.constData(), line, column, message.toUtf8().constData());
            return -2;
        }
        existing.close();
        root = doc.documentElement();
        if (root.tagName() != "Config") {
            log->log("Drosmin: settings not saved, %s has no root config element.",
                     path8.constData());
            return -3;
        }
    } else {
        // A new file gets only the Config root; the four elements are added below.
        root = doc.createElement("Config");
        doc.appendChild(root);
    }

    // These indices are used below: 0 is RadEquation, 1 is Corrector, 2 is DragWindows and 3 is
    // WindEquation.
    const char* const names[] = {"RadEquation", "Corrector", "DragWindows", "WindEquation"};
    QDomElement elements[4];
    // When a tag appears several times the last one is chosen. That is the same occurrence whose
    // values loadConfig ended up applying.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        for (int i = 0; i < 4; ++i)
            if (e.tagName() == names[i])
                elements[i] = e;
    // Missing elements are appended at the end of the root.
    for (int i = 0; i < 4; ++i)
        if (elements[i].isNull())
            elements[i] = root.appendChild(doc.createElement(names[i])).toElement();

    // What is written is the formula in force, never a text that was refused. A formula still
    // at its built-in default is written only over an attribute the file has (which may hold a
    // refused text); without one the file stays without it.
    const struct {
        QDomElement& element;
        const char* attribute;
        std::string EquationSet::*text;
    } formulas[] = {{elements[0], "f", &EquationSet::radEquation},
                    {elements[0], "m", &EquationSet::radMulEquation},
                    {elements[0], "actf", &EquationSet::radActEquation},
                    {elements[3], "wz", &EquationSet::windZoneEquation},
                    {elements[3], "wv", &EquationSet::windSpeedEquation}};
    // Only these five formulas are written; the others keep whatever text the file holds. For
    // example, with "m" not given and absent from the file, no "m" attribute is added.
    for (const auto& formula : formulas)
        if (eq->given(formula.text) || formula.element.hasAttribute(formula.attribute))
            formula.element.setAttribute(formula.attribute,
                                         QString::fromStdString(eq->textInForce(formula.text)));
    // The corrector path is written every time, even when it is still the default.
    elements[1].setAttribute("path", m_correctorPath);
    QDomElement& drag = elements[2];
    const struct {
        const char* name;
        double value;
    } sizes[] = {{"tx", m_tx}, {"ty", m_ty}, {"hx", m_hx}, {"hy", m_hy},
                 {"dx", m_dx}, {"dy", m_dy}, {"vx", m_vx}, {"vy", m_vy}};
    // Six significant digits: 5.0 is written as "5", and 12.345678 as "12.3457".
    for (const auto& size : sizes)
        drag.setAttribute(size.name, QString::number(size.value, 'g', 6));

    // Written to a temporary file beside the profile and renamed over it when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QTextStream stream(&file);
    stream.setCodec("UTF-8"); // an encoding declaration in the document takes precedence
    // Indented by one space per level.
    doc.save(stream, 1);
    stream.flush();
    // commit() alone misses a write error that shows only when the buffer is flushed (a full disk).
    if (stream.status() != QTextStream::Ok || !file.flush() || !file.commit()) {
        log->log("Drosmin: settings not saved, %s cannot be written.", path8.constData());
        return -1;
    }
    return 0;
}

void settings::rememberMainProfile()
{
    // The copy of *this would carry the current snapshot pointer. Resetting it keeps a snapshot
    // from holding older snapshots.
    auto profile = std::make_shared<MainProfile>(MainProfile{*this, {}, {}, {}, true});
    profile->values.m_mainProfile.reset();
    const EquationSet* eq = equations();
    for (std::size_t i = 0; i < formulaMembers.size(); ++i) {
        profile->texts[i] = eq->*formulaMembers[i].text;
        profile->inForce[i] = eq->textInForce(formulaMembers[i].text);
        profile->given[i] = eq->given(formulaMembers[i].text);
    }
    profile->loggerEnabled = Logger::instance()->enabled();
    // restoreMainProfile consumes this snapshot.
    m_mainProfile = profile;
}

void settings::restoreMainProfile()
{
    if (!m_mainProfile)
        return;
    // Moving the pointer out means the snapshot is restored at most once.
    const std::shared_ptr<const MainProfile> profile = std::move(m_mainProfile);
    // The sonde list and the choice of the current sonde are not profile values.
    std::vector<SondeDef> defs = std::move(m_sondeDefs);
    const bool sondesParsed = m_sondesParsed;
    const int currentIndex = m_currentSondeIndex;
    const int currentPosition = m_currentSondePosition;
    std::set<QString> reported = std::move(m_reportedRefusals);
    QStringList refusals = std::move(m_formulaRefusals);
    EquationSet* eq = equations();
    *this = profile->values;
    m_sondeDefs = std::move(defs);
    m_sondesParsed = sondesParsed;
    m_currentSondeIndex = currentIndex;
    m_currentSondePosition = currentPosition;
    m_reportedRefusals = std::move(reported);
    m_formulaRefusals = std::move(refusals);
    // Keeps the current equation set rather than the pointer copied from the snapshot.
    m_equations = eq;
    m_mainProfile.reset();

    for (std::size_t i = 0; i < formulaMembers.size(); ++i) {
        std::string& text = eq->*formulaMembers[i].text;
        // Recompiles only when the text or the formula in force differs from the snapshot.
        // Example: a sonde profile set rad1 to "h/1000" while the snapshot held "0"; "0" is
        // compiled again, and the member then gets back the snapshot's recorded text.
        if (text != profile->texts[i] ||
            eq->textInForce(formulaMembers[i].text) != profile->inForce[i]) {
            text = profile->inForce[i];
            (eq->*formulaMembers[i].set)();
            text = profile->texts[i];
        }
        // The given flag decides what saveConfig writes, so it is restored even when no
        // recompilation happened.
        eq->setGiven(formulaMembers[i].text, profile->given[i]);
    }
    Logger::instance()->setEnabled(profile->loggerEnabled);
}

// Dropping the snapshot means a later restore cannot replace the freshly loaded main profile with
// older values.
int settings::loadMainProfile()
{
    m_mainProfile.reset();
    return loadConfig(applicationFolder() + "/DRZ_SETTINGS.XML");
}

int settings::loadObserverProfile(const QString& path)
{
    // Restoring first means the observer profile is applied over the main values, not over a sonde
    // profile's.
    restoreMainProfile();
    return loadConfig(path);
}

int settings::applySondeProfile(int radioZondType)
{
    restoreMainProfile();
    // Returns 0 with the main values in force when there is no sonde type, the index is not
    // accepted or no profile is named.
    if (radioZondType == -1 || !writeNumBySondeDefIdx(radioZondType))
        return 0;
    const QString name = setupProfileName();
    if (name.isEmpty())
        return 0;
    // The snapshot is taken just before loading, so the next restore undoes exactly this sonde
    // profile.
    rememberMainProfile();
    return loadConfig(applicationFolder() + "/" + name);
}
