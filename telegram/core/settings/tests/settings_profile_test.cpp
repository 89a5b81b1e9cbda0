/*
 * Tests how settings reads and writes XML profiles. loadConfig applies the attributes of known
 * elements under a Config root, compiles formula attributes into the EquationSet given by
 * setEquationSet, and returns negative codes for bad files. saveConfig updates a file in place and
 * keeps whatever it does not own. applySondeProfile and loadObserverProfile layer profiles so that
 * one launch's values do not stay for the next. Each test gets a temporary application folder, a
 * fresh settings object and a logger switched on.
 */
#include "base/logger.h"
#include "settings/equation_set.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is set before the settings object is built, because the constructor reads the
        // sonde list from it.
        settings::setApplicationFolder(dir.path());
        s.reset(new settings);
        s->setEquationSet(&eq);
        // Profiles can switch the process-wide logger off, so each test starts and ends with it
        // on.
        Logger::instance()->setEnabled(1);
    }
    void TearDown() override
    {
        settings::setApplicationFolder(QString());
        Logger::instance()->setEnabled(1);
    }
    // The QFile is closed by its destructor on return, so the content is on disk before the caller
    // reads the path.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // An empty array stands for a file that cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QDomElement element(const QString& path, const QString& tag)
    {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(read(path)));
        // Returns a null element when the root has no child of that tag; a parse failure shows as
        // a failed expectation.
        return doc.documentElement().firstChildElement(tag);
    }
    QTemporaryDir dir;
    EquationSet eq;
    std::unique_ptr<settings> s;
};

TEST_F(ProfileTest, AnElementPresentWithoutAttributesTakesTheProfileDefaults)
{
    const QString path =
        write("p.xml",
              "<!DOCTYPE All_settings>\n<Config>\n"
              " <Printer margin=\"12.5\"/>\n <SHIP/>\n <GPM/>\n <ErrorEquation/>\n <AutoUpdate/>\n"
              "</Config>\n");
    // An element present without attributes takes the profile defaults, which differ from the
    // constructor's. The font size becomes 16 instead of 15, the ship id "SHIP" has no leading
    // space, GPM is on, and both errors and the update interval become 0.
    ASSERT_EQ(s->loadConfig(path), 0);
    EXPECT_EQ(s->m_printerMargin, 12.5f);
    EXPECT_EQ(s->m_printerFontSize, 16.0f);
    EXPECT_EQ(s->m_printerPageSize, 15.0f);
    EXPECT_EQ(s->m_shipId, "SHIP");
    EXPECT_TRUE(s->m_gpm);
    EXPECT_EQ(s->m_errorHum, 0.0);
    EXPECT_EQ(s->m_errorTemp, 0.0);
    EXPECT_EQ(s->m_autoUpdateInterval, 0.0f);
    // Untouched elements keep their values.
    EXPECT_EQ(s->m_mobilId, "RSDOL");
    EXPECT_EQ(s->m_correctorPath, "notepad.exe");
    EXPECT_TRUE(s->m_kn04_header_space);
    // The empty ErrorEquation leaves the default wind-zone formula: 6000 gives 400.
    EXPECT_EQ(eq.evaluateWindZone(6000), 400);
}

