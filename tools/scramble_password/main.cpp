// scramble_password: reads a password from standard input (never from the command line, where
// other users could see it) and prints its scrambled form under KEY, or, with --ini, writes it
// into a task section of ZOLK.CNF: [FTPTXT]/[FTPBIN] get PWD, encode=1 and enkey,
// [SMTPTXT]/[SMTPBIN] get kenwort, cipher=1 and schlsl; a ZOLK.CNF that it creates is readable
// by its owner only (mode 0600). Exit status 0 on success, 1 on a file error, 2 on bad usage.

#include "StationError.h"
#include "settings/PasswordScramble.h"
#include "settings/uMyIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input, without echo when it is a terminal.
QString readPassword()
{
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        std::fprintf(stderr, "Password: ");
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// A settings file that does not exist yet is made readable by its owner only before the
// password goes in; the writes that follow keep an existing file's mode.
void createPrivately(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw InOutError(QString::fromLocal8Bit(std::strerror(errno)));
}

int usage()
{
    std::fprintf(stderr,
                 "usage: scramble_password KEY < password\n"
                 "       scramble_password --ini ZOLK.CNF SECTION KEY < password\n"
                 "  prints the scrambled password, or writes it into SECTION (FTPTXT, FTPBIN,\n"
                 "  SMTPTXT or SMTPBIN) of ZOLK.CNF with the switch and the key\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && !args.first().startsWith(QLatin1Char('-'))) {
        std::printf("%s\n", ScramblePassword(readPassword(), args.first()).toLatin1().constData());
        return 0;
    }
    if (args.size() != 4 || args.first() != QLatin1String("--ini"))
        return usage();
    const QString file = args.at(1), section = args.at(2).toUpper(), key = args.at(3);
    QStringList keys;
    if (section == QLatin1String("FTPTXT") || section == QLatin1String("FTPBIN"))
        keys =
            QStringList{QStringLiteral("PWD"), QStringLiteral("encode"), QStringLiteral("enkey")};
    else if (section == QLatin1String("SMTPTXT") || section == QLatin1String("SMTPBIN"))
        keys = QStringList{QStringLiteral("kenwort"), QStringLiteral("cipher"),
                           QStringLiteral("schlsl")};
    else
        return usage();
    try {
        createPrivately(file);
        TMyIniFile ini(file);
        ini.WriteString(section, keys.at(0), ScramblePassword(readPassword(), key));
        ini.WriteInteger(section, keys.at(1), 1);
        ini.WriteString(section, keys.at(2), key);
    } catch (const StationError& e) {
        std::fprintf(stderr, "%s: %s\n", file.toLocal8Bit().constData(),
                     e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
