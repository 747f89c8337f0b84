#pragma once

#include "model/MapCell.h"
#include "model/TileSetRecord.h"
#include "model/TileSetState.h"
#include "platform/Bitmap.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// A map or a brush whose cells refer to the tile set: its name for the
/// message about tiles that are gone, its width, and its cells, row-major.
struct ReloadGrid {
    std::string Name;
    int32_t Width = 0;
    std::span<MapCell> Cells;
};

/// One cell of a grid that the reload changes.
struct ReloadCellChange {
    size_t Index = 0;
    MapCell Before;
    MapCell After;
};

/// The cells that showed tiles no longer in the picture, in one grid.
struct GoneTileUse {
    size_t Grid = 0;
    int Count = 0;
    int FirstColumn = 0;
    int FirstRow = 0;
};

/// A reload worked out: the tile set before and after, and every cell of
/// every grid that changes, so that it can be applied and taken back whole.
struct TileReload {
    bool Ok = false;
    /// Why the picture cannot be taken (it changes nothing then).
    std::string Message;
    TileSetState Before;
    TileSetState After;
    /// Per grid, in the order given, the cells that change.
    std::vector<std::vector<ReloadCellChange>> Changes;
    /// Old tiles found in the picture again, as they are or mirrored.
    int Kept = 0;
    /// Old tiles not found whose first position holds a new tile: that tile
    /// takes their place.
    int Edited = 0;
    /// Tiles of the picture that are none of the old ones.
    int Added = 0;
    /// Old tiles neither found nor edited.
    int Gone = 0;
    /// The grids with cells that showed a gone tile.
    std::vector<GoneTileUse> GoneUses;

    /// True when applying it changes nothing at all.
    bool ChangesNothing() const;
};

/// Works out reading picture again into tiles, cut with the same tile size
/// and the repeated tiles removed as a new tile set is. Every old tile found
/// in the new picture, as it is or mirrored as the duplicate scan accepts,
/// and every old tile whose first position now holds a tile that is none of
/// the old ones (an edited tile), is matched; each cell of grids that showed
/// a matched tile shows the same picture afterwards: its index becomes the
/// tile's new index and its flips are composed with the mirror, collision
/// code and bits 8-31 kept. The picture's tiles stand in order of first
/// occurrence, as the project file stores them, so indices stay where that
/// order has not changed. A cell that showed a tile that is gone, or an
/// index past the old tiles, gets an index past the new tiles, distinct per
/// old index: it draws nothing and never shows another tile. A layout
/// position whose picture is unchanged keeps its collision code and bits
/// 8-31. Refused (Ok false, nothing to apply) when the picture is not a
/// whole number of tiles each way; name is the picture's name in the message.
TileReload PlanTileReload(const TileSetRecord& tiles, const Bitmap& picture, std::span<const ReloadGrid> grids,
                          const std::string& name);

/// Applies reload to tiles and grids (the same grids, in the same order, as
/// it was planned over), or takes it back when undo is set.
void ApplyTileReload(const TileReload& reload, TileSetRecord& tiles, std::span<const ReloadGrid> grids, bool undo);

/// The message listing the grids with cells that showed gone tiles:
/// "name: count cells, the first at (column, row)" per grid; empty when
/// none did.
std::string GoneTilesMessage(const TileReload& reload, std::span<const ReloadGrid> grids);
