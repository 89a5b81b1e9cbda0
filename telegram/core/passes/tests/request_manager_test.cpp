/*
 * Tests RequestManager in two halves: the helpers that build the form body, the service URL and
 * the profile fields are checked as plain values, and post() is checked against a recording HTTP
 * server run as a child Python process on localhost. Recorder starts that script, takes the port
 * from its first output line, and later parses every further non-empty line as one JSON record of
 * a request it received. postAndWait turns the asynchronous sendSignal and failed signals into a
 * blocking call with a local event loop, so each networked test calls app() first to have a
 * QCoreApplication.
 */
#include "passes/request_manager.h"

#include "launch/launch_info.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

namespace {

QCoreApplication& app()
{
    // argc and argv are static because QCoreApplication keeps a reference to argc and needs both
    // to outlive it; the instance is built on the first call and shared by every later test.
    static int argc = 1;
    static char name[] = "request_manager_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The recording HTTP server, run as a separate process on 127.0.0.1.
class Recorder {
public:
    explicit Recorder(const QString& mode)
    {
        // The script is found through STATION_SOURCE_DIR; if that variable is unset the path
        // starts at the filesystem root.
        const QString script = qEnvironmentVariable("STATION_SOURCE_DIR") + "/telegram/core/passes/tests/http_recorder.py";
        // Debian's interpreter, not a version-manager shim that may be slow to start.
        const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        process.start(python, {script, mode});
        // Blocks with no timeout until a whole line is buffered; if the child exits first,
        // waitForReadyRead returns false, the line read is empty and port ends up 0.
        while (!process.canReadLine() && process.waitForReadyRead(-1)) {
        }
        port = process.readLine().trimmed().toInt();
    }
    ~Recorder()
    {
        // Killing and then waiting lets the child be reaped before the QProcess itself is
        // destroyed.
        process.kill();
        process.waitForFinished();
    }
    // Each output line after the port is one request as JSON; blank lines, including the empty
    // piece after the final newline, are skipped, and a line that does not parse gives an empty
    // object.
    QList<QJsonObject> requests()
    {
        QList<QJsonObject> result;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                result << QJsonDocument::fromJson(line).object();
        return result;
    }
    QString url(const QString& path = RequestManager::service_path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    int port = 0;

private:
    QProcess process;
};

struct Outcome {
    QString answer;
    QString failure;
};

Outcome postAndWait(RequestManager& manager, const QString& url, const QMap<QString, QString>& fields)
{
    Outcome outcome;
    QEventLoop loop;
    // Each handler stores its text and quits the loop; passing &loop as context drops both
    // connections when the loop goes out of scope, so a late signal cannot touch the returned
    // Outcome.
    QObject::connect(&manager, &RequestManager::sendSignal, &loop, [&](const QString& data) { outcome.answer = data; loop.quit(); });
    QObject::connect(&manager, &RequestManager::failed, &loop, [&](const QString& reason) { outcome.failure = reason; loop.quit(); });
    // A 20-second guard quits the loop if neither signal arrives, leaving both fields of the
    // Outcome empty.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    manager.post(url, fields);
    loop.exec();
    return outcome;
}

QMap<QString, QString> sampleFields()
{
    QMap<QString, QString> fields;
    fields.insert("station_lon", "37.5667");
    fields.insert("content", QString::fromUtf8("ТЕМП 1+1=2\r\n100%&x=y\r\n"));
    fields.insert("fname", "27612");
    return fields;
}

TEST(RequestManagerForm, EncodesEveryReservedCharacterInSortedFieldOrder)
{
    // QMap iterates keys in sorted order, so content comes before fname and station_lon whatever
    // the insertion order; a space is expected as %20, not '+', and '+', '=', '%', '&', CR and LF
    // are all percent-encoded.
    EXPECT_EQ(RequestManager::formBody(sampleFields()),
              QByteArray("content=%D0%A2%D0%95%D0%9C%D0%9F%201%2B1%3D2%0D%0A100%25%26x%3Dy%0D%0A"
                         "&fname=27612&station_lon=37.5667"));
}

TEST(RequestManagerForm, ServiceUrlNeedsAConfiguredHost)
{
    EXPECT_EQ(RequestManager::serviceUrl(""), "");
    // Spaces around the host are trimmed and the fixed service path is appended after it.
    EXPECT_EQ(RequestManager::serviceUrl(" meteo.example:8080 "), "http://meteo.example:8080/sonde/upc2_prof.php");
}

TEST(RequestManagerForm, ProfileFieldsCarryTheStationAsPlainNumbers)
{
    launch_info launch;
    launch.station_index = 27612;
    launch.station_height = 147;
    launch.station_latitude = 55.9333f;
    launch.station_longitude = -37.25f;
    const QMap<QString, QString> fields = RequestManager::profileFields(launch, "PROFILE\r\n");
    EXPECT_EQ(fields.keys(), (QStringList{"content", "fname", "station_hgt", "station_lat", "station_lon"}));
    EXPECT_EQ(fields["content"], "PROFILE\r\n");
    EXPECT_EQ(fields["fname"], "27612");
    EXPECT_EQ(fields["station_hgt"], "147");
    // Floats are expected in their shortest decimal form, so 55.9333f gives 55.9333 and -37.25f
    // gives -37.25, with no trailing zeros.
    EXPECT_EQ(fields["station_lat"], "55.9333");
    EXPECT_EQ(fields["station_lon"], "-37.25");
}

TEST(RequestManagerPost, ServerReceivesTheFormByteForByte)
{
    app();
    Recorder server("ok");
    RequestManager manager;
    const Outcome outcome = postAndWait(manager, server.url(), sampleFields());
    EXPECT_EQ(outcome.answer, "accepted");
    EXPECT_TRUE(outcome.failure.isEmpty());
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["path"].toString(), "/sonde/upc2_prof.php");
    const QJsonObject headers = requests[0]["headers"].toObject();
    EXPECT_EQ(headers["User-Agent"].toString(), "RequestManager 1.0");
    EXPECT_EQ(headers["Content-Type"].toString(), "application/x-www-form-urlencoded");
    // The body is compared with formBody's output, so the form test above also pins down the exact
    // bytes sent.
    EXPECT_EQ(requests[0]["body"].toString().toLatin1(), RequestManager::formBody(sampleFields()));
}

TEST(RequestManagerPost, RelativeRedirectIsFetchedWithGet)
{
    app();
    Recorder server("redirect");
    RequestManager manager;
    EXPECT_EQ(postAndWait(manager, server.url(), sampleFields()).answer, "final");
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The first recorded request is the original POST; the second is the GET to the redirect
    // target.
    EXPECT_EQ(requests[1]["method"].toString(), "GET");
    EXPECT_EQ(requests[1]["path"].toString(), "/sonde/final");
}

TEST(RequestManagerPost, FailuresAreReported)
{
    app();
    struct Case {
        const char* mode;
        const char* expected;
    };
    // Each mode gets its own server and manager with the same 1000 timeout; only the redirect loop
    // has a message of its own, and the other two are matched only on the errorString prefix.
    for (const Case& c : {Case{"error", "errorString: "}, Case{"loop", "too many redirects"}, Case{"slow", "errorString: "}}) {
        Recorder server(c.mode);
        RequestManager manager;
        manager.setTimeout(1000);
        const Outcome outcome = postAndWait(manager, server.url(), sampleFields());
        EXPECT_TRUE(outcome.answer.isEmpty()) << c.mode;
        EXPECT_TRUE(outcome.failure.startsWith(c.expected)) << c.mode << ": " << outcome.failure.toStdString();
    }
}

TEST(RequestManagerPost, ServerDownIsReported)
{
    app();
    // Listening on localhost without a port picks a free one; closing the probe leaves nothing
    // listening there, so the post finds no server.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    RequestManager manager;
    const Outcome outcome = postAndWait(manager, QString("http://127.0.0.1:%1/sonde/upc2_prof.php").arg(port), sampleFields());
    EXPECT_TRUE(outcome.failure.startsWith("errorString: ")) << outcome.failure.toStdString();
}

} // namespace
