#include "UAMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

#include "MiscLib.h"

namespace {

const QString StationCnfError = QStringLiteral("Проверьте настройки в файле STATION.CNF\r");

bool present(double value) { return !IsMissing(value); }

// A text kept in the message's code page, cut to its field length.
QByteArray fieldText(const QString& text, int length) {
    return ToCp1251(text).left(length);
}

QString replaceExtension(const QString& path, const QString& extension) {
    QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    return QDir(info.path()).filePath(base + extension);
}

// Writes the reject sets of records into a journal, or deletes it when none is set.
template <typename Record>
void writeJournal(const QString& path, const Record* records, int count) {
    QByteArray sets(count, '\0');
    bool anySet = false;
    for (int i = 0; i < count; ++i) {
        sets[i] = char(records[i].reject);
        anySet = anySet || records[i].reject != 0;
    }
    if (!anySet) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sets) != sets.size() || !file.commit())
        throw InOutError(QStringLiteral("Ошибка записи файла ") + path + ": " +
                             file.errorString());
}

// Reads a journal's reject sets into records. The AB message takes as many as both have; the
// full message refuses a journal longer than its records.
template <typename Record>
bool readJournal(const QString& path, Record* records, int count, bool abMessage) {
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Ошибка чтения файла ") + path + ": " +
                             file.errorString());
    const QByteArray sets = file.readAll();
    int n = sets.size();
    if (abMessage)
        n = std::min(n, count);
    else if (n > count)
        return false;
    for (int i = 0; i < n; ++i)
        records[i].reject = uint8_t(sets[i]);
    return true;
}

}  // namespace

TUAMessage::TUAMessage(uint16_t supported) : supportedSystems(supported) {
    levels.resize(MaxMsgLevels);
    Clear(true);
}

TUAMessage::~TUAMessage() = default;


bool TUAMessage::ReadTempSpecials() {
    throw std::logic_error("ReadTempSpecials is not served by this release reader");
}

void TUAMessage::AddShearRecord(int, int, double) {
    throw std::logic_error("AddShearRecord is not served by this release reader");
}

void TUAMessage::Clear(bool full) {
    if (full) {
        masterTableVersion = 25;
        localTableVersion = 0;
        subCentre = 255;
        stationIndex = 0;
        stationIndexText.clear();
        metadata = tSondeMetadata();
    }
    updateSequenceNumber = 0;
    releaseFile.clear();
    bufrFile.clear();
    abMessage = true;
    cloudGroup.clear();
    levelCount = 0;
    reportedLevelCount = 0;
    shearCount = 0;
    reportedShearCount = 0;
    std::memset(levels.data(), 0, levels.size() * sizeof(tMsgLevel));
    std::memset(shears, 0, sizeof(shears));
}

bool TUAMessage::SetSondeType(int code) {
    if (code < 0 || code > 255)
        throw RangeError(QStringLiteral("Код типа радиозонда вне диапазона: %1").arg(code));
    metadata.radiosondeType = uint8_t(code);
    return true;
}

// ---------------------------------------------------------------------------- metadata

void TUAMessage::SetSerialNumber(const QString& serial) {
    metadata.serialNumber = fieldText(serial, 20);
}
void TUAMessage::SetAscensionNumber(int number) { metadata.ascensionNumber = uint16_t(number); }
void TUAMessage::SetReleaseNumber(int number) { metadata.releaseNumber = uint16_t(number); }
void TUAMessage::SetObserver(const QString& observer) {
    metadata.observer = fieldText(observer, 4);
}
void TUAMessage::SetSuspensionLength(double metres) { metadata.suspensionLength = metres; }
void TUAMessage::SetAmountOfGas(double kg) { metadata.amountOfGas = kg; }
void TUAMessage::SetUpdateSequenceNumber(int number) {
    updateSequenceNumber = uint16_t(number);
}
void TUAMessage::SetBulletinSequence(int number) {
    bulletinSequence = IntToFixedWidth(number, 3);
}

// ---------------------------------------------------------------------------- headings

// ---------------------------------------------------------------------------- the report

void TUAMessage::CheckCloudGroup() {
    cloudGroupInvalid = true;
    const QByteArray& g = cloudGroup;
    if (g.size() != 5)
        return;
    for (char c : g)
        if (c != '/' && (c < '0' || c > '9'))
            return;
    const char nh = g[0], cl = g[1], cm = g[3], ch = g[4];
    if (nh == '/')
        return;
    if (cl == '/' && !(nh == '9' && cm == '/' && ch == '/'))
        return;
    if (cm == '/' && ch != '/')
        return;
    cloudGroupInvalid = false;
}

bool TUAMessage::IsReportable(const tMsgLevel& l) const {
    const uint8_t r = l.reject;
    if (r == 0)
        return true;
    if (r == LevelReject::All)
        return false;
    if (!(r & LevelReject::Temperature))
        return present(l.temperature);
    if (!(r & LevelReject::Humidity))
        return present(l.dewPoint);
    if (!(r & LevelReject::Height))
        return present(l.height);
    if (!(r & LevelReject::Wind))
        return present(l.windDir) || present(l.windSpeed);
    return present(l.dLat) || present(l.dLon);
}

