#pragma once
// One Pelagor window per user. The first copy holds a lock file and listens on a local socket
// named after the main window's class name, both in the user's own runtime folder; a later start
// connects and hands over the switches the running copy acts on. The exchange: the start sends
// its switches, the copy acknowledges them, the start confirms that it still waits, and only
// then does the copy act on them and, when it has done so, answer with its result (a status, 0
// done, and the messages it reported). A start that gave up before confirming is never acted
// on. A copy that crashed leaves a lock whose process is gone and a dead socket: both are taken
// over by the next start.
//
// A batch start never becomes the running copy: it hands its batch to a running window and
// exits with that copy's result, or, when none runs, carries the batch out itself.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Name under which the main window is found.
extern const char* const kPelagorWindowClass;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Folder: where the lock file and the socket live; by default the user's runtime folder
    // (UserRuntimeFolder, which raises InOutError when it is not safe).
    explicit TSingleInstance(const QString& Folder = QString(), QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // Looks for a running copy and hands it Arguments. True when one took them: this process
    // is to end. False when this process has become the running copy.
    bool ActivateRunningInstance(const QStringList& Arguments);

    // A batch start: hands Arguments to a running copy and waits until it has carried them out.
    enum class TBatchHandOver {
        NoCopy,     // no copy runs: this process carries out its batch itself
        Done,       // Status and Messages hold the copy's result
        Unreachable // a copy holds the lock but does not answer
    };
    TBatchHandOver HandOverBatch(const QStringList& Arguments, int& Status, QStringList& Messages);

public slots:
    // Answers the hand-over Request with the copy's result.
    void Reply(int Request, int Status, const QStringList& Messages);

signals:
    // A later start handed over its switches; Reply answers it under Request.
    void ArgumentsReceived(const QStringList& Arguments, int Request);

private:
    enum class THandOver {
        NoServer,
        NotAnswered,
        Answered
    };
    THandOver handOver(const QStringList& Arguments, int& Status, QStringList& Messages);
    // Tries the hand-over until a copy answers or this process may run as the only one;
    // Listen: this process then becomes the running copy.
    THandOver findRunningCopy(const QStringList& Arguments, bool Listen, int& Status,
                              QStringList& Messages);
    void acceptConnection();
    void readRequest(QLocalSocket* Socket);

    QString folder;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    int lastRequest = 0;
    QHash<int, QPointer<QLocalSocket>> waiting; // confirmed requests awaiting their reply
};
