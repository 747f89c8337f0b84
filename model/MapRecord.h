#pragma once

#include "model/MapCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

/// One map: its name, size in cells, tab, cells and the undo copy, the
/// cells as the edit in progress found them.
struct MapRecord {
    /// The longest name a map keeps, in bytes: what the project file keeps
    /// of every name.
    static constexpr size_t MaxNameLength = 63;

    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    /// The map's tab in the editor; the core only compares it.
    QWidget* Tab = nullptr;
    std::unique_ptr<MapRecord> Next;
    /// Width x Height cells, row-major; empty until the map is first shown.
    std::vector<MapCell> Cells;
    /// Width x Height cells taken before each edit: the history keeps only
    /// the rectangle where they differ from Cells afterwards.
    std::vector<MapCell> UndoCells;
    /// The name of the tile set the map was last painted with; empty until
    /// it is painted (or for a map of a file that kept none).
    std::string TileSetName;
    /// The name the hardware export gives the map's arrays; empty: the map's
    /// name as a C identifier.
    std::string ExportName;
};

/// A map record of width x height cells named name (cut to MaxNameLength),
/// its cells copied from storedCells when given (the undo copy then starts
/// as the same cells, so an undo before the first edit changes nothing) and
/// left empty otherwise. Null when the size is not positive or the cells
/// cannot be held.
std::unique_ptr<MapRecord> MakeMapRecord(const std::string& name, int width, int height, const MapCell* storedCells);

/// Gives a map without cells Width x Height all-zero cells and undo cells.
void EnsureCells(MapRecord& map);
