#pragma once
// One corrector per user: the first start holds a lock file and listens on a local socket named
// after the window class, both in the user's own runtime folder (which no other user can
// enter) and the socket open to this user only; a later start finds the lock taken, asks the
// running one to come to the front and ends.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // InOutError when the user's runtime folder is not safe to use (someone else made it).
    explicit TSingleInstance(const QString& Name);
    ~TSingleInstance() override;

    // True when this is the first instance. Otherwise the running one has been asked to come
    // forward.
    bool IsFirst() const { return m_first; }
    // The window brought to the front when a later start asks.
    void SetWindow(QWidget* Window) { m_window = Window; }
    // Where the lock file and the socket are.
    QString LockPath() const;
    QString SocketPath() const { return m_socket; }

private:
    QString m_socket;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QWidget* m_window = nullptr;
    bool m_first = false;
};
