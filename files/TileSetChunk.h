#pragma once

#include "files/BmpReader.h"
#include "model/MapCell.h"
#include "platform/PaletteEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The fields of a tile-set chunk of the project file, decoded and checked.
/// Pixels points into the chunk: one block of TileWidth x TileHeight bytes
/// per position without the duplicate mark, BlockCount of them.
struct TileSetChunkView {
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    std::string Name;
    Palette256 Palette{};
    std::vector<MapCell> Cells;
    const uint8_t* Pixels = nullptr;
    int32_t BlockCount = 0;
    /// Empty when every position without the duplicate mark names its own
    /// block's image (the k-th such position image k), as this program
    /// writes them; otherwise what the first one that does not names.
    std::string Mismatch;
};

/// The chunk type byte of a tile set.
constexpr uint8_t TileSetChunkType = 4;
/// Where the fields of a tile-set chunk lie, in bytes from its start (the
/// whole layout is described above the decoder): the name field, the
/// palette and the cells, which the pixel blocks follow.
constexpr size_t TileSetNameOffset = 32;
constexpr size_t TileSetNameField = 64;
constexpr size_t TileSetPaletteOffset = 96;
constexpr size_t TileSetCellsOffset = TileSetPaletteOffset + 256 * 4;
/// The largest tile side and layout extent a chunk may give: a tile set is
/// cut from a bitmap, and no bitmap larger than MaxBmpSide pixels either way
/// is read, so no tile is larger than that and no layout covers more.
constexpr int32_t MaxChunkTileSide = MaxBmpSide;

/// Decodes the tile-set chunk of size bytes at chunk. Refuses (false, with
/// error saying why) a chunk of another type, a tile side that is not a
/// multiple of 8 from 8 to MaxChunkTileSide, a layout that is negative, 0 on
/// one side only or covers more than MaxChunkTileSide pixels either way, and
/// any chunk whose cells or pixel blocks would run past its end; nothing
/// past size is read. The k-th position without the duplicate mark takes
/// block k as image k whatever image its cell names; a cell that names
/// another one is kept as stored and noted in Mismatch.
bool DecodeTileSetChunk(const uint8_t* chunk, size_t size, TileSetChunkView& out, std::string& error);
