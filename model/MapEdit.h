#pragma once

#include "model/CollisionCode.h"
#include "model/MapRecord.h"
#include "platform/Rect.h"

#include <optional>

struct TileSetRecord;

/// The map grid's view of a map: with the numbered border on, grid column
/// and row 0 are the border and grid cell (c, r) shows map cell
/// (c - 1, r - 1); without it grid and map coordinates are the same.
///
/// The edits below take a selection in map-grid coordinates as the grid
/// keeps it, which may reach into the border or past the map (a brush
/// footprint hanging over an edge, a selection kept from a larger map).
/// Each touches only cells of the map, reaches them through CellIndex and
/// returns the smallest rectangle of grid cells holding every cell whose
/// contents changed, or nothing when none changed, so that the view
/// repaints only those.

/// Index into map's cells of the grid cell at col, row, or -1 when the grid
/// shows no cell of the map there: a border cell, or a column or row outside
/// the map's width or height (a selection kept from a larger map, or one
/// reaching past the map, must never wrap onto the next row).
int CellIndex(const MapRecord& map, bool border, int col, int row);

/// Copies the map's cells into its undo copy, the state an edit's history
/// step is then cut from (CellEditStep).
void SaveUndo(MapRecord& map);

/// The part of selection that shows cells of the map: the selection cut to
/// the grid columns and rows of the map. Nothing when it shows none.
std::optional<GridRect> MapBlock(const MapRecord& map, bool border, const GridRect& selection);

/// Turns the block of map cells under selection upside down: its top row
/// takes its bottom row, each cell's YFlip toggles and its collision shape
/// turns upside down (CollisionCode::FlippedUpsideDown). XFlip, the
/// duplicate mark and bits 8-31 stay. The block is MapBlock: border cells
/// and positions outside the map take no part, so a selection that hangs
/// over an edge flips the map cells it covers among themselves and nothing
/// from outside the map enters it.
std::optional<GridRect> YFlipBlock(MapRecord& map, bool border, const GridRect& selection);
/// Mirrors the block of map cells under selection left to right, as
/// YFlipBlock: XFlip toggles and the levels swap sides
/// (CollisionCode::FlippedLeftRight); the up flag, YFlip, the duplicate
/// mark and bits 8-31 stay.
std::optional<GridRect> XFlipBlock(MapRecord& map, bool border, const GridRect& selection);

/// Clears every cell of the map: tile 0, bits 0-7 of the attribute word
/// (flips, collision code, duplicate mark) cleared, bits 8-31 kept.
std::optional<GridRect> ClearMap(MapRecord& map, bool border);

/// Writes code into bits 2-6 of every map cell under selection; the tile,
/// the flips, the duplicate mark and bits 8-31 stay. A code without a shape
/// is written as it is.
std::optional<GridRect> SetCollision(MapRecord& map, bool border, const GridRect& selection, CollisionCode code);
/// Clears bits 2-6 of every map cell under selection, keeping the rest.
std::optional<GridRect> ClearCollision(MapRecord& map, bool border, const GridRect& selection);

/// Writes code into bits 2-6 of the tile set's layout cells under
/// selection, given in tile-strip coordinates (column c, row r is layout
/// cell r x TilesAcross + c). Positions outside the layout are skipped, so a
/// column past its right edge never lands on the next row. Returns the
/// strip cells that changed.
std::optional<GridRect> SetTileCollision(TileSetRecord& tiles, const GridRect& selection, CollisionCode code);
/// Clears bits 2-6 of the tile set's layout cells under selection.
std::optional<GridRect> ClearTileCollision(TileSetRecord& tiles, const GridRect& selection);
