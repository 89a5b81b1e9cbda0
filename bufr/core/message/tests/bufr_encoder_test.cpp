// Every message here is decoded by ecCodes' bufr_dump and compared with what the message model
// holds; the expected values are written out by hand from the level inputs and WMO's tables
// (units after decoding: Pa, K, m, degrees, m/s).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "message/BUFREncoder.h"
#include "settings/uMyIni.h"
#include "support/bufr_dump.h"
#include "support/station_config.h"
#include "support/ua_test_message.h"

namespace {

using Opt = std::optional<double>;
// The spelling of an expected missing value in the Level, Shear and ExpectCloud tables;
// ExpectValue then requires the dump to hold a JSON null for that element rather than a number.
const Opt null = std::nullopt;

// A station at Moscow with a launch at 10:45:12 for the 11 UTC term and the metadata a station
// sets before sending.
std::unique_ptr<TestUAMessage> StationMessage(const QString& folder)
{
    // Every test starts from a fresh copy of this message and overwrites single fields afterwards,
    // before encoding, so the values below are the defaults that the expected tables in the tests
    // are derived from.
    auto m = std::make_unique<TestUAMessage>();
    // The release file sits in the test's temporary folder; the expected output paths in the tests
    // lie in that same folder and carry 202405011045, the same date and minute as this name and
    // the launch time.
    m->releaseFile = QDir(folder).filePath("20240501-1045.info");
    // ExpectStation reads this index back as block 27 and station 612, the thousands and the
    // remainder of 27612.
    m->stationIndex = 27612;
    m->stationIndexText = "27612";
    m->stationLat = 55.75;
    m->stationLon = 37.62;
    m->groundHeight = 156;
    m->barometerHeight = 157.5;
    m->releaseHeight = 156;
    m->centre = 4;
    m->subCentre = 0;
    // The 800 ms are not coded: ExpectStation expects second 12 of the launch time.
    m->launchTime = QDateTime(QDate(2024, 5, 1), QTime(10, 45, 12, 800));
    // Section 1's typical date and time come out as this term, 11:00:00, not as the launch at
    // 10:45.
    m->nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 0));
    m->cloudGroup = "35021";
    m->heading = "IUSD90 RUMS 011100";
    // Decoded from the WMO framing as the three-character sequence "007" that Unframe is given in
    // the framed tests.
    m->SetBulletinSequence(7);
    tSondeMetadata& md = m->metadata;
    md.radiosondeType = 27;
    md.solarCorrection = 0;
    md.trackingTechnique = 3;
    md.measuringEquipment = 1;
    // In hertz; the dump gives 1.78e9 for radiosondeOperatingFrequency.
    md.frequency = 1780e6;
    md.groundSystem = 5;
    // Decodes as 158 m in the full metadata block, the half metre being rounded to even.
    md.antennaSiteHeight = 157.5;
    md.antennaHeight = 12;
    md.azimuthCorrection = 1.25;
    md.elevationCorrection = -0.5;
    // Setting 1 decodes as flag value 2; RadomeIsCodedAsItsFlagBit covers 0, 1 and 3.
    md.radome = 1;
    md.completeness = 1;
    md.configuration = 2;
    md.balloonManufacturer = 4;
    md.balloonType = 7;
    // Within the 12-bit field: the bad-input cases put its limit at 4.094 kg and refuse 4.095 as
    // the missing value.
    md.balloonWeight = 0.5;
    md.gas = 1;
    md.amountOfGas = 1.1;
    md.balloonShelter = 2;
    md.suspensionLength = 20;
    md.pressureSensor = 1;
    md.temperatureSensor = 3;
    md.humiditySensor = 5;
    md.humidityCorrection = 2;
    md.geopotentialMethod = 1;
    md.radarNumber = 2;
    // Written as text; where the termination text is also present, this is occurrence 0 of "text"
    // and the termination text is occurrence 1.
    md.nationalGroup = "61616 20715";
    md.terminationReason = 3;
    m->SetSerialNumber("S1234567");
    m->SetAscensionNumber(1234);
    m->SetReleaseNumber(1);
    m->SetObserver("IVA");
    m->metadata.softwareVersion = "3.1.4";
    m->metadata.terminationText = "Balloon burst";
    return m;
}

// One decoded level or shear record: the values in the order of the 3 03 054 elements.
struct Level {
    // A field left null asserts that the element decodes as missing, not that it is skipped.
    Opt time, significance, pressure, height, dLat, dLon, temperature, dewPoint, dir, speed;
};

// Compares one decoded element against an expectation, with a tolerance of 1e-6 so that Kelvin
// sums such as 15.25 + 273.15 compare without float noise.
void ExpectValue(const QJsonValue& actual, Opt expected, const QString& what)
{
    if (!expected) {
        EXPECT_TRUE(actual.isNull()) << what.toStdString() << " should be missing";
    } else {
        // ASSERT_TRUE in a void helper returns only from this helper; the caller goes on to check
        // the remaining elements of the level.
        ASSERT_TRUE(actual.isDouble()) << what.toStdString() << " is not a number";
        EXPECT_NEAR(actual.toDouble(), *expected, 1e-6) << what.toStdString();
    }
}

// Checks that the extended replication factor equals the number of expected levels, then reads
// occurrence i of each level key, since d.at(name, i) picks the i-th appearance of that key in the
// dump.
void ExpectLevels(const BufrDump& d, const std::vector<Level>& levels)
{
    // Stops before the loop if the count differs, so no occurrence beyond the decoded levels is
    // read and a count error is reported once instead of as many value errors.
    ASSERT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), int(levels.size()));
    for (int i = 0; i < int(levels.size()); ++i) {
        const Level& l = levels[i];
        const QString n = QString(" of level %1").arg(i);
        ExpectValue(d.at("timePeriod", i), l.time, "time" + n);
        ExpectValue(d.at("extendedVerticalSoundingSignificance", i), l.significance,
                    "significance" + n);
        ExpectValue(d.at("pressure", i), l.pressure, "pressure" + n);
        ExpectValue(d.at("nonCoordinateGeopotentialHeight", i), l.height, "height" + n);
        ExpectValue(d.at("latitudeDisplacement", i), l.dLat, "latitude displacement" + n);
        ExpectValue(d.at("longitudeDisplacement", i), l.dLon, "longitude displacement" + n);
        ExpectValue(d.at("airTemperature", i), l.temperature, "temperature" + n);
        ExpectValue(d.at("dewpointTemperature", i), l.dewPoint, "dew point" + n);
        ExpectValue(d.at("windDirection", i), l.dir, "wind direction" + n);
        ExpectValue(d.at("windSpeed", i), l.speed, "wind speed" + n);
    }
}

// One expected wind shear record; below and above are the two shear values, the rest repeat the
// elements that shear records share with levels.
struct Shear {
    Opt time, significance, pressure, dLat, dLon, below, above;
};

// Shear records share time, significance, pressure and displacement keys with the levels, so those
// are read at occurrence levelCount + i; the two shear keys appear only in shear records and are
// read at i.
void ExpectShears(const BufrDump& d, int levelCount, const std::vector<Shear>& shears)
{
    ASSERT_EQ(d.at("delayedDescriptorReplicationFactor").toInt(), int(shears.size()));
    for (int i = 0; i < int(shears.size()); ++i) {
        const Shear& s = shears[i];
        const int k = levelCount + i; // shear records follow the levels
        const QString n = QString(" of shear %1").arg(i);
        ExpectValue(d.at("timePeriod", k), s.time, "time" + n);
        ExpectValue(d.at("extendedVerticalSoundingSignificance", k), s.significance,
                    "significance" + n);
        ExpectValue(d.at("pressure", k), s.pressure, "pressure" + n);
        ExpectValue(d.at("latitudeDisplacement", k), s.dLat, "latitude displacement" + n);
        ExpectValue(d.at("longitudeDisplacement", k), s.dLon, "longitude displacement" + n);
        // Indexed from 0: no level carries these keys.
        ExpectValue(d.at("absoluteWindShearIn1KmLayerBelow", i), s.below, "shear below" + n);
        ExpectValue(d.at("absoluteWindShearIn1KmLayerAbove", i), s.above, "shear above" + n);
    }
}

