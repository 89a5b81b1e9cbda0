// What comes over the hand-over socket is checked before it is read. The running window drops a
// connection whose frames are not the exchange's (a huge count in a few octets, a cut text, a
// frame announced beyond any the exchange sends, stray octets) and goes on taking hand-overs; a
// batch start whose window answers with such a frame ends without claiming a send.

#include "SingleInstance.h"
#include "support/pelagor_process.h"
#include "support/pelagor_test_support.h"
#include "support/python_server.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace pelagor_test;

namespace {

// A frame as the exchange writes one: its length, then its octets.
QByteArray frame(const QByteArray& Payload)
{
    QByteArray f;
    QDataStream out(&f, QIODevice::WriteOnly);
    out << Payload;
    return f;
}

QByteArray texts(const QStringList& Texts)
{
    QByteArray t;
    QDataStream out(&t, QIODevice::WriteOnly);
    out << Texts;
    return t;
}

QByteArray result(qint32 Status, const QStringList& Messages)
{
    QByteArray r;
    QDataStream out(&r, QIODevice::WriteOnly);
    out << Status << Messages;
    return r;
}

QByteArray randomOctets(int Count)
{
    std::mt19937 random(46);
    QByteArray octets;
    for (int i = 0; i < Count; ++i)
        octets += char(random() & 0xFF);
    return octets;
}

// The next frame from Socket, waiting as long as it takes.
QByteArray readFrame(QLocalSocket& Socket)
{
    QDataStream in(&Socket);
    QByteArray f;
    for (;;) {
        in.startTransaction();
        in >> f;
        if (in.commitTransaction() || !Socket.waitForReadyRead(-1))
            return f;
    }
}

// Whether the peer closes Socket, reading whatever it sends until then.
bool closedByPeer(QLocalSocket& Socket)
{
    while (Socket.state() == QLocalSocket::ConnectedState) {
        Socket.readAll();
        if (!Socket.waitForReadyRead(-1))
            break;
    }
    return Socket.state() != QLocalSocket::ConnectedState;
}

// A stand-in for the running window on a thread of its own: it takes a start's switches,
// acknowledges them, asks the start to begin when Begin is set, then sends Reply as it stands
// and closes the connection. A start that gave up before its go (a busy machine) is passed over.
class TFakeWindow {
public:
    TFakeWindow(const QString& Runtime, const QByteArray& Reply, bool Begin)
    {
        m_thread.reset(QThread::create([this, Runtime, Reply, Begin] {
            const QString name = QDir(Runtime).filePath(kPelagorWindowClass);
            QLocalServer::removeServer(name);
            QLocalServer server;
            const bool listens = server.listen(name);
            m_listening.release();
            while (listens && server.waitForNewConnection(-1)) {
                std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
                readFrame(*socket); // the switches
                socket->write(frame("ACK"));
                if (readFrame(*socket) != "GO")
                    continue;
                if (Begin) {
                    socket->write(frame("BEGIN"));
                    readFrame(*socket); // go
                }
                socket->write(Reply);
                socket->waitForBytesWritten(-1);
                socket->disconnectFromServer();
                return;
            }
        }));
        m_thread->start();
        m_listening.acquire();
    }
    ~TFakeWindow() { m_thread->wait(); }

private:
    QSemaphore m_listening;
    std::unique_ptr<QThread> m_thread;
};

class HandOverFrames : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    QTemporaryDir station, root, runtime;
};

} // namespace

