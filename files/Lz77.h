#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The console BIOS's LZ77 format (the data of the LZ77UnCompWram and
// LZ77UnCompVram calls), little-endian:
//   0  1  type: 0x10
//   1  3  size of the decompressed data in bytes, uint24
//   4     blocks, each a flag byte and then eight items, its bits from the
//         top one down telling them apart (the last block may stop early):
//           bit 0: one literal byte
//           bit 1: a back-reference of two bytes, b0 b1: copy
//                  (b0 >> 4) + 3 bytes (3 to 18) from distance
//                  ((b0 & 0x0F) << 8 | b1) + 1 (1 to 4096) bytes back
// The VRAM call writes 16 bits at a time, so the byte just written is not
// yet in memory when the next one is read: a stream for it must never use
// distance 1. This encoder never does, so its output suits both calls.

/// The largest input the 24-bit size field can describe.
constexpr size_t Lz77MaxInput = 0xFFFFFF;

/// data compressed in the BIOS's LZ77 format, never referencing distance 1,
/// padded with zeros to a multiple of 4 bytes so that the next array stays
/// aligned for the BIOS call. Longest match (among 64 candidates) with a one-step
/// look-ahead, found through hash chains over 3-byte prefixes. Throws
/// std::length_error for data longer than Lz77MaxInput.
std::vector<uint8_t> Lz77Compress(std::span<const uint8_t> data);