// Header, station, launch and cloud values every message of StationMessage shares.
void ExpectStation(const BufrDump& d, const TUAMessage& m)
{
    // Section 1 of an edition 4 message: centre 4 and sub-centre 0 from StationMessage, data
    // category 2, international sub-category 4 and local sub-category 255.
    EXPECT_EQ(d.headerInt("edition"), 4);
    EXPECT_EQ(d.headerInt("bufrHeaderCentre"), 4);
    EXPECT_EQ(d.headerInt("bufrHeaderSubCentre"), 0);
    // Taken from the message instead of being fixed, because tests set the update sequence number
    // to 2 and the master table version to 13 or 25.
    EXPECT_EQ(d.headerInt("updateSequenceNumber"), m.updateSequenceNumber);
    EXPECT_EQ(d.headerInt("dataCategory"), 2);
    EXPECT_EQ(d.headerInt("internationalDataSubCategory"), 4);
    EXPECT_EQ(d.headerInt("dataSubCategory"), 255);
    EXPECT_EQ(d.headerInt("masterTablesVersionNumber"), m.masterTableVersion);
    EXPECT_EQ(d.headerInt("localTablesVersionNumber"), m.localTableVersion);
    EXPECT_EQ(d.headerInt("typicalYear"), 2024);
    EXPECT_EQ(d.headerInt("typicalMonth"), 5);
    EXPECT_EQ(d.headerInt("typicalDay"), 1);
    // The typical time is the nominal term; the launch time shows up only in the data section
    // below.
    EXPECT_EQ(d.headerInt("typicalHour"), 11);
    EXPECT_EQ(d.headerInt("typicalMinute"), 0);
    EXPECT_EQ(d.headerInt("typicalSecond"), 0);
    // One uncompressed subset holding observed data.
    EXPECT_EQ(d.headerInt("numberOfSubsets"), 1);
    EXPECT_EQ(d.headerInt("observedData"), 1);
    EXPECT_EQ(d.headerInt("compressedData"), 0);

    // Split from index 27612.
    EXPECT_EQ(d.at("blockNumber").toInt(), 27);
    EXPECT_EQ(d.at("stationNumber").toInt(), 612);
    // A land station sends no ship or mobile identifier, so the element decodes as missing.
    EXPECT_TRUE(d.at("shipOrMobileLandStationIdentifier").isNull());
    EXPECT_EQ(d.at("radiosondeType").toInt(), 27);
    EXPECT_EQ(d.at("solarAndInfraredRadiationCorrection").toInt(), 0);
    EXPECT_EQ(d.at("trackingTechniqueOrStatusOfSystem").toInt(), 3);
    EXPECT_EQ(d.at("measuringEquipmentType").toInt(), 1);
    EXPECT_EQ(d.at("timeSignificance").toInt(), 18);
    // From here to the seconds the date and time are the launch, 10:45:12, not the 11:00 term.
    EXPECT_EQ(d.at("year").toInt(), 2024);
    EXPECT_EQ(d.at("month").toInt(), 5);
    EXPECT_EQ(d.at("day").toInt(), 1);
    EXPECT_EQ(d.at("hour").toInt(), 10);
    EXPECT_EQ(d.at("minute").toInt(), 45);
    EXPECT_EQ(d.at("second").toInt(), 12); // the fraction is dropped
    EXPECT_DOUBLE_EQ(d.at("latitude").toDouble(), 55.75);
    EXPECT_DOUBLE_EQ(d.at("longitude").toDouble(), 37.62);
    EXPECT_DOUBLE_EQ(d.at("heightOfStationGroundAboveMeanSeaLevel").toDouble(), 156);
    EXPECT_DOUBLE_EQ(d.at("heightOfBarometerAboveMeanSeaLevel").toDouble(), 157.5);
    EXPECT_TRUE(d.at("stationElevationQualityMarkForMobileStations").isNull());
    // Present in the sequence but always missing for this land station.
    EXPECT_TRUE(d.at("oceanographicWaterTemperature").isNull());
}

// The three cloudType occurrences are the low, middle and high cloud in that order; the second
// vertical significance must be missing.
void ExpectCloud(const BufrDump& d, Opt significance, Opt amount, Opt base, Opt low, Opt middle,
                 Opt high)
{
    ExpectValue(d.at("verticalSignificanceSurfaceObservations", 0), significance, "cloud sig");
    ExpectValue(d.at("cloudAmount"), amount, "cloud amount");
    ExpectValue(d.at("heightOfBaseOfCloud"), base, "cloud base");
    ExpectValue(d.at("cloudType", 0), low, "low cloud");
    ExpectValue(d.at("cloudType", 1), middle, "middle cloud");
    ExpectValue(d.at("cloudType", 2), high, "high cloud");
    ExpectValue(d.at("verticalSignificanceSurfaceObservations", 1), null, "second cloud sig");
}

