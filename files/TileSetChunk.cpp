#include "files/TileSetChunk.h"

#include "files/LittleEndian.h"
#include "model/Names.h"

#include <algorithm>
#include <string_view>

// Tile-set chunk, little-endian, offsets from the chunk's first byte:
//    0   4  next chunk's file offset (the reader's business)
//    4   1  type, 4
//    5   7  unused
//   12   4  tile width tw, int32
//   16   4  tile height th, int32
//   20   4  across, int32: tiles per row of the source bitmap
//   24   4  down, int32: rows of tiles
//   28   4  count, int32: across x down (not relied on)
//   32  64  name, NUL-terminated
//   96 1024 palette: 256 entries of red, green, blue, flags
// 1120 8 x count  cells: tile index int32, attributes uint32, position order
//  ...          pixel blocks of tw x th bytes, top row first; the k-th
//               position without the duplicate mark (bit 7) takes block k.
// The writer stores count blocks, of which only the first (count minus the
// marked positions) have meaning; only those are read.

namespace {

uint32_t U32(const uint8_t* p) { return GetLe32(p); }
int32_t I32(const uint8_t* p) { return GetLeI32(p); }

bool Refuse(std::string& error, const std::string& why)
{
    error = "Tile set chunk refused: " + why;
    return false;
}

} // namespace

bool DecodeTileSetChunk(const uint8_t* chunk, size_t size, TileSetChunkView& out, std::string& error)
{
    if (size < TileSetCellsOffset)
        return Refuse(error, "its fixed part needs " + std::to_string(TileSetCellsOffset) + " bytes, only " +
                                 std::to_string(size) + " are left.");
    if (chunk[4] != TileSetChunkType)
        return Refuse(error, "it is of type " + std::to_string(chunk[4]) + ".");
    TileSetChunkView v;
    v.TileWidth = I32(chunk + 12);
    v.TileHeight = I32(chunk + 16);
    v.TilesAcross = I32(chunk + 20);
    v.TilesDown = I32(chunk + 24);
    for (int32_t side : {v.TileWidth, v.TileHeight}) {
        if (side <= 0 || side % 8 != 0 || side > MaxChunkTileSide)
            return Refuse(error, "a tile side of " + std::to_string(side) + " pixels is not a multiple of 8 from 8 to " +
                                     std::to_string(MaxChunkTileSide) + ".");
    }
    const std::string layout = "its layout of " + std::to_string(v.TilesAcross) + " x " + std::to_string(v.TilesDown) +
                               " tiles";
    if (v.TilesAcross < 0 || v.TilesDown < 0)
        return Refuse(error, layout + " is negative.");
    // The layout is that of the bitmap the tiles were cut from, which is at
    // most MaxChunkTileSide pixels either way.
    const int64_t layoutWidth = int64_t(v.TilesAcross) * v.TileWidth;
    const int64_t layoutHeight = int64_t(v.TilesDown) * v.TileHeight;
    if (layoutWidth > MaxChunkTileSide || layoutHeight > MaxChunkTileSide)
        return Refuse(error, layout + " of " + std::to_string(v.TileWidth) + " x " + std::to_string(v.TileHeight) +
                                 " pixels covers " + std::to_string(layoutWidth) + " x " +
                                 std::to_string(layoutHeight) + " pixels, more than the largest bitmap of " +
                                 std::to_string(MaxChunkTileSide) + " x " + std::to_string(MaxChunkTileSide) + ".");
    // A bitmap cut into no tiles has neither columns nor rows; a layout with
    // columns but no rows (or rows but no columns) came from no bitmap.
    if ((v.TilesAcross == 0) != (v.TilesDown == 0))
        return Refuse(error, layout + " has one side of 0 tiles but not the other.");

    const uint64_t count = uint64_t(v.TilesAcross) * uint64_t(v.TilesDown);
    if (count > (size - TileSetCellsOffset) / 8)
        return Refuse(error, "its " + std::to_string(count) + " cells run past its end.");

    // Up to the terminating NUL or the field's end, then cut as every name
    // of the file is: 63 bytes at most, never inside a UTF-8 sequence.
    const auto* name = reinterpret_cast<const char*>(chunk + TileSetNameOffset);
    v.Name = CutName(std::string_view(name, size_t(std::find(name, name + TileSetNameField, '\0') - name)), TileSetNameField - 1);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = chunk + TileSetPaletteOffset + 4 * i;
        v.Palette[i] = {e[0], e[1], e[2], e[3]};
    }

    const size_t cellsEnd = TileSetCellsOffset + 8 * size_t(count);
    v.Cells.resize(size_t(count));
    int32_t blocks = 0;
    for (size_t p = 0; p < count; ++p) {
        const uint8_t* c = chunk + TileSetCellsOffset + 8 * p;
        MapCell& cell = v.Cells[p];
        cell.TileIndex = I32(c);
        cell.Attributes = U32(c + 4);
        if (cell.Duplicate())
            continue;
        // Position p takes the next block. This program's cells name that
        // image; another writer's may not, and the cell keeps what it names.
        if (cell.TileIndex != blocks && v.Mismatch.empty())
            v.Mismatch = "its positions do not name their pixel blocks in order (position " + std::to_string(p) +
                         " names image " + std::to_string(cell.TileIndex) + ", its block is image " +
                         std::to_string(blocks) + "); the images are kept in block order and each position shows " +
                         "the image it names.";
        ++blocks;
    }
    const size_t blockBytes = size_t(v.TileWidth) * size_t(v.TileHeight);
    if (blocks > 0 && blockBytes > (size - cellsEnd) / size_t(blocks))
        return Refuse(error, "its " + std::to_string(blocks) + " pixel blocks run past its end.");
    v.Pixels = chunk + cellsEnd;
    v.BlockCount = blocks;
    out = std::move(v);
    return true;
}
