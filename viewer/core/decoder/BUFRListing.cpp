/*
 * Lists one message: it parses the buffer, expands Section 3 with a tUAInBound, dumps the
 * sections, then decodes subsets in turn. The subsets share one byte/bit position, so each starts
 * where the previous one ended.
 */
#include "decoder/BUFRListing.h"

#include "StationError.h"
#include "decoder/UAReport.h"

#include <algorithm>

void BUFRListing(const QByteArray& buffer, QStringList& lines, int maxSubsets)
{
    TBUFRMessage message;
    if (!message.Parse(buffer))
        throw StationError(QStringLiteral("Ошибка чтения BUFR: раздел данных не помещается в "
                                          "сообщение"));
    tUAInBound report;
    if (!report.CheckDescriptors(message))
        throw StationError(QStringLiteral("Ошибка чтения дескрипторов: их нет"));
    message.DumpText(&lines);
    // A declared count of 0 still decodes one subset, and maxSubsets caps the rest; e.g. Subsets 3
    // with maxSubsets 2 decodes two.
    const int subsets = std::min<int>(std::max<int>(message.Section3.Subsets, 1), maxSubsets);
    uint32_t bytePos = 0, bitPos = 0;
    for (int k = 1; k <= subsets; ++k) {
        // The walk covers only the known entries, so after a partly unknown first subset the
        // position is not where the next subset starts.
        if (k > 1 && !report.AllKnown) {
            lines << QStringLiteral("Часть дескрипторов неизвестна, декодирование прервано!");
            break;
        }
        lines << QStringLiteral("Набор %1/%2:").arg(k).arg(message.Section3.Subsets);
        report.DecodeReport(message, bytePos, bitPos);
        report.ReportText(&lines);
        if (report.Incomplete || !report.TemplateFound)
            break;
        // Clearing with clearState false keeps the expanded descriptors and the subset counter for
        // the next subset.
        report.Reset(true, false);
    }
}
