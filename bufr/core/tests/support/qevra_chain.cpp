#include "qevra_chain.h"

#include "launch_pass.h"
#include "station_config.h"
#include "telegram_pass.h"

#include <QDir>

QString WriteQevraCodeTables(const QString& folder)
{
    QString systems;
    for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 12})
        systems +=
            QString::fromUtf8("Title%1=Радиолокатор %1\nHiRes%1=1\nGroundSys%1=0\nRSSet%1=1\n")
                .arg(s);
    const QString path = QDir(folder).filePath("BUFRCODES.CNF");
    WriteConfigFile(path,
                    QString::fromUtf8(
                        "[BUFR]\nExtMeta=2\nTablesVer=25\nLocTablesVer=0\nCnfVer=4\n61616=1\n\n"
                        "[ARVK]\n%1\n"
                        "[GroundSys]\nGroundSys0=5\n\n"
                        "[RSSet1]\nN=1\nrs0=90\n\n"
                        "[rs90]\ncode=90\ntype=МРЗ-3МК\nmanuf=7\nmodel=15\nrsmeta=1\n\n"
                        "[rsmeta1]\nradcor=2\ntrackt=6\nwindeq=4\nfreq=1782.5\ncomplet=1\nconf=2\n"
                        "psensor=3\ntsensor=4\nusensor=5\nhumcor=1\ngeopcalc=1\n\n"
                        "[balloon]\nN=1\n[balloon0]\nmanuf=0\nweight=0.8\ntype=7\n"
                        "[manuf0]\ncode=4\ntype=Оболочка-800\n\n"
                        "[gas]\nN=1\n[gas0]\ncode=1\ntype=Водород\n\n"
                        "[Termination]\nN=1\ncode0=3\n[eterm]\necod0=Balloon burst\n"
                        "[rterm]\nrcod0=Разрыв оболочки\n")
                        .arg(systems));
    WriteCrcFile(path);
    return path;
}

QevraChainRelease MakeQevraChainRelease(const QString& folder,
                                        const flightgen::FlightProfile& profile,
                                        const flightgen::FlightOptions& options, int system)
{
    QevraChainRelease r;
    r.folder = folder;
    const QString name = flightgen::archive_base_name(options);
    r.info = QDir(folder).filePath(name + ".info");
    try {
        r.truth = flightgen::write_launch(folder, name, profile, options);
    } catch (const std::exception& e) {
        r.error = QString("flight generator: ") + e.what();
        return r;
    }
    r.launch = std::make_unique<launch_info>();
    if (!run_launch_pass(*r.launch, r.info, launch_pass_options{})) {
        r.error = "the launch pass failed";
        return r;
    }
    run_telegram_pass(*r.launch);
    WriteStationCnf(folder, system);
    WriteQevraCodeTables(folder);
    r.ok = true;
    return r;
}
