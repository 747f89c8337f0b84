#include "model/TileCutter.h"

#include <cstring>

namespace {

// A row of a tile, copied as whole 8-byte words: tile widths are multiples
// of 8, and a copy of a size known here compiles to a plain load and store.
void CopyRow(uint8_t* dst, const uint8_t* src, int words)
{
    for (int i = 0; i < words; ++i)
        std::memcpy(dst + 8 * i, src + 8 * i, 8);
}

} // namespace

void CutTiles(const Bitmap& source, ImageList& images)
{
    const int tw = images.Width();
    const int th = images.Height();
    if (tw <= 0 || th <= 0)
        return;
    const int across = source.Width() / tw;
    const int down = source.Height() / th;
    const size_t rowBytes = size_t(tw);
    const size_t tileBytes = images.ImageBytes();
    uint8_t* tiles = images.AppendImages(across * down);
    // Each source row is read once, left to right, and its pieces go to row y
    // of every tile of its tile row.
    for (int r = 0; r < down; ++r) {
        uint8_t* tileRow = tiles + size_t(r) * size_t(across) * tileBytes;
        for (int y = 0; y < th; ++y) {
            const uint8_t* src = source.ScanLine(r * th + y);
            uint8_t* dst = tileRow + size_t(y) * rowBytes;
            for (int c = 0; c < across; ++c)
                CopyRow(dst + size_t(c) * tileBytes, src + size_t(c) * rowBytes, tw / 8);
        }
    }
    images.SetPalette(source.Palette());
}
