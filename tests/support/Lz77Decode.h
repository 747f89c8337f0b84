#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// What a BIOS LZ77 stream decodes to, written from the format's
/// description alone (not from the encoder), and the smallest back-reference
/// distance the stream used (0 when it used none).
struct Lz77Decoded {
    std::vector<uint8_t> bytes;
    size_t smallestDistance = 0;
};

/// Decodes a type 0x10 stream; nullopt when it is malformed (wrong type,
/// a reference before the start, the data ending early).
std::optional<Lz77Decoded> DecodeLz77(std::span<const uint8_t> stream);
