#pragma once
// One Pelagor window per user. The first copy holds a lock file and listens on a local socket
// named after the main window's class name, both in the user's own runtime folder; a later start
// connects and hands over the switches the running copy acts on. The exchange: the start sends
// its switches, the copy acknowledges them, the start confirms that it still waits, and only
// then does the copy take them and, when it has acted on them, answer with its result (a
// status, 0 done, and the messages it reported). A start that gave up before confirming is
// never acted on. A copy that crashed leaves a lock whose process is gone and a dead socket:
// both are taken over by the next start.
//
// A batch start never becomes the running copy: it hands its batch to a running window and
// exits with that copy's result, or, when none runs, carries the batch out itself. It never
// waits without end for a window that is held (by a box the observer has not closed): before
// the copy begins a batch it asks the start (Begin), and the start says go only while it still
// waits. A start that has not been asked within kBeginWaitMs withdraws its batch - the copy
// then never carries it out - and carries it out itself; so does a start whose batch the copy
// declines (another configuration, the window closing). Either side decides once: the start
// answers the copy's question or withdraws, never both.
//
// Every frame is checked before it is read: a frame announced longer than the exchange needs,
// switches that are not a whole list of texts, or a token out of place make the copy drop that
// connection and go on; a result that is not one makes the start end as without a result.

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
// How long a batch start waits for the running copy to begin its batch.
constexpr int kBeginWaitMs = 30000;
// The status with which the copy declines a batch: the start carries it out itself.
constexpr int kHandOverDeclined = 2;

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
        NoCopy,      // no copy runs: this process carries out its batch itself
        Done,        // Status and Messages hold the copy's result
        Unreachable, // a copy holds the lock but does not answer
        NotTaken     // the copy declined it or did not begin it in time (Messages: why); it
                     // never carries it out
    };
    TBatchHandOver HandOverBatch(const QStringList& Arguments, int& Status, QStringList& Messages);

    // The copy is about to act on the batch of Request: true when its start still waits, and
    // the copy must then carry it out and Reply; false when the start withdrew it or is gone.
    bool Begin(int Request);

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
        Answered,
        NotTaken
    };
    // After the confirmation: the copy's question whether to begin, and its result.
    THandOver awaitResult(QLocalSocket& Socket, int& Status, QStringList& Messages);
    THandOver handOver(const QStringList& Arguments, int& Status, QStringList& Messages);
    // Tries the hand-over until a copy answers or this process may run as the only one;
    // Listen: this process then becomes the running copy.
    THandOver findRunningCopy(const QStringList& Arguments, bool Listen, int& Status,
                              QStringList& Messages);
    void acceptConnection();
    // Reads what a start sent; a frame that is not one of the exchange drops its connection.
    void readRequest(QLocalSocket* Socket);
    void drop(QLocalSocket* Socket);

    QString folder;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    int lastRequest = 0;
    QHash<int, QPointer<QLocalSocket>> waiting; // confirmed requests awaiting their reply
};
