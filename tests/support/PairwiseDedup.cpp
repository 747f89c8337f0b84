/*
 * Merges tiles that are equal, or equal when mirrored, by comparing the cells' tiles pair by pair.
 * Each match changes both the image list and the indices in cells straight away, so later
 * comparisons read the renumbered state. The return value is the number of images deleted.
 */
#include "support/PairwiseDedup.h"

#include "model/TileDedup.h"
#include "platform/Bitmap.h"

#include <cstring>

int PairwiseRemoveDuplicates(std::vector<MapCell>& cells, ImageList& images, const Palette256& palette,
                             bool mergeHalfTurns)
{
    if (images.Count() == 0)
        return 0;
    Bitmap work(images.Width(), images.Height());
    work.SetPalette(palette);
    const int w = work.Width();
    const int h = work.Height();
    std::vector<uint8_t> a(size_t(w) * size_t(h));
    std::vector<uint8_t> b(a.size());
    const int n = int(cells.size());
    int removed = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (cells[size_t(i)].Duplicate())
            continue;
        // Kept for the whole inner loop, which relies on later unmarked cells having higher
        // indices: deleting tb then leaves ta's number as it is.
        const int32_t ta = cells[size_t(i)].TileIndex;
        images.GetBitmap(ta, work);
        CopyTilePixels(a.data(), w, h, work);
        for (int j = i + 1; j < n; ++j) {
            if (cells[size_t(j)].Duplicate())
                continue;
            const int32_t tb = cells[size_t(j)].TileIndex;
            images.GetBitmap(tb, work);
            CopyTilePixels(b.data(), w, h, work);
            bool leftRight = false;
            bool topBottom = false;
            const bool same = std::memcmp(a.data(), b.data(), a.size()) == 0;
            // The tests run in a fixed order and the first match wins, so a tile that is its own
            // mirror image counts as the same and gets no flip.
            if (!same) {
                leftRight = true;
                // Each row of b is read backwards: with w = 8, x = 0 in a is compared with x = 7
                // in b. The loops stop at the first difference.
                for (int y = 0; y < h && leftRight; ++y)
                    for (int x = 0; x < w && leftRight; ++x)
                        leftRight = b[size_t(y * w + (w - 1 - x))] == a[size_t(y * w + x)];
            }
            if (!same && !leftRight) {
                topBottom = true;
                for (int y = 0; y < h && topBottom; ++y)
                    for (int x = 0; x < w && topBottom; ++x)
                        topBottom = b[size_t((h - 1 - y) * w + x)] == a[size_t(y * w + x)];
            }
            bool halfTurn = false;
            if (mergeHalfTurns && !same && !leftRight && !topBottom) {
                halfTurn = true;
                for (int y = 0; y < h && halfTurn; ++y)
                    for (int x = 0; x < w && halfTurn; ++x)
                        halfTurn = b[size_t((h - 1 - y) * w + (w - 1 - x))] == a[size_t(y * w + x)];
            }
            if (!same && !leftRight && !topBottom && !halfTurn)
                continue;
            images.Delete(tb);
            // Marked cells are included, as they refer to images too. With ta 1 and tb 3, cells at
            // 3 go to 1 and cells at 4 go to 3, closing the gap left by the deletion.
            for (MapCell& cell : cells) {
                if (cell.TileIndex == tb) {
                    cell.TileIndex = ta;
                    cell.SetDuplicate(true);
                    // Toggled, not set: a cell that was already flipped combines both flips, and
                    // two flips along one axis cancel out.
                    if (leftRight || halfTurn)
                        cell.ToggleXFlip();
                    if (topBottom || halfTurn)
                        cell.ToggleYFlip();
                } else if (cell.TileIndex > tb) {
                    --cell.TileIndex;
                }
            }
            ++removed;
        }
    }
    return removed;
}
