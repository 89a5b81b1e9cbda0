// vestrel_decode FILE: writes the viewer's listing of the BUFR upper-air message in FILE
// (section dump and the report of every subset) to standard output in UTF-8.
// Exit status 0 on success, 1 when the file cannot be read or decoded, 2 when it holds no
// BUFR message.

#include "StationError.h"
#include "decoder/BUFRListing.h"
#include "uBUFRInOut.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vestrel_decode FILE\n");
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    QStringList lines;
    try {
        QByteArray message;
        if (!ReadBUFRFile(name, message)) {
            std::fprintf(stderr, "%s\n",
                         (name + QStringLiteral(" нет данных BUFR!")).toUtf8().constData());
            return 2;
        }
        BUFRListing(message, lines);
    } catch (const StationError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.message().toUtf8().constData());
        return 1;
    }
    for (const QString& line : lines) {
        const QByteArray text = line.toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
