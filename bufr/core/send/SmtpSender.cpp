/*
 * Sends one mail over SMTP or SMTPS with libcurl. SendMailBySmtp creates an SmtpSession whose run
 * goes through prepare (build the MIME message and collect the envelope addresses), setup (the
 * curl options, the password and the TLS choices), transfer (curl_easy_perform) and report
 * (outcome, detail and the last phase). During the transfer, libcurl calls back into the session:
 * onDebug turns the protocol traffic into events and tracks the 334 and 235 answers, onRead hands
 * over the message only after a 235, and onProgress aborts once the cancel flag is set.
 * StationError from prepare or setup is caught in run, so every path ends in a SendResult.
 */
#include "send/SmtpSender.h"

#include "StationError.h"
#include "base/UAuxUtils.h"
#include "send/MailAddress.h"
#include "settings/PasswordScramble.h"

#include <QFile>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>

namespace {

const QString kFailed = QStringLiteral("Ошибка отправки..");
const QString kCancelled = QStringLiteral("Отмена отправки..");

class SmtpSession {
public:
    SmtpSession(const tSMTPTaskRecord& task, const SendEvents& events, const CancelFlag& cancel)
        : m_task(task), m_events(events), m_cancel(cancel)
    {
    }
    // The curl handle and the recipient list are freed, and the session's password copy is
    // overwritten with zeros.
    ~SmtpSession()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
        curl_slist_free_all(m_rcpt);
        m_password.fill('\0');
    }
    SendResult run();

private:
    void phase(const QString& text, bool alarm = false)
    {
        if (m_events.Phase)
            m_events.Phase(text, alarm);
    }
    void status(const QString& text)
    {
        // Status events are sent only when the task's Info switch is on, and progress events only
        // when its Status switch is on.
        if (m_task.Info && m_events.Status)
            m_events.Status(text);
    }
    void progress(const QString& text)
    {
        if (m_task.Status && m_events.Progress)
            m_events.Progress(text);
    }
    bool cancelled() const { return m_cancel.load(); }

    // The steps of a send: the message built and its addresses checked (the envelope's
    // recipients and sender); the connection set up; the mail sent, true when it went, else
    // Detail says what went wrong. The first two throw StationError.
    void prepare(QStringList& recipients, QString& from);
    void setup(const QStringList& recipients, const QString& from);
    bool transfer(QString& detail);
    // The outcome's phase text, told as the last phase.
    void report(SendResult& result, const QString& detail);

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static size_t onDiscard(char*, size_t size, size_t count, void*) { return size * count; }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A non-zero return makes libcurl abort the transfer, which is how a cancel during a
        // network wait ends curl_easy_perform.
        return static_cast<SmtpSession*>(self)->cancelled() ? 1 : 0;
    }

    const tSMTPTaskRecord& m_task;
    const SendEvents& m_events;
    const CancelFlag& m_cancel;
    CURL* m_curl = nullptr;
    curl_slist* m_rcpt = nullptr;
    QByteArray m_password;
    QByteArray m_message;
    // Counts how much of m_message onRead has handed over; transfer requires it to reach the full
    // size.
    qint64 m_offset = 0;
    bool m_authenticated = false;
    bool m_challenge = false; // the last server line was a 334 challenge
    // Set by onRead when libcurl asks for the body before any 235 answer.
    bool m_refusedUnauthenticated = false;
    QString m_lastAnswer;
    // libcurl writes its error text here; a zero first character means it wrote none.
    char m_error[CURL_ERROR_SIZE] = {};
};

int SmtpSession::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto* s = static_cast<SmtpSession*>(self);
    const QString text = QString::fromUtf8(data, static_cast<int>(size)).trimmed();
    if (text.isEmpty())
        return 0;
    if (type == CURLINFO_HEADER_IN) {
        // One callback may carry several answer lines. Each one updates the state, so m_challenge
        // and m_lastAnswer reflect the last line.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (l.startsWith(QLatin1String("235")))
                s->m_authenticated = true;
            s->m_challenge = l.startsWith(QLatin1String("334"));
            // The text of a 334 challenge is replaced so that the status area never shows it.
            s->m_lastAnswer = s->m_challenge ? QStringLiteral("334 ****") : l;
            s->status(s->m_lastAnswer);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // m_challenge makes the client's reply to a 334 line appear only as "****".
        const QString line = RedactProtocolLine(text, s->m_challenge);
        if (line.startsWith(QLatin1String("MAIL FROM"), Qt::CaseInsensitive))
            s->phase(QStringLiteral("Проверка адресов.."));
        else if (line.compare(QLatin1String("DATA"), Qt::CaseInsensitive) == 0)
            s->phase(QStringLiteral("Отправка сообщения.."));
        s->progress(line);
    } else if (type == CURLINFO_TEXT) {
        s->status(text);
    }
    return 0;
}