// EXPECT rather than ASSERT on open: a failed open records a failure and returns an empty array,
// which the caller's later checks then reject.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Reads count octets at offset at as one big-endian unsigned number; for example the octets 00 00
// 09 give 9. Counts above 4 would overflow the 32 bits.
uint32_t Octets(const QByteArray& b, int at, int count)
{
    uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// Section lengths read from the message itself; checks that they add up to the total, that the
// message ends in "7777" and that section 4 holds exactly the bits it needs, padded to an
// octet (ecCodes accepts extra padding, we must not write it).
void ExpectSections(const QByteArray& bufr, uint32_t section3, uint64_t section4Bits)
{
    // Section 0 is 8 octets and must be there before its length and edition are read.
    ASSERT_GE(bufr.size(), 8);
    EXPECT_EQ(bufr.left(4), QByteArray("BUFR"));
    // Octets 4 to 6 hold the total length and octet 7 the edition; section 1 starts at 8 and must
    // be 23 octets long.
    EXPECT_EQ(Octets(bufr, 4, 3), uint32_t(bufr.size()));
    EXPECT_EQ(uint8_t(bufr[7]), 4);
    EXPECT_EQ(Octets(bufr, 8, 3), 23u);
    // Without a section 2, section 3 starts right after section 1, at 8 + 23 = 31, with its own
    // 3-octet length.
    EXPECT_EQ(Octets(bufr, 31, 3), section3);
    const uint32_t s4 = Octets(bufr, 31 + section3, 3);
    // Section 4 is rounded up to whole octets, no further: with 378 bits, (378 + 7) / 8 = 48
    // octets.
    EXPECT_EQ(s4, (section4Bits + 7) / 8);
    // Sections 0, 1, 3, 4 and the 4 octets of section 5 must add up to exactly the length written
    // in section 0.
    EXPECT_EQ(8 + 23 + section3 + s4 + 4, uint32_t(bufr.size()));
    EXPECT_EQ(bufr.right(4), QByteArray("7777"));
}

// The BUFR message inside a file written with WMO framing, after checking the framing.
QByteArray Unframe(const QByteArray& file, const QByteArray& sequence, const QByteArray& heading)
{
    // SOH, CR CR LF, the three-character sequence, CR CR LF, the heading and CR CR LF; the file
    // must end in CR CR LF ETX.
    const QByteArray head = "\x01\r\r\n" + sequence + "\r\r\n" + heading + "\r\r\n";
    EXPECT_TRUE(file.startsWith(head)) << file.left(40).toStdString();
    EXPECT_TRUE(file.endsWith("\r\r\n\x03"));
    // Skips the head and the 4 trailing octets, leaving only the BUFR bytes for ExpectSections or
    // a byte comparison.
    return file.mid(head.size(), file.size() - head.size() - 4);
}

// A sounding with surface, standard levels, maximum wind with its shear, a tropopause, rejected
// humidity, wind and position, a wholly rejected level and levels above the last wind.
void AddFullSounding(TUAMessage& m)
{
    // The arguments, as the first test decodes them: time in s, pressure in hPa, height in m,
    // temperature and dew point in °C, wind direction and speed, latitude and longitude
    // displacement, and flags. Time 10.4 is coded 10, and 15.25 °C is read back as 288.4 K.
    m.AddLevel(MakeLevel(10.4f, 1000, 150, 15.25f, 10, 270, 5, 0, 0, 0x1 | 0x2));
    m.AddLevel(MakeLevel(120, 925, 800, 11.5f, 6.2f, 280, 8.3f, 0.012, 0.034, 0x2));
    m.AddLevel(MakeLevel(600, 500, 5574, -20, -30, 280, 20, 0.1234, 0.5678, 0x20));
    // Flagged 0x10: it decodes with the 0x4800 significance of a maximum wind, and the shear below
    // points at this level.
    m.AddLevel(MakeLevel(1500, 250, 10400, -52.3f, -60.1f, 275, 42.5f, 0.2, 0.3, 0x10));
    // A missing dew point, so the level decodes with no dew point while its temperature stays.
    m.AddLevel(MakeLevel(1800, 200, 11800, -56.5f, float(MissingValue), 270, 30, 0.25, 0.35, 0x4));
    tMsgLevel humRejected = MakeLevel(2100, 150, 13600, -58, -70, 265, 20, 0.3, 0.4, 0x40);
    humRejected.reject = LevelReject::Humidity;
    m.AddLevel(humRejected);
    tMsgLevel windRejected =
        MakeLevel(2400, 100, 16200, -60, float(MissingValue), 260, 15, 0.35, 0.45);
    windRejected.reject = LevelReject::Wind;
    m.AddLevel(windRejected);
    m.AddLevel(MakeLevel(2700, 70, 18500, -62, float(MissingValue), 255, 12, 0.4, 0.5));
    m.AddLevel(MakeLevel(3000, 50, 20600, -60, float(MissingValue), float(MissingValue),
                         float(MissingValue), 0.45, 0.55));
    // Wholly rejected: it is left out of the message, but its wind and temperature open the gaps
    // that the expected table marks on the levels around it.
    tMsgLevel rejected = MakeLevel(3150, 40, 22000, -58, float(MissingValue), 250, 10, 0.5, 0.6);
    rejected.reject = LevelReject::All;
    m.AddLevel(rejected);
    tMsgLevel positionRejected = MakeLevel(3300, 30, 23800, -55, float(MissingValue),
                                           float(MissingValue), float(MissingValue), 0.5, 0.6);
    positionRejected.reject = LevelReject::Position;
    m.AddLevel(positionRejected);

    tMsgShear shear{};
    // Index 3 is the 250 hPa level of maximum wind; time, pressure, height, position and flags
    // repeat that level's values.
    shear.levelIndex = 3;
    shear.time = 1500;
    shear.pressure = 250;
    shear.height = 10400;
    shear.dLat = 0.2;
    shear.dLon = 0.3;
    shear.shearBelow = 5.3f;
    shear.shearAbove = 7.1f;
    shear.flags = 0x10;
    m.AddShear(shear);
}

// QTemporaryDir makes a new folder for each test and removes it with its files when the fixture is
// destroyed, so file names can repeat across tests.
class BUFREncoderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

// Metadata variant 2 with a full (not AB) message exercises every optional block: full metadata,
// national group, termination reason and text, shears.
TEST_F(BUFREncoderTest, FullSoundingWithFullMetadataDecodesToTheModel)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 2;
    m->abMessage = false;
    AddFullSounding(*m);
    // Builds the path from the heading without blanks, _C_RUMS_, the launch minute and the station
    // index, placed in the release file's folder.
    MakeBUFRFileName(*m);
    ASSERT_TRUE(WriteBUFRFile(*m));
    EXPECT_EQ(QFileInfo(m->bufrFile).fileName(),
              "A_IUSD90RUMS011100_C_RUMS_202405011045_27612.bin");

    // Sequence 7 is framed as "007".
    const QByteArray bufr = Unframe(ReadAll(m->bufrFile), "007", "IUSD90 RUMS 011100");
    // 378 fixed + 10 levels + 1 shear + full metadata 468 + national group 88 + reason and text 485
    ExpectSections(bufr, 7 + 2 * 31, 378 + 168 * 10 + 122 + 468 + 88 + 485);

    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.header.value("unexpandedDescriptors"),
              "309052 001082 001083 001095 002066 007007 002102 201133 025065 025066 201000 "
              "002103 002191 025061 001081 205011 002017 002067 002095 002096 002097 002015 "
              "002016 002080 002081 002082 002084 002085 002086 035035 205060");
    ExpectStation(d, *m);
    ExpectCloud(d, 7, 3, 20, 35, 22, 11); // base 25 m is coded 42 (2.5 to even), read as 20 m
    ExpectLevels(
        d, {
               {10, 0x30000, 100000, 150, 0, 0, 288.4, 283.15, 270, 5},
               {120, 0x10000, 92500, 800, 0.012, 0.034, 284.65, 279.35, 280, 8.3},
               {600, 0x2000, 50000, 5574, 0.1234, 0.5678, 253.15, 243.15, 280, 20},
               // maximum wind; the humidity rejected two levels higher begins its gap here
               {1500, 0x4800 | 0x100, 25000, 10400, 0.2, 0.3, 220.85, 213.05, 275, 42.5},
               {1800, 0x8000, 20000, 11800, 0.25, 0.35, 216.65, null, 270, 30},
               // humidity rejected: no dew point, no humidity mark; the wind gap begins here
               {2100, 0x40, 15000, 13600, 0.3, 0.4, 215.15, null, 265, 20},
               {2400, 0, 10000, 16200, 0.35, 0.45, 213.15, null, null, null},
               // end of the wind gap, the top of the wind sounding (full message) and the beginning
               // of the next wind gap, which the wholly rejected level with a wind opens
               {2700, 0x20 | 0x10 | 0x40, 7000, 18500, 0.4, 0.5, 211.15, null, 255, 12},
               // the rejected level's temperature opens a temperature gap here...
               {3000, 0x400, 5000, 20600, 0.45, 0.55, 213.15, null, null, null},
               // ...which ends at the next good temperature; the rejected level is not reported
               {3300, 0x200, 3000, 23800, null, null, 218.15, null, null, null},
           });
    // The shear record repeats the maximum-wind level but with significance 0x4800 alone; the
    // 0x100 gap mark stays with the level.
    ExpectShears(d, 10, {{1500, 0x4800, 25000, 0.2, 0.3, 5.3, 7.1}});

    // the full metadata block
    EXPECT_EQ(d.at("radiosondeAscensionNumber").toInt(), 1234);
    EXPECT_EQ(d.at("radiosondeReleaseNumber").toInt(), 1);
    EXPECT_EQ(d.at("observerIdentification").toString(), "IVA");
    EXPECT_EQ(d.at("radiosondeGroundReceivingSystem").toInt(), 5);
    EXPECT_DOUBLE_EQ(d.at("height", 1).toDouble(), 158); // antenna site 157.5 m to even
    EXPECT_DOUBLE_EQ(d.at("antennaHeightAboveTowerBase").toDouble(), 12);
    EXPECT_DOUBLE_EQ(d.at("orientationCorrectionAzimuth").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(d.at("orientationCorrectionElevation").toDouble(), -0.5);
    EXPECT_EQ(d.at("radome").toInt(), 2); // flag table: bit 1 of 2, "protected by a radome"
    EXPECT_EQ(d.at("geopotentialHeightCalculation").toInt(), 1);
    EXPECT_EQ(d.at("softwareVersionNumber").toString(), "3.1.4");
    EXPECT_EQ(d.at("radiosondeSerialNumber").toString(), "S1234567");
    // Occurrence 0 of "text" is the national group; the termination text at occurrence 1 is
    // checked last.
    EXPECT_EQ(d.at("text", 0).toString(), "61616 20715");
    EXPECT_EQ(d.at("correctionAlgorithmsForHumidityMeasurements").toInt(), 2);
    EXPECT_DOUBLE_EQ(d.at("radiosondeOperatingFrequency").toDouble(), 1.78e9);
    EXPECT_EQ(d.at("pressureSensorType").toInt(), 1);
    EXPECT_EQ(d.at("temperatureSensorType").toInt(), 3);
    EXPECT_EQ(d.at("humiditySensorType").toInt(), 5);
    EXPECT_EQ(d.at("radiosondeCompleteness").toInt(), 1);
    EXPECT_EQ(d.at("radiosondeConfiguration").toInt(), 2);
    EXPECT_EQ(d.at("balloonManufacturer").toInt(), 4);
    EXPECT_EQ(d.at("balloonType").toInt(), 7);
    EXPECT_DOUBLE_EQ(d.at("weightOfBalloon").toDouble(), 0.5);
    EXPECT_EQ(d.at("typeOfGasUsedInBalloon").toInt(), 1);
    EXPECT_DOUBLE_EQ(d.at("amountOfGasUsedInBalloon").toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(d.at("balloonFlightTrainLength").toDouble(), 20);
    EXPECT_EQ(d.at("reasonForTermination").toInt(), 3);
    EXPECT_EQ(d.at("text", 1).toString(), "Balloon burst");
}

// Variant 1 without the national group and without WMO framing, so the file is read directly and
// section 3 holds the 13 descriptors listed below: 7 + 2 × 13 = 33 octets.
TEST_F(BUFREncoderTest, ABMessageWithShortMetadataStopsAtItsTopLevel)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 1;
    // Drops 2 05 011 from the descriptors and the national group text from the data.
    m->metadata.nationalGroupWanted = false;
    m->abMessage = true;
    m->wmoFraming = false;
    m->heading = "IUKD90 RUMS 011100";
    m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
    m->AddLevel(MakeLevel(600, 500, 5574, -20, -30, 280, 20, 0.1234, 0.5678, 0x2));
    m->AddLevel(MakeLevel(1900, 150, 13600, -58, float(MissingValue), float(MissingValue),
                          float(MissingValue), 0.3, 0.4, 0x2));
    MakeBUFRFileName(*m);
    ASSERT_TRUE(WriteBUFRFile(*m));

    const QByteArray bufr = ReadAll(m->bufrFile);
    // Three levels and 330 bits of short metadata; no shears and no national group.
    ExpectSections(bufr, 33, 378 + 168 * 3 + 330);
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.header.value("unexpandedDescriptors"),
              "309052 001082 002191 025061 001081 002017 002067 002095 002096 002097 002081 "
              "002082 002084");
    ExpectStation(d, *m);
    // The sounding ended below 100 hPa: the top of the wind sounding is its last wind.
    ExpectLevels(d, {
                        {0, 0x20000, 100000, 150, 0, 0, 288.15, 283.15, 270, 5},
                        {600, 0x10000 | 0x10, 50000, 5574, 0.1234, 0.5678, 253.15, 243.15, 280, 20},
                        {1900, 0x10000, 15000, 13600, 0.3, 0.4, 215.15, null, null, null},
                    });
    // An empty list still checks that the shear replication factor is present and 0.
    ExpectShears(d, 3, {});
    EXPECT_EQ(d.at("radiosondeAscensionNumber").toInt(), 1234);
    EXPECT_EQ(d.at("geopotentialHeightCalculation").toInt(), 1);
    EXPECT_EQ(d.at("softwareVersionNumber").toString(), "3.1.4");
    EXPECT_EQ(d.at("radiosondeSerialNumber").toString(), "S1234567");
    EXPECT_DOUBLE_EQ(d.at("radiosondeOperatingFrequency").toDouble(), 1.78e9);
    EXPECT_EQ(d.at("balloonType").toInt(), 7);
    EXPECT_DOUBLE_EQ(d.at("weightOfBalloon").toDouble(), 0.5);
    EXPECT_EQ(d.at("typeOfGasUsedInBalloon").toInt(), 1);
    // isUndefined means the key does not occur in the dump at all, which differs from a present
    // but missing value (isNull).
    EXPECT_TRUE(d.at("text").isUndefined()); // no national group, no termination text
    EXPECT_TRUE(d.at("reasonForTermination").isUndefined());
}