TEST_F(ProfileTest, ValuesAndConversions)
{
    const QString path = write(
        "p.xml", "<Config>\n"
                 " <Files ob=\"true\" sever=\"TRUE\" pilot=\"1\" headers_sep=\"true\"/>\n"
                 " <GPM gpm=\"false\"/>\n"
                 " <SHIP id=\"FIRST\"/>\n <SHIP id=\"SECOND\"/>\n"
                 " <KN04 kn04_scheme=\"2\" kn04_header_space=\"false\" copySloy1ToKN4=\"true\"/>\n"
                 " <PILOT path=\"/usr/bin/pilot\" hoursShift=\"x\"/>\n"
                 " <DragWindows tx=\"12.25\" vy=\"abc\" rectPoints=\"true\"/>\n"
                 " <Stylesheet data=\"QWidget{}\" mergeTU=\"true\" progressBarVisible=\"false\"/>\n"
                 " <Common override100mbIsobar=\"true\"/>\n"
                 " <Telemetry telemetryEnabled=\"true\" host=\"meteo.example:8080\"/>\n"
                 " <Unknown value=\"1\"/>\n"
                 "</Config>\n");
    // Only lowercase "true" is read as true, so "TRUE" and "1" give false. The later of two SHIP
    // elements wins. An attribute left out, like copySloy2ToKN4, reads as false. A number that
    // does not parse, like hoursShift "x" or vy "abc", becomes 0. An unknown element is ignored.
    ASSERT_EQ(s->loadConfig(path), 0);
    EXPECT_TRUE(s->m_ob);
    EXPECT_FALSE(s->m_sever);
    EXPECT_FALSE(s->m_pilot);
    EXPECT_TRUE(s->m_headers_sep);
    EXPECT_FALSE(s->m_gpm);
    EXPECT_EQ(s->m_shipId, "SECOND");
    EXPECT_EQ(s->m_kn04_scheme, 2);
    EXPECT_FALSE(s->m_kn04_header_space);
    EXPECT_TRUE(s->m_copySloy1ToKN4);
    EXPECT_FALSE(s->m_copySloy2ToKN4);
    EXPECT_EQ(s->m_pilotPath, "/usr/bin/pilot");
    EXPECT_EQ(s->m_hoursShift, 0);
    EXPECT_EQ(s->m_tx, 12.25);
    // ty is not given, so it keeps the constructor's 5 while its neighbour vy becomes 0.
    EXPECT_EQ(s->m_ty, 5.0);
    EXPECT_EQ(s->m_vy, 0.0);
    EXPECT_TRUE(s->m_rectPoints);
    EXPECT_EQ(s->m_stylesheet, "QWidget{}");
    EXPECT_TRUE(s->m_mergeTU);
    EXPECT_FALSE(s->m_progressBarVisible);
    EXPECT_TRUE(s->m_override100mbIsobar);
    EXPECT_TRUE(s->m_telemetryEnabled);
    EXPECT_EQ(s->m_telemetryHost, "meteo.example:8080");
    EXPECT_FALSE(Logger::instance()->enabled()); // Common without loggerEnabled

    // Reading the same profile again changes nothing more.
    ASSERT_EQ(s->loadConfig(path), 0);
    EXPECT_EQ(s->m_shipId, "SECOND");
    EXPECT_EQ(s->m_tx, 12.25);
}

TEST_F(ProfileTest, ProfileInTheWindowsCodePageWithoutDeclaration)
{
    // The bytes come from the Windows Cyrillic code page and there is no XML declaration.
    // loadConfig must still decode them to the name expected below.
    const QString path =
        write("cp.xml", "<Config><Corrector path=\"\xcc\xe5\xf2\xe5\xee.exe\"/></Config>");
    ASSERT_EQ(s->loadConfig(path), 0);
    EXPECT_EQ(s->m_correctorPath, QString::fromUtf8("Метео.exe"));
}

TEST_F(ProfileTest, FormulasAreCompiledFromTheProfile)
{
    // The less-than sign is escaped as &lt; in the attribute, since a raw one would break the XML.
    const QString path =
        write("p.xml", "<Config>\n"
                       " <WindEquation wz=\"if (h &lt; 1000, 50, 300)\"/>\n"
                       " <RadEquation f=\"rad1 + 1\" rad1=\"h/1000\" startH=\"800\"/>\n"
                       " <ErrorEquation tempf=\"0.5 + h/10000\" hum=\"7\" temp=\"0.25\"/>\n"
                       "</Config>\n");
    ASSERT_EQ(s->loadConfig(path), 0);
    // Tracing wz: 500 is below 1000 and gives 50, while 5000 gives 300.
    EXPECT_EQ(eq.evaluateWindZone(500), 50);
    EXPECT_EQ(eq.evaluateWindZone(5000), 300);
    // wv missing: the formula in force stays, and so does its text.
    EXPECT_EQ(eq.windSpeedEquation, "sqrt(vx*vx+vz*vz)");
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5);
    // f refers to rad1 = h/1000, so at h = 2000 the correction is 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(eq.evaluateRadCorrection(2000, 30, 0), 3);
    EXPECT_DOUBLE_EQ(eq.evaluateStartH(10), 800);
    EXPECT_EQ(eq.radMulEquation, "1");
    // tempf at h = 10000 gives 0.5 + 1 = 1.5.
    EXPECT_DOUBLE_EQ(eq.evaluateTempError(10000, 0), 1.5);
    // hum and temp go to the settings fields, not to the formula set.
    EXPECT_EQ(s->m_errorHum, 7.0);
    EXPECT_EQ(s->m_errorTemp, 0.25);
}

