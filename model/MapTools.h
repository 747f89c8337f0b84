#pragma once

#include "model/BrushRecord.h"
#include "model/EditHistory.h"
#include "model/MapRecord.h"
#include "platform/Rect.h"

#include <memory>
#include <optional>
#include <vector>

/// The editing tools beyond the brush: fill, replace and resize. Fill and
/// replace take and return map-grid coordinates as the edits of MapEdit do
/// (with the numbered border when border is set).

/// Whether two cells show the same tile: the same index and the same flips.
/// The collision code and the other bits do not count.
bool SameTile(const MapCell& a, const MapCell& b);

/// The bucket: every map cell 4-connected to the grid cell (col, row)
/// through cells equal to it (tile and flips, SameTile) takes a whole brush
/// cell, the brush repeated from the clicked cell as Paste repeats it from
/// the selection's corner: the cell dc columns right and dr rows below the
/// clicked one takes brush cell (dc mod Width, dr mod Height), also to the
/// left and above. With within set the region stops at its edge. Nothing
/// for an empty brush, a cell off the map or outside within.
std::optional<GridRect> FillRegion(const BrushRecord& brush, MapRecord& map, bool border, int col, int row,
                                   const std::optional<GridRect>& within);

/// Every cell of the map that shows the tile of picked (SameTile) becomes
/// replacement, whole. Returns how many cells changed; changed gets their
/// grid rectangle, or nothing.
int ReplaceTile(MapRecord& map, bool border, const MapCell& picked, const MapCell& replacement,
                std::optional<GridRect>& changed);

/// Where a resized map keeps its old cells: Anchor % 3 is the column
/// (0 left, 1 centre, 2 right), Anchor / 3 the row (0 top, 1 middle,
/// 2 bottom). TopLeft keeps the old cells at the top-left corner.
enum class ResizeAnchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

/// The cells of map resized to width x height, the old cells placed by
/// anchor (a centred map that grows or shrinks by an odd count gives the
/// extra cell to the right or bottom); cells that fall outside are dropped,
/// new cells are tile 0 with no attributes. Width and height must be
/// positive.
std::vector<MapCell> ResizedCells(const MapRecord& map, int width, int height, ResizeAnchor anchor);

/// The step action of a resize: the map's size and cells before and after.
/// Undo and Redo exchange them; the map's undo copy follows its cells.
class ResizeMapAction : public StepAction {
public:
    ResizeMapAction(MapRecord& map, int width, int height, std::vector<MapCell> cells);
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }

private:
    void Exchange();

    MapRecord& map_;
    int32_t width_;
    int32_t height_;
    std::vector<MapCell> cells_;
};

/// Resizes map to width x height (ResizedCells) and returns the step that
/// takes it back, captioned "Resize Map"; an empty step when the size stays.
EditStep ResizeMap(MapRecord& map, int width, int height, ResizeAnchor anchor);
