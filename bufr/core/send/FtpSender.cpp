/*
 * Uploads one prepared FTP task through libcurl and reports how far it got. UploadByFtp runs an
 * FtpSession, whose run calls the steps in order: set up the handle, log in and enter the folder,
 * delete earlier leftovers, optionally check the names, store under TempName, optionally compare
 * the stored size, and rename to FinalName. Every step ends a failed upload by throwing Failure;
 * run turns that into a SendResult holding the last phase and a detail. libcurl callbacks feed
 * status and progress to the caller's events and collect the server's refusals and the library's
 * last lines, from which the detail is formed. The session writes to the task's Leftovers which
 * names remain on the server, for SettleFtpLeftovers.
 */
#include "send/FtpSender.h"

#include "StationError.h"
#include "base/UAuxUtils.h"
#include "settings/PasswordScramble.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>

namespace {

// The phase text of a cancelled upload, used both when a step sees the flag and when a
// StationError arrives after a cancel.
const QString kCancelled = QStringLiteral("Отмена загрузки бюллетеня");

// Thrown by the steps and caught only in run, which turns it into the result's outcome and phase.
struct Failure {
    QString phase;
    bool alarm;
    SendOutcome outcome;
};

// Rounds milliseconds up to whole seconds; 0 means the fallback. E.g. 1500 gives 2, 1000 gives 1,
// 0 gives fallback.
long seconds(quint32 ms, long fallback)
{
    return ms == 0 ? fallback : static_cast<long>((ms + 999) / 1000);
}

// One logged-in FTP control connection, kept by libcurl between the requests of an upload.
class FtpSession {
public:
    // The session holds references only; the task, events and flag must outlive it, as they do
    // inside UploadByFtp.
    FtpSession(tFTPTaskRecord& task, const SendEvents& events, const CancelFlag& cancel)
        : m_task(task), m_events(events), m_cancel(cancel)
    {
    }
    ~FtpSession()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }

    SendResult run();

private:
    // The last phase is remembered so that the result names the step at which the upload stopped.
    void phase(const QString& text, bool alarm = false)
    {
        m_phase = text;
        if (m_events.Phase)
            m_events.Phase(text, alarm);
    }
    void status(const QString& text)
    {
        if (m_events.Status)
            m_events.Status(text);
    }
    // Reported as "sent/total", e.g. "4096/10000".
    void progress(quint64 sent)
    {
        if (m_events.Progress)
            m_events.Progress(QStringLiteral("%1/%2").arg(sent).arg(m_task.Data.size()));
    }
    [[noreturn]] void fail(const QString& text, bool alarm = false)
    {
        throw Failure{text, alarm, SendOutcome::Failed};
    }
    // While the partial file is being deleted after a cancel, the callbacks must not abort that
    // DELE, so the flag is ignored there.
    bool cancelled() const { return m_cancel.load() && !m_cleaningUp; }
    void checkCancel()
    {
        if (m_cancel.load())
            throw Failure{kCancelled, true, SendOutcome::Cancelled};
    }