TEST_F(ProfileTest, BadProfilesChangeNothing)
{
    // An unclosed element and plain text both fail to parse and give -2. A root spelled "config"
    // is not Config and gives -3.
    const struct {
        const char* name;
        QByteArray content;
        int code;
    } cases[] = {
        {"broken.xml", "<Config><Printer margin=\"1\"></Config>", -2},
        {"other.xml", "<config><Printer margin=\"1\"/></config>", -3},
        {"text.xml", "this is not xml", -2},
    };
    for (const auto& c : cases) {
        const QString path = write(c.name, c.content);
        EXPECT_EQ(s->loadConfig(path), c.code) << c.name;
        // The margin stays at the constructor's 20, so a refused file applies nothing.
        EXPECT_EQ(s->m_printerMargin, 20.0f) << c.name;
    }
    // A file that does not exist is not an error and changes nothing. A folder cannot be read as a
    // file and gives -1.
    EXPECT_EQ(s->loadConfig(dir.filePath("missing.xml")), 0);
    EXPECT_EQ(s->loadConfig(dir.path()), -1); // a folder, as when a sonde has no profile name
    EXPECT_EQ(s->m_printerMargin, 20.0f);
}

TEST_F(ProfileTest, SavingKeepsEverythingElseInTheFile)
{
    // The file declares windows-1251 and holds a comment, an unknown attribute and an unknown
    // element with a child; saving must keep all of them.
    const QString path =
        write("keep.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                          "<!DOCTYPE All_settings>\n<Config>\n"
                          " <!-- station notes -->\n"
                          " <Printer margin=\"12\" fontsize=\"11\"/>\n"
                          " <KN04 kn04_scheme=\"1\"/>\n"
                          " <RadEquation f=\"0\" startH=\"800\" extra=\"kept\"/>\n"
                          " <Vendor name=\"\xcc\xe5\xf2\xe5\xee\"><Child a=\"b\"/></Vendor>\n"
                          "</Config>\n");
    // Assigning the text alone changes nothing in force; setWindZoneEquation compiles it and marks
    // it as given, so the writer saves it.
    eq.windZoneEquation = "if (h<5000, 300, 600)";
    ASSERT_TRUE(eq.setWindZoneEquation());
    // The radiation formulas given as the observer does in the precision dialog.
    ASSERT_TRUE(eq.setRadEquation() && eq.setRadMulEquation() && eq.setRadActEquation());
    s->m_tx = 12.25;
    s->m_correctorPath = "/usr/bin/korvane";
    ASSERT_EQ(s->saveConfig(path), 0);

    const QDomElement rad = element(path, "RadEquation");
    EXPECT_EQ(rad.attribute("startH"), "800");
    EXPECT_EQ(rad.attribute("extra"), "kept");
    // The writer replaces f, m and actf with the texts in force, but keeps startH and the unknown
    // extra attribute.
    EXPECT_EQ(rad.attribute("f").toStdString(), eq.radEquation);
    EXPECT_EQ(rad.attribute("m"), "1");
    EXPECT_EQ(rad.attribute("actf"), "if (sunAlt>-6, 1, 0)");
    // fontsize and kn04_scheme keep the file's values, not the object's, because saving writes
    // only the four elements listed below.
    EXPECT_EQ(element(path, "Printer").attribute("fontsize"), "11");
    EXPECT_EQ(element(path, "KN04").attribute("kn04_scheme"), "1");
    const QDomElement vendor = element(path, "Vendor");
    // The Cyrillic attribute reads back as the expected name, so the declared code page is kept on
    // writing.
    EXPECT_EQ(vendor.attribute("name"), QString::fromUtf8("Метео"));
    EXPECT_EQ(vendor.firstChildElement("Child").attribute("a"), "b");
    EXPECT_TRUE(read(path).contains("station notes"));
    EXPECT_EQ(element(path, "WindEquation").attribute("wz"), "if (h<5000, 300, 600)");
    EXPECT_EQ(element(path, "Corrector").attribute("path"), "/usr/bin/korvane");
    EXPECT_EQ(element(path, "DragWindows").attribute("tx"), "12.25");
    // The double 5.0 is written as "5".
    EXPECT_EQ(element(path, "DragWindows").attribute("ty"), "5");

    // What was written reads back into a fresh object and formula set.
    EquationSet eq2;
    settings s2;
    s2.setEquationSet(&eq2);
    ASSERT_EQ(s2.loadConfig(path), 0);
    EXPECT_EQ(s2.m_tx, 12.25);
    EXPECT_EQ(s2.m_printerMargin, 12.0f);
    EXPECT_EQ(s2.m_correctorPath, "/usr/bin/korvane");
    // In the saved formula, 6000 is not below 5000, so the result is 600.
    EXPECT_EQ(eq2.evaluateWindZone(6000), 600);
}

