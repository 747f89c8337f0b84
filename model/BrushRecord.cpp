/*
 * Fills brushes from a map or a tile set and stamps them back into a map. Both grabs collect the
 * cells under a selection row by row and hand them to SetCells, which checks the size and picks
 * where they are stored; PasteBrush reads them through Cells, so it need not know which storage
 * holds them. Size and cell count must agree, since pasting computes its indices from Width and
 * Height.
 */
#include "model/BrushRecord.h"

#include "model/MapEdit.h"
#include "model/MapRecord.h"
#include "model/Names.h"
#include "model/TileSetRecord.h"

#include <algorithm>
#include <utility>

namespace {

// The signs are tested first: a negative size cast to size_t would turn into a huge number.
bool Fits(int width, int height, const std::vector<MapCell>& cells)
{
    return width > 0 && height > 0 && cells.size() == size_t(width) * size_t(height);
}

/// The cells of a selection, row by row from its top-left, each read by
/// cellAt(column, row); none for a selection without columns or rows.
template <typename CellAt>
std::vector<MapCell> CellsUnder(const GridRect& selection, CellAt&& cellAt)
{
    std::vector<MapCell> cells;
    if (selection.Width() <= 0 || selection.Height() <= 0)
        return cells;
    cells.reserve(size_t(selection.Width()) * size_t(selection.Height()));
    for (int r = selection.Top; r <= selection.Bottom; ++r)
        for (int c = selection.Left; c <= selection.Right; ++c)
            cells.push_back(cellAt(c, r));
    return cells;
}

void Store(BrushRecord& brush, const GridRect& selection, std::vector<MapCell> cells)
{
    if (!brush.SetCells(selection.Width(), selection.Height(), std::move(cells)))
        brush.MakeEmpty();
}

} // namespace

std::span<const MapCell> BrushRecord::Cells() const
{
    if (IsSingle)
        return {&SingleCell, 1};
    return Owned;
}

std::span<MapCell> BrushRecord::Cells()
{
    if (IsSingle)
        return {&SingleCell, 1};
    return Owned;
}

bool BrushRecord::SetCells(int width, int height, std::vector<MapCell> cells)
{
    if (!Fits(width, height, cells)) {
        MakeEmpty();
        return false;
    }
    Width = width;
    Height = height;
    if (cells.size() == 1) {
        SingleCell = cells[0];
        IsSingle = 1;
        Owned.clear();
        Owned.shrink_to_fit();
    } else {
        IsSingle = 0;
        Owned = std::move(cells);
    }
    return true;
}

bool BrushRecord::SetOwnedCells(int width, int height, std::vector<MapCell> cells)
{
    if (!Fits(width, height, cells)) {
        MakeEmpty();
        return false;
    }
    Width = width;
    Height = height;
    IsSingle = 0;
    Owned = std::move(cells);
    return true;
}

void BrushRecord::MakeEmpty()
{
    Width = 0;
    Height = 0;
    IsSingle = 0;
    SingleCell = MapCell{};
    Owned.clear();
    Owned.shrink_to_fit();
}

// Copies field by field and leaves Next null, so the copy belongs to no list until a caller links
// it.
std::unique_ptr<BrushRecord> CopyBrush(const BrushRecord& source, std::string_view name)
{
    auto copy = std::make_unique<BrushRecord>();
    copy->Name = CutName(name, BrushRecord::MaxNameLength);
    copy->SingleCell = source.SingleCell;
    copy->IsSingle = source.IsSingle;
    copy->Width = source.Width;
    copy->Height = source.Height;
    copy->Owned = source.Owned;
    return copy;
}

void GrabFromMap(BrushRecord& brush, const MapRecord& map, bool border, const GridRect& selection)
{
    const size_t count = map.Cells.size();
    Store(brush, selection, CellsUnder(selection, [&](int c, int r) {
              const int i = CellIndex(map, border, c, r);
              // The upper test covers a map that holds fewer cells than its size calls for.
              return i >= 0 && size_t(i) < count ? map.Cells[size_t(i)] : MapCell{};
          }));
}

void GrabFromTileSet(BrushRecord& brush, const TileSetRecord& tiles, const GridRect& selection)
{
    Store(brush, selection, CellsUnder(selection, [&](int c, int r) {
              // Without the column test, a column past the right edge would read from the next
              // row: with 16 tiles across, column 16 of row 0 has index 16, the first cell of row
              // 1.
              if (c < 0 || r < 0 || c >= tiles.TilesAcross || r >= tiles.TilesDown)
                  return MapCell{};
              const size_t i = size_t(r) * size_t(tiles.TilesAcross) + size_t(c);
              return i < tiles.Cells.size() ? tiles.Cells[i] : MapCell{};
          }));
}

std::optional<GridRect> PasteBrush(const BrushRecord& brush, MapRecord& map, bool border, const GridRect& selection)
{
    // An empty brush has Width and Height 0, so leaving here also keeps the remainders below from
    // dividing by zero.
    const std::span<const MapCell> cells = brush.Cells();
    if (cells.empty() || map.Cells.size() != size_t(map.Width) * size_t(map.Height))
        return std::nullopt;
    // Only the grid cells that can show a map cell are visited: the map's
    // columns and rows, shifted by the border. The rest of the selection
    // still counts for the repeat.
    const int shift = border ? 1 : 0;
    // On a map 10 cells wide the last grid column is 9, or 10 with the border. The 64-bit
    // arithmetic keeps the differences and loop counters from overflowing at extreme selections.
    const int64_t firstCol = std::max<int64_t>(selection.Left, 0);
    const int64_t lastCol = std::min<int64_t>(selection.Right, int64_t(map.Width) + shift - 1);
    const int64_t firstRow = std::max<int64_t>(selection.Top, 0);
    const int64_t lastRow = std::min<int64_t>(selection.Bottom, int64_t(map.Height) + shift - 1);
    std::optional<GridRect> changed;
    for (int64_t r = firstRow; r <= lastRow; ++r) {
        const size_t brushRow = size_t((r - selection.Top) % brush.Height) * size_t(brush.Width);
        for (int64_t c = firstCol; c <= lastCol; ++c) {
            const int i = CellIndex(map, border, int(c), int(r));
            if (i < 0)
                continue;
            // Counted from the selection's corner even when that is off the grid: with Left -3 and
            // a brush 2 wide, column 0 takes brush column 3 % 2 = 1. The remainder is never
            // negative, as c starts at Left or later.
            const MapCell& from = cells[brushRow + size_t((c - selection.Left) % brush.Width)];
            MapCell& to = map.Cells[size_t(i)];
            // Equal cells are skipped so that the returned rectangle covers real changes only.
            if (to == from)
                continue;
            to = from;
            const int col = int(c), row = int(r);
            if (!changed)
                changed = GridRect{col, row, col, row};
            else
                changed = GridRect{std::min(changed->Left, col), std::min(changed->Top, row),
                                   std::max(changed->Right, col), std::max(changed->Bottom, row)};
        }
    }
    return changed;
}
