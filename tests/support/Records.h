#pragma once

#include "model/Map.h"
#include "model/Tile.h"

#include <QImage>
#include <cstdint>
#include <vector>

class DrawGrid;
class TKaroForm;

/// A tile set record built directly, for tests and benchmarks that need one
/// before the real commands are there.
struct TestTileSet {
    int tileWidth = 8;
    int tileHeight = 8;
    int across = 1;                        ///< layout columns
    int down = 1;                          ///< layout rows
    std::vector<std::vector<uint8_t>> tiles;  ///< each tileWidth x tileHeight indices
    std::vector<MapCell> cells;            ///< across x down; empty: position i shows tile i
    Palette256 palette{};
};

/// Appends the tile set to form.Tiles, makes it current and shows it in the
/// tile strip the way creating a tile set does (strip cells 3 x the tile size).
TileSetRecord& AddTestTileSet(TKaroForm& form, const TestTileSet& spec);

/// Appends a width x height map of cells (all zero when empty) to form.Maps,
/// makes it current and shows it in the map grid the way showing a map does.
MapRecord& AddTestMap(TKaroForm& form, int width, int height, std::vector<MapCell> cells = {});

/// A palette of 256 distinct, clearly different colours.
Palette256 TestPalette();

/// Paints the grid's cells into a width x height image first filled with
/// fill, as a paint event of a viewport that size would.
QImage RenderGrid(DrawGrid& grid, int width, int height, QRgb fill = 0xFFFF00FF);
