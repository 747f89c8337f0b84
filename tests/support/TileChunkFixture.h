#pragma once

#include "model/MapCell.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <string>
#include <vector>

/// A tile-set chunk of the project file, for fixtures made in the test.
struct ChunkSpec {
    int tileWidth = 8;
    int tileHeight = 8;
    int across = 0;
    int down = 0;
    std::string name;
    Palette256 palette{};
    std::vector<MapCell> cells;              ///< across x down
    std::vector<std::vector<uint8_t>> blocks; ///< pixel blocks, tileWidth x tileHeight each
    int blocksWritten = -1;                  ///< -1: one per position, as the writer does; missing ones hold 0xEE
};
std::vector<uint8_t> MakeTileSetChunk(const ChunkSpec& fields);
