/*
 * Works on whole regions of a map: a flood fill with a brush pattern, a replacement of one tile
 * throughout, and a resize. Fill and replace write into the map's cells directly and report the
 * changed rectangle in grid coordinates, so the border offset is added back to each map position.
 * Resize instead builds a second array and lets ResizeMapAction swap it in, returning a step that
 * is already done and ready for the history.
 */
#include "model/MapTools.h"

#include "model/MapEdit.h"

#include <algorithm>
#include <utility>

namespace {

/// a mod n in 0..n-1, also for a negative a.
int Wrap(int a, int n)
{
    // The remainder takes the sign of a: -1 % 4 is -1, which becomes 3.
    const int m = a % n;
    return m < 0 ? m + n : m;
}

/// The left or top offset of the old cells in the new size along one side.
int AnchorOffset(int oldSize, int newSize, int place)
{
    switch (place) {
    case 0: return 0;
    // Division rounds toward zero: growing from 5 to 8 puts 1 new cell before and 2 after, while
    // shrinking from 8 to 5 gives -1 and drops 1 before and 2 after.
    case 1: return (newSize - oldSize) / 2;
    default: return newSize - oldSize;
    }
}

} // namespace

bool SameTile(const MapCell& a, const MapCell& b)
{
    // The collision code and duplicate mark are ignored, so cells that look the same match
    // whatever their collision.
    constexpr uint32_t flips = MapCell::XFlipBit | MapCell::YFlipBit;
    return a.TileIndex == b.TileIndex && (a.Attributes & flips) == (b.Attributes & flips);
}

std::optional<GridRect> FillRegion(const BrushRecord& brush, MapRecord& map, bool border, int col, int row,
                                   const std::optional<GridRect>& within)
{
    const std::span<const MapCell> cells = brush.Cells();
    const int first = border ? 1 : 0;
    if (cells.empty() || CellIndex(map, border, col, row) < 0 ||
        map.Cells.size() != size_t(map.Width) * size_t(map.Height))
        return std::nullopt;
    // The region in map coordinates, cut to within.
    GridRect bounds{0, 0, map.Width - 1, map.Height - 1};
    if (within) {
        // within is in grid coordinates, so the border offset comes off before it is compared with
        // map positions.
        bounds = GridRect{std::max(bounds.Left, within->Left - first), std::max(bounds.Top, within->Top - first),
                          std::min(bounds.Right, within->Right - first),
                          std::min(bounds.Bottom, within->Bottom - first)};
    }
    const int c0 = col - first, r0 = row - first;
    if (!bounds.Contains(c0, r0))
        return std::nullopt;

    // A copy, not a reference: the start cell is painted first, and neighbours must still be
    // compared with its old contents.
    const MapCell target = map.Cells[size_t(r0) * size_t(map.Width) + size_t(c0)];
    // Cells are marked when queued, so each is visited once whatever the
    // brush writes: a brush cell equal to the target cannot loop the fill.
    std::vector<uint8_t> seen(map.Cells.size(), 0);
    std::vector<int> queue{r0 * map.Width + c0};
    seen[size_t(queue.front())] = 1;
    std::optional<GridRect> changed;
    // The queue grows during the loop, so it is walked by index; push_back may move its storage.
    for (size_t next = 0; next < queue.size(); ++next) {
        const int i = queue[next];
        const int c = i % map.Width, r = i / map.Width;
        MapCell& cell = map.Cells[size_t(i)];
        // The pattern is anchored at the start cell, which gets brush cell (0, 0). With a brush 3
        // wide, the cell to its left is at -1 and gets column 2.
        const MapCell paint = cells[size_t(Wrap(r - r0, brush.Height)) * size_t(brush.Width) +
                                    size_t(Wrap(c - c0, brush.Width))];
        if (!(cell == paint)) {
            cell = paint;
            const int gc = c + first, gr = r + first;
            changed = changed ? GridRect{std::min(changed->Left, gc), std::min(changed->Top, gr),
                                         std::max(changed->Right, gc), std::max(changed->Bottom, gr)}
                              : GridRect{gc, gr, gc, gr};
        }
        const int around[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : around) {
            // Must come before the index is computed: column -1 would otherwise land on the end of
            // the previous row.
            if (!bounds.Contains(nc, nr))
                continue;
            const int n = nr * map.Width + nc;
            // Painted cells are already marked seen, so SameTile only ever looks at cells still
            // holding their original contents.
            if (seen[size_t(n)] || !SameTile(map.Cells[size_t(n)], target))
                continue;
            seen[size_t(n)] = 1;
            queue.push_back(n);
        }
    }
    return changed;
}

