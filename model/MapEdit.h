#pragma once

#include "model/MapRecord.h"

/// The map grid's view of a map: with the numbered border on, grid column
/// and row 0 are the border and grid cell (c, r) shows map cell
/// (c - 1, r - 1); without it grid and map coordinates are the same.

/// Index into map's cells of the grid cell at col, row, or -1 when the grid
/// shows no cell of the map there: a border cell, or a column or row outside
/// the map's width or height (a selection kept from a larger map, or one
/// reaching past the map, must never wrap onto the next row).
int CellIndex(const MapRecord& map, bool border, int col, int row);

/// Copies the map's cells into its undo copy.
void SaveUndo(MapRecord& map);
/// Exchanges the map's cells and its undo copy: a second swap restores the
/// first state, so the same call is undo and redo.
void SwapUndo(MapRecord& map);
