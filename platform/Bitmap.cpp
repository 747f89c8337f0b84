#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

Bitmap::Bitmap(int width, int height) { SetSize(width, height); }

void Bitmap::SetSize(int width, int height)
{
    image_ = QImage(width, height, QImage::Format_Indexed8);
    if (!image_.isNull())
        image_.fill(0);
    SyncColorTable();
}

void Bitmap::SetPalette(const Palette256& palette)
{
    palette_ = palette;
    SyncColorTable();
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
    SyncColorTable();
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
        const int x0 = std::max({0, -source.left, -dest.left});
        const int x1 = std::min({w, src.Width() - source.left, Width() - dest.left});
        if (x1 > x0)
            std::memcpy(ScanLine(dy) + dest.left + x0, src.ScanLine(sy) + source.left + x0, size_t(x1 - x0));
    }
}

QImage Bitmap::ToImage() const { return image_; }

void Bitmap::SyncColorTable()
{
    if (image_.isNull())
        return;
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = palette_[i].ToRgb();
    image_.setColorTable(table);
}
