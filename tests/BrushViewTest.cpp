#include "render/BrushView.h"

#include "model/BrushRecord.h"
#include "platform/ImageList.h"
#include "render/CellRenderer.h"
#include "support/Palette.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Fill = 0xFF3A6EA5;
constexpr int Ox = 3, Oy = 5;

QRgb Color(int index) { return TestPalette()[size_t(index & 0xFF)].ToRgb() | 0xFF000000; }

/// The brush view drawn cell by cell as its grid draws it: cells of
/// cellW x cellH pixels without lines from (Ox, Oy), over the background.
class BrushView : public ::testing::Test {
protected:
    // count tiles of size x size pixels; pixel (x, y) of tile t has index
    // Index(t, x, y), so that every pixel of a tile differs.
    void MakeTiles(int count, int size)
    {
        tileSize = size;
        tiles = ImageList(size, size);
        tiles.SetPalette(TestPalette());
        for (int t = 0; t < count; ++t) {
            std::vector<uint8_t> pixels;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    pixels.push_back(uint8_t(Index(t, x, y)));
            tiles.AddPixels(pixels.data());
        }
    }

    int Index(int t, int x, int y) const { return (t * 40 + x + tileSize * y) & 0xFF; }

    QImage View(const BrushRecord* brush, const ImageList* list, int cellW, int cellH, bool scaled, int cols, int rows)
    {
        QImage image(Ox + cols * cellW + 20, Oy + rows * cellH + 20, QImage::Format_RGB32);
        image.fill(Fill);
        QPainter painter(&image);
        canvas.Bind(&painter);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Rect rect{Ox + c * cellW, Oy + r * cellH, Ox + (c + 1) * cellW, Oy + (r + 1) * cellH};
                DrawBrushCell(canvas, cache, list, brush, c, r, rect, scaled);
            }
        canvas.Unbind();
        return image;
    }

    /// Checks cell (c, r) of a view with cells cell x cell: the tile of
    /// brush cell (c, r) at factor times its size in its top-left corner,
    /// mirrored as its flips say, and the background in the rest.
    void ExpectCell(const QImage& got, const BrushRecord& brush, int c, int r, int cell, int factor)
    {
        const MapCell& mc = brush.Cells()[size_t(r * brush.Width + c)];
        const int shown = factor * tileSize;
        int wrong = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                QRgb want = Fill;
                if (x < shown && y < shown) {
                    int sx = x / factor, sy = y / factor;
                    if (mc.XFlip())
                        sx = tileSize - 1 - sx;
                    if (mc.YFlip())
                        sy = tileSize - 1 - sy;
                    want = Color(Index(mc.TileIndex, sx, sy));
                }
                wrong += got.pixel(Ox + c * cell + x, Oy + r * cell + y) != want;
            }
        EXPECT_EQ(wrong, 0) << "cell " << c << "," << r;
    }

    int tileSize = 8;
    ImageList tiles;
    CellRenderCache cache;
    Canvas canvas;
};

/// A 3 x 2 brush of tiles 0 to 5 in order, with the flips given per cell.
BrushRecord ThreeByTwo(std::vector<uint32_t> attributes = std::vector<uint32_t>(6, 0))
{
    BrushRecord brush;
    std::vector<MapCell> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back({i, attributes[size_t(i)]});
    brush.SetCells(3, 2, cells);
    return brush;
}

int CountOther(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != colour;
    return n;
}

} // namespace

