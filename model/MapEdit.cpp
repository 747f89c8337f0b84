/*
 * Edits rectangular blocks of cells in place, in a map or a tile set's layout, and reports the
 * smallest rectangle that really changed. Each edit hands a small per-cell function to a shared
 * loop, which cuts the selection to the existing cells before touching them. For maps, MapBlock
 * does the cutting and CellIndex turns each grid position into an array index, so results stay in
 * grid coordinates, border included. The edits don't save the earlier state themselves: SaveUndo
 * has to run before them.
 */
#include "model/MapEdit.h"

#include "model/TileSetRecord.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A map that was never shown has an empty array and fails this test, so edits leave it alone.
bool HasCells(const MapRecord& map)
{
    return map.Width > 0 && map.Height > 0 && map.Cells.size() == size_t(map.Width) * size_t(map.Height);
}

/// The smallest rectangle holding every cell added to it.
class ChangedCells {
public:
    void Add(int col, int row)
    {
        // The first cell makes a one-cell rectangle and later ones stretch it: (3, 5) then (1, 7)
        // gives columns 1 to 3, rows 5 to 7.
        if (!rect_)
            rect_ = GridRect{col, row, col, row};
        else
            rect_ = GridRect{std::min(rect_->Left, col), std::min(rect_->Top, row), std::max(rect_->Right, col),
                             std::max(rect_->Bottom, row)};
    }
    std::optional<GridRect> Rect() const { return rect_; }

private:
    std::optional<GridRect> rect_;
};

/// Replaces every map cell under selection by change(cell), in place.
template <typename Change>
std::optional<GridRect> ChangeBlock(MapRecord& map, bool border, const GridRect& selection, Change&& change)
{
    const std::optional<GridRect> block = MapBlock(map, border, selection);
    // Both tests are needed for the unchecked indexing below: inside the block CellIndex can't
    // return -1, which would turn into a huge size_t.
    if (!block || !HasCells(map))
        return std::nullopt;
    ChangedCells changed;
    for (int r = block->Top; r <= block->Bottom; ++r)
        for (int c = block->Left; c <= block->Right; ++c) {
            MapCell& cell = map.Cells[size_t(CellIndex(map, border, c, r))];
            const MapCell before = cell;
            change(cell);
            // Compares the whole cell, so writing a value the cell already had doesn't widen the
            // reported rectangle.
            if (!(cell == before))
                changed.Add(c, r);
        }
    return changed.Rect();
}

/// The flips in two passes over the block. The read pass copies the map
/// cells into slots with the rows (upsideDown) or the columns reversed; the
/// write pass stores the slots back row by row from the top-left, each
/// turned by turn. Every slot holds a map cell, as the block holds nothing
/// but map cells.
template <typename Turn>
std::optional<GridRect> FlipBlock(MapRecord& map, bool border, const GridRect& selection, bool upsideDown, Turn&& turn)
{
    const std::optional<GridRect> block = MapBlock(map, border, selection);
    if (!block || !HasCells(map))
        return std::nullopt;
    const GridRect b = *block;
    // One slot a position of the block ("slots" is a Qt macro).
    std::vector<MapCell> temporary;
    // The copy is needed because source and target are the same cells: writing directly would
    // overwrite rows or columns not yet read.
    temporary.reserve(size_t(b.Width()) * size_t(b.Height()));
    if (upsideDown) {
        // Rows 2 to 4 are read as 4, 3, 2 and stored back to 2, 3, 4.
        for (int r = b.Bottom; r >= b.Top; --r)
            for (int c = b.Left; c <= b.Right; ++c)
                temporary.push_back(map.Cells[size_t(CellIndex(map, border, c, r))]);
    } else {
        for (int r = b.Top; r <= b.Bottom; ++r)
            for (int c = b.Right; c >= b.Left; --c)
                temporary.push_back(map.Cells[size_t(CellIndex(map, border, c, r))]);
    }
    size_t slot = 0;
    for (int r = b.Top; r <= b.Bottom; ++r)
        for (int c = b.Left; c <= b.Right; ++c) {
            // Both read orders fill exactly one slot for each position, so a running counter is
            // enough here.
            MapCell cell = temporary[slot++];
            turn(cell);
            map.Cells[size_t(CellIndex(map, border, c, r))] = cell;
        }
    // Every cell's flip bit toggled: the whole block changed.
    return b;
}

