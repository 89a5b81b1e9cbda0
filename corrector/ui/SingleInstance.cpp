#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString("user") : user;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& Name) : m_name(Name + "-" + userName())
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_name + ".lock"));
    m_first = m_lock->tryLock(100);
    if (!m_first) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(1000)) {
            socket.write("activate");
            socket.waitForBytesWritten(1000);
        }
        return;
    }
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection())
            s->deleteLater();
        if (m_window) {
            m_window->showNormal();
            m_window->raise();
            m_window->activateWindow();
        }
    });
    m_server->listen(m_name);
}

TSingleInstance::~TSingleInstance() = default;
