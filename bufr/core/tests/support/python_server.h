#pragma once
// Test peers written in Python (ftp_server.py, smtp_server.py beside this file), started on
// 127.0.0.1 with port 0 and stopped by their process id when the object goes.
//
// A test that needs a peer calls STATION_NEED_PYTHON_MODULE first: without the module the test
// is skipped, or fails when the environment variable CI is set.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The Python interpreter for the peers (STATION_PYTHON, else /usr/bin/python3, else python3).
QString PythonProgram();
bool HavePythonModule(const QString& Module);

#define STATION_NEED_PYTHON_MODULE(module)                                                         \
    do {                                                                                           \
        if (!HavePythonModule(module)) {                                                           \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                FAIL() << "Python module " << module << " is missing";                             \
            GTEST_SKIP() << "Python module " << module << " is missing";                           \
        }                                                                                          \
    } while (0)

class PythonServer {
public:
    PythonServer() = default;
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    // Starts Script with Args and waits for its "PORT n" line, however long a busy machine
    // makes it take. False with the script's error output in Error when the script ends
    // without it.
    bool start(const QString& Script, const QStringList& Args, QString* Error = nullptr);
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// A self-signed certificate for localhost and 127.0.0.1 made with openssl in Folder; false
// when openssl fails.
bool MakeSelfSignedCertificate(const QString& Folder, QString& Certificate, QString& Key);

// What Python's email package reads from the mail file Path (mail_oracle.py): "headers" (the
// decoded fields, null when absent), "root" (the content type) and "parts" (type, charset,
// cte, filename, hex of the decoded octets per leaf part). Empty when it cannot be read.
class QJsonObject;
QJsonObject ReadMailWithPython(const QString& Path);
