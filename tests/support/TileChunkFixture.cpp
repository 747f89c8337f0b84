#include "support/TileChunkFixture.h"

#include <algorithm>
#include <cstring>

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> MakeTileSetChunk(const ChunkSpec& spec)
{
    const size_t count = size_t(spec.across) * size_t(spec.down);
    const size_t blockBytes = size_t(spec.tileWidth) * size_t(spec.tileHeight);
    const size_t written = spec.blocksWritten < 0 ? count : size_t(spec.blocksWritten);
    std::vector<uint8_t> b(1120 + 8 * spec.cells.size() + written * blockBytes, 0);
    b[4] = 4;
    Put32(b, 12, uint32_t(spec.tileWidth));
    Put32(b, 16, uint32_t(spec.tileHeight));
    Put32(b, 20, uint32_t(spec.across));
    Put32(b, 24, uint32_t(spec.down));
    Put32(b, 28, uint32_t(count));
    std::memcpy(&b[32], spec.name.data(), std::min<size_t>(spec.name.size(), 63));
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = spec.palette[i];
        b[96 + 4 * i] = e.red;
        b[97 + 4 * i] = e.green;
        b[98 + 4 * i] = e.blue;
        b[99 + 4 * i] = e.flags;
    }
    for (size_t p = 0; p < spec.cells.size(); ++p) {
        Put32(b, 1120 + 8 * p, uint32_t(spec.cells[p].TileIndex));
        Put32(b, 1124 + 8 * p, spec.cells[p].Attributes);
    }
    const size_t pixels = 1120 + 8 * spec.cells.size();
    std::fill(b.begin() + ptrdiff_t(pixels), b.end(), uint8_t(0xEE));
    for (size_t k = 0; k < spec.blocks.size() && k < written; ++k)
        std::copy_n(spec.blocks[k].begin(), std::min(blockBytes, spec.blocks[k].size()),
                    b.begin() + ptrdiff_t(pixels + k * blockBytes));
    return b;
}
