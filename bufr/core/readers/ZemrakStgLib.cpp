/*
 * Reads a release header, telling the variant from the file size alone. Long or short variant is
 * fixed by the size, and so is whether a kind octet follows block A. The station index comes from
 * block A, block B is skipped, and the cloud group, date and hour come from block C. A file
 * shorter than its variant needs fails before block C is read. StgSondeCode turns the kind into a
 * type code.
 */
#include "readers/ZemrakStgLib.h"

#include "ByteCursor.h"
#include "StationError.h"

namespace {

constexpr int BlockA = 55;
constexpr int BlockBLong = 84;
constexpr int BlockBShort = 64;
constexpr int BlockC = 46;

StationError UnknownSonde()
{
    return StationError(QStringLiteral("Зонд не опознан"));
}

} // namespace

bool ReadStgHeader(const QString& fileName, tStgHeader& header)
{
    const QByteArray data = ReadBinaryFile(fileName, 65535);
    const int size = data.size();
    bool kindPresent = false;
    switch (size) {
    case 184:
        header.longVariant = true;
        break;
    case 185:
    case 186:
        header.longVariant = true;
        kindPresent = true;
        break;
    case 154:
        header.longVariant = false;
        break;
    case 155:
    case 165:
    case 166:
        header.longVariant = false;
        kindPresent = true;
        break;
    default:
        throw UnknownSonde();
    }
    // This is the default kind for each variant. Only a 186-octet file can replace it with its
    // kind octet.
    header.kind = header.longVariant ? 0 : 1;

    TByteCursor in(data, fileName);
    in.Skip(20);
    header.stationIndex = in.I32();
    // After the 20 skipped octets and the 4-octet index, the cursor is at 24. Skipping 31 more
    // octets ends block A at 55.
    in.Skip(BlockA - 24);
    if (kindPresent) {
        const uint8_t kind = in.U8();
        if (header.longVariant) {
            // A long header accepts a kind of 0 or 2 to 5. A kind of 1 is rejected.
            if (kind != 0 && (kind < 2 || kind > 5))
                throw UnknownSonde();
            // A 185-octet file has its kind octet checked, but the kind stays 0.
            if (size == 186 && kind != 0)
                header.kind = kind;
        } else if (kind != 1) {
            throw UnknownSonde();
        }
    }
    // Five of the accepted sizes are shorter than their variant reads: say so plainly.
    const int blockB = header.longVariant ? BlockBLong : BlockBShort;
    // For example, 185 octets with a kind octet needs 55+1+84+46=186 and throws. A 186-octet file
    // passes. A short 166-octet file needs 55+1+64+46=166 and passes.
    const int needed = BlockA + (kindPresent ? 1 : 0) + blockB + BlockC;
    if (size < needed)
        throw InOutError(QStringLiteral("Ошибка ввода-вывода: заголовок выпуска %1 неполон "
                                        "(%2 байт, заголовок этого вида занимает %3 байт)")
                             .arg(fileName)
                             .arg(size)
                             .arg(needed));
    in.Skip(size_t(blockB));
    in.Skip(20);
    header.cloudGroup = in.ShortString(5);
    header.day = in.I16();
    header.month = in.I16();
    header.year = in.I16();
    header.hour = in.F32();
    in.Skip(BlockC - 36);
    return true;
}

uint8_t StgSondeCode(uint8_t kind)
{
    switch (kind) {
    case 0:
    case 2:
        return 75;
    case 1:
        return 76;
    case 3:
        return 58;
    case 4:
        return 68;
    case 5:
        return 28;
    // ReadStgHeader stores only kinds 0 to 5, so this result needs a kind from some other source.
    default:
        return 255;
    }
}
