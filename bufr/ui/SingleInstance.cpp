#include "SingleInstance.h"

#include "RuntimeFolder.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

const char* const kPelagorWindowClass = "Zemrak2BUFR#Brask";

namespace {

constexpr int kAnswerMs = 3000; // how long a start waits for the copy's acknowledgement
constexpr int kAttempts = 20;
const QByteArray kAcknowledged = "ACK";
const QByteArray kConfirmed = "GO";
const QByteArray kBegin = "BEGIN";         // the copy asks whether to begin a batch
const QByteArray kWithdrawn = "WITHDRAWN"; // the batch is not begun by the copy

// Far above any list of switches or messages that the exchange carries.
constexpr quint32 kMaxFrameBytes = 1 << 20;

void writeFrame(QLocalSocket& Socket, const QByteArray& Frame)
{
    QDataStream out(&Socket);
    out << Frame;
}

enum class TFrame {
    Taken,    // a whole frame
    Pending,  // none yet, or not whole yet
    Malformed // announced longer than any frame of the exchange: the peer is no Pelagor
};

// The next frame from what Socket has received, without waiting.
TFrame takeFrame(QLocalSocket& Socket, QByteArray& Frame)
{
    quint32 length = 0;
    if (Socket.bytesAvailable() >= qint64(sizeof length)) {
        QDataStream(Socket.peek(sizeof length)) >> length;
        if (length != 0xFFFFFFFFu && length > kMaxFrameBytes) // all ones: an empty frame
            return TFrame::Malformed;
    }
    QDataStream in(&Socket);
    in.startTransaction();
    in >> Frame;
    return in.commitTransaction() ? TFrame::Taken : TFrame::Pending;
}

// The next frame from Socket, waiting at most TimeoutMs (-1: until the peer closes). Pending
// when none came.
TFrame readFrame(QLocalSocket& Socket, QByteArray& Frame, int TimeoutMs)
{
    for (;;) {
        const TFrame f = takeFrame(Socket, Frame);
        if (f != TFrame::Pending || !Socket.waitForReadyRead(TimeoutMs))
            return f;
    }
}

// Texts as QDataStream writes a list of them: a count, then each text. False when In does not
// hold exactly that: a count beyond what the rest could hold, a cut or malformed text, octets
// left over. Each text is checked as it is read, so no count makes room for more than is there.
bool readTexts(QDataStream& In, QStringList& Texts)
{
    Texts.clear();
    quint32 count = 0;
    In >> count;
    // Every text takes at least the four octets of its length.
    if (In.status() != QDataStream::Ok || count > In.device()->bytesAvailable() / 4)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        In >> text;
        if (In.status() != QDataStream::Ok)
            return false;
        Texts << text;
    }
    return In.atEnd();
}

// The copy's result: a status and its messages. False when Frame is not one.
bool readResult(const QByteArray& Frame, int& Status, QStringList& Messages)
{
    QDataStream in(Frame);
    qint32 status = 1;
    in >> status;
    if (in.status() != QDataStream::Ok || !readTexts(in, Messages))
        return false;
    Status = status;
    return true;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent)
    : QObject(Parent), folder(!Folder.isEmpty() ? Folder : UserRuntimeFolder())
{
}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::THandOver TSingleInstance::handOver(const QStringList& Arguments, int& Status,
                                                     QStringList& Messages)
{
    QLocalSocket socket;
    socket.connectToServer(QDir(folder).filePath(kPelagorWindowClass));
    if (!socket.waitForConnected(kAnswerMs))
        return THandOver::NoServer;
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << Arguments;
    }
    writeFrame(socket, data);
    QByteArray frame;
    if (!socket.waitForBytesWritten(kAnswerMs) ||
        readFrame(socket, frame, kAnswerMs) != TFrame::Taken || frame != kAcknowledged)
        return THandOver::NotAnswered;
    writeFrame(socket, kConfirmed);
    socket.waitForBytesWritten(kAnswerMs);
    return awaitResult(socket, Status, Messages);
}

TSingleInstance::THandOver TSingleInstance::awaitResult(QLocalSocket& Socket, int& Status,
                                                        QStringList& Messages)
{
    // No result came: nothing is known to have gone out.
    const auto noResult = [&](const QString& Why) {
        Status = 1;
        Messages = QStringList{Why};
        return THandOver::Answered;
    };
    const QString invalid = QStringLiteral("Работающая копия Pelagor прислала неверный ответ: "
                                           "результат пакетного запуска неизвестен");
    QElapsedTimer clock;
    clock.start();
    bool begun = false;
    QByteArray frame;
    for (;;) {
        // Once the copy has begun, this start waits for its result however long its work
        // takes; until then at most kBeginWaitMs.
        const int wait = begun ? -1 : int(qMax<qint64>(0, kBeginWaitMs - clock.elapsed()));
        const TFrame read = readFrame(Socket, frame, wait);
        if (read == TFrame::Malformed)
            return noResult(invalid);
        if (read == TFrame::Pending) {
            if (begun)
                return noResult(
                    QStringLiteral("Работающая копия Pelagor завершилась, не сообщив результат"));
            if (Socket.state() != QLocalSocket::ConnectedState) {
                Messages = QStringList{QStringLiteral("Работающая копия Pelagor завершилась, не "
                                                      "начав пакетный запуск")};
                return THandOver::NotTaken;
            }
            // Withdrawn: the copy is told so, and any question it asks from now on finds this
            // answer instead of a go.
            writeFrame(Socket, kWithdrawn);
            Socket.flush();
            Messages = QStringList{QStringLiteral("Работающая копия Pelagor не начала пакетный "
                                                  "запуск за %1 с: запуск отозван")
                                       .arg(kBeginWaitMs / 1000)};
            return THandOver::NotTaken;
        }
        if (frame == kBegin && !begun) {
            writeFrame(Socket, kConfirmed);
            Socket.flush();
            begun = true;
        } else if (frame == kWithdrawn) {
            // The copy did not get the go in time.
            Messages =
                QStringList{QStringLiteral("Работающая копия Pelagor не начала пакетный запуск")};
            return THandOver::NotTaken;
        } else if (!readResult(frame, Status, Messages)) {
            return noResult(invalid);
        } else {
            return Status == kHandOverDeclined ? THandOver::NotTaken : THandOver::Answered;
        }
    }
}

