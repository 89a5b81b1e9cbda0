#include "SystemMail.h"

#include "MailAddress.h"
#include "MimeMessage.h"
#include "StationError.h"
#include "UAuxUtils.h"
#include "uMyIni.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

// An entry that xdg-email or the command would take for an option.
bool looksLikeOption(const QStringList& entries)
{
    for (const QString& e : entries)
        if (e.trimmed().startsWith(QLatin1Char('-')))
            return true;
    return false;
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
    for (const QString& t : m.To)
        args << t.trimmed();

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

    QStringList args = program.mid(1);
    for (const QString& entry : m.To + m.CC + m.BCC) {
        const QString address = AddressPart(entry);
        if (!address.isEmpty())
            args << address;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program.first(), args);
    if (!p.waitForStarted(s.WaitMs))
        return -1;
    p.write(message);
    p.closeWriteChannel();
    if (!p.waitForFinished(s.WaitMs)) {
        p.kill();
        p.waitForFinished(1000);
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
    if (looksLikeOption(Mail.To + Mail.CC + Mail.BCC + Mail.Attachments))
        return 1;
    try {
        return Settings.Command.isEmpty() ? sendWithXdgEmail(Mail, Settings)
                                          : sendWithCommand(Mail, Settings);
    } catch (const StationError& e) {
        WriteLog(e.message());
        return 1;
    }
}