TEST_F(BrushView, ScaledThreeByTwoBrushShowsSixSixteenPixelTiles)
{
    MakeTiles(6, 8);
    const BrushRecord brush = ThreeByTwo();
    const QImage got = View(&brush, &tiles, 16, 16, true, 3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ExpectCell(got, brush, c, r, 16, 2);
    // Nothing is drawn past the brush's cells.
    EXPECT_EQ(got.pixel(Ox + 48, Oy + 4), Fill);
    EXPECT_EQ(got.pixel(Ox + 4, Oy + 32), Fill);
}

TEST_F(BrushView, UnscaledBrushShowsTilesAtTheirOwnSize)
{
    MakeTiles(6, 8);
    const BrushRecord brush = ThreeByTwo();
    const QImage got = View(&brush, &tiles, 8, 8, false, 3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ExpectCell(got, brush, c, r, 8, 1);
}

TEST_F(BrushView, GrabWhileUnscaledDrawsEachTileInTheTopLeftQuarterOfItsCell)
{
    MakeTiles(6, 8);
    const BrushRecord brush = ThreeByTwo({0, MapCell::XFlipBit, 0, MapCell::YFlipBit, 0, 3});
    const QImage got = View(&brush, &tiles, 16, 16, false, 3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ExpectCell(got, brush, c, r, 16, 1);
}

TEST_F(BrushView, BothFlipsTurnTheTileByHalfATurnInBothViews)
{
    MakeTiles(1, 8);
    BrushRecord brush;
    brush.SetCells(1, 1, {{0, MapCell::XFlipBit | MapCell::YFlipBit}});
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        const int cell = 8 * factor;
        const QImage got = View(&brush, &tiles, cell, cell, factor == 2, 1, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(got.pixel(Ox + x * factor, Oy + y * factor), Color(Index(0, 7 - x, 7 - y))) << x << "," << y;
    }
}

TEST_F(BrushView, FlippedTilesLookAsTheMapGridDrawsThem)
{
    // The brush view at twice the tile size matches a map cell of the same
    // size, at actual size a map cell of the tile's size; also for tiles
    // larger than 8 x 8, whatever the renderer's tile forms hold for them.
    for (const int size : {8, 16}) {
        MakeTiles(1, size);
        for (const int factor : {1, 2})
            for (const uint32_t flips : {0u, 1u, 2u, 3u}) {
                SCOPED_TRACE(testing::Message() << size << " px, factor " << factor << ", flips " << flips);
                BrushRecord brush;
                brush.SetCells(1, 1, {{0, flips}});
                const int cell = factor * size;
                const QImage got = View(&brush, &tiles, cell, cell, factor == 2, 1, 1);

                QImage want(got.size(), QImage::Format_RGB32);
                want.fill(Fill);
                QPainter painter(&want);
                Canvas map;
                map.Bind(&painter);
                CellViewOptions view;
                view.zoom = cell / 8;
                view.guide = false;
                view.collision = false;
                const MapCell mc{0, flips};
                DrawTileCell(map, cache, view, &tiles, &mc, -1, {Ox, Oy, Ox + cell, Oy + cell}, {}, cell, false);
                map.Unbind();
                painter.end();
                EXPECT_EQ(got, want);
            }
    }
}

TEST_F(BrushView, NothingIsDrawnWithoutATileSetABrushOrTheCellsTile)
{
    MakeTiles(6, 8);
    const BrushRecord brush = ThreeByTwo();
    EXPECT_EQ(CountOther(View(&brush, nullptr, 16, 16, true, 3, 2), Fill), 0);
    EXPECT_EQ(CountOther(View(nullptr, &tiles, 16, 16, true, 3, 2), Fill), 0);
    const BrushRecord empty;
    EXPECT_EQ(CountOther(View(&empty, &tiles, 16, 16, true, 3, 2), Fill), 0);

    // A tile the tile set does not have draws nothing; its neighbours draw.
    BrushRecord missing;
    missing.SetCells(3, 1, {{99, 0}, {1, 0}, {-1, 3}});
    const QImage got = View(&missing, &tiles, 16, 16, true, 3, 1);
    const QImage first = got.copy(Ox, Oy, 16, 16), third = got.copy(Ox + 32, Oy, 16, 16);
    EXPECT_EQ(CountOther(first, Fill), 0);
    EXPECT_EQ(CountOther(third, Fill), 0);
    ExpectCell(got, missing, 1, 0, 16, 2);

    // Cells outside the brush, as a view larger than the brush asks for.
    const QImage wide = View(&brush, &tiles, 16, 16, true, 5, 3);
    EXPECT_EQ(CountOther(wide.copy(Ox + 48, Oy, 32, 48), Fill), 0);
    EXPECT_EQ(CountOther(wide.copy(Ox, Oy + 32, 48, 16), Fill), 0);
}