// Variant 0 with master table 13, an unusable cloud group, update sequence 2, rejected fields and
// three shears, one of which is dropped.
TEST_F(BUFREncoderTest, MissingValuesAndWindShearsDecodeAsMissing)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 0;
    m->masterTableVersion = 13;
    m->abMessage = false;
    m->cloudGroup = "0////"; // invalid: no cloud data
    m->updateSequenceNumber = 2;
    // negative time, no height, no position, no temperature: only time and pressure remain
    m->AddLevel(MakeLevel(-1, 1000, float(MissingValue), float(MissingValue), float(MissingValue),
                          float(MissingValue), float(MissingValue), MissingValue, MissingValue,
                          0x1));
    m->AddLevel(MakeLevel(0, 990, 240, 14, float(MissingValue), 90, 0, 0.001, MissingValue));
    tMsgLevel heightRejected = MakeLevel(300, 850, 1500, 5, 1, 100, 10, 0.01, 0.02);
    // Rejecting the height and the temperature together: the expected table shows the dew point
    // going as well, while position and wind stay.
    heightRejected.reject = LevelReject::Height | LevelReject::Temperature;
    m->AddLevel(heightRejected);

    tMsgShear whole{};
    whole.time = 200;
    whole.pressure = 900;
    whole.dLat = whole.dLon = MissingValue;
    whole.shearBelow = 3;
    whole.shearAbove = 4;
    whole.flags = 0x80;
    // ShearReject::All removes the record, so two shear records are expected below.
    whole.reject = ShearReject::All; // not reported
    m->AddShear(whole);
    tMsgShear partial = whole;
    partial.reject = ShearReject::ShearBelow;
    partial.height = 1000;
    partial.flags = 0x8000;
    m->AddShear(partial);
    tMsgShear early = partial;
    // Negative time and rejected position: this record decodes with missing time and missing
    // displacements, and with the missing shear below, only the 4 m/s above remains.
    early.reject = ShearReject::Position;
    early.time = -5;
    early.dLat = 0.01;
    early.dLon = 0.02;
    early.shearBelow = float(MissingValue);
    m->AddShear(early);
    MakeBUFRFileName(*m);
    ASSERT_TRUE(WriteBUFRFile(*m));

    const QByteArray bufr = Unframe(ReadAll(m->bufrFile), "007", "IUSD90 RUMS 011100");
    // variant 0 with the national group: 3 09 052 and 2 05 011
    EXPECT_EQ(bufr.mid(31, 11).toHex(), QByteArray::fromHex("00000b00000180c934850b").toHex());
    // 11 octets are two descriptors; section 4 is 3 levels, 2 reported shears and the 88-bit
    // national group, since variant 0 adds no metadata bits.
    ExpectSections(bufr, 11, 378 + 168 * 3 + 122 * 2 + 88);

    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    ExpectStation(d, *m);
    ExpectCloud(d, null, null, null, null, null, null);
    ExpectLevels(d, {
                        {null, 0x20000, 100000, null, null, null, null, null, null, null},
                        // the temperature rejected above begins its gap here
                        {0, 0x400, 99000, 240, 0.001, null, 287.15, null, 90, 0},
                        // height and temperature rejected: the dew point goes with the temperature;
                        // the last wind of the full message is the top of the wind sounding
                        {300, 0x10, 85000, null, 0.01, 0.02, null, null, 100, 10},
                    });
    ExpectShears(d, 3,
                 {
                     {200, 0x10, 90000, null, null, null, 4},
                     {null, 0x10, 90000, null, null, null, 4},
                 });
    EXPECT_EQ(d.at("text").toString(), "61616 20715");
}

