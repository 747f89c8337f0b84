#include "model/TileReload.h"

#include "model/TileDedup.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

bool TileReload::ChangesNothing() const
{
    for (const auto& grid : Changes) {
        if (!grid.empty())
            return false;
    }
    const auto sameImages = [](const ImageList& a, const ImageList& b) {
        if (a.Count() != b.Count() || a.ImageBytes() != b.ImageBytes())
            return false;
        return a.Count() == 0 || std::memcmp(a.Pixels(0), b.Pixels(0), size_t(a.Count()) * a.ImageBytes()) == 0;
    };
    return Before.TilesAcross == After.TilesAcross && Before.TilesDown == After.TilesDown &&
           Before.Cells == After.Cells && Before.Palette == After.Palette && sameImages(Before.Images, After.Images);
}

namespace {

constexpr uint32_t FlipBits = MapCell::XFlipBit | MapCell::YFlipBit;
constexpr uint32_t LayoutBits = FlipBits | MapCell::DuplicateBit;

/// The pixels of a tile drawn with flips (bit 0 left to right, bit 1 top to
/// bottom) into out.
void Flipped(const uint8_t* pixels, int width, int height, uint32_t flips, std::vector<uint8_t>& out)
{
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(flips & MapCell::YFlipBit ? height - 1 - y : y) * size_t(width);
        uint8_t* to = out.data() + size_t(y) * size_t(width);
        if (flips & MapCell::XFlipBit)
            std::reverse_copy(row, row + width, to);
        else
            std::memcpy(to, row, size_t(width));
    }
}

/// Where an old tile went: its new index and the mirror that turns the old
/// picture into the new image's (XFlip and YFlip bits), or none.
struct Target {
    int32_t index = -1;
    uint32_t flips = 0;
};

} // namespace