    // The steps of an upload, in order; each throws Failure when it fails.
    void setup();
    void connect();
    void clearLeftovers();
    void checkNames();
    void store();
    void checkStoredSize();
    void renameToFinal();
    // A request that must succeed (logging in, changing into the folder): Failure with
    // failure and the request's error unless the transfer was cancelled.
    void require(const QString& url, const QString& failure);
    QString folderUrl() const { return m_root + m_folder; }
    QString fileUrl(const QString& name) const
    {
        return folderUrl() + QString::fromLatin1(QUrl::toPercentEncoding(name));
    }
    // One request; the code of libcurl.
    CURLcode perform(const QString& url, bool upload, const QStringList& postQuote = {});
    // 1: the file exists (its size in size), 0: it does not, -1: the request failed.
    int lookUp(const QString& name, qint64& size);
    bool remove(const QString& name);
    // The library's reason for the last request's failure with Code: the last line it logged
    // after the last octets went over the connection, its closing notes left out; else its
    // error buffer; else its text for Code. Its error buffer alone will not do: it keeps the
    // first complaint of a request, even one the request went on from.
    QString libraryError(CURLcode code) const;
    // What went wrong in the last request: the server's refusal (a reply of code 400 or more)
    // when it gave one, else the library's text.
    QString requestError(CURLcode code) const;

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static size_t onDiscard(char*, size_t size, size_t count, void*) { return size * count; }
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    // The steps change the caller's task: its Leftovers is updated in place.
    tFTPTaskRecord& m_task;
    const SendEvents& m_events;
    const CancelFlag& m_cancel;
    CURL* m_curl = nullptr;
    // Held as a member so the password octets can be overwritten at the end of run.
    QByteArray m_password;
    QString m_root;   // ftp://host:port/
    QString m_folder; // the task's folder, percent-encoded, ending in '/', or empty
    QString m_phase;
    QString m_refusal; // the server's last refusal in the current request
    QStringList m_quiet; // the library's lines since the last octets went either way
    QString m_detail;  // what went wrong in the failed step
    // Registered as libcurl's error buffer in setup and emptied before each request.
    char m_error[CURL_ERROR_SIZE] = {};
    quint64 m_offset = 0; // octets handed to libcurl so far
    // True from the start of store until it succeeds; run uses it to delete the partial file after
    // a cancel.
    bool m_uploading = false;
    bool m_cleaningUp = false; // cancelled: the partial file is being deleted
};

CURLcode FtpSession::perform(const QString& url, bool upload, const QStringList& postQuote)
{
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
    // A request that does not upload transfers no body. On a file URL it only checks the file and
    // its size; on the root or folder URL it only logs in or changes folder.
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, upload ? 0L : 1L);
    curl_slist* quote = nullptr;
    for (const QString& command : postQuote)
        quote = curl_slist_append(quote, command.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, quote);
    // Per-request state is reset, so errors and refusals describe this request only.
    m_error[0] = 0;
    m_refusal.clear();
    m_quiet.clear();
    const CURLcode code = curl_easy_perform(m_curl);
    // The option is cleared before the list is freed, so no later request runs these commands
    // again.
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quote);
    return code;
}

int FtpSession::lookUp(const QString& name, qint64& size)
{
    const CURLcode code = perform(fileUrl(name), false);
    // Only "not found" means absent; any other failure is reported as -1, so callers can tell
    // "gone" from "could not check".
    if (code == CURLE_REMOTE_FILE_NOT_FOUND)
        return 0;
    if (code != CURLE_OK)
        return -1;
    curl_off_t length = -1;
    // When libcurl knows no length, size is -1, which checkStoredSize reports as a wrong size.
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    size = length;
    return 1;
}

bool FtpSession::remove(const QString& name)
{
    // DELE runs as a command after the request on the folder; the raw name goes into the command,
    // not into the URL.
    return perform(folderUrl(), false, {QStringLiteral("DELE ") + name}) == CURLE_OK;
}

QString FtpSession::libraryError(CURLcode code) const
{
    // The newest text line wins, skipping libcurl's notes about closing the connection, which
    // follow the real complaint.
    for (auto line = m_quiet.crbegin(); line != m_quiet.crend(); ++line)
        if (!line->startsWith(QLatin1String("Closing connection")) &&
            !line->startsWith(QLatin1String("Connection #")))
            return *line;
    const QString text =
        m_error[0] ? QString::fromUtf8(m_error) : QString::fromUtf8(curl_easy_strerror(code));
    return text.trimmed();
}

QString FtpSession::requestError(CURLcode code) const
{
    return m_refusal.isEmpty() ? libraryError(code) : m_refusal;
}

int FtpSession::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto* s = static_cast<FtpSession*>(self);
    if (type != CURLINFO_TEXT)
        s->m_quiet.clear();
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QString line = QString::fromUtf8(data, static_cast<int>(size)).trimmed();
    if (line.isEmpty())
        return 0;
    if (type == CURLINFO_TEXT)
        s->m_quiet << line;
    // A reply line starts with its code; one of 400 or more refuses the command.
    if (type == CURLINFO_HEADER_IN && line.size() >= 3 && line.at(0) >= QLatin1Char('4') &&
        line.at(0) <= QLatin1Char('5') && line.at(1).isDigit() && line.at(2).isDigit())
        s->m_refusal = line;
    // Outgoing command lines pass RedactProtocolLine before they are shown.
    s->status(type == CURLINFO_HEADER_OUT ? RedactProtocolLine(line, false) : line);
    return 0;
}