template <typename Change>
std::optional<GridRect> ChangeTiles(TileSetRecord& tiles, const GridRect& selection, Change&& change)
{
    // Layout coordinates have no border offset. A selection wholly outside leaves left above right
    // or top above bottom, so the loops don't run.
    const int left = std::max(selection.Left, 0), top = std::max(selection.Top, 0);
    const int right = std::min(selection.Right, tiles.TilesAcross - 1);
    const int bottom = std::min(selection.Bottom, tiles.TilesDown - 1);
    ChangedCells changed;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const size_t i = size_t(r) * size_t(tiles.TilesAcross) + size_t(c);
            // The array may hold fewer cells than TilesAcross x TilesDown; positions beyond its
            // end are skipped.
            if (i >= tiles.Cells.size())
                continue;
            MapCell& cell = tiles.Cells[i];
            const MapCell before = cell;
            change(cell);
            if (!(cell == before))
                changed.Add(c, r);
        }
    return changed.Rect();
}

} // namespace

int CellIndex(const MapRecord& map, bool border, int col, int row)
{
    if (border) {
        if (col == 0 || row == 0)
            return -1;
        --col;
        --row;
    }
    // Testing the column matters as much as the row: in a map 10 wide, column 10 of row 0 would
    // give index 10, the first cell of row 1.
    if (col < 0 || row < 0 || col >= map.Width || row >= map.Height)
        return -1;
    return row * map.Width + col;
}

// Copies the whole array, so a second call after an edit replaces the earlier state and the
// difference is lost.
void SaveUndo(MapRecord& map) { map.UndoCells = map.Cells; }

std::optional<GridRect> MapBlock(const MapRecord& map, bool border, const GridRect& selection)
{
    // The grid columns and rows that show map cells.
    const int first = border ? 1 : 0;
    // With the border on and a map 10 wide, columns 0 to 12 are cut to 1 to 10.
    const GridRect block{std::max(selection.Left, first), std::max(selection.Top, first),
                         std::min(selection.Right, map.Width - 1 + first),
                         std::min(selection.Bottom, map.Height - 1 + first)};
    // A selection that misses the map, or a map of zero size, comes out with its sides crossed.
    if (block.Left > block.Right || block.Top > block.Bottom)
        return std::nullopt;
    return block;
}

std::optional<GridRect> YFlipBlock(MapRecord& map, bool border, const GridRect& selection)
{
    return FlipBlock(map, border, selection, true, [](MapCell& cell) {
        cell.ToggleYFlip();
        cell.SetCollisionCode(cell.CollisionCode().FlippedUpsideDown());
    });
}

std::optional<GridRect> XFlipBlock(MapRecord& map, bool border, const GridRect& selection)
{
    return FlipBlock(map, border, selection, false, [](MapCell& cell) {
        cell.ToggleXFlip();
        cell.SetCollisionCode(cell.CollisionCode().FlippedLeftRight());
    });
}

std::optional<GridRect> ClearMap(MapRecord& map, bool border)
{
    const int first = border ? 1 : 0;
    // The selection is the whole map in grid coordinates: columns 1 to Width with the border, 0 to
    // Width - 1 without.
    return ChangeBlock(map, border, {first, first, map.Width - 1 + first, map.Height - 1 + first},
                       [](MapCell& cell) { cell.Clear(); });
}

std::optional<GridRect> SetCollision(MapRecord& map, bool border, const GridRect& selection, CollisionCode code)
{
    return ChangeBlock(map, border, selection, [code](MapCell& cell) { cell.SetCollisionCode(code); });
}

std::optional<GridRect> ClearCollision(MapRecord& map, bool border, const GridRect& selection)
{
    return SetCollision(map, border, selection, CollisionCode{});
}

std::optional<GridRect> SetTileCollision(TileSetRecord& tiles, const GridRect& selection, CollisionCode code)
{
    return ChangeTiles(tiles, selection, [code](MapCell& cell) { cell.SetCollisionCode(code); });
}

std::optional<GridRect> ClearTileCollision(TileSetRecord& tiles, const GridRect& selection)
{
    return SetTileCollision(tiles, selection, CollisionCode{});
}