int ReplaceTile(MapRecord& map, bool border, const MapCell& picked, const MapCell& replacement,
                std::optional<GridRect>& changed)
{
    changed.reset();
    if (map.Cells.size() != size_t(map.Width) * size_t(map.Height))
        return 0;
    const int first = border ? 1 : 0;
    int count = 0;
    for (int r = 0; r < map.Height; ++r)
        for (int c = 0; c < map.Width; ++c) {
            MapCell& cell = map.Cells[size_t(r) * size_t(map.Width) + size_t(c)];
            // Cells already equal to the replacement are passed over, so the count and rectangle
            // cover real changes only.
            if (!SameTile(cell, picked) || cell == replacement)
                continue;
            cell = replacement;
            ++count;
            const int gc = c + first, gr = r + first;
            changed = changed ? GridRect{std::min(changed->Left, gc), std::min(changed->Top, gr),
                                         std::max(changed->Right, gc), std::max(changed->Bottom, gr)}
                              : GridRect{gc, gr, gc, gr};
        }
    return count;
}

std::vector<MapCell> ResizedCells(const MapRecord& map, int width, int height, ResizeAnchor anchor)
{
    // Every cell starts as tile 0 with zero attributes, which is what the area outside the old map
    // keeps.
    std::vector<MapCell> resized(size_t(width) * size_t(height));
    const int place = int(anchor);
    // The anchor is read as a 3 x 3 grid, row by row: 5 gives column 2 and row 1, so the old cells
    // sit at the right edge, centred vertically.
    const int dx = AnchorOffset(map.Width, width, place % 3);
    const int dy = AnchorOffset(map.Height, height, place / 3);
    if (map.Cells.size() != size_t(map.Width) * size_t(map.Height))
        return resized;
    for (int r = 0; r < map.Height; ++r) {
        const int nr = r + dy;
        if (nr < 0 || nr >= height)
            continue;
        for (int c = 0; c < map.Width; ++c) {
            // Old cells that fall outside the new size are dropped here; a negative offset cuts
            // from the left.
            const int nc = c + dx;
            if (nc >= 0 && nc < width)
                resized[size_t(nr) * size_t(width) + size_t(nc)] = map.Cells[size_t(r) * size_t(map.Width) + size_t(c)];
        }
    }
    return resized;
}

ResizeMapAction::ResizeMapAction(MapRecord& map, int width, int height, std::vector<MapCell> cells)
    : map_(map), width_(width), height_(height), cells_(std::move(cells))
{
}

void ResizeMapAction::Exchange()
{
    // Swapping is its own inverse: a second call brings back the former size and cells. Size and
    // cells must change together, as the edits refuse a map whose array doesn't match its size.
    std::swap(map_.Width, width_);
    std::swap(map_.Height, height_);
    std::swap(map_.Cells, cells_);
    // Keeps the undo copy at the new size; ChangedArea doesn't compare arrays of different sizes.
    map_.UndoCells = map_.Cells;
}

EditStep ResizeMap(MapRecord& map, int width, int height, ResizeAnchor anchor)
{
    EditStep step;
    step.Caption = "Resize Map";
    // The step returned here has a caption but no actions, so it counts as empty and Push ignores
    // it.
    if (width <= 0 || height <= 0 || (width == map.Width && height == map.Height))
        return step;
    auto action = std::make_unique<ResizeMapAction>(map, width, height, ResizedCells(map, width, height, anchor));
    // The resize is carried out here because Push takes a step as already done.
    action->Redo();
    step.Actions.push_back(std::move(action));
    return step;
}
