#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

const char* const kPelagorWindowClass = "Zemrak2BUFR#Brask";

namespace {

constexpr int kTimeoutMs = 3000;
const QByteArray kAnswer = "OK";

} // namespace

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent)
    : QObject(Parent),
      folder(!Folder.isEmpty() ? Folder
                               : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
{
    if (folder.isEmpty())
        folder = QDir::tempPath();
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::handOver(const QStringList& Arguments)
{
    QLocalSocket socket;
    socket.connectToServer(QDir(folder).filePath(kPelagorWindowClass));
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << Arguments;
    }
    QDataStream stream(&socket);
    stream << data;
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    while (socket.bytesAvailable() < kAnswer.size())
        if (!socket.waitForReadyRead(kTimeoutMs))
            return false;
    return socket.read(kAnswer.size()) == kAnswer;
}

bool TSingleInstance::ActivateRunningInstance(const QStringList& Arguments)
{
    const QString name = QDir(folder).filePath(kPelagorWindowClass);
    lock = std::make_unique<QLockFile>(name + ".lock");
    // Only a lock whose process is gone counts as stale, however old it is.
    lock->setStaleLockTime(0);
    // Two starts at once: one takes the lock, the other finds its socket a moment later.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (handOver(Arguments))
            return true;
        if (lock->tryLock(100)) {
            QLocalServer::removeServer(name);
            server = new QLocalServer(this);
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(name))
                return false; // runs alone; later starts will not find it
            connect(server, &QLocalServer::newConnection, this, &TSingleInstance::acceptConnection);
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}

void TSingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QByteArray data;
            in >> data;
            if (!in.commitTransaction())
                return;
            QStringList arguments;
            QDataStream args(&data, QIODevice::ReadOnly);
            args >> arguments;
            socket->write(kAnswer);
            socket->flush();
            emit ArgumentsReceived(arguments);
        });
    }
}
