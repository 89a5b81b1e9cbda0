#pragma once
// One corrector per user: the first start holds a lock file and listens on a local socket named
// after the window class; a later start finds the lock taken, asks the running one to come to
// the front and ends.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& Name);
    ~TSingleInstance() override;

    // True when this is the first instance. Otherwise the running one has been asked to come
    // forward.
    bool IsFirst() const { return m_first; }
    // The window brought to the front when a later start asks.
    void SetWindow(QWidget* Window) { m_window = Window; }

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QWidget* m_window = nullptr;
    bool m_first = false;
};
