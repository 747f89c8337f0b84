// The Qt Gui side of Bitmap and ImageList: their pictures as QImages, for
// drawing. Kept apart so that the rest of them needs Qt Core at most.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ImageList.h"

#include <QImage>
#include <cstring>

namespace {

QList<QRgb> ColorTable(const Palette256& palette)
{
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = palette[size_t(i)].ToRgb();
    return table;
}

} // namespace

QImage Bitmap::ToImage() const
{
    if (IsEmpty())
        return {};
    QImage image(width_, height_, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), size_t(width_));
    image.setColorTable(ColorTable(palette_));
    return image;
}

QImage ImageList::ToImage(int index) const
{
    const uint8_t* src = Pixels(index);
    if (!src)
        return {};
    QImage image(src, width_, height_, width_, QImage::Format_Indexed8);
    image.setColorTable(ColorTable(palette_));
    return image.copy();
}

void ImageList::Draw(Canvas& canvas, int x, int y, int index) const
{
    const QImage image = ToImage(index);
    if (!image.isNull())
        canvas.Draw(x, y, image);
}
