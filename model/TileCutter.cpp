#include "model/TileCutter.h"

#include <cstring>
#include <vector>

void CutTiles(const Bitmap& source, ImageList& images)
{
    const int tw = images.Width();
    const int th = images.Height();
    if (tw <= 0 || th <= 0)
        return;
    const int across = source.Width() / tw;
    const int down = source.Height() / th;
    images.Reserve(images.Count() + across * down);
    std::vector<uint8_t> tile(images.ImageBytes());
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            for (int y = 0; y < th; ++y)
                std::memcpy(&tile[size_t(y) * size_t(tw)], source.ScanLine(r * th + y) + size_t(c) * size_t(tw),
                            size_t(tw));
            images.AddPixels(tile.data());
        }
    }
    images.SetPalette(source.Palette());
}
