// libFuzzer target: any octets, as a file would hold them, through the whole path to the
// report text. Errors of the decoder are expected; crashes, hangs and reads past a buffer are
// not. Build the whole tree with the sanitizers, e.g.
//   cmake -S . -B build-fuzz -G Ninja -DSTATION_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
//     -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link \
//     -fno-sanitize-recover=undefined"

#include "BUFRListing.h"
#include "StationError.h"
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
