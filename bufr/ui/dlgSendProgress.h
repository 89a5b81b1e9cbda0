#pragma once
// TfrmSendProgress: the small modal progress dialog that the FTP and SMTP senders share. When
// shown it runs its transfer on a worker thread and shows the transfer's phase (bold, red when
// a step failed), status (the last three lines) and progress texts. "Прервать" (or the close
// box, or Esc) while the transfer runs asks it to stop; the dialog closes only once the worker
// has returned. At the end the dialog stays open: after success with "О&К" enabled, after a
// failure with the cancel button captioned "Отмена".
//
// The dialog's result is the transfer's result: sent() is true after a successful transfer
// however the dialog is then closed, so a part that went out is never sent twice.

#include "send/SendCommon.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QThread;

class TfrmSendProgress : public QDialog {
    Q_OBJECT
public:
    using Transfer = std::function<SendResult(const SendEvents&, const CancelFlag&)>;

    TfrmSendProgress(QWidget* Owner, Transfer Work);
    ~TfrmSendProgress() override;

    bool sent() const { return m_finished && m_result.sent(); }
    const SendResult& result() const { return m_result; }
    bool running() const { return m_thread != nullptr; }

    // Texts of the window: its caption while it transfers, after success and after a failure.
    void setCaptions(const QString& Running, const QString& Done, const QString& Failed);
    // After a cancelled transfer the dialog closes at once (true) or stays open (false).
    void setCloseWhenCancelled(bool Close) { m_closeWhenCancelled = Close; }
    void setCancelCaption(const QString& Caption);

    // For tests: the texts shown.
    QString phaseText() const;
    QString statusText() const;
    QString progressText() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void start();
    void finished();
    void showPhase(const QString& Text, bool Alarm);
    void addStatus(const QString& Text);
    void cancelPressed();

    Transfer m_work;
    QLabel* m_phase;
    QLabel* m_status;
    QLabel* m_progress;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QStringList m_statusLines;
    QString m_runningCaption, m_doneCaption, m_failedCaption;
    bool m_closeWhenCancelled = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_closeRequested = false;
    QThread* m_thread = nullptr;
    CancelFlag m_stop{false};
    SendResult m_result;
};
