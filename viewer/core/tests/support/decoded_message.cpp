/*
 * Cuts one BUFR message out of the bytes, parses it and checks its descriptors, throwing
 * StationError at the first step that fails. It then decodes the subsets in order into a single
 * report whose byte and bit positions carry over, and stores a copy after each one. Decoding stops
 * early after an incomplete subset or one without a known template.
 */
#include "decoded_message.h"

#include "StationError.h"
#include "uBUFRInOut.h"

std::unique_ptr<DecodedMessage> DecodeMessage(const QByteArray& bytes)
{
    auto d = std::make_unique<DecodedMessage>();
    if (!FindBUFRMessage(bytes, d->octets))
        throw StationError(QStringLiteral("нет данных BUFR"));
    if (!d->message.Parse(d->octets))
        throw StationError(QStringLiteral("ошибка чтения BUFR"));
    tUAInBound report;
    if (!report.CheckDescriptors(d->message))
        throw StationError(QStringLiteral("ошибка чтения дескрипторов"));
    uint32_t bytePos = 0, bitPos = 0;
    // A Subsets count of 0 still decodes one subset.
    const int subsets = std::max<int>(d->message.Section3.Subsets, 1);
    for (int k = 0; k < subsets; ++k) {
        report.DecodeReport(d->message, bytePos, bitPos);
        d->subsets.push_back(std::make_unique<tUAInBound>(report));
        if (report.Incomplete || !report.TemplateFound)
            break;
        // The expanded list is kept for the next subset.
        report.Reset(true, false);
    }
    return d;
}
