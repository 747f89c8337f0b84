#pragma once

#include "model/MapCell.h"
#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct MapRecord;
struct TileSetRecord;

/// One brush: a Width x Height rectangle of cells that is stamped into maps.
/// A 1 x 1 brush made by a grab keeps its cell in SingleCell (IsSingle 1);
/// every other brush owns its cells in Owned (IsSingle 0), a 1 x 1 brush
/// read from a project file included. Copies never share cells.
struct BrushRecord {
    /// The longest name a brush keeps; the project file gives it 64 bytes
    /// with the terminating NUL.
    static constexpr size_t MaxNameLength = 63;

    std::string Name;
    MapCell SingleCell;
    uint8_t IsSingle = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::unique_ptr<BrushRecord> Next;
    /// The cells the brush owns while IsSingle is 0: Width x Height,
    /// row-major; empty for an empty brush.
    std::vector<MapCell> Owned;

    /// Width x Height cells, row-major (cell (c, r) at r x Width + c):
    /// SingleCell or Owned. Empty for an empty brush.
    std::span<const MapCell> Cells() const;
    std::span<MapCell> Cells();
    bool IsEmpty() const { return Cells().empty(); }

    /// Takes width x height cells as a grab stores them: one cell in
    /// SingleCell, more in Owned. A size that does not match cells, or is
    /// not positive, leaves the brush empty and gives false.
    bool SetCells(int width, int height, std::vector<MapCell> cells);
    /// Takes width x height cells as an owned array, also a single one, as
    /// the project reader stores a brush. False as SetCells.
    bool SetOwnedCells(int width, int height, std::vector<MapCell> cells);
    /// 0 x 0, no cells, IsSingle 0; the name stays.
    void MakeEmpty();
};

/// A copy of source named name (cut to MaxNameLength bytes, never inside a
/// UTF-8 sequence) with cells of its own and no Next.
std::unique_ptr<BrushRecord> CopyBrush(const BrushRecord& source, std::string_view name);

/// Fills brush with the map cells under selection, given in map-grid
/// coordinates (with the numbered border when border is set): brush cell
/// (c, r) is the map cell at grid column Left + c and row Top + r, or an
/// all-zero cell where the grid shows no cell of the map there (a border
/// cell, or a column or row outside the map).
void GrabFromMap(BrushRecord& brush, const MapRecord& map, bool border, const GridRect& selection);

/// Fills brush with the tile-set positions under selection, given in
/// tile-strip coordinates: each position's whole cell, tile index and
/// attribute word (flips, collision code, duplicate mark). A position
/// outside the tile set's layout gives an all-zero cell.
void GrabFromTileSet(BrushRecord& brush, const TileSetRecord& tiles, const GridRect& selection);

/// Stamps brush into map over selection (map-grid coordinates, as for
/// GrabFromMap), repeating it: the grid cell at selection column c and row r
/// takes brush cell (c mod Width, r mod Height), whole. Only cells of the
/// map are written; an empty brush writes nothing. Takes no undo copy.
/// Returns the smallest rectangle of grid cells holding every cell whose
/// contents changed, or nothing when none changed.
std::optional<GridRect> PasteBrush(const BrushRecord& brush, MapRecord& map, bool border, const GridRect& selection);
