/*
 * A modal dialog that runs one transfer function on a worker thread once it is first shown, and
 * reports its progress. The transfer gets event callbacks, which queue label updates back to the
 * dialog's thread, and the m_stop flag, which Cancel, Esc, the close box and the destructor set.
 * When the thread ends, finished() deletes it, shows the outcome and enables OK on success. A
 * close asked for during the transfer, or a cancel when close-when-cancelled is set, ends the
 * dialog there. A non-null m_thread is what marks a transfer as running.
 */
#include "dlgSendProgress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TfrmSendProgress::TfrmSendProgress(QWidget* Owner, Transfer Work)
    : QDialog(Owner), m_work(std::move(Work))
{
    setWindowTitle(QStringLiteral("Отправка"));
    setMinimumWidth(418);
    setMaximumWidth(800);
    m_phase = new QLabel(this);
    QFont bold = m_phase->font();
    bold.setBold(true);
    m_phase->setFont(bold);
    m_phase->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    // Leaves room for the three lines that addStatus keeps at most, so the label keeps its height
    // as lines arrive.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 3);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = new QLabel(this);
    m_ok = new QPushButton(QStringLiteral("О&К"), this);
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Прервать"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_phase);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmSendProgress::cancelPressed);
    // Starts with an empty phase in the highlight colour.
    showPhase(QString(), false);
}

TfrmSendProgress::~TfrmSendProgress()
{
    // A dialog destroyed while its transfer runs asks the transfer to stop and blocks until the
    // thread returns, because the thread's function uses this dialog's members.
    if (m_thread) {
        m_stop = true;
        m_thread->wait();
    }
}

void TfrmSendProgress::setCaptions(const QString& Running, const QString& Done,
                                   const QString& Failed)
{
    m_runningCaption = Running;
    m_doneCaption = Done;
    m_failedCaption = Failed;
}

void TfrmSendProgress::setCancelCaption(const QString& Caption)
{
    m_cancel->setText(Caption);
}

QString TfrmSendProgress::phaseText() const
{
    return m_phase->text();
}

QString TfrmSendProgress::statusText() const
{
    return m_status->text();
}

QString TfrmSendProgress::progressText() const
{
    return m_progress->text();
}

void TfrmSendProgress::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // m_started lets the transfer start only on the first show. The zero-delay timer lets the show
    // complete before start runs.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TfrmSendProgress::start);
    }
}

void TfrmSendProgress::start()
{
    if (!m_runningCaption.isEmpty())
        setWindowTitle(m_runningCaption);
    // Events come on the worker thread; the labels change on ours.
    SendEvents events;
    events.Phase = [this](const QString& t, bool alarm) {
        QMetaObject::invokeMethod(
            this, [this, t, alarm] { showPhase(t, alarm); }, Qt::QueuedConnection);
    };
    events.Status = [this](const QString& t) {
        QMetaObject::invokeMethod(
            this, [this, t] { addStatus(t); }, Qt::QueuedConnection);
    };
    events.Progress = [this](const QString& t) {
        QMetaObject::invokeMethod(
            this, [this, t] { m_progress->setText(t); }, Qt::QueuedConnection);
    };
    // The worker writes m_result and reads m_stop. m_result is read only in finished, after the
    // thread has been waited for.
    m_thread = QThread::create([this, events] { m_result = m_work(events, m_stop); });
    // Queued, so that finished runs on the dialog's thread after any label updates the transfer
    // has already queued.
    connect(m_thread, &QThread::finished, this, &TfrmSendProgress::finished, Qt::QueuedConnection);
    m_thread->start();
}

void TfrmSendProgress::finished()
{
    // The thread is waited for before it is deleted. Clearing the pointer marks the dialog as idle
    // for cancelPressed, reject and closeEvent.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_finished = true;
    showPhase(m_result.Phase, !m_result.sent());
    if (m_result.sent()) {
        if (!m_doneCaption.isEmpty())
            setWindowTitle(m_doneCaption);
        m_ok->setEnabled(true);
        m_ok->setDefault(true);
        m_ok->setFocus();
        m_cancel->setEnabled(false);
    } else {
        if (!m_failedCaption.isEmpty())
            setWindowTitle(m_failedCaption);
        // Only the Failed outcome changes the cancel button's caption. A press on it then closes
        // the dialog as Rejected, since no thread runs.
        if (m_result.Outcome == SendOutcome::Failed)
            m_cancel->setText(QStringLiteral("Отмена"));
        if (!m_result.Detail.isEmpty())
            addStatus(m_result.Detail);
    }
    // Closing waits until here. A close requested during the transfer, or a cancel with
    // close-when-cancelled set, ends the dialog: Accepted when the transfer still sent, Rejected
    // otherwise.
    if (m_closeRequested || (m_result.Outcome == SendOutcome::Cancelled && m_closeWhenCancelled))
        done(m_result.sent() ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmSendProgress::showPhase(const QString& Text, bool Alarm)
{
    m_phase->setText(Text);
    QPalette p = m_phase->palette();
    p.setColor(QPalette::WindowText,
               Alarm ? QColor(Qt::red) : palette().color(QPalette::Highlight));
    m_phase->setPalette(p);
}

void TfrmSendProgress::addStatus(const QString& Text)
{
    m_statusLines << Text;
    // Only the last three status lines are kept. A fourth line drops the oldest, so lines A, B, C,
    // D show as B, C, D.
    while (m_statusLines.size() > 3)
        m_statusLines.removeFirst();
    m_status->setText(m_statusLines.join(QLatin1Char('\n')));
}

void TfrmSendProgress::cancelPressed()
{
    // While the thread runs, Cancel only sets the stop flag, and finished decides whether to
    // close. With no thread, Cancel closes the dialog as Rejected.
    if (m_thread)
        m_stop = true;
    else
        done(QDialog::Rejected);
}

void TfrmSendProgress::reject()
{
    // Esc and the close box: stop a running transfer first, close once it has returned.
    if (m_thread) {
        m_stop = true;
        m_closeRequested = true;
        return;
    }
    QDialog::reject();
}

void TfrmSendProgress::closeEvent(QCloseEvent* Event)
{
    // The close event is ignored while the transfer runs. Because m_closeRequested is set,
    // finished closes the dialog once the transfer has returned.
    if (m_thread) {
        m_stop = true;
        m_closeRequested = true;
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}
