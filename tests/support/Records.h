#pragma once

#include "editor/Map.h"
#include "editor/Tile.h"
#include "support/Palette.h"

#include <QImage>
#include <cstdint>
#include <vector>

class DrawGrid;
class TKaroForm;

/// A tile set built directly from tiles and a layout, for tests and
/// benchmarks that need particular images without going through a bitmap.
struct TestTileSet {
    int tileWidth = 8;
    int tileHeight = 8;
    int across = 1;                        ///< layout columns
    int down = 1;                          ///< layout rows
    std::vector<std::vector<uint8_t>> tiles;  ///< each tileWidth x tileHeight indices
    std::vector<MapCell> cells;            ///< across x down; empty: position i shows tile i
    Palette256 palette{};
};

/// Appends the tile set to form.Tiles and shows it, which gives the strip
/// cells of 3 x the tile size.
TileSetRecord& AddTestTileSet(TKaroForm& form, const TestTileSet& tileSet);

/// Adds a width x height map holding cells (all zero when empty) through
/// the map list, which makes it current and shows it.
MapRecord& AddTestMap(TKaroForm& form, int width, int height, std::vector<MapCell> cells = {});

/// Paints the grid's cells into a width x height image first filled with
/// fill, as a paint event of a viewport that size would.
QImage RenderGrid(DrawGrid& grid, int width, int height, QRgb fill = 0xFFFF00FF);
