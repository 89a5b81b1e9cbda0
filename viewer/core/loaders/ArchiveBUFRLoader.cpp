// The BUFR loader: a message file read, parsed, its descriptors expanded, one subset chosen
// and decoded, the listing and the title made.
#include "MiscLib.h"
#include "StationError.h"
#include "loaders/Archive.h"
#include "loaders/ArchivePrompts.h"
#include "uBUFRInOut.h"

#include <QFileInfo>

int TArchive::chooseSubset(const QString& Name, int& Subsets) const
{
    if (Subsets == 0) {
        const QString question =
            QFileInfo(Name).fileName() + "\r" +
            QStringLiteral("Количество поднаборов данных равно нулю! Игнорировать?");
        if (m_prompts && !m_prompts->AskYesNo(question))
            return 0;
        Subsets = 1;
    }
    if (Subsets == 1 || !m_prompts)
        return 1;
    while (true) {
        const std::optional<QString> answer = m_prompts->AskText(
            QStringLiteral("В сообщении несколько поднаборов данных!"),
            QStringLiteral("Какой поднабор из %1 выбрать?").arg(Subsets), QStringLiteral("1"));
        if (!answer)
            throw TOpenCancelled();
        const int k = answer->trimmed().toInt(); // not an integer: 0, asked again
        if (k >= 1 && k <= Subsets)
            return k;
    }
}

bool TArchive::LoadBUFR(const QString& Name, bool Primary, QStringList& List)
{
    tUAInBound& report = Primary ? PrimUARep : SecUARep;
    QByteArray octets;
    if (!ReadBUFRFile(ResolvePathNoCase(Name), octets)) {
        message(Name + QStringLiteral(" нет данных BUFR!"));
        return false;
    }
    TBUFRMessage parsed;
    QString reason;
    try {
        if (!parsed.Parse(octets))
            reason = QStringLiteral("раздел данных не помещается в сообщение");
    } catch (const StationError& e) {
        reason = e.message();
    }
    if (!reason.isNull()) {
        message(Name + QStringLiteral(" ошибка чтения BUFR!") + "\n" + reason);
        return false;
    }
    // The decoder reads no compressed data: refused before any subset is asked for.
    if (parsed.Section3.Compressed()) {
        message(Name + QStringLiteral(" сжатые данные не поддерживаются!"));
        return false;
    }

    // The side's report lets go of its old message before the new one takes its place; the
    // moved octets stay where the parsed sections point.
    report.Reset(true, true);
    QByteArray& buffer = Primary ? m_primBUFRBuffer : m_secBUFRBuffer;
    TBUFRMessage& msg = Primary ? m_primBUFRMsg : m_secBUFRMsg;
    buffer = std::move(octets);
    msg = parsed;

    bool expanded = false;
    QString why;
    try {
        expanded = report.CheckDescriptors(msg);
    } catch (const StationError& e) {
        why = "\n" + e.message();
    }
    if (!expanded)
        throw StationError(Name + QStringLiteral(" ошибка чтения дескрипторов!") + why);

    List.clear();
    List << QFileInfo(Name).absoluteFilePath();
    List << QStringLiteral("Размер файла(Бт):") +
                QString::number(FileSizeByName(ResolvePathNoCase(Name)));
    msg.DumpText(&List);

    int subsets = msg.Section3.Subsets;
    const int chosen = chooseSubset(Name, subsets);
    if (chosen == 0)
        return false;
    List << QStringLiteral("Набор %1/%2:").arg(chosen).arg(subsets);

    uint32_t bytePos = 0, bitPos = 0;
    int last = 0; // 0-based index of the last subset decoded
    for (int i = 1; i <= chosen; ++i) {
        // A later subset is reached only through the whole of the ones before it.
        if (i > 1 && (!report.AllKnown || report.Incomplete)) {
            message(Name +
                    QStringLiteral(" часть дескрипторов неизвестна, декодирование прервано!"));
            break;
        }
        if (i > 1)
            report.Reset(true, false);
        try {
            report.DecodeReport(msg, bytePos, bitPos);
        } catch (const StationError& e) {
            message(Name + QStringLiteral(" ошибка декодирования BUFR!") + "\n" + e.message());
            return false;
        }
        last = i - 1;
    }

    QString& title = Primary ? PrimBUFRTitle : SecBUFRTitle;
    title = report.TemplateFound ? report.StationIdText() + "_" + report.LaunchTimeText()
                                 : QFileInfo(Name).fileName() + "_" + QString::number(last);
    report.ReportText(&List);
    return true;
}