size_t FtpSession::onRead(char* buffer, size_t size, size_t count, void* self)
{
    auto* s = static_cast<FtpSession*>(self);
    if (s->cancelled())
        return CURL_READFUNC_ABORT;
    const quint64 total = static_cast<quint64>(s->m_task.Data.size());
    // The smallest of what is left, the task's Chunk and libcurl's buffer. E.g. 10000 octets,
    // offset 8192, Chunk 4096, buffer 16384 gives 1808. Returning 0 ends the upload.
    const quint64 n = std::min<quint64>({total - s->m_offset, s->m_task.Chunk, size * count});
    std::memcpy(buffer, s->m_task.Data.constData() + s->m_offset, n);
    s->m_offset += n;
    if (n > 0)
        s->progress(s->m_offset);
    return n;
}

int FtpSession::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer in progress.
    return static_cast<FtpSession*>(self)->cancelled() ? 1 : 0;
}

void FtpSession::setup()
{
    phase(QStringLiteral("Инициализация"));
    InitNetworkLibrary();
    m_curl = curl_easy_init();
    if (!m_curl)
        fail(QStringLiteral("Недоступна библиотека libcurl"));
    if (m_task.ForceConnect || m_task.ForceDisconnect) {
        const QString note =
            QStringLiteral("FORCECONNECT/FORCEDISCONNECT: дозвон не поддерживается в этой системе");
        WriteLog(note);
        status(note);
    }
    // The remote names are checked before any connection is made, so a refused name never reaches
    // the server.
    if (!IsSafeRemoteName(m_task.TempName) || !IsSafeRemoteName(m_task.FinalName))
        fail(QStringLiteral("Недопустимое имя файла на сервере: ") + m_task.FinalName, true);
    QString path = m_task.Path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading '/' becomes "%2F", which makes libcurl change to the server's root first. E.g.
    // "\out\bufr" gives "%2Fout/bufr/", and "/" alone gives "%2F/".
    if (path.startsWith(QLatin1Char('/')))
        m_folder = QStringLiteral("%2F");
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!IsSafeRemoteName(segment))
            fail(QStringLiteral("Недопустимая папка на сервере: ") + m_task.Path, true);
        m_folder += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + QLatin1Char('/');
    }
    if (m_folder == QLatin1String("%2F"))
        m_folder += QLatin1Char('/');
    // The host must be non-empty, pass IsSafeHeaderValue and hold no '/', since it is placed
    // straight into the URL.
    if (m_task.Host.isEmpty() || !IsSafeHeaderValue(m_task.Host) ||
        m_task.Host.contains(QLatin1Char('/')))
        fail(QStringLiteral("Недопустимое имя сервера"));
    m_root = QStringLiteral("ftp://%1:%2/").arg(m_task.Host).arg(m_task.Port);
    const QString password =
        m_task.Encode ? UnscramblePassword(m_task.Password, m_task.EnKey) : m_task.Password;
    m_password = password.toUtf8();
    const QByteArray user = m_task.User.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    // Asks libcurl not to use signals for its timeouts.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // Verbose mode routes every protocol line through onDebug, which is where refusals and the
    // library's reasons are collected.
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &FtpSession::onDebug);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    // Header and body data are discarded; only the debug lines are used.
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpSession::onDiscard);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpSession::onDiscard);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &FtpSession::onRead);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
    // Progress callbacks stay on so that onProgress can abort a cancelled transfer.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpSession::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_task.Data.size()));
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS,
                     m_task.ConnectTimeout ? long(m_task.ConnectTimeout) : 30000L);
    curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS,
                     m_task.ConnectTimeout ? long(m_task.ConnectTimeout) : 30000L);
    // The response timeout is in seconds; ReceiveTimeout is rounded up, with 60 when 0.
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(m_task.ReceiveTimeout, 60));
    // A transfer slower than 1 octet per second for SendTimeout seconds (60 when 0) is aborted.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds(m_task.SendTimeout, 60));
    // Passive mode turns EPSV off, so plain PASV is used. Active mode listens on the default
    // address and uses PORT instead of EPRT.
    if (m_task.Passive) {
        curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 0L);
    } else {
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPRT, 0L);
    }
    // FTPS requires TLS on both the control and the data connection.
    if (m_task.Ftps)
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!m_task.CAFile.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, QFile::encodeName(m_task.CAFile).constData());
    // With Insecure set, neither the peer certificate nor the host name is checked; the log
    // records it.
    if (m_task.Insecure) {
        WriteLog(
            QStringLiteral("FTP %1: Insecure, сертификат сервера не проверяется").arg(m_task.Host));
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
}