size_t SmtpSession::onRead(char* buffer, size_t size, size_t count, void* self)
{
    auto* s = static_cast<SmtpSession*>(self);
    if (s->cancelled())
        return CURL_READFUNC_ABORT;
    // libcurl asks for the body only after the envelope has been accepted. Reaching this point
    // without a 235 means the server accepted the mail without a login, so the body is refused.
    if (!s->m_authenticated) {
        // The server let the client in without a login: the mail does not go.
        s->m_refusedUnauthenticated = true;
        return CURL_READFUNC_ABORT;
    }
    // At most the buffer's capacity is copied: with 3000 octets left and a 1024-octet buffer, 1024
    // go. Returning 0 once everything is sent tells libcurl that the body is complete.
    const qint64 n =
        std::min<qint64>(s->m_message.size() - s->m_offset, static_cast<qint64>(size * count));
    std::memcpy(buffer, s->m_message.constData() + s->m_offset, static_cast<size_t>(n));
    s->m_offset += n;
    return static_cast<size_t>(n);
}

void SmtpSession::prepare(QStringList& recipients, QString& from)
{
    phase(QStringLiteral("Подготовка сообщения.."));
    m_message = BuildMimeMessage(MimePartsOf(m_task));
    // The blind copies go into the envelope only; BuildMimeMessage never writes them into the
    // header.
    if (!EnvelopeRecipients(m_task.ToList, m_task.CCList, m_task.BCCList, recipients))
        throw StationError(QStringLiteral("Нет адреса получателя"));
    from = AddressPart(m_task.From);
    // Host and Login are checked with the addresses. An angle bracket would break the "<address>"
    // wrapping of MAIL FROM and RCPT TO.
    for (const QString& a : recipients + QStringList{from, m_task.Host, m_task.Login})
        if (!IsSafeHeaderValue(a) || a.contains(QLatin1Char('<')) || a.contains(QLatin1Char('>')))
            throw StationError(QStringLiteral("Недопустимый адрес: ") + a);
}

void SmtpSession::setup(const QStringList& recipients, const QString& from)
{
    InitNetworkLibrary();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw StationError(QStringLiteral("Недоступна библиотека libcurl"));
    QString host;
    int port = 0;
    // The default port is 465 with SSL and 25 otherwise.
    if (!SplitSmtpHost(m_task.Host, m_task.SSL ? 465 : 25, host, port))
        throw StationError(QStringLiteral("Недопустимый адрес: ") + m_task.Host);
    QString ehlo = QSysInfo::machineHostName();
    if (ehlo.isEmpty() || !IsSafeRemoteName(ehlo))
        ehlo = QStringLiteral("localhost");
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(m_task.SSL ? "smtps" : "smtp", host)
                               .arg(port)
                               .arg(ehlo)
                               .toUtf8();
    m_password = (m_task.Cipher ? UnscramblePassword(m_task.Password, m_task.Key) : m_task.Password)
                     .toUtf8();
    const QByteArray login = m_task.Login.toUtf8();
    const QByteArray mailFrom = "<" + from.toUtf8() + ">";
    for (const QString& r : recipients)
        m_rcpt = curl_slist_append(m_rcpt, ("<" + r.toUtf8() + ">").constData());

    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, login.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(m_curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(m_curl, CURLOPT_MAIL_RCPT, m_rcpt);
    // Upload mode makes libcurl take the message body from the read callback.
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_message.size()));
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &SmtpSession::onRead);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &SmtpSession::onDiscard);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    // No signals are used for time-outs, since the session may run on a worker thread.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // Verbose mode is what makes libcurl call the debug callback, which drives all of the status,
    // phase and progress events.
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &SmtpSession::onDebug);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    // Progress must be enabled for the cancel callback to be called.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &SmtpSession::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_task.Timeout));
    // The response time-out takes whole seconds, rounded up: 1500 ms gives 2 s, and 0 gives 0.
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>((m_task.Timeout + 999) / 1000));
    // TLS without SSL requires STARTTLS on a plain connection. With SSL, the smtps scheme already
    // encrypts from the start.
    if (m_task.TLS && !m_task.SSL)
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!m_task.CAFile.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, QFile::encodeName(m_task.CAFile).constData());
    if (m_task.Insecure) {
        WriteLog(QStringLiteral("SMTP %1: Insecure, сертификат сервера не проверяется").arg(host));
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
}