TEST_F(ProfileTest, SavingANewFileAndRefusals)
{
    const QString path = dir.filePath("new.xml");
    ASSERT_EQ(s->saveConfig(path), 0);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(read(path)));
    ASSERT_EQ(doc.documentElement().tagName(), "Config");
    QStringList tags;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        tags << e.tagName();
    // A new file gets just these four elements, in this order.
    EXPECT_EQ(tags, QStringList({"RadEquation", "Corrector", "DragWindows", "WindEquation"}));

    // A damaged file or another root is left exactly as it was.
    const QByteArray damaged = "<Config><Printer margin=\"1\">";
    const QByteArray foreign = "<config><Printer/></config>";
    const QString damagedPath = write("damaged.xml", damaged);
    const QString foreignPath = write("foreign.xml", foreign);
    EXPECT_EQ(s->saveConfig(damagedPath), -2);
    EXPECT_EQ(s->saveConfig(foreignPath), -3);
    // Byte-for-byte equality shows that a refused save leaves the file untouched.
    EXPECT_EQ(read(damagedPath), damaged);
    EXPECT_EQ(read(foreignPath), foreign);
    // A path whose folder does not exist cannot be written and gives -1.
    EXPECT_EQ(s->saveConfig(dir.filePath("no/such/folder.xml")), -1);
}

// A formula of a profile that does not compile leaves the formula in force and its text as they
// were: the dialogs show and the writer saves the formula in force, never the refused text, and
// the observer is told of each refusal once.
TEST_F(ProfileTest, RefusedFormulaIsToldOnceAndNeverSaved)
{
    const QString good = write("good.xml", "<Config><RadEquation f=\"h/1000\"/></Config>");
    // Each attribute is judged on its own. The var and for forms are refused, while wv in the same
    // element compiles and is taken.
    const QString bad =
        write("bad.xml", "<Config>\n"
                         " <RadEquation f=\"var x := 2; x * h\"/>\n"
                         " <WindEquation wz=\"for (var i := 0; i &lt; 3; i += 1) { h }\" "
                         "wv=\"abs(vx)\"/>\n"
                         "</Config>\n");
    ASSERT_EQ(s->loadConfig(good), 0);
    EXPECT_EQ(s->takeFormulaRefusals(), "");
    // The zone text in force before the bad load, kept to show that the bad load leaves it
    // unchanged.
    const std::string zone = eq.windZoneEquation;

    ASSERT_EQ(s->loadConfig(bad), 0);
    EXPECT_EQ(eq.radEquation, "h/1000");
    // The earlier h/1000 is still in force: 2000 gives 2.
    EXPECT_DOUBLE_EQ(eq.evaluateRadCorrection(2000, 30, 0), 2);
    EXPECT_EQ(eq.windZoneEquation, zone);
    EXPECT_EQ(eq.windSpeedEquation, "abs(vx)");
    // Each refusal names the element, the attribute and the file, and the text includes the
    // formula still in force. Taking the text clears it.
    const QString told = s->takeFormulaRefusals();
    EXPECT_TRUE(told.contains("RadEquation f (bad.xml)")) << told.toStdString();
    EXPECT_TRUE(told.contains("WindEquation wz (bad.xml)")) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("Действует прежняя формула: h/1000")));
    EXPECT_EQ(s->takeFormulaRefusals(), ""); // taken
    ASSERT_EQ(s->loadConfig(bad), 0);        // the same refusals again: told already
    EXPECT_EQ(s->takeFormulaRefusals(), "");

    const QString saved = write("saved.xml", "<Config/>");
    // The writer saves the formulas in force, so none of the refused texts reach the new file.
    ASSERT_EQ(s->saveConfig(saved), 0);
    EXPECT_EQ(element(saved, "RadEquation").attribute("f"), "h/1000");
    EXPECT_EQ(element(saved, "WindEquation").attribute("wv"), "abs(vx)");
    EXPECT_FALSE(read(saved).contains("var x")) << read(saved).toStdString();
    EXPECT_FALSE(read(saved).contains("for (")) << read(saved).toStdString();
}

