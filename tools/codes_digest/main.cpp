// codes_digest: writes the ".crc" companion that Pelagor requires beside its code-table file
// (BUFRCODES.CNF), or checks one with --check. Exit status 0 on success, 1 on a failed check
// or a file error, 2 on bad usage.

#include "StationError.h"
#include "settings/BUFRCodes.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool check = args.removeAll(QStringLiteral("--check")) > 0;
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: codes_digest [--check] BUFRCODES.CNF...\n"
                             "  writes FILE's companion (the name with the extension .crc);\n"
                             "  --check verifies existing companions instead\n");
        return 2;
    }
    int status = 0;
    for (const QString& file : args) {
        const QByteArray name = file.toLocal8Bit();
        if (check) {
            const bool ok = CheckCrcFile(file);
            std::printf("%s: %s\n", name.constData(), ok ? "OK" : "FAILED");
            if (!ok)
                status = 1;
            continue;
        }
        try {
            WriteCrcFile(file);
            std::printf("%s\n", CrcCompanionPath(file).toLocal8Bit().constData());
        } catch (const StationError& e) {
            std::fprintf(stderr, "%s: %s\n", name.constData(),
                         e.message().toLocal8Bit().constData());
            status = 1;
        }
    }
    return status;
}