TileReload PlanTileReload(const TileSetRecord& tiles, const Bitmap& picture, std::span<const ReloadGrid> grids,
                          const std::string& name)
{
    TileReload reload;
    const int tw = tiles.TileWidth;
    const int th = tiles.TileHeight;
    if (tw <= 0 || th <= 0 || picture.IsEmpty() || picture.Width() % tw != 0 || picture.Height() % th != 0 ||
        picture.Width() < tw || picture.Height() < th) {
        reload.Message = "The picture " + name + " is " + std::to_string(picture.Width()) + " x " +
                         std::to_string(picture.Height()) + " pixels, not a whole number of " + std::to_string(tw) +
                         " x " + std::to_string(th) + " tiles each way; the tile set is left as it was.";
        return reload;
    }
    reload.Ok = true;
    reload.Before = StateOf(tiles);

    // The new tile set, cut and scanned as New TileSet does.
    std::unique_ptr<TileSetRecord> fresh = TileSetFromBitmap(picture, tw, th);
    EnsureCells(*fresh);
    // Whether the set was made with half-turned tiles merged is not kept,
    // but a position drawn turned both ways shows it was.
    const bool halfTurns = std::any_of(tiles.Cells.begin(), tiles.Cells.end(),
                                       [](const MapCell& c) { return (c.Attributes & FlipBits) == FlipBits; });
    RemoveDuplicateTiles(fresh->Cells, fresh->Images, halfTurns);
    fresh->TileCount = fresh->Images.Count();

    const ImageList& oldImages = tiles.Images;
    const ImageList& newImages = fresh->Images;
    const size_t bytes = newImages.ImageBytes();
    const int32_t oldCount = oldImages.Count();
    const int32_t newCount = newImages.Count();

    // The new images by their pixels.
    std::unordered_multimap<std::string_view, int32_t> byPixels;
    byPixels.reserve(size_t(newCount));
    for (int32_t j = 0; j < newCount; ++j)
        byPixels.emplace(std::string_view(reinterpret_cast<const char*>(newImages.Pixels(j)), bytes), j);
    const auto find = [&](const std::vector<uint8_t>& pixels) -> int32_t {
        const auto hit = byPixels.find(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
        return hit == byPixels.end() ? -1 : hit->second;
    };

    // Old tiles found again, tried as they are, then mirrored left to right,
    // then top to bottom, then (with half turns merged) both ways, as the
    // duplicate scan tries them.
    std::vector<Target> target(size_t(std::max(oldCount, 0)));
    std::vector<bool> claimed(size_t(newCount), false);
    std::vector<uint8_t> form;
    for (int32_t k = 0; k < oldCount; ++k) {
        for (uint32_t flips : {0u, MapCell::XFlipBit, MapCell::YFlipBit, FlipBits}) {
            if (flips == FlipBits && !halfTurns)
                break;
            Flipped(oldImages.Pixels(k), tw, th, flips, form);
            const int32_t j = find(form);
            if (j >= 0) {
                target[size_t(k)] = {j, flips};
                claimed[size_t(j)] = true;
                ++reload.Kept;
                break;
            }
        }
    }
    // An old tile not found whose first position (where the artist drew it)
    // now holds a tile that is none of the old ones was edited: that tile
    // takes its place, drawn as the position draws it.
    std::vector<bool> seen(size_t(std::max(oldCount, 0)), false);
    for (size_t p = 0; p < tiles.Cells.size(); ++p) {
        const MapCell& cell = tiles.Cells[p];
        const int32_t k = cell.TileIndex;
        if (k < 0 || k >= oldCount || seen[size_t(k)])
            continue;
        seen[size_t(k)] = true;
        if (target[size_t(k)].index >= 0 || tiles.TilesAcross <= 0)
            continue;
        const int32_t column = int32_t(p) % tiles.TilesAcross;
        const int32_t row = int32_t(p) / tiles.TilesAcross;
        if (column >= fresh->TilesAcross || row >= fresh->TilesDown)
            continue;
        // The position showed tile k mirrored by its flips; it now shows image
        // j mirrored by the new flips, so tile k becomes image j mirrored by
        // both.
        const MapCell& now = fresh->Cells[size_t(row) * size_t(fresh->TilesAcross) + size_t(column)];
        if (now.TileIndex < 0 || now.TileIndex >= newCount || claimed[size_t(now.TileIndex)])
            continue;
        target[size_t(k)] = {now.TileIndex, (cell.Attributes ^ now.Attributes) & FlipBits};
        ++reload.Edited;
    }
    std::vector<bool> used(size_t(newCount), false);
    for (const Target& t : target) {
        if (t.index >= 0)
            used[size_t(t.index)] = true;
    }
    reload.Added = int(std::count(used.begin(), used.end(), false));

    // Gone tiles, and indices that drew nothing already, get indices past the
    // new tiles, one for each old index, in order.
    std::vector<int32_t> goneIndex(size_t(std::max(oldCount, 0)), -1);
    int32_t gone = 0;
    for (int32_t k = 0; k < oldCount; ++k) {
        if (target[size_t(k)].index < 0)
            goneIndex[size_t(k)] = newCount + gone++;
    }
    reload.Gone = gone;
    const int64_t pastShift = int64_t(newCount) + gone - oldCount;
    const auto mapped = [&](MapCell cell) {
        const int32_t t = cell.TileIndex;
        if (t < 0)
            return cell;
        if (t >= oldCount) {
            cell.TileIndex = int32_t(std::min<int64_t>(int64_t(t) + pastShift, std::numeric_limits<int32_t>::max()));
            return cell;
        }
        const Target& to = target[size_t(t)];
        if (to.index < 0) {
            cell.TileIndex = goneIndex[size_t(t)];
        } else {
            cell.TileIndex = to.index;
            cell.Attributes ^= to.flips;
        }
        return cell;
    };

    reload.Changes.resize(grids.size());
    for (size_t g = 0; g < grids.size(); ++g) {
        const ReloadGrid& grid = grids[g];
        GoneTileUse use{g, 0, 0, 0};
        for (size_t i = 0; i < grid.Cells.size(); ++i) {
            const MapCell before = grid.Cells[i];
            const MapCell after = mapped(before);
            if (before.TileIndex >= 0 && before.TileIndex < oldCount && target[size_t(before.TileIndex)].index < 0) {
                if (use.Count++ == 0 && grid.Width > 0) {
                    use.FirstColumn = int(i % size_t(grid.Width));
                    use.FirstRow = int(i / size_t(grid.Width));
                }
            }
            if (!(after == before))
                reload.Changes[g].push_back({i, before, after});
        }
        if (use.Count > 0)
            reload.GoneUses.push_back(use);
    }

    // Layout positions whose picture is unchanged keep their collision code
    // and bits 8-31.
    std::vector<uint8_t> was;
    const bool layout = tiles.TilesAcross >= 0 && tiles.TilesDown >= 0 &&
                        tiles.Cells.size() == size_t(tiles.TilesAcross) * size_t(tiles.TilesDown);
    for (int32_t r = 0; layout && r < std::min(tiles.TilesDown, fresh->TilesDown); ++r) {
        for (int32_t c = 0; c < std::min(tiles.TilesAcross, fresh->TilesAcross); ++c) {
            const MapCell& old = tiles.Cells[size_t(r) * size_t(tiles.TilesAcross) + size_t(c)];
            MapCell& now = fresh->Cells[size_t(r) * size_t(fresh->TilesAcross) + size_t(c)];
            if (old.TileIndex < 0 || old.TileIndex >= oldCount)
                continue;
            Flipped(oldImages.Pixels(old.TileIndex), tw, th, old.Attributes & FlipBits, was);
            bool same = true;
            for (int y = 0; y < th && same; ++y)
                same = std::memcmp(was.data() + size_t(y) * size_t(tw), picture.ScanLine(r * th + y) + size_t(c) * size_t(tw),
                                   size_t(tw)) == 0;
            if (same)
                now.Attributes = (now.Attributes & LayoutBits) | (old.Attributes & ~LayoutBits);
        }
    }

    reload.After = {fresh->TileCount,         fresh->TileWidth,         fresh->TileHeight, fresh->TilesAcross,
                    fresh->TilesDown,         std::move(fresh->Cells), std::move(fresh->Images), fresh->Palette};
    return reload;
}

void ApplyTileReload(const TileReload& reload, TileSetRecord& tiles, std::span<const ReloadGrid> grids, bool undo)
{
    if (!reload.Ok)
        return;
    Restore(tiles, undo ? reload.Before : reload.After);
    for (size_t g = 0; g < grids.size() && g < reload.Changes.size(); ++g) {
        for (const ReloadCellChange& change : reload.Changes[g]) {
            if (change.Index < grids[g].Cells.size())
                grids[g].Cells[change.Index] = undo ? change.Before : change.After;
        }
    }
}

std::string GoneTilesMessage(const TileReload& reload, std::span<const ReloadGrid> grids)
{
    if (reload.GoneUses.empty())
        return {};
    std::string text = std::to_string(reload.Gone) + (reload.Gone == 1 ? " tile is" : " tiles are") +
                       " no longer in the picture. Cells that showed them keep an index that now draws nothing:";
    for (const GoneTileUse& use : reload.GoneUses) {
        const std::string& name = use.Grid < grids.size() ? grids[use.Grid].Name : std::string();
        text += "\n" + name + ": " + std::to_string(use.Count) + (use.Count == 1 ? " cell" : " cells") +
                ", the first at (" + std::to_string(use.FirstColumn) + ", " + std::to_string(use.FirstRow) + ")";
    }
    return text;
}