// A refused formula saved over the file it came from, while the formula in force is the
// built-in default: the file then holds the default, not the refused text.
TEST_F(ProfileTest, RefusedFormulaIsNotSavedBackOverTheDefault)
{
    // None of these texts compile, and f is empty. After loading, none of the three checked
    // formulas counts as given.
    const QString path = write("p.xml", "<Config>\n"
                                        " <WindEquation wz=\"h : = 2\" wv=\"vx := vx*2\"/>\n"
                                        " <RadEquation f=\"\" m=\"h &lt;=&gt; temp\"/>\n"
                                        "</Config>\n");
    ASSERT_EQ(s->loadConfig(path), 0);
    for (auto text : {&EquationSet::windZoneEquation, &EquationSet::windSpeedEquation,
                      &EquationSet::radMulEquation})
        EXPECT_FALSE(eq.given(text));
    ASSERT_EQ(s->saveConfig(path), 0);
    const QDomElement wind = element(path, "WindEquation");
    // With nothing given, the built-in texts in force are written over the refused ones.
    EXPECT_EQ(wind.attribute("wz"), "if (h<6000, 200, if (h<14000, 400, 800))");
    EXPECT_EQ(wind.attribute("wv"), "sqrt(vx*vx+vz*vz)");
    const QDomElement rad = element(path, "RadEquation");
    EXPECT_EQ(rad.attribute("m"), "1");
    EXPECT_EQ(rad.attribute("f").toStdString(), eq.textInForce(&EquationSet::radEquation));
    EXPECT_FALSE(read(path).contains(":=")) << read(path).toStdString();
}

// The writer writes the formulas a profile or the observer gave, and no attribute for one still
// at its built-in default: a WindEquation without wz gets no wz="" when the settings are saved.
TEST_F(ProfileTest, SavingWritesOnlyTheFormulasGiven)
{
    // The file gives only wv for wind and only startH for radiation.
    const QString path = write("p.xml", "<Config>\n <WindEquation wv=\"abs(vx)\"/>\n"
                                        " <RadEquation startH=\"800\"/>\n</Config>\n");
    ASSERT_EQ(s->loadConfig(path), 0);
    ASSERT_EQ(s->saveConfig(path), 0);
    const QDomElement wind = element(path, "WindEquation");
    // The wind-zone formula was never given, so no wz attribute appears, not even an empty one.
    EXPECT_FALSE(wind.hasAttribute("wz")) << read(path).toStdString();
    EXPECT_EQ(wind.attribute("wv"), "abs(vx)");
    // RadEquation without f: m and actf took the profile's defaults and are written; f is not.
    const QDomElement rad = element(path, "RadEquation");
    EXPECT_FALSE(rad.hasAttribute("f")) << read(path).toStdString();
    EXPECT_EQ(rad.attribute("m"), "1");
    EXPECT_EQ(rad.attribute("startH"), "800");

    // Read back, the file changes nothing that was in force.
    EquationSet eq2;
    settings s2;
    s2.setEquationSet(&eq2);
    // A second object with its own zone formula reads the saved file. The missing wz must leave
    // its formula and text alone, so 6000 still gives 600.
    eq2.windZoneEquation = "if (h<5000, 300, 600)";
    ASSERT_TRUE(eq2.setWindZoneEquation());
    ASSERT_EQ(s2.loadConfig(path), 0);
    EXPECT_EQ(eq2.evaluateWindZone(6000), 600);
    EXPECT_EQ(eq2.windZoneEquation, "if (h<5000, 300, 600)");

    // Once the observer sets it, it is written.
    eq.windZoneEquation = "if (h<5000, 300, 600)";
    ASSERT_TRUE(eq.setWindZoneEquation());
    ASSERT_EQ(s->saveConfig(path), 0);
    EXPECT_EQ(element(path, "WindEquation").attribute("wz"), "if (h<5000, 300, 600)");
}