TEST_F(BUFREncoderTest, RadiosondeMetadataSequenceVariantsDecode)
{
    // Variants 3 and 4 put 3 01 128 before 3 09 052; variant 4 also puts the antenna block in
    // front.
    for (int variant : {3, 4}) {
        SCOPED_TRACE(variant);
        auto m = StationMessage(dir.path());
        m->metadataVariant = uint8_t(variant);
        m->abMessage = false;
        // 359.5 tests the top of the azimuth range; it must decode unchanged in variant 4.
        m->metadata.azimuthCorrection = 359.5;
        m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
        // Named directly, without MakeBUFRFileName, so the two variants write separate files.
        m->bufrFile = QDir(dir.path()).filePath(QString("v%1.bin").arg(variant));
        ASSERT_TRUE(WriteBUFRFile(*m));
        const BufrDump d = DumpBUFR(m->bufrFile);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        EXPECT_TRUE(d.header.value("unexpandedDescriptors")
                        .startsWith(variant == 3 ? "301128 309052"
                                                 : "301128 007007 002102 201133 025065 025066 "
                                                   "201000 309052"));
        EXPECT_EQ(d.at("radiosondeSerialNumber").toString(), "S1234567");
        EXPECT_EQ(d.at("radiosondeAscensionNumber").toInt(), 1234);
        EXPECT_EQ(d.at("observerIdentification").toString(), "IVA");
        EXPECT_EQ(d.at("radiosondeCompleteness").toInt(), 1);
        EXPECT_EQ(d.at("radiosondeGroundReceivingSystem").toInt(), 5);
        EXPECT_DOUBLE_EQ(d.at("radiosondeOperatingFrequency").toDouble(), 1.78e9);
        EXPECT_EQ(d.at("balloonShelterType").toInt(), 2);
        EXPECT_DOUBLE_EQ(d.at("amountOfGasUsedInBalloon").toDouble(), 1.1);
        EXPECT_DOUBLE_EQ(d.at("balloonFlightTrainLength").toDouble(), 20);
        EXPECT_EQ(d.at("radome").toInt(), 2);
        EXPECT_EQ(d.at("softwareVersionNumber").toString(), "3.1.4");
        EXPECT_EQ(d.at("reasonForTermination").toInt(), 3);
        EXPECT_EQ(d.at("text").toString(), "61616 20715");
        if (variant == 4) {
            EXPECT_DOUBLE_EQ(d.at("height").toDouble(), 158); // the antenna comes first
            EXPECT_DOUBLE_EQ(d.at("antennaHeightAboveTowerBase").toDouble(), 12);
            EXPECT_DOUBLE_EQ(d.at("orientationCorrectionAzimuth").toDouble(), 359.5);
            EXPECT_DOUBLE_EQ(d.at("orientationCorrectionElevation").toDouble(), -0.5);
            EXPECT_DOUBLE_EQ(d.at("height", 1).toDouble(), 156); // release height
        }
        ExpectSections(Unframe(ReadAll(m->bufrFile), "007", "IUSD90 RUMS 011100"),
                       variant == 3 ? 13 : 25, 378 + 168 + (variant == 3 ? 420 : 477) + 88);
    }
}

TEST_F(BUFREncoderTest, SectionsOneAndThreeAreByteExact)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 0;
    m->metadata.nationalGroupWanted = false;
    m->masterTableVersion = 25;
    // EncodeBUFR returns the message bytes without writing any file.
    const QByteArray bufr = EncodeBUFR(*m);
    EXPECT_EQ(bufr.mid(8, 23).toHex(' '),
              QByteArray("00 00 17 00 00 04 00 00 00 00 02 04 ff 19 00 07 e8 05 01 0b 00 00 a5"));
    EXPECT_EQ(bufr.mid(31, 9).toHex(' '), QByteArray("00 00 09 00 00 01 80 c9 34"));
    // With no levels and one descriptor, section 3 is 9 octets and section 4 the fixed 378 bits.
    ExpectSections(bufr, 9, 378);
}

