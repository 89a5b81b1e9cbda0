#pragma once
// Small releases of the .info family for the reader tests: a message of station 27612 for a
// sounding system, files written beside its release file (CP1251, CR LF), and a recorder that
// answers the reader's questions from a script.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <deque>

#include "MiscLib.h"
#include "readers/UAQevraMessage.h"

// Answers questions from a script (the default button when the script is empty) and keeps
// every question and message; or, unattended, stands for a batch run.
class ScriptedQuestions : public TReleaseQuestions {
public:
    int Ask(const QString&, const QString& text, const QStringList&, int defaultButton,
            int) override
    {
        asked << text;
        if (answers.empty())
            return defaultButton;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Message(const QString& text) override { asked << text; }
    bool Unattended() const override { return unattended; }
    QStringList asked;
    std::deque<int> answers;
    bool unattended = false; // a batch run: read errors fail the load
};

// A value as expected: both missing, or within a thousandth.
inline bool SameValue(float actual, float wanted)
{
    return IsMissing(wanted) ? IsMissing(actual) : std::fabs(actual - wanted) < 1e-3f;
}

class QevraFixture : public ::testing::Test {
protected:
    // A message of station 27612 (55.75 N, 37.57 E, barometer at 156.4 m) for system, with
    // the release file base + ".info" in the test folder.
    void Open(int system, const QString& base = "20240305-0830")
    {
        m.systemNumber = uint8_t(system);
        m.stationIndex = 27612;
        m.stationLat = 55.75;
        m.stationLon = 37.57;
        m.barometerHeight = 156.4;
        m.groundHeight = 147;
        m.releaseFile = Path(base + ".info");
        m.SetPrompts(&questions);
        m.SetABMessage(false);
    }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Writes lines (CR LF) beside the release under its base name and extension.
    void Write(const QString& ext, const QStringList& lines)
    {
        const QString base = QFileInfo(m.releaseFile).completeBaseName();
        QFile f(Path(base + ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToCp1251(lines.join("\r\n") + "\r\n"));
    }
    // A level for the companion readers: pressure, height, temperature, humidity.
    void AddLevel(float p, float h, float t = 0, float u = 50, uint32_t flags = 0)
    {
        tMsgLevel l{};
        l.time = float(MissingValue);
        l.pressure = p;
        l.height = h;
        l.temperature = t;
        l.humidity = u;
        l.dewPoint = t - 5;
        l.windDir = l.windSpeed = float(MissingValue);
        l.dLat = l.dLon = MissingValue;
        l.flags = flags;
        m.AddLevel(l);
    }

    QTemporaryDir dir;
    TUAQevraMessage m;
    ScriptedQuestions questions;
};
