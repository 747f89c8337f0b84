/*
 * Makes the two sides of picture comparisons: random tile sets with known properties, and images
 * of maps drawn by the editor's own cell renderer. The tile makers return new lists and leave
 * their input unchanged; the same generator state gives the same tiles.
 */
#include "support/MapPicture.h"

#include "render/CellRenderer.h"
#include "support/Palette.h"

QImage RendererPicture(const std::vector<MapCell>& cells, int width, int height, const ImageList& images)
{
    const int side = images.Width();
    QImage image(width * side, height * side, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    CellRenderCache cache;
    const CellViewOptions view{side / 8, false, false, false, false};
    auto canvas = Canvas::OnImage(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cell (2, 1) with side 16 covers x from 32 to 48 and y from 16 to 32. Cells are
            // stored row by row, so cells must hold at least width * height entries.
            const Rect rect{x * side, y * side, (x + 1) * side, (y + 1) * side};
            DrawTileCell(*canvas, cache, view, &images, &cells[size_t(y * width + x)], 0, rect, {}, side, false);
        }
    // The canvas draws on the local image, so it is let go before the image is returned.
    canvas.reset();
    return image;
}

// Keeps the top five bits of each channel: white, 0xFF three times, becomes 0x7FFF.
uint16_t To15(QRgb c) { return uint16_t((qRed(c) >> 3) | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3) << 10); }

ImageList BlockTiles(int side, int count, std::mt19937& rng)
{
    ImageList images(side, side);
    images.SetPalette(TestPalette());
    std::vector<uint8_t> px(size_t(side * side));
    for (int k = 0; k < count; ++k) {
        // The base lies in 1 to 200 and y % 3 adds at most 2, so drawn pixels are 1 to 202 and
        // stay distinct from 0.
        const uint8_t base = uint8_t(1 + rng() % 200);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[size_t(y * side + x)] = (rng() % 8 == 0 || (x / 4 + y / 4 + k) % 3 == 0) ? uint8_t(base + y % 3) : 0;
        images.AddPixels(px.data());
    }
    return images;
}

ImageList InBanks(const ImageList& tiles, std::mt19937& rng)
{
    ImageList images(tiles.Width(), tiles.Height());
    images.SetPalette(tiles.Palette());
    std::vector<uint8_t> px(tiles.ImageBytes());
    for (int k = 0; k < tiles.Count(); ++k) {
        const int bank = int(rng() % 16);
        // In bank 3 a pixel of 37 becomes 3 * 16 + 37 % 16 = 53.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(bank * 16 + tiles.Pixels(k)[i] % 16);
        images.AddPixels(px.data());
    }
    return images;
}

ImageList BackdropShown(const ImageList& tiles)
{
    ImageList images(tiles.Width(), tiles.Height());
    images.SetPalette(tiles.Palette());
    std::vector<uint8_t> px(tiles.ImageBytes());
    for (int k = 0; k < tiles.Count(); ++k) {
        // Multiples of 16 are colour 0 of their bank: 32 becomes 0, while 33 stays.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = tiles.Pixels(k)[i] % 16 == 0 ? 0 : tiles.Pixels(k)[i];
        images.AddPixels(px.data());
    }
    return images;
}