// A value that does not fit its field, a missing mandatory value or a count over its limit is a
// clear error naming the element, and no file is written: an earlier file stays as it was.
TEST_F(BUFREncoderTest, BadInputIsAClearErrorAndWritesNoFile)
{
    // what labels the SCOPED_TRACE, spoil breaks one value of an otherwise valid message, and
    // expected is a substring the error text must contain.
    struct Case {
        const char* what;
        std::function<void(TUAMessage&)> spoil;
        const char* expected; // part of the error text
    };
    const std::vector<Case> cases = {
        {"balloon weight 5 kg (12 bits hold 4.094 kg)",
         [](TUAMessage& m) { m.metadata.balloonWeight = 5; }, "0 02 082"},
        {"balloon weight coded as the missing value",
         [](TUAMessage& m) { m.metadata.balloonWeight = 4.095; }, "0 02 082"},
        {"amount of gas 9 kg (13 bits hold 8.19 kg)",
         [](TUAMessage& m) { m.metadata.amountOfGas = 9; }, "0 02 085"},
        {"antenna height 300 m", [](TUAMessage& m) { m.metadata.antennaHeight = 300; }, "0 02 102"},
        {"antenna below the ground", [](TUAMessage& m) { m.metadata.antennaHeight = -5; },
         "0 02 102"},
        {"elevation correction below -10 degrees",
         [](TUAMessage& m) { m.metadata.elevationCorrection = -12; }, "0 25 066"},
        {"train of 150 m", [](TUAMessage& m) { m.metadata.suspensionLength = 150; }, "0 02 086"},
        {"frequency of 4 GHz", [](TUAMessage& m) { m.metadata.frequency = 4e9; }, "0 02 067"},
        {"ascension number beyond 14 bits",
         [](TUAMessage& m) { m.metadata.ascensionNumber = 20000; }, "0 01 082"},
        {"humidity correction beyond 5 bits",
         [](TUAMessage& m) { m.metadata.humidityCorrection = 40; }, "0 02 017"},
        {"time since launch 30000 s (15 bits hold 24574 s)",
         [](TUAMessage& m) { m.levels[1].time = 30000; }, "Уровень 2 (30000 с)"},
        {"level without a time",
         [](TUAMessage& m) {
             m.levels[1].time = float(MissingValue);
             m.levels[1].height = 200000;
         },
         "Уровень 2 (время не задано)"},
        {"reportable level without pressure",
         [](TUAMessage& m) { m.levels[1].pressure = float(MissingValue); }, "0 07 004"},
        {"shear without pressure", [](TUAMessage& m) { m.shears[0].pressure = MissingValue; },
         "Сдвиг ветра 1"},
        {"shear beyond 12 bits", [](TUAMessage& m) { m.shears[0].shearAbove = 500; }, "0 11 062"},
        {"level count over 9000", [](TUAMessage& m) { m.levelCount = 9001; }, "9000"},
        {"shear count over 6", [](TUAMessage& m) { m.shearCount = 7; }, "6"},
        {"no launch time", [](TUAMessage& m) { m.launchTime = QDateTime(); }, "время выпуска"},
        {"update sequence number over 255", [](TUAMessage& m) { m.updateSequenceNumber = 256; },
         "255"},
        {"station index beyond block 127", [](TUAMessage& m) { m.stationIndex = 128001; },
         "индекс станции"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = StationMessage(dir.path());
        m->abMessage = false;
        AddFullSounding(*m);
        MakeBUFRFileName(*m);
        // A file already at the target path must survive a failed write with its content
        // "earlier".
        QFile earlier(m->bufrFile);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        // Spoiled after the name is made, so the failure comes from encoding, not from naming.
        c.spoil(*m);
        try {
            WriteBUFRFile(*m);
            // Reached only if no exception was thrown; an exception of another type than
            // StationError leaves the test and gtest reports it.
            ADD_FAILURE() << "no error";
        } catch (const StationError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << e.message().toStdString();
        }
        EXPECT_EQ(ReadAll(m->bufrFile), QByteArray("earlier"));
        // Exactly one file in the folder: the failed write leaves no temporary or partial file
        // behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

        QString error;
        // MakeBUFR is the non-throwing path: it returns false and puts the same error text into
        // error.
        EXPECT_FALSE(MakeBUFR(*m, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
        // Removed so that the next case creates its "earlier" file anew and the count of one holds
        // again.
        QFile::remove(m->bufrFile);
    }
}

TEST_F(BUFREncoderTest, FileNamesAndFraming)
{
    auto m = StationMessage(dir.path());
    m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
    // The tab is dropped like the blanks and CCA is kept as part of the name.
    m->heading = "IUKD90 RUMS\t011100 CCA";
    MakeBUFRFileName(*m);
    EXPECT_EQ(m->bufrFile,
              QDir(dir.path()).filePath("A_IUKD90RUMS011100CCA_C_RUMS_202405011045_27612.bin"));
    // a heading or CCCC holding a path separator still names a file inside the release folder
    m->heading = "IUKD90/../RUMS";
    m->cccc = "RU\\MS";
    MakeBUFRFileName(*m);
    // The slash and the backslash are removed from heading and CCCC, so "IUKD90/../RUMS" becomes
    // "IUKD90..RUMS" and the file stays in the release folder.
    EXPECT_EQ(m->bufrFile,
              QDir(dir.path()).filePath("A_IUKD90..RUMS_C_RUMS_202405011045_27612.bin"));
    m->shortFileName = true;
    m->heading = "IUKD90 RUMS 011100";
    MakeBUFRFileName(*m);
    // The short form keeps only the heading and the station index.
    EXPECT_EQ(m->bufrFile, QDir(dir.path()).filePath("A_IUKD90RUMS011100_27612.bin"));

    // without framing the file is the message alone, byte for byte
    m->wmoFraming = false;
    ASSERT_TRUE(WriteBUFRFile(*m));
    const QByteArray plain = ReadAll(m->bufrFile);
    // Without framing the file is exactly the bytes that EncodeBUFR returns.
    EXPECT_EQ(plain, EncodeBUFR(*m));
    m->wmoFraming = true;
    ASSERT_TRUE(WriteBUFRFile(*m));
    // With framing, the same bytes sit between the head with sequence "007" and the tail.
    EXPECT_EQ(Unframe(ReadAll(m->bufrFile), "007", "IUKD90 RUMS 011100"), plain);
}

// CCITT IA5 fields hold 7-bit ASCII: Cyrillic text is written in Latin letters.
TEST_F(BUFREncoderTest, CyrillicTextIsWrittenAsASCII)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 2;
    m->abMessage = false;
    m->SetSerialNumber(QString::fromUtf8("АЖ123№45"));
    m->SetObserver(QString::fromUtf8("ИВА"));
    // The software version and termination text are given in Windows-1251 bytes, whereas serial
    // and observer go through setters that take a QString.
    m->metadata.softwareVersion = ToCp1251(QString::fromUtf8("Вер 3"));
    m->metadata.terminationText = ToCp1251(QString::fromUtf8("Разрыв оболочки"));
    m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
    m->bufrFile = QDir(dir.path()).filePath("ia5.bin");
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    // Ж becomes two letters, Zh, and № becomes N.
    EXPECT_EQ(d.at("radiosondeSerialNumber").toString(), "AZh123N45");
    EXPECT_EQ(d.at("observerIdentification").toString(), "IVA");
    EXPECT_EQ(d.at("softwareVersionNumber").toString(), "Ver 3");
    EXPECT_EQ(d.at("text", 1).toString(), "Razryv obolochki");

    // A field ends before a letter whose Latin letters would not fit whole.
    m->SetSerialNumber(QString::fromUtf8("1234567890123456789Ш"));
    m->SetObserver(QString::fromUtf8("АЖЧ"));
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump cut = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(cut.ok) << cut.error.toStdString();
    EXPECT_EQ(cut.at("radiosondeSerialNumber").toString(), "1234567890123456789");
    // A, Zh and then Ch would not fit, so Ч is dropped whole.
    EXPECT_EQ(cut.at("observerIdentification").toString(), "AZh");
    // Worked example: Щ is Sc and Ш is Sh; a width of 4 holds both, a width of 3 only Sc, never a
    // single S.
    EXPECT_EQ(IA5Text(ToCp1251(QString::fromUtf8("ЩШ")), 4), QByteArray("ScSh"));
    EXPECT_EQ(IA5Text(ToCp1251(QString::fromUtf8("ЩШ")), 3), QByteArray("Sc"));
}

// Values no sounding has are sent as missing, and the log names the level.
TEST_F(BUFREncoderTest, ImpossibleWindAndDewPointAreSentAsMissingAndLogged)
{
    // The log goes to the temporary folder so that it can be read back and searched afterwards.
    const QString log = QDir(dir.path()).filePath("pelagor.log");
    ASSERT_TRUE(OpenLog(log));
    auto m = StationMessage(dir.path());
    m->metadataVariant = 0;
    m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
    // Level index 1: a direction of 400 and a dew point of 13.5 °C above the temperature of 12 °C.
    m->AddLevel(MakeLevel(60, 950, 600, 12, 13.5f, 400, 8)); // direction 400, dew point > T
    m->AddLevel(MakeLevel(120, 900, 1000, 9, 9, 360.4f, 9)); // 360 after rounding; saturated
    m->AddLevel(MakeLevel(180, 850, 1500, 6, 1, 250, 10));
    m->bufrFile = QDir(dir.path()).filePath("impossible.bin");
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    // An impossible direction drops direction and speed together.
    EXPECT_TRUE(d.at("windDirection", 1).isNull());
    EXPECT_TRUE(d.at("windSpeed", 1).isNull());
    EXPECT_TRUE(d.at("dewpointTemperature", 1).isNull());
    // The temperature is kept: 12 °C is 285.15 K, and only the dew point goes.
    EXPECT_NEAR(d.at("airTemperature", 1).toDouble(), 285.15, 1e-6);
    EXPECT_EQ(d.at("windDirection", 2).toDouble(), 360);
    // A dew point equal to the temperature is kept: 9 °C is 282.15 K.
    EXPECT_NEAR(d.at("dewpointTemperature", 2).toDouble(), 282.15, 1e-6);
    EXPECT_EQ(d.at("windDirection", 3).toDouble(), 250);
    // the top of the wind sounding is the last level with a possible wind
    EXPECT_TRUE(d.at("extendedVerticalSoundingSignificance", 3).toInt() & 0x10);
    // The log is in Windows-1251 and is turned back into text before searching; its level numbers
    // count from 1, so index 1 of the dump is "Уровень 2".
    const QString text = FromCp1251(ReadAll(log));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Уровень 2 (60 с): направление ветра 400°")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Уровень 2 (60 с): точка росы 13.5 °C выше "
                                                "температуры 12 °C")))
        << text.toStdString();
    // Neither 360.4 nor a saturated level is logged, so level number 3 must not appear.
    EXPECT_FALSE(text.contains(QString::fromUtf8("Уровень 3"))) << text.toStdString();
}

