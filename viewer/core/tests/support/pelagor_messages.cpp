/*
 * Builds a radiosonde message from the options and encodes it with the suite's BUFR encoder.
 * Station and release values are fixed, metadata is filled in unless the options ask for it
 * missing, and then the requested numbers of levels and wind-shear entries are added.
 */
#include "pelagor_messages.h"

#include "message/BUFREncoder.h"
#include "support/ua_test_message.h"

QByteArray PelagorMessage(const PelagorOptions& o)
{
    TestUAMessage m;
    m.metadataVariant = uint8_t(o.variant);
    m.abMessage = o.abMessage;
    m.stationIndex = 26063;
    m.stationLat = 59.97;
    m.stationLon = o.stationLon;
    m.groundHeight = 4;
    m.barometerHeight = 5.5;
    m.releaseHeight = 6;
    m.launchTime = QDateTime(QDate(2025, 11, 3), QTime(23, 14, 41));
    m.nominalTime = QDateTime(QDate(2025, 11, 4), QTime(0, 0));
    m.cloudGroup = "72645";
    tSondeMetadata& md = m.metadata;
    md.nationalGroupWanted = o.nationalGroup;
    md.nationalGroup = "61616 31502";
    // With metadataMissing, these fields and the serial, ascension, release, observer and software
    // values stay as TestUAMessage holds them.
    if (!o.metadataMissing) {
        md.radiosondeType = 88;
        md.solarCorrection = 1;
        md.trackingTechnique = 8;
        md.measuringEquipment = 0;
        md.frequency = 1680e6;
        md.groundSystem = 7;
        md.antennaSiteHeight = 12.5;
        md.antennaHeight = 9;
        md.azimuthCorrection = -3.75;
        md.elevationCorrection = 0.25;
        md.radome = 0;
        md.completeness = 2;
        md.configuration = 4;
        md.balloonManufacturer = 3;
        md.balloonType = 9;
        md.balloonWeight = 0.35;
        md.gas = 2;
        md.amountOfGas = 1.25;
        md.balloonShelter = 1;
        md.suspensionLength = 25;
        md.pressureSensor = 2;
        md.temperatureSensor = 4;
        md.humiditySensor = 6;
        md.humidityCorrection = 3;
        md.geopotentialMethod = 2;
        md.terminationReason = 5;
        md.terminationText = "BALLOON BURST AT 31 KM";
        m.SetSerialNumber("N7781204");
        m.SetAscensionNumber(745);
        m.SetReleaseNumber(2);
        m.SetObserver("PSV");
        md.softwareVersion = "2.0.11";
    }
    // Each level value is linear in i. Level 2, for example, gets first value 60, pressure-like
    // second value 940 and third value 666, with displacements 0.0246 and 2 × levelDLon. Only
    // level 0 is flagged Surface.
    for (int i = 0; i < o.levels; ++i) {
        const float t = float(30 * i);
        m.AddLevel(MakeLevel(t, 1010.f - 35.f * float(i), 6.f + 330.f * float(i),
                             8.5f - 2.25f * float(i), 4.f - 2.5f * float(i), float(10 * i % 360),
                             2.5f + 1.5f * float(i), 0.0123 * i, o.levelDLon * i,
                             i == 0 ? LevelFlags::Surface : LevelFlags::SignificantTempHum));
    }
    // Each shear has levelIndex -1 and a missing height. With the default two shears, the
    // time/pressure pairs are 900/250 and 960/240, and both are flagged MaxWind.
    for (int i = 0; i < o.shears; ++i) {
        tMsgShear s{};
        s.levelIndex = -1;
        s.time = 900 + 60 * i;
        s.pressure = 250 - 10 * i;
        s.height = MissingValue;
        s.dLat = 0.25 + 0.01 * i;
        s.dLon = -0.5;
        s.shearBelow = 7.5f + float(i);
        s.shearAbove = 4.2f;
        s.flags = LevelFlags::MaxWind;
        m.AddShear(s);
    }
    return EncodeBUFR(m);
}