// A launch's sonde profile does not stay in force for the next launch.
TEST_F(ProfileTest, FileNameSuffixMayNotLeaveTheLaunchFolder)
{
    // A prefix such as ".txt" is accepted. Each later value holds a slash, a backslash or "..",
    // and is refused while loadConfig still returns 0, so the accepted prefix stays.
    ASSERT_EQ(s->loadConfig(write("ok.xml", "<Config><FilenamePrefix prefix=\".txt\"/></Config>")),
              0);
    EXPECT_EQ(s->m_filenamePrefix, ".txt");
    for (const char* bad : {"/../../tmp/x", "..", "a\\b", "x/y", ".. "}) {
        const QByteArray profile =
            QByteArray("<Config><FilenamePrefix prefix=\"") + bad + "\"/></Config>";
        ASSERT_EQ(s->loadConfig(write("bad.xml", profile)), 0);
        EXPECT_EQ(s->m_filenamePrefix, ".txt") << bad;
    }
}

TEST_F(ProfileTest, SondeProfileDoesNotLeakIntoTheNextLaunch)
{
    // Two sondes map codes 89 and 90 to a.xml and b.xml. DRZ_SETTINGS.XML is the main profile, and
    // a.xml changes many fields and holds one formula that does not compile.
    write("sondes.ini", "[Sonde0]\nName=A\nFMCode=89\nindex=0\nsetupProfileName=a.xml\n"
                        "[Sonde1]\nName=B\nFMCode=90\nindex=1\nsetupProfileName=b.xml\n");
    write("DRZ_SETTINGS.XML", "<Config><Printer margin=\"30\"/><KN04 kn04_scheme=\"1\"/></Config>");
    write("a.xml", "<Config><Printer margin=\"10\"/><Files ob=\"true\"/>"
                   "<WindEquation wz=\"100\" wv=\"abs(vx)\"/><Common loggerEnabled=\"false\"/>"
                   "<RadEquation f=\"2*(\"/></Config>");
    write("b.xml", "<Config><KN04 kn04_scheme=\"3\"/></Config>");
    // Setting the folder again and building a new object makes the constructor read this
    // sondes.ini; the fixture's object was built before the file existed.
    settings::setApplicationFolder(dir.path());
    settings s3;
    s3.setEquationSet(&eq);
    ASSERT_EQ(s3.m_sondeDefs.size(), 2u);
    // The main profile sets the margin to 30 before any sonde profile is applied.
    ASSERT_EQ(s3.loadMainProfile(), 0);
    EXPECT_EQ(s3.m_printerMargin, 30.0f);

    ASSERT_EQ(s3.applySondeProfile(89), 0);
    EXPECT_EQ(s3.m_printerMargin, 10.0f);
    EXPECT_TRUE(s3.m_ob);
    // a.xml gives wz a constant, so any height yields 100.
    EXPECT_EQ(eq.evaluateWindZone(6000), 100);
    EXPECT_FALSE(Logger::instance()->enabled());
    EXPECT_EQ(eq.radEquation, eq.textInForce(&EquationSet::radEquation)); // "2*(" refused

    // The next launch names sonde B: A's values are gone, B's are in force.
    ASSERT_EQ(s3.applySondeProfile(90), 0);
    EXPECT_EQ(s3.currentSondeIndex(), 1);
    EXPECT_EQ(s3.m_printerMargin, 30.0f);
    EXPECT_FALSE(s3.m_ob);
    EXPECT_EQ(s3.m_kn04_scheme, 3);
    // The defaults are back in force: 6000 gives 400, and wind speed at 3 and 4 gives sqrt(9 + 16)
    // = 5.
    EXPECT_EQ(eq.evaluateWindZone(6000), 400);
    EXPECT_DOUBLE_EQ(eq.evaluateWindSpeed(3, 4), 5);
    EXPECT_FALSE(eq.given(&EquationSet::windZoneEquation)); // A's formula is not saved with B's
    EXPECT_TRUE(Logger::instance()->enabled());
    EXPECT_NE(eq.radEquation, "2*(");
    EXPECT_EQ(eq.radEquation, eq.textInForce(&EquationSet::radEquation));

    // A launch without a sonde, or with an unknown one, runs on the main profile; values
    // changed meanwhile outside any sonde profile stay.
    s3.applySondeProfile(89);
    s3.applySondeProfile(-1);
    EXPECT_EQ(s3.m_printerMargin, 30.0f);
    EXPECT_EQ(s3.m_kn04_scheme, 1);
    // tx is set by no profile, so a direct change survives a return to the main profile.
    s3.m_tx = 9;
    s3.applySondeProfile(-1);
    EXPECT_EQ(s3.m_tx, 9.0);
    s3.applySondeProfile(89);
    // Code 77 matches no definition, so the current index becomes -1 and the main profile applies.
    // The sonde list itself is never changed by these switches.
    s3.applySondeProfile(77);
    EXPECT_EQ(s3.currentSondeIndex(), -1);
    EXPECT_EQ(s3.m_printerMargin, 30.0f);
    EXPECT_EQ(eq.evaluateWindZone(6000), 400);
    EXPECT_EQ(s3.m_sondeDefs.size(), 2u);
}

