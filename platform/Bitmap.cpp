/*
 * Holds palette indices in one unpadded array with a palette beside it, and copies clipped
 * rectangles between bitmaps. Palette entry copies stop at entry 255, so a longer count leaves the
 * rest of the output untouched.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

Bitmap::Bitmap(int width, int height) { SetSize(width, height); }

void Bitmap::SetSize(int width, int height)
{
    // A side that is not positive makes an empty bitmap, as it makes a null
    // image.
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
}

void Bitmap::SetPalette(const Palette256& palette)
{
    palette_ = palette;
}

void Bitmap::GetPaletteEntries(int start, int count, PaletteEntry* out) const
{
    for (int i = 0; i < count && start + i < 256; ++i)
        out[i] = palette_[start + i];
}

void Bitmap::SetPaletteEntries(int start, int count, const PaletteEntry* in)
{
    for (int i = 0; i < count && start + i < 256; ++i)
        palette_[start + i] = in[i];
}

void Bitmap::CopyRect(const Rect& dest, const Bitmap& src, const Rect& source)
{
    const int w = std::min(dest.Width(), source.Width());
    const int h = std::min(dest.Height(), source.Height());
    for (int y = 0; y < h; ++y) {
        const int sy = source.top + y;
        const int dy = dest.top + y;
        if (sy < 0 || sy >= src.Height() || dy < 0 || dy >= Height())
            continue;
        // Clips the columns on both sides at once. With w 8, source.left -2, dest.left 0 and a
        // source 5 wide, x runs from 2 up to 7, so source columns 0 to 4 land on 2 to 6.
        const int x0 = std::max({0, -source.left, -dest.left});
        const int x1 = std::min({w, src.Width() - source.left, Width() - dest.left});
        if (x1 > x0)
            std::memcpy(ScanLine(dy) + dest.left + x0, src.ScanLine(sy) + source.left + x0, size_t(x1 - x0));
    }
}
