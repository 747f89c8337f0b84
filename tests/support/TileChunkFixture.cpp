/*
 * Lays out the bytes of a tile-set chunk in memory: sizes, name and palette up to byte 1120, then
 * 8 bytes for each cell, then the pixel blocks. The buffer gets its full size at once and the
 * parts are written at computed offsets.
 */
#include "support/TileChunkFixture.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores the low byte first on any host: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> MakeTileSetChunk(const ChunkSpec& fields)
{
    const size_t count = size_t(fields.across) * size_t(fields.down);
    const size_t blockBytes = size_t(fields.tileWidth) * size_t(fields.tileHeight);
    const size_t written = fields.blocksWritten < 0 ? count : size_t(fields.blocksWritten);
    std::vector<uint8_t> b(1120 + 8 * fields.cells.size() + written * blockBytes, 0);
    b[4] = 4;
    Put32(b, 12, uint32_t(fields.tileWidth));
    Put32(b, 16, uint32_t(fields.tileHeight));
    Put32(b, 20, uint32_t(fields.across));
    Put32(b, 24, uint32_t(fields.down));
    Put32(b, 28, uint32_t(count));
    // Cutting at 63 leaves byte 95 zero, so the name stays terminated.
    std::memcpy(&b[32], fields.name.data(), std::min<size_t>(fields.name.size(), 63));
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = fields.palette[i];
        b[96 + 4 * i] = e.red;
        b[97 + 4 * i] = e.green;
        b[98 + 4 * i] = e.blue;
        b[99 + 4 * i] = e.flags;
    }
    for (size_t p = 0; p < fields.cells.size(); ++p) {
        Put32(b, 1120 + 8 * p, uint32_t(fields.cells[p].TileIndex));
        Put32(b, 1124 + 8 * p, fields.cells[p].Attributes);
    }
    const size_t pixels = 1120 + 8 * fields.cells.size();
    std::fill(b.begin() + ptrdiff_t(pixels), b.end(), uint8_t(0xEE));
    // Must follow the fill: a block that is too short keeps 0xEE in its tail.
    for (size_t k = 0; k < fields.blocks.size() && k < written; ++k)
        std::copy_n(fields.blocks[k].begin(), std::min(blockBytes, fields.blocks[k].size()),
                    b.begin() + ptrdiff_t(pixels + k * blockBytes));
    return b;
}