void FtpSession::require(const QString& url, const QString& failure)
{
    // Cancel is checked before the error is read, so a request aborted by a cancel ends as
    // Cancelled and not as this failure.
    if (const CURLcode code = perform(url, false)) {
        checkCancel();
        m_detail = requestError(code);
        fail(failure);
    }
    checkCancel();
}

void FtpSession::connect()
{
    phase(QStringLiteral("Подключение к серверу"));
    // The request on the root URL performs the login.
    require(m_root, QStringLiteral("Ошибка подключения к серверу"));
    if (!m_folder.isEmpty()) {
        phase(QStringLiteral("Переход к папке загрузки"));
        require(folderUrl(), QStringLiteral("Ошибка перехода в папку назначения"));
    }
}

void FtpSession::clearLeftovers()
{
    // What earlier attempts left goes first, whatever its name.
    QStringList left;
    for (const QString& name : qAsConst(m_task.Leftovers)) {
        // Its own temporary name is left alone here, and names that fail IsSafeRemoteName are
        // never sent. Neither goes into the new list, so neither is kept as a leftover.
        if (name == m_task.TempName || !IsSafeRemoteName(name))
            continue;
        qint64 size = 0;
        remove(name);
        // A name stays listed unless a lookup finds it absent; a failed lookup (-1) keeps it too.
        if (lookUp(name, size) != 0)
            left << name;
    }
    m_task.Leftovers = left;
    checkCancel();
}

void FtpSession::checkNames()
{
    qint64 size = 0;
    int found = lookUp(m_task.TempName, size);
    // An existing temporary file is deleted and looked up again; the upload goes on only when it
    // is then absent.
    if (found == 1) {
        status(QStringLiteral("Временный файл уже существует, отправлена команда на удаление: ") +
               m_task.TempName);
        remove(m_task.TempName);
        found = lookUp(m_task.TempName, size);
        if (found != 0) {
            m_detail = m_refusal;
            fail(QStringLiteral("Временный файл уже существует, отправлена команда на "
                                "удаление. Повторите загрузку.") +
                     m_task.TempName,
                 true);
        }
    }
    if (found < 0) {
        m_detail = m_refusal;
        fail(QStringLiteral("Ошибка загрузки"), true);
    }
    // An existing final file stops the upload, so a file already on the server is never replaced
    // by the rename.
    found = lookUp(m_task.FinalName, size);
    if (found < 0)
        m_detail = m_refusal;
    if (found != 0)
        fail(found > 0 ? QStringLiteral("Файл уже существует ") + m_task.FinalName +
                             QStringLiteral("! Попробуйте повторить загрузку")
                       : QStringLiteral("Ошибка загрузки"),
             true);
    checkCancel();
}