// From the station's files to the message: a code-table file that asks for the 3 01 128
// metadata under master table version 22, where that sequence does not exist yet, still gives a
// message that decoders accept.
TEST_F(BUFREncoderTest, MessageConfiguredFromTheStationFiles)
{
    TestUAMessage m;
    // The station settings give an azimuth correction of 2.5 and an elevation correction of -0.5,
    // which the dump shows below.
    WriteStationCnf(dir.path(), 3, "CorrAz=2.5\nCorrEl=-0.5\n");
    ASSERT_TRUE(m.LoadStationSettings(dir.path(), 3));
    // Code tables for 3 01 128 under master table 22; the header below carries 25 instead.
    ASSERT_TRUE(m.LoadCodeTables(WriteCodeTables(dir.path(), 4, 22)));
    WriteConfigFile(QDir(dir.path()).filePath("ZOLK.CNF"),
                    "[BUFR]\nCenter=4\nSubCenter=0\nCCCC=RUMS\n");
    ASSERT_TRUE(m.LoadBUFRSettings(TMyIniFile(QDir(dir.path()).filePath("ZOLK.CNF"))));
    m.releaseFile = QDir(dir.path()).filePath("20240501-1045.info");
    m.launchTime = QDateTime(QDate(2024, 5, 1), QTime(10, 45, 12));
    m.nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 0));
    m.cloudGroup = "30511";
    // Each setter picks entry 0 from the loaded tables; the expected sonde, balloon and software
    // values below come from those entries.
    ASSERT_TRUE(m.SetSondeCodes(0) && m.SetBalloon(0) && m.SetGas(0) && m.SetTermination(0));
    m.SetABMessage(true);
    m.SetAscensionNumber(321);
    m.SetUpdateSequenceNumber(1);
    m.SetBulletinSequence(12);
    m.AddLevel(MakeLevel(0, 1000, 147, 15, 10, 270, 5, 0, 0, 0x1));
    // Adds CCA to the heading built from the settings.
    m.MakeBUFRHeading("CCA");
    EXPECT_EQ(m.heading, "IUKD90 RUMS 011100 CCA");
    MakeBUFRFileName(m);
    QString error;
    ASSERT_TRUE(MakeBUFR(m, error)) << error.toStdString();

    const QByteArray file = ReadAll(m.bufrFile);
    // The sequence 12 is framed as "012"; only the framing checks matter here, the returned bytes
    // are not used.
    Unframe(file, "012", "IUKD90 RUMS 011100 CCA");
    const BufrDump d = DumpBUFR(m.bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.headerInt("masterTablesVersionNumber"), 25);
    EXPECT_EQ(d.headerInt("updateSequenceNumber"), 1);
    EXPECT_EQ(d.at("radiosondeType").toInt(), 88);
    EXPECT_EQ(d.at("solarAndInfraredRadiationCorrection").toInt(), 2);
    EXPECT_EQ(d.at("trackingTechniqueOrStatusOfSystem").toInt(), 6);
    EXPECT_EQ(d.at("measuringEquipmentType").toInt(), 4);
    EXPECT_DOUBLE_EQ(d.at("radiosondeOperatingFrequency").toDouble(), 1.7825e9);
    EXPECT_EQ(d.at("radiosondeAscensionNumber").toInt(), 321);
    EXPECT_EQ(d.at("radiosondeGroundReceivingSystem").toInt(), 5);
    EXPECT_DOUBLE_EQ(d.at("weightOfBalloon").toDouble(), 0.8);
    EXPECT_EQ(d.at("balloonManufacturer").toInt(), 4);
    EXPECT_EQ(d.at("softwareVersionNumber").toString(), "2.7");
    // Present but missing in an AB message, whereas the AB test without termination data finds the
    // key absent.
    EXPECT_TRUE(d.at("reasonForTermination").isNull()); // AB message
    EXPECT_DOUBLE_EQ(d.at("height").toDouble(), 156);   // antenna site: the barometer, 156.4 m
    EXPECT_DOUBLE_EQ(d.at("orientationCorrectionAzimuth").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(d.at("orientationCorrectionElevation").toDouble(), -0.5);
    EXPECT_EQ(d.at("text").toString(), "61616 10715"); // single radar: number 1
    ExpectCloud(d, 8, 3, 800, 30, 21, 11);
}

// The largest message the model holds: 9000 levels and 6 shear records.
TEST_F(BUFREncoderTest, NineThousandLevelsDecode)
{
    // Variant 2 with a full message, so every optional block is present at the largest level and
    // shear counts.
    auto m = StationMessage(dir.path());
    m->metadataVariant = 2;
    m->abMessage = false;
    // The values vary with i so that the last level can be identified: time 8999 s, pressure 1000
    // - 8999 × 0.11 = 10.11 hPa, longitude displacement 0.17998.
    for (int i = 0; i < MaxMsgLevels; ++i)
        m->AddLevel(MakeLevel(float(i), float(1000 - i * 0.11), float(150 + 5 * i),
                              float(15 - i * 0.008), float(10 - i * 0.008), float(i % 360),
                              float(i % 100), i * 1e-5, i * 2e-5));
    for (int i = 0; i < MaxMsgShears; ++i) {
        tMsgShear s{};
        s.time = 1000 + 100 * i;
        s.pressure = 300 - i;
        s.shearBelow = s.shearAbove = float(i);
        m->AddShear(s);
    }
    m->bufrFile = QDir(dir.path()).filePath("big.bin");
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), MaxMsgLevels);
    EXPECT_EQ(d.at("delayedDescriptorReplicationFactor").toInt(), MaxMsgShears);
    EXPECT_DOUBLE_EQ(d.at("timePeriod", MaxMsgLevels - 1).toDouble(), MaxMsgLevels - 1);
    // 10.11 hPa is about 1011 Pa; the 5 Pa tolerance absorbs the float arithmetic of the inputs.
    EXPECT_NEAR(d.at("pressure", MaxMsgLevels - 1).toDouble(), (1000 - 8999 * 0.11) * 100, 5);
    EXPECT_NEAR(d.at("longitudeDisplacement", MaxMsgLevels - 1).toDouble(), 8999 * 2e-5, 1e-5);
    // The last shear has i = 5, so both shear values are 5.
    EXPECT_DOUBLE_EQ(d.last("absoluteWindShearIn1KmLayerAbove").toDouble(), 5);
    // 1,514,151 bits round up to 189,269 octets, which still fits the 3-octet section length.
    ExpectSections(Unframe(ReadAll(m->bufrFile), "007", "IUSD90 RUMS 011100"), 69,
                   378 + 168 * 9000 + 122 * 6 + 468 + 88 + 485);
}

