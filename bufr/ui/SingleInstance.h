#pragma once
// One Pelagor per user. The first copy holds a lock file and listens on a local socket named
// after the main window's class name; a later start connects, hands over the switches the
// running copy acts on, waits for its answer and ends. A copy that crashed leaves a lock
// whose process is gone and a dead socket: both are taken over by the next start.

#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;

// Name under which the main window is found.
extern const char* const kPelagorWindowClass;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Folder: where the lock file and the socket live (the user's runtime folder by default).
    explicit TSingleInstance(const QString& Folder = QString(), QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // Looks for a running copy and hands it Arguments. True when one took them: this process
    // is to end. False when this process has become the running copy.
    bool ActivateRunningInstance(const QStringList& Arguments);

signals:
    // A later start handed over its switches.
    void ArgumentsReceived(const QStringList& Arguments);

private:
    bool handOver(const QStringList& Arguments);
    void acceptConnection();

    QString folder;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
};