void FtpSession::store()
{
    phase(QStringLiteral("Загрузка бюллетеня"));
    progress(0);
    // The temporary name is listed before the transfer, so any failure from here on leaves it to
    // be deleted later.
    if (!m_task.Leftovers.contains(m_task.TempName))
        m_task.Leftovers << m_task.TempName;
    m_offset = 0;
    m_uploading = true;
    const CURLcode stored = perform(fileUrl(m_task.TempName), true);
    curl_off_t uploaded = 0;
    curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    checkCancel();
    // A failed upload that never asked for a single octet means the server refused to create the
    // file.
    if (stored == CURLE_UPLOAD_FAILED && m_offset == 0 && m_task.Data.size() > 0) {
        m_detail = requestError(stored);
        fail(QStringLiteral("Не могу создать файл ") + m_task.TempName, true);
    }
    if (stored != CURLE_OK) {
        // The library's reason is in the phase; the detail holds the server's refusal, if any.
        m_detail = m_refusal;
        fail(QStringLiteral("Ошибка загрузки бюллетеня ") + libraryError(stored), true);
    }
    // Even a successful request fails here when libcurl counts fewer or more octets than the
    // payload.
    if (uploaded != m_task.Data.size())
        fail(QStringLiteral("Ошибка загрузки бюллетеня: передано %1 из %2")
                 .arg(uploaded)
                 .arg(m_task.Data.size()),
             true);
    m_uploading = false;
}

void FtpSession::checkStoredSize()
{
    qint64 size = 0;
    const int found = lookUp(m_task.TempName, size);
    // Any answer but "found" (absent or failed lookup) fails the check.
    if (found != 1) {
        m_detail = m_refusal;
        fail(QStringLiteral("Файл не найден ") + m_task.TempName, true);
    }
    checkCancel();
    if (size != m_task.Data.size()) {
        m_detail =
            QStringLiteral("на сервере %1 байт, отправлено %2").arg(size).arg(m_task.Data.size());
        fail(QStringLiteral("Неверный размер файла ") + m_task.TempName, true);
    }
}

void FtpSession::renameToFinal()
{
    phase(QStringLiteral("Переименование ") + m_task.TempName);
    // RNFR and RNTO run as commands after a request on the folder, so the rename happens on the
    // session already logged in.
    if (const CURLcode code = perform(folderUrl(), false,
                                      {QStringLiteral("RNFR ") + m_task.TempName,
                                       QStringLiteral("RNTO ") + m_task.FinalName})) {
        m_detail = requestError(code);
        fail(QStringLiteral("Файл не переименован ") + m_task.TempName, true);
    }
    // The file is in place; what could not be deleted before stays to be tried again.
    m_task.Leftovers.removeAll(m_task.TempName);
}

SendResult FtpSession::run()
{
    SendResult result;
    try {
        setup();
        connect();
        clearLeftovers();
        if (m_task.CheckExisting)
            checkNames();
        store();
        if (m_task.CheckSize)
            checkStoredSize();
        renameToFinal();
        phase(QStringLiteral("Загрузка завершена успешно"));
        result.Outcome = SendOutcome::Sent;
    } catch (const Failure& f) {
        result.Outcome = f.outcome;
        // Only a cancel during store deletes the partial file now. With cleaning up set, the
        // callbacks let the DELE through; other failures leave the name in Leftovers.
        if (f.outcome == SendOutcome::Cancelled && m_uploading && m_curl) {
            // The partial file goes at once; the next attempt clears it otherwise.
            m_cleaningUp = true;
            if (remove(m_task.TempName))
                m_task.Leftovers.removeAll(m_task.TempName);
        }
        phase(f.phase, f.alarm);
    } catch (const StationError& e) {
        result.Outcome = m_cancel.load() ? SendOutcome::Cancelled : SendOutcome::Failed;
        m_detail = e.message();
        phase(m_cancel.load() ? kCancelled : QStringLiteral("Ошибка загрузки"), true);
    }
    result.Phase = m_phase;
    result.Detail = m_detail;
    // The password copy is overwritten whatever the outcome.
    m_password.fill('\0');
    return result;
}

} // namespace

SendResult UploadByFtp(tFTPTaskRecord& Task, const SendEvents& Events, const CancelFlag& Cancel)
{
    // One session, and so one libcurl handle and connection, per call; it is freed when the call
    // returns.
    FtpSession session(Task, Events, Cancel);
    return session.run();
}

QString FtpCaption(const QString& Prefix, const tFTPTaskRecord& Task)
{
    // E.g. Prefix "FTP ", SourceName "/d/a.bufr" and FinalName "x.b" give "FTP a.bufr/x.b".
    return Prefix + QFileInfo(Task.SourceName).fileName() + QLatin1Char('/') + Task.FinalName;
}
