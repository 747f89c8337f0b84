/*
 * Unpacks an LZ77 stream in one pass, checking before each read that the input still has the bytes
 * and noting the closest back-reference on the way.
 */
#include "support/Lz77Decode.h"

std::optional<Lz77Decoded> DecodeLz77(std::span<const uint8_t> stream)
{
    if (stream.size() < 4 || stream[0] != 0x10)
        return std::nullopt;
    // The size is 24 bits, low byte first: 10 00 01 00 announces 256 bytes.
    const size_t size = size_t(stream[1]) | size_t(stream[2]) << 8 | size_t(stream[3]) << 16;
    Lz77Decoded out;
    out.bytes.reserve(size);
    size_t in = 4;
    while (out.bytes.size() < size) {
        if (in >= stream.size())
            return std::nullopt;
        const uint8_t flags = stream[in++];
        // Flags are used from the top bit down; those left over once size is reached are ignored.
        for (int bit = 7; bit >= 0 && out.bytes.size() < size; --bit) {
            if ((flags >> bit & 1) == 0) {
                if (in >= stream.size())
                    return std::nullopt;
                out.bytes.push_back(stream[in++]);
                continue;
            }
            if (in + 2 > stream.size())
                return std::nullopt;
            const size_t length = (stream[in] >> 4) + 3;
            // The bytes 20 01 mean length 2 + 3 = 5 and distance 1 + 1 = 2. Distances run from 1
            // to 4096.
            const size_t distance = ((size_t(stream[in] & 0x0F) << 8) | stream[in + 1]) + 1;
            in += 2;
            if (distance > out.bytes.size())
                return std::nullopt;
            if (out.smallestDistance == 0 || distance < out.smallestDistance)
                out.smallestDistance = distance;
            // Byte by byte: a reference may overlap what it writes.
            for (size_t k = 0; k < length && out.bytes.size() < size; ++k)
                out.bytes.push_back(out.bytes[out.bytes.size() - distance]);
        }
    }
    return out;
}
