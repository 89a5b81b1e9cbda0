#include "send/SystemMail.h"

#include "StationError.h"
#include "base/UAuxUtils.h"
#include "send/MailAddress.h"
#include "send/MimeMessage.h"
#include "settings/uMyIni.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace {

// An argument that xdg-email or the command would take for an option.
bool looksLikeOption(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    WriteLog(QStringLiteral("Адрес похож на ключ программы и не передан: ") + argument);
    return true;
}

// A process that leads a process group of its own, so that the group - the command and every
// process it started - can be ended together.
class TGroupProcess : public QProcess {
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// Ends the process group that P leads: politely, then for good.
void endGroup(QProcess& p)
{
    const pid_t group = pid_t(p.processId());
    if (group <= 0)
        return;
    ::kill(-group, SIGTERM);
    if (!p.waitForFinished(1000))
        ::kill(-group, SIGKILL);
    ::kill(-group, SIGKILL); // children that outlived the command
    p.waitForFinished(1000);
}

int exitResult(const QProcess& p)
{
    if (p.exitStatus() != QProcess::NormalExit)
        return 1;
    return p.exitCode();
}

int sendWithXdgEmail(const SystemMailMessage& m, const SystemMailSettings& s)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!m.Subject.isEmpty())
        args << QStringLiteral("--subject") << m.Subject;
    if (!m.Note.isEmpty())
        args << QStringLiteral("--body") << m.Note;
    for (const QString& a : m.Attachments)
        args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    for (const QString& c : m.CC)
        args << QStringLiteral("--cc") << c.trimmed();
    for (const QString& b : m.BCC)
        args << QStringLiteral("--bcc") << b.trimmed();
    for (const QString& t : m.To) {
        if (looksLikeOption(t.trimmed()))
            return 1;
        args << t.trimmed();
    }

    auto* p = new QProcess;
    p->setProgram(QStringLiteral("xdg-email"));
    p->setArguments(args);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    if (!p->waitForStarted(s.WaitMs)) {
        delete p;
        return -1;
    }
    if (!p->waitForFinished(s.WaitMs)) {
        // The mail client holds it while its window is open: handed over. It lives on.
        WriteLog(QStringLiteral("xdg-email: окно почтовой программы открыто"));
        if (QCoreApplication::instance()) {
            p->setParent(QCoreApplication::instance());
            QObject::connect(p, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), p,
                             &QObject::deleteLater);
        }
        return 0;
    }
    const int result = exitResult(*p);
    delete p;
    return result == 3 ? -1 : result;
}

int sendWithCommand(const SystemMailMessage& m, const SystemMailSettings& s)
{
    QStringList program = QProcess::splitCommand(s.Command);
    if (program.isEmpty())
        return -1;
    if (m.Attachments.size() > 1)
        throw StationError(QStringLiteral("Команда отправки почты: только одно вложение"));
    MimeMessageParts parts;
    parts.Raw = false;
    parts.HeadCharset = parts.TextCharset = MailCharset::UTF8;
    parts.Encoding = MailEncoding::QuotedPrintable;
    parts.ForceMixed = true;
    parts.Subject = m.Subject;
    parts.From = m.From;
    parts.ToList = m.To.join(QStringLiteral(", "));
    parts.CCList = m.CC.join(QStringLiteral(", "));
    parts.TextMode = m.Attachments.isEmpty();
    parts.Text = m.Note;
    if (!parts.TextMode)
        parts.AttachmentPath = m.Attachments.first();
    const QByteArray message = BuildMimeMessage(parts);

    // The addresses as the command gets them: none may pass for one of its options.
    QStringList args = program.mid(1);
    for (const QString& entry : m.To + m.CC + m.BCC) {
        const QString address = AddressPart(entry);
        if (looksLikeOption(address))
            return 1;
        if (!address.isEmpty())
            args << address;
    }
    TGroupProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program.first(), args);
    if (!p.waitForStarted(s.WaitMs))
        return -1;
    p.write(message);
    p.closeWriteChannel();
    if (!p.waitForFinished(s.WaitMs)) {
        // A mailer that forks must not deliver after the send was reported as failed.
        endGroup(p);
        WriteLog(QStringLiteral("Команда отправки почты не завершилась вовремя и остановлена"));
        return 1;
    }
    return exitResult(p);
}

} // namespace

void ReadSystemMailSettings(const TMyIniFile& Ini, SystemMailSettings& Settings)
{
    Settings.Command =
        Ini.ReadString(QStringLiteral("SYSMAIL"), QStringLiteral("Command"), QString()).trimmed();
}

int SendSystemMail(const SystemMailMessage& Mail, const SystemMailSettings& Settings)
{
    try {
        return Settings.Command.isEmpty() ? sendWithXdgEmail(Mail, Settings)
                                          : sendWithCommand(Mail, Settings);
    } catch (const StationError& e) {
        WriteLog(e.message());
        return 1;
    }
}