bool SmtpSession::transfer(QString& detail)
{
    phase(QStringLiteral("Подключение к серверу.."));
    const CURLcode code = curl_easy_perform(m_curl);
    // Success needs all three conditions: libcurl reported no error, every octet was handed over,
    // and a 235 answer was seen.
    if (code == CURLE_OK && m_offset == m_message.size() && m_authenticated)
        return true;
    if (m_refusedUnauthenticated) {
        detail = QStringLiteral("Сервер не выполнил аутентификацию");
    } else {
        // curl's own error text is preferred, then the generic text for the code, with the last
        // server answer added on a new line.
        detail = m_error[0] ? QString::fromUtf8(m_error).trimmed()
                            : QString::fromUtf8(curl_easy_strerror(code));
        if (!m_lastAnswer.isEmpty())
            detail += QStringLiteral("\n") + m_lastAnswer;
    }
    return false;
}

void SmtpSession::report(SendResult& result, const QString& detail)
{
    // Any outcome other than Sent is reported as Cancelled when the flag is set at this point,
    // whatever the actual cause.
    if (result.Outcome != SendOutcome::Sent && cancelled())
        result.Outcome = SendOutcome::Cancelled;
    if (!detail.isEmpty() && m_events.Status)
        m_events.Status(detail);
    // On success, or when no detail was given, the last server answer becomes the detail.
    result.Detail = detail.isEmpty() ? m_lastAnswer : detail;
    switch (result.Outcome) {
    case SendOutcome::Sent:
        result.Phase = QStringLiteral("Сообщение отправлено");
        break;
    case SendOutcome::Failed:
        result.Phase = kFailed;
        break;
    case SendOutcome::Cancelled:
        result.Phase = kCancelled;
        break;
    }
    phase(result.Phase, !result.sent());
}

SendResult SmtpSession::run()
{
    SendResult result;
    QString detail;
    try {
        QStringList recipients;
        QString from;
        prepare(recipients, from);
        setup(recipients, from);
        if (transfer(detail))
            result.Outcome = SendOutcome::Sent;
    } catch (const StationError& e) {
        // The outcome stays at its default of Failed, and the exception's text becomes the detail.
        detail = e.message();
    }
    report(result, detail);
    return result;
}

} // namespace

MimeMessageParts MimePartsOf(const tSMTPTaskRecord& Task)
{
    MimeMessageParts s;
    s.Mixed = Task.Mixed;
    s.ForceMixed = Task.ForceMixed;
    s.Raw = Task.Raw;
    s.HeadCharset = Task.HeadCharset;
    s.TextCharset = Task.TextCharset;
    s.Encoding = Task.Encoding;
    s.Subject = Task.Subject;
    s.From = Task.From;
    s.ToList = Task.ToList;
    s.CCList = Task.CCList;
    // With Receipt, both the return-receipt and the disposition-notification lines go to the
    // sender's address.
    if (Task.Receipt)
        s.ReturnReceiptTo = s.NotificationTo = Task.From;
    s.TextMode = Task.TextMode;
    // Body holds either the text itself or the path of the file to attach, depending on TextMode.
    if (Task.TextMode)
        s.Text = Task.Body;
    else
        s.AttachmentPath = Task.Body;
    s.AttachmentData = Task.Attachment;
    return s;
}

bool EnvelopeRecipients(const QString& ToList, const QString& CCList, const QString& BCCList,
                        QStringList& Addresses)
{
    QString all = ToList;
    if (!CCList.isEmpty())
        all += QLatin1Char(',') + CCList;
    if (!BCCList.isEmpty())
        all += QLatin1Char(',') + BCCList;
    Addresses.clear();
    const QStringList items = SplitAddressList(all);
    for (int i = 0; i < items.size(); ++i) {
        const QString address = AddressPart(items.at(i));
        // Only the first item must name an address. With an empty To and CC "a@b", the joined text
        // ",a@b" starts with an empty item, so the call returns false; later empty items are
        // skipped.
        if (address.isEmpty() && i == 0)
            return false;
        if (!address.isEmpty())
            Addresses << address;
    }
    return !Addresses.isEmpty();
}

SendResult SendMailBySmtp(const tSMTPTaskRecord& Task, const SendEvents& Events,
                          const CancelFlag& Cancel)
{
    // The session lives only for this call; its destructor releases the curl resources and wipes
    // the password copy.
    SmtpSession session(Task, Events, Cancel);
    return session.run();
}