// Messages of every metadata variant, AB and full, as the encoder wrote them before its fields
// came from the element table; none of their values has changed since, so neither may a byte.
TEST_F(BUFREncoderTest, MessagesWithUnchangedValuesStayByteIdentical)
{
    // Rows are the variants 0 to 4; column 0 is the AB message and column 1 the full one.
    const char* const digests[5][2] = {
        {"f8b5ee2b1ebe41f90de4c6aac9b8ddf4", "f0b7b6757c9ee396092c94379f37dc5d"},
        {"45da988268a8fdadecd3d01959265398", "4777fb7264cbf9fbfbadcdce8489669f"},
        {"c17a6219836e6ee302f6ab333d213330", "5db56ca41ed87c36ed36db6ccd74e338"},
        {"fae56ae6ec82a77d56392cb6fa3026ec", "416ac3910138e8b38011c07dcf63f053"},
        {"c95f0cdad537403c1abbc4b3f427cc56", "fb06477195dbbc22683815465696f724"},
    };
    for (int variant = 0; variant <= 4; ++variant) {
        for (bool ab : {true, false}) {
            SCOPED_TRACE(
                QString("variant %1 %2").arg(variant).arg(ab ? "AB" : "full").toStdString());
            auto m = StationMessage(dir.path());
            m->metadataVariant = uint8_t(variant);
            m->abMessage = ab;
            // Fixed at 0 for every variant so that all ten messages encode the same radome value.
            m->metadata.radome = 0;
            AddFullSounding(*m);
            const std::string digest =
                QCryptographicHash::hash(EncodeBUFR(*m), QCryptographicHash::Md5)
                    .toHex()
                    .toStdString();
            // Any change to the bytes of these messages fails the matching entry.
            EXPECT_EQ(digest, digests[variant][ab ? 0 : 1]);
        }
    }
}

// Flag table 0 02 103 has the radome as its first (most significant) bit of two.
TEST_F(BUFREncoderTest, RadomeIsCodedAsItsFlagBit)
{
    const struct {
        uint8_t setting;
        Opt decoded;
    } cases[] = {{1, 2}, {0, 0}, {3, null}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.setting));
        auto m = StationMessage(dir.path());
        m->metadataVariant = 2;
        m->metadata.radome = c.setting;
        m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
        m->bufrFile = QDir(dir.path()).filePath("radome.bin");
        ASSERT_TRUE(WriteBUFRFile(*m));
        const BufrDump d = DumpBUFR(m->bufrFile);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        ExpectValue(d.at("radome"), c.decoded, "radome");
    }
}

// The top of the wind sounding is the highest level with a wind, marked once however often one
// message object is encoded as AB and full.
TEST_F(BUFREncoderTest, TopOfWindSoundingIsTheLastWindLevelOnce)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 0;
    m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
    m->AddLevel(MakeLevel(300, 850, 1500, 5, 1, 280, 9));
    m->AddLevel(MakeLevel(600, 700, 3000, -5, -9, float(MissingValue), float(MissingValue)));
    m->bufrFile = QDir(dir.path()).filePath("top.bin");
    // Writes and dumps the current message and returns the indices of every level whose
    // significance has bit 0x10. EXPECT is used inside because ASSERT cannot return from a lambda
    // that returns a value.
    const auto topMarks = [&]() {
        EXPECT_TRUE(WriteBUFRFile(*m));
        const BufrDump d = DumpBUFR(m->bufrFile);
        EXPECT_TRUE(d.ok) << d.error.toStdString();
        std::vector<int> marked;
        const auto significance = d.all("extendedVerticalSoundingSignificance");
        for (int i = 0; i < int(significance.size()); ++i)
            if (significance[i].toInt() & 0x10)
                marked.push_back(i);
        return marked;
    };
    // the sounding ends at 700 hPa, below 100 hPa: both messages mark the 850 hPa wind
    for (bool ab : {true, false, true}) {
        SCOPED_TRACE(ab ? "AB" : "full");
        m->abMessage = ab;
        EXPECT_EQ(topMarks(), std::vector<int>{1});
    }
    // continued above 100 hPa with a last wind at 70 hPa: the full message marks it, the AB
    // message (which ends at 100 hPa) marks nothing, and no earlier mark stays behind
    m->AddLevel(MakeLevel(3000, 70, 18500, -62, float(MissingValue), 250, 12));
    m->AddLevel(MakeLevel(3300, 50, 20600, -60, float(MissingValue), float(MissingValue),
                          float(MissingValue)));
    const struct {
        bool ab;
        std::vector<int> marked;
    } steps[] = {{false, {3}}, {true, {}}, {false, {3}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ab ? "AB" : "full");
        m->abMessage = step.ab;
        EXPECT_EQ(topMarks(), step.marked);
    }
}

// In upper-air data a direction of 0 means calm: a wind from the north is 360.
TEST_F(BUFREncoderTest, NorthWindIsCoded360)
{
    auto m = StationMessage(dir.path());
    m->metadataVariant = 0;
    m->abMessage = false;
    const struct {
        float direction, speed;
        double decoded;
    } winds[] = {
        {0.3f, 5, 360}, {0.5f, 5, 360}, {359.7f, 5, 360}, {0.6f, 5, 1}, {0, 0, 0}, {90, 0, 90},
    };
    for (int i = 0; i < 6; ++i)
        m->AddLevel(MakeLevel(60.0f * i, 1000 - 50.0f * i, 150 + 400.0f * i, 15, 10,
                              winds[i].direction, winds[i].speed));
    m->bufrFile = QDir(dir.path()).filePath("north.bin");
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(d.at("windDirection", i).toDouble(), winds[i].decoded)
            << winds[i].direction << " degrees at " << winds[i].speed << " m/s";
}

// Characters of 2 05 YYY have no missing value: an empty termination text is blanks.
TEST_F(BUFREncoderTest, EmptyTerminationTextIsBlank)
{
    // Variants 1 and 2 both carry the termination text.
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        auto m = StationMessage(dir.path());
        m->metadataVariant = uint8_t(variant);
        m->abMessage = false;
        m->metadata.terminationText.clear();
        m->AddLevel(MakeLevel(0, 1000, 150, 15, 10, 270, 5, 0, 0, 0x1));
        m->bufrFile = QDir(dir.path()).filePath("blank.bin");
        ASSERT_TRUE(WriteBUFRFile(*m));
        const BufrDump d = DumpBUFR(m->bufrFile);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        // ecCodes gives blanks as one blank; 60 octets 255 would read as missing
        const QJsonValue text = d.at("text", 1);
        ASSERT_TRUE(text.isString());
        EXPECT_FALSE(text.toString().isEmpty());
        EXPECT_TRUE(text.toString().trimmed().isEmpty()) << text.toString().toStdString();
    }
}