TEST_F(ProfileTest, ProfileTheObserverLoadsOutlivesTheNextLaunch)
{
    write("sondes.ini", "[Sonde0]\nName=A\nFMCode=89\nindex=0\nsetupProfileName=a.xml\n");
    write("DRZ_SETTINGS.XML", "<Config><Printer margin=\"30\"/><KN04 kn04_scheme=\"1\"/></Config>");
    write("a.xml", "<Config><Printer margin=\"10\"/></Config>");
    // The profile chosen by the observer changes the margin and scheme, and gives a wind-zone
    // formula.
    const QString chosen =
        write("chosen.xml", "<Config><Printer margin=\"20\"/><KN04 kn04_scheme=\"2\"/>"
                            "<WindEquation wz=\"123\"/></Config>");
    settings::setApplicationFolder(dir.path());
    settings s3;
    s3.setEquationSet(&eq);
    ASSERT_EQ(s3.loadMainProfile(), 0);
    ASSERT_EQ(s3.applySondeProfile(89), 0);
    ASSERT_EQ(s3.m_printerMargin, 10.0f);

    // After loadObserverProfile the chosen profile replaces the main one as the base under every
    // sonde profile.
    ASSERT_EQ(s3.loadObserverProfile(chosen), 0);
    EXPECT_EQ(s3.m_kn04_scheme, 2);
    EXPECT_EQ(s3.m_printerMargin, 20.0f);
    // The reload of the same launch: its sonde profile goes over the chosen one, which stays.
    for (int sonde : {89, -1}) {
        s3.applySondeProfile(sonde);
        EXPECT_EQ(s3.m_kn04_scheme, 2) << sonde;
        EXPECT_EQ(eq.evaluateWindZone(6000), 123) << sonde;
        // Sonde 89's a.xml sets only the margin, so it gets 10. The scheme and wind-zone formula
        // from the chosen file stay under it, and without a sonde the chosen margin 20 returns.
        EXPECT_EQ(s3.m_printerMargin, sonde == 89 ? 10.0f : 20.0f) << sonde;
    }
}

} // namespace