TEST_F(HandOverFrames, MalformedFramesDropTheirConnectionAndTheWindowGoesOn)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    const QevraChainRelease release = MakeStation(station.path(), 5);
    ASSERT_TRUE(release.ok) << release.error.toStdString();
    PythonServer server;
    QString error;
    ASSERT_TRUE(server.start("ftp_server.py",
                             {"--root", root.path(), "--user", "station", "--password", "secret"},
                             &error))
        << error.toStdString();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server.port()));
    auto window = StartPelagor(station.path(), runtime.path(), StationSwitches(station.path()));
    ASSERT_TRUE(WaitUntilListening(runtime.path(), *window));

    const QByteArray switches = frame(texts({"-I", release.info, "-B1", "1"}));
    struct Case {
        const char* what;
        QByteArray octets;
        bool dropped; // the window closes the connection; otherwise it waits for the rest
        bool afterSwitches = false; // sent once the window has acknowledged valid switches
    };
    const Case cases[] = {
        {"a huge count in four octets", frame(QByteArray::fromHex("10000000")), true},
        {"a count of all ones", frame(QByteArray::fromHex("ffffffff")), true},
        {"a count beyond the texts that follow",
         frame(QByteArray::fromHex("00000003") + texts({"-I"}).mid(4)), true},
        {"a text of odd length", frame(QByteArray::fromHex("00000001 00000003 616263")), true},
        {"a text cut short", frame(QByteArray::fromHex("00000001 00000010 0061")), true},
        {"octets after the list", frame(texts({"-I", release.info}) + "zz"), true},
        {"a frame announced beyond any of the exchange", QByteArray::fromHex("7fffffff"), true},
        {"a token out of place", frame("HELLO"), true, true},
        {"a bare length", QByteArray::fromHex("00000004"), false},
        {"a cut frame", switches.left(switches.size() - 3), false},
        {"random octets", randomOctets(256), false},
    };
    for (const Case& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(QDir(runtime.path()).filePath(kPelagorWindowClass));
        ASSERT_TRUE(socket.waitForConnected(-1)) << c.what;
        if (c.afterSwitches) {
            socket.write(switches);
            EXPECT_EQ(readFrame(socket), QByteArray("ACK")) << c.what;
        }
        socket.write(c.octets);
        socket.waitForBytesWritten(-1);
        if (c.dropped)
            EXPECT_TRUE(closedByPeer(socket)) << c.what;
        socket.abort();
        EXPECT_EQ(window->state(), QProcess::Running) << c.what;
    }

    // The next hand-over is taken and carried out.
    QString errors;
    EXPECT_EQ(RunPelagor(station.path(), runtime.path(),
                         StationSwitches(station.path()) +
                             QStringList{"/I", release.info, "/T", "1", "/B1", "1"},
                         errors),
              0)
        << errors.toStdString();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"RUMS00000000.b"});
    EXPECT_EQ(window->state(), QProcess::Running);
    window->kill();
    window->waitForFinished(-1);
}

// A batch start whose window answers with anything but a result of the exchange ends with
// status 1 and says why: it never counts the batch as sent, nor as declined (it would then send
// it itself).
TEST_F(HandOverFrames, AMalformedResultEndsTheStartWithoutASend)
{
    const QString invalid = QString::fromUtf8("неверный ответ");
    const QString gone = QString::fromUtf8("не сообщив результат");
    struct Case {
        const char* what;
        QByteArray reply;
        QString said; // part of the start's message; empty: any
        bool begun = true;
    };
    const Case cases[] = {
        {"a huge count", frame(QByteArray::fromHex("00000000 10000000")), invalid},
        {"a count of all ones", frame(QByteArray::fromHex("00000000 ffffffff")), invalid},
        {"a text cut short", frame(QByteArray::fromHex("00000000 00000001 00000010 0061")),
         invalid},
        {"a done result with octets after it", frame(result(0, {"x"}) + "!"), invalid},
        {"a status alone", frame(QByteArray::fromHex("00000000")), invalid},
        {"a frame announced beyond any of the exchange", QByteArray::fromHex("7fffffff"), invalid},
        {"a bare length", QByteArray::fromHex("00000010"), gone},
        {"random octets", randomOctets(64), {}},
        {"a huge count before the window began", frame(QByteArray::fromHex("00000000 10000000")),
         invalid, false},
    };
    for (const Case& c : cases) {
        int status = -1;
        QStringList messages;
        TSingleInstance::TBatchHandOver handed;
        {
            TFakeWindow window(runtime.path(), c.reply, c.begun);
            TSingleInstance start(runtime.path());
            handed = start.HandOverBatch({"-B1", "1"}, status, messages);
        }
        EXPECT_EQ(handed, TSingleInstance::TBatchHandOver::Done) << c.what;
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_TRUE(messages[0].contains(c.said)) << c.what << ": " << messages[0].toStdString();
    }

    // A result as the window writes it is taken as it stands.
    int status = -1;
    QStringList messages;
    TFakeWindow window(runtime.path(), frame(result(0, {"BUFR I"})), true);
    TSingleInstance start(runtime.path());
    EXPECT_EQ(start.HandOverBatch({"-B1", "1"}, status, messages),
              TSingleInstance::TBatchHandOver::Done);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(messages, QStringList{"BUFR I"});
}
