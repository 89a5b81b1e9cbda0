/*
 * Decides through a lock file beside the socket path whether this process is the first. A later
 * process connects to the first one's local socket and writes to it, and the first then raises its
 * window on any connection.
 */
#include "SingleInstance.h"

#include "RuntimeFolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

TSingleInstance::TSingleInstance(const QString& Name)
    : m_socket(QDir(UserRuntimeFolder()).filePath(Name))
{
    m_lock = std::make_unique<QLockFile>(LockPath());
    m_first = m_lock->tryLock(100);
    if (!m_first) {
        QLocalSocket socket;
        socket.connectToServer(m_socket);
        if (socket.waitForConnected(1000)) {
            socket.write("activate");
            socket.waitForBytesWritten(1000);
        }
        return;
    }
    // A socket left by an ended first instance would stop listen from working, so it is removed
    // before listening.
    QLocalServer::removeServer(m_socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection())
            s->deleteLater();
        if (m_window) {
            m_window->showNormal();
            m_window->raise();
            m_window->activateWindow();
        }
    });
    m_server->listen(m_socket);
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockPath() const
{
    return m_socket + ".lock";
}