TSingleInstance::THandOver TSingleInstance::findRunningCopy(const QStringList& Arguments,
                                                            bool Listen, int& Status,
                                                            QStringList& Messages)
{
    const QString name = QDir(folder).filePath(kPelagorWindowClass);
    lock = std::make_unique<QLockFile>(name + ".lock");
    // Only a lock whose process is gone counts as stale, however old it is.
    lock->setStaleLockTime(0);
    // Two starts at once: one takes the lock, the other finds its socket a moment later.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const THandOver h = handOver(Arguments, Status, Messages);
        if (h == THandOver::Answered || h == THandOver::NotTaken)
            return h;
        if (lock->tryLock(100)) {
            if (!Listen) {
                lock->unlock();
                return THandOver::NoServer;
            }
            QLocalServer::removeServer(name);
            server = new QLocalServer(this);
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (server->listen(name))
                connect(server, &QLocalServer::newConnection, this,
                        &TSingleInstance::acceptConnection);
            // else: runs alone; later starts will not find it
            return THandOver::NoServer;
        }
        QThread::msleep(100);
    }
    return THandOver::NotAnswered;
}

bool TSingleInstance::ActivateRunningInstance(const QStringList& Arguments)
{
    int status = 0;
    QStringList messages;
    // A copy that holds the lock and never answers: this one runs alone.
    return findRunningCopy(Arguments, true, status, messages) == THandOver::Answered;
}

TSingleInstance::TBatchHandOver TSingleInstance::HandOverBatch(const QStringList& Arguments,
                                                               int& Status, QStringList& Messages)
{
    switch (findRunningCopy(Arguments, false, Status, Messages)) {
    case THandOver::Answered:
        return TBatchHandOver::Done;
    case THandOver::NotTaken:
        return TBatchHandOver::NotTaken;
    case THandOver::NoServer:
        return TBatchHandOver::NoCopy;
    default:
        return TBatchHandOver::Unreachable;
    }
}

void TSingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void TSingleInstance::readRequest(QLocalSocket* Socket)
{
    // The answer to Begin's question is read by Begin.
    if (Socket->property("asking").isValid())
        return;
    for (;;) {
        QByteArray frame;
        const TFrame read = takeFrame(*Socket, frame);
        if (read == TFrame::Pending)
            return;
        if (read == TFrame::Malformed) {
            drop(Socket);
            return;
        }
        const QVariant pending = Socket->property("arguments");
        if (!pending.isValid()) {
            // The switches: acknowledged, kept until the start confirms that it waits.
            QStringList arguments;
            QDataStream args(frame);
            if (!readTexts(args, arguments)) {
                drop(Socket);
                return;
            }
            Socket->setProperty("arguments", arguments);
            writeFrame(*Socket, kAcknowledged);
            Socket->flush();
        } else if (frame == kConfirmed) {
            // A second go answers a question that Begin has settled already.
            if (Socket->property("request").isValid())
                continue;
            const int request = ++lastRequest;
            Socket->setProperty("request", request);
            waiting.insert(request, Socket);
            emit ArgumentsReceived(pending.toStringList(), request);
        } else if (frame == kWithdrawn) {
            waiting.remove(Socket->property("request").toInt());
        } else {
            drop(Socket);
            return;
        }
    }
}

void TSingleInstance::drop(QLocalSocket* Socket)
{
    // Whatever it asked is never carried out.
    if (Socket->property("request").isValid())
        waiting.remove(Socket->property("request").toInt());
    Socket->abort();
    Socket->deleteLater();
}

bool TSingleInstance::Begin(int Request)
{
    const QPointer<QLocalSocket> socket = waiting.value(Request);
    bool go = false;
    if (socket && socket->state() == QLocalSocket::ConnectedState) {
        socket->setProperty("asking", true);
        writeFrame(*socket, kBegin);
        socket->flush();
        QByteArray frame;
        go = readFrame(*socket, frame, kAnswerMs) == TFrame::Taken && frame == kConfirmed;
        if (socket) {
            socket->setProperty("asking", QVariant());
            // No go in time: the start learns that its batch is not begun here.
            if (!go && socket->state() == QLocalSocket::ConnectedState) {
                writeFrame(*socket, kWithdrawn);
                socket->flush();
            }
        }
    }
    if (!go)
        waiting.remove(Request);
    return go;
}

void TSingleInstance::Reply(int Request, int Status, const QStringList& Messages)
{
    const QPointer<QLocalSocket> socket = waiting.take(Request);
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        out << qint32(Status) << Messages;
    }
    writeFrame(*socket, frame);
    socket->flush();
}
