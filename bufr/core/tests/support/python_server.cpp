/*
 * Starts and queries the Python and openssl helpers the tests use, waiting for each child with no
 * time limit so that only the test's own time-out catches a hang. PythonServer owns one running
 * peer, reads its port from the "PORT n" line it prints, and kills it when destroyed. The free
 * functions run short one-off processes and report only success or their parsed output.
 */
#include "python_server.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QString PythonProgram()
{
    // An explicit interpreter wins; otherwise the system path is preferred, and the bare name is
    // left for QProcess to look up on PATH.
    const QString configured = qEnvironmentVariable("STATION_PYTHON");
    if (!configured.isEmpty())
        return configured;
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

bool HavePythonModule(const QString& Module)
{
    QProcess p;
    p.start(PythonProgram(), {QStringLiteral("-c"), QStringLiteral("import ") + Module});
    // True only on a normal exit with code 0, so a missing module and an interpreter that cannot
    // start both count as absent.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

PythonServer::~PythonServer()
{
    // Kills and reaps a peer that is still running so it does not outlive the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
}

bool PythonServer::start(const QString& Script, const QStringList& Args, QString* Error)
{
    const QString path = qEnvironmentVariable("STATION_SOURCE_DIR") +
                         QStringLiteral("/bufr/core/tests/support/") + Script;
    // -u unbuffers the script's stdout, so the port line reaches the pipe as soon as it is
    // printed.
    m_process.start(PythonProgram(), QStringList{QStringLiteral("-u"), path} + Args);
    QByteArray out;
    // Output may arrive in pieces, so it builds up until a whole line follows "PORT "; e.g. "PORT
    // 40123\n" gives at 0, end 10 and mid(5, 5) "40123".
    while (m_process.waitForReadyRead(-1)) {
        out += m_process.readAllStandardOutput();
        const int at = out.indexOf("PORT ");
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at) {
            m_port = out.mid(at + 5, end - at - 5).trimmed().toInt();
            return m_port > 0;
        }
    }
    if (Error)
        *Error = QString::fromUtf8(out + m_process.readAllStandardError());
    return false;
}

bool MakeSelfSignedCertificate(const QString& Folder, QString& Certificate, QString& Key)
{
    // Both paths are set before openssl runs, so they are filled in even when it fails.
    Certificate = Folder + QStringLiteral("/cert.pem");
    Key = Folder + QStringLiteral("/key.pem");
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"),
             Key, QStringLiteral("-out"), Certificate});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QJsonObject ReadMailWithPython(const QString& Path)
{
    QProcess p;
    p.start(PythonProgram(), {qEnvironmentVariable("STATION_SOURCE_DIR") +
                                  QStringLiteral("/bufr/core/tests/support/mail_oracle.py"),
                              Path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