bool TUAMessage::IsReportable(const tMsgShear& s) const {
    const uint8_t r = s.reject;
    if (r == 0)
        return true;
    if (r == ShearReject::All)
        return false;
    if (!(r & ShearReject::Height))
        return present(s.height);
    if (!(r & ShearReject::ShearBelow))
        return present(s.shearBelow);
    if (!(r & ShearReject::ShearAbove))
        return present(s.shearAbove);
    return present(s.dLat) || present(s.dLon);
}

void TUAMessage::PrepareReport() {
    reportedLevelCount = 0;
    reportedShearCount = 0;
    lastWindLevel = -1;
    lastLevel = -1;

    // Gap tracking of one element: a rejected run after a good level marks that level as the
    // beginning of missing data, the first good level after the run as its end.
    struct Gap {
        uint32_t begin, end;
        bool inGap = false;
        int lastGood = -1;
        void step(std::vector<tMsgLevel>& levels, int i, bool rejected) {
            if (rejected) {
                if (!inGap) {
                    inGap = true;
                    if (lastGood >= 0)
                        levels[lastGood].flags |= begin;
                    lastGood = -1;
                }
            } else {
                if (inGap) {
                    inGap = false;
                    levels[i].flags |= end;
                }
                lastGood = i;
            }
        }
    };
    Gap temp{LevelFlags::BeginMissingTemp, LevelFlags::EndMissingTemp};
    Gap hum{LevelFlags::BeginMissingHum, LevelFlags::EndMissingHum};
    Gap wind{LevelFlags::BeginMissingWind, LevelFlags::EndMissingWind};
    for (int i = 0; i < levelCount; ++i) {
        tMsgLevel& l = levels[i];
        l.flags &= ~uint32_t(LevelFlags::Computed);
        if (present(l.temperature))
            temp.step(levels, i, l.reject & LevelReject::Temperature);
        if (present(l.dewPoint))
            hum.step(levels, i, l.reject & (LevelReject::Temperature | LevelReject::Humidity));
        if (present(l.windDir) && present(l.windSpeed))
            wind.step(levels, i, l.reject & LevelReject::Wind);
    }

    for (int i = 0; i < levelCount; ++i) {
        const tMsgLevel& l = levels[i];
        if (!IsReportable(l))
            continue;
        ++reportedLevelCount;
        lastLevel = i;
        if (l.reject != LevelReject::All && !(l.reject & LevelReject::Wind) &&
            present(l.windDir) && present(l.windSpeed))
            lastWindLevel = i;
    }
    if (lastWindLevel >= 0) {
        if (abMessage) {
            if (levels[lastLevel].pressure > 100)
                levels[lastLevel].flags |= LevelFlags::TopOfWind;
        } else {
            levels[lastWindLevel].flags |= LevelFlags::TopOfWind;
        }
    }
    for (int i = 0; i < shearCount; ++i)
        if (IsReportable(shears[i]))
            ++reportedShearCount;
}

// ---------------------------------------------------------------------------- plausibility

namespace {

template <typename Value, typename Wrong>
QString listFindings(const std::vector<tMsgLevel>& levels, int count, Value value, Wrong wrong) {
    QStringList found;
    bool haveReference = false;
    double previous = 0;
    for (int i = 0; i < count; ++i) {
        const tMsgLevel& l = levels[i];
        const float v = value(l);
        if (l.reject != 0 || IsMissing(v))
            continue;
        if (haveReference && wrong(double(v), previous))
            found << QString::number(double(v), 'g', 7);
        previous = v;
        haveReference = true;
    }
    return found.join(", ");
}

}  // namespace

QString TUAMessage::ListPressureRises() {
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.pressure; },
        [](double v, double prev) { return v > prev; });
    return checkText;
}

QString TUAMessage::ListTimeFalls() {
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.time; },
        [](double v, double prev) { return v < prev; });
    return checkText;
}

QString TUAMessage::ListHeightFalls() {
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.height; },
        [](double v, double prev) { return v < prev; });
    return checkText;
}

// ---------------------------------------------------------------------------- edit journals

QString TUAMessage::JournalName() const {
    return replaceExtension(releaseFile, abMessage ? ".rjI" : ".rjII");
}

bool TUAMessage::SaveEdits() {
    const QString name = JournalName();
    if (levelCount > 0)
        writeJournal(name, levels.data(), levelCount);
    if (shearCount > 0)
        writeJournal(name + ".w", shears, shearCount);
    return true;
}

bool TUAMessage::LoadEdits(const QString& journalName) {
    if (levelCount > 0 && !readJournal(journalName, levels.data(), levelCount, abMessage))
        return false;
    return shearCount == 0 || readJournal(journalName + ".w", shears, shearCount, abMessage);
}

bool TUAMessage::ApplyRejectSets(const std::vector<uint8_t>* levelSets,
                                 const std::vector<uint8_t>* shearSets) {
    if ((levelSets && int(levelSets->size()) != levelCount) ||
        (shearSets && int(shearSets->size()) != shearCount))
        return false;
    if (levelSets)
        for (int i = 0; i < levelCount; ++i)
            levels[i].reject = (*levelSets)[i];
    if (shearSets)
        for (int i = 0; i < shearCount; ++i)
            shears[i].reject = (*shearSets)[i];
    return true;
}

bool TUAMessage::AddLevel(const tMsgLevel& level) {
    if (levelCount >= MaxMsgLevels)
        return false;
    levels[levelCount++] = level;
    return true;
}

bool TUAMessage::AddShear(const tMsgShear& shear) {
    if (shearCount >= MaxMsgShears)
        return false;
    shears[shearCount++] = shear;
    return true;
}
