// libFuzzer target: any octets, as a file would hold them, through the whole path to the
// report text. Errors of the decoder are expected; crashes, hangs and reads past a buffer are
// not. How to build and run it: the STATION_FUZZ option in this folder's CMakeLists.txt.

#include "StationError.h"
#include "decoder/BUFRListing.h"
#include "uBUFRInOut.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(MaxBUFRFileSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QByteArray message;
    if (!FindBUFRMessage(bytes, message))
        return 0;
    QStringList lines;
    try {
        BUFRListing(message, lines, 64);
    } catch (const StationError&) {
    }
    return 0;
}
