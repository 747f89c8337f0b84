#include "render/CellRenderer.h"

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "support/Palette.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr QRgb Fill = 0xFFFF00FF;
constexpr int Ox = 5, Oy = 3;  // odd offsets, so the hatch pattern phase matters

QRgb Color(int index) { return TestPalette()[size_t(index)].ToRgb(); }

/// The font the grids draw their labels in.
QFont GridFont()
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Sans Serif"});
    font.setPointSize(8);
    return font;
}

/// One cell drawn by the renderer onto an image, as a grid's draw-cell event
/// would draw it: map cells 8 x zoom pixels, strip cells three times the
/// tile size. Guide marks and the collision overlay start off.
class Renderer : public ::testing::Test {
protected:
    Renderer()
    {
        view.guide = false;
        view.collision = false;
        canvas.SetFont(GridFont());
    }

    // Tiles of size w x h; tile t's pixel (x, y) is index pixel(t, x, y).
    ImageList& TileSet(int count, int w, int h, const std::function<int(int, int, int)>& pixel)
    {
        tiles = ImageList(w, h);
        tiles.SetPalette(TestPalette());
        for (int t = 0; t < count; ++t) {
            std::vector<uint8_t> tile;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    tile.push_back(uint8_t(pixel(t, x, y)));
            tiles.AddPixels(tile.data());
        }
        return tiles;
    }

    int CellSize(bool strip) const { return strip ? 3 * tiles.Width() : 8 * view.zoom; }

    // One cell drawn at (Ox, Oy) of an image with room around it.
    QImage DrawOne(bool strip, MapCell cell, GridDrawState state = {}, int label = -1, bool noCell = false)
    {
        const int size = CellSize(strip);
        QImage image(size + 40, size + 40, QImage::Format_RGB32);
        image.fill(Fill);
        QPainter painter(&image);
        canvas.Bind(&painter);
        CellViewOptions options = view;
        options.strip = strip;
        const Rect rect{Ox, Oy, Ox + size, Oy + size};
        DrawTileCell(canvas, cache, options, &tiles, noCell ? nullptr : &cell, label, rect, state, size, false);
        canvas.Unbind();
        return image;
    }

    void SetZoom(int zoom) { view.zoom = zoom; }

    ImageList tiles;
    CellViewOptions view;
    CellRenderCache cache;
    Canvas canvas;
};

// Pixels of the cell at (Ox, Oy) of size c that differ from colour.
int CountOther(const QImage& image, int c, QRgb colour, int inset = 0)
{
    int n = 0;
    for (int y = Oy + inset; y < Oy + c - inset; ++y)
        for (int x = Ox + inset; x < Ox + c - inset; ++x)
            n += (image.pixel(x, y) | 0xFF000000) != (colour | 0xFF000000);
    return n;
}

} // namespace

TEST_F(Renderer, BorderLabelsAreCentredAndOnlyDrawnWhereTheyFitStrictly)
{
    TileSet(1, 8, 8, [](int, int, int) { return 1; });
    const QRgb grey = qRgb(0xA0, 0xA0, 0xA0);
    struct Case { int zoom; int label; };
    for (const Case c : {Case{1, 5}, Case{1, 12}, Case{2, 7}, Case{2, 100}, Case{3, 5}, Case{3, 64}, Case{5, 1000}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " label " << c.label);
        SetZoom(c.zoom);
        const std::string s = std::to_string(c.label);
        const int size = 8 * c.zoom, tw = canvas.TextWidth(s), th = canvas.TextHeight(s);
        const bool fits = tw < size && th < size;
        if (c.zoom == 1) {
            ASSERT_FALSE(fits) << "no number fits an 8-pixel cell in the 8-point font";
        }
        const QImage got = DrawOne(false, {}, {false, false, true}, c.label, true);
        EXPECT_EQ(CountOther(got, size, grey) > 0, fits);

        QImage want(got.size(), QImage::Format_RGB32);
        want.fill(Fill);
        {
            QPainter painter(&want);
            Canvas plain;
            plain.Bind(&painter);
            plain.SetFont(canvas.Font());
            plain.SetBrushColor(grey);
            plain.FillRect({Ox, Oy, Ox + size, Oy + size});
            if (fits)
                plain.TextOut(Ox + (size - tw) / 2, Oy + (size - th) / 2, s);
        }
        EXPECT_EQ(got, want);
    }
    // The corner cell is plain grey.
    EXPECT_EQ(CountOther(DrawOne(false, {}, {false, false, true}, -1, true), 24, grey), 0);

    // On a device of twice the pixels the label is as sharp as text drawn
    // straight there.
    SetZoom(3);
    const int size = 24;
    const std::string s = "12";
    const auto draw = [&](bool renderer) {
        QImage image(2 * (size + 40), 2 * (size + 40), QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Fill);
        QPainter painter(&image);
        Canvas plain;
        Canvas& target = renderer ? canvas : plain;
        target.Bind(&painter);
        if (renderer) {
            DrawTileCell(canvas, cache, view, &tiles, nullptr, 12, {Ox, Oy, Ox + size, Oy + size}, {false, false, true},
                         size, false);
        } else {
            plain.SetFont(canvas.Font());
            plain.SetBrushColor(grey);
            plain.FillRect({Ox, Oy, Ox + size, Oy + size});
            plain.TextOut(Ox + (size - plain.TextWidth(s)) / 2, Oy + (size - plain.TextHeight(s)) / 2, s);
        }
        target.Unbind();
        return image;
    };
    EXPECT_EQ(draw(true), draw(false));
}

// Tiles of any size fill the drawing rectangle whole: a map cell is 8 x zoom
// pixels square at every zoom, a strip cell three times the tile, and a
// flipped tile is the whole image mirrored. Each pixel must come from the
// part of the tile it stands for; nothing is drawn outside the rectangle.
TEST_F(Renderer, EveryTileFillsItsCellWholeAndFlipsMirrorTheWholeImage)
{
    constexpr uint32_t X = MapCell::XFlipBit, Y = MapCell::YFlipBit;
    struct Case { int w; int h; bool strip; int zoom; uint32_t flips; };
    const Case cases[] = {
        {16, 16, false, 1, 0}, {16, 16, false, 1, X},  {16, 16, false, 1, Y}, {16, 16, false, 1, X | Y},
        {16, 16, false, 2, X | Y}, {16, 16, false, 3, X}, {16, 16, false, 4, Y}, {16, 16, true, 3, X},
        {16, 16, true, 3, X | Y}, {24, 8, false, 3, X | Y}, {24, 8, false, 1, X}, {24, 8, true, 3, Y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.strip ? " strip" : " map") << " zoom " << c.zoom
                                        << " flips " << c.flips);
        const auto pixel = [w = c.w](int, int x, int y) { return (y * w + x) % 255 + 1; };
        TileSet(1, c.w, c.h, pixel);
        SetZoom(c.zoom);
        const QImage got = DrawOne(c.strip, {0, c.flips});
        const int dw = c.strip ? 3 * c.w : 8 * c.zoom, dh = c.strip ? 3 * c.h : 8 * c.zoom;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const int cx = x - Ox, cy = y - Oy;
                // The strip's corner marks; the lower one reaches one pixel past the cell.
                if (c.strip && ((cx < 5 && cy < 6) || (cx >= dw - 4 && cy >= dh - 4 && cx <= dw && cy <= dh)))
                    continue;
                if (cx < 0 || cy < 0 || cx >= dw || cy >= dh) {
                    ASSERT_EQ(got.pixel(x, y), Fill) << "outside the cell at " << cx << "," << cy;
                    continue;
                }
                // The source columns and rows this pixel covers, mirrored.
                bool found = false;
                for (int sy = cy * c.h / dh; sy <= ((cy + 1) * c.h - 1) / dh && !found; ++sy)
                    for (int sx = cx * c.w / dw; sx <= ((cx + 1) * c.w - 1) / dw && !found; ++sx) {
                        const int tx = (c.flips & X) ? c.w - 1 - sx : sx, ty = (c.flips & Y) ? c.h - 1 - sy : sy;
                        found = got.pixel(x, y) == (Color(pixel(0, tx, ty)) | 0xFF000000);
                    }
                ASSERT_TRUE(found) << "pixel " << cx << "," << cy;
            }
    }
}

TEST_F(Renderer, FlipsMirrorTheirAxesAndKeepAllEightColumnsAndRows)
{
    const auto pixel = [](int, int x, int y) { return y * 8 + x + 1; };
    TileSet(1, 8, 8, pixel);
    struct Case { uint32_t attributes; bool mx; bool my; };
    for (int zoom : {1, 2, 3}) {
        SetZoom(zoom);
        for (const Case c : {Case{0, false, false}, Case{MapCell::XFlipBit, true, false},
                             Case{MapCell::YFlipBit, false, true}, Case{MapCell::XFlipBit | MapCell::YFlipBit, true, true}}) {
            for (const bool strip : {false, true}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " attributes " << c.attributes);
                const int scale = strip ? 3 : zoom;
                const QImage got = DrawOne(strip, {0, c.attributes});
                std::set<QRgb> seen;
                // Corners hold the strip's guide marks; everything else is the tile.
                for (int y = 0; y < 8 * scale; ++y)
                    for (int x = 0; x < 8 * scale; ++x) {
                        const bool corner = (x == 1 && y == 1) || (x == 8 * scale - 1 && y == 8 * scale - 1);
                        if (strip && corner)
                            continue;
                        const int sx = c.mx ? 7 - x / scale : x / scale, sy = c.my ? 7 - y / scale : y / scale;
                        ASSERT_EQ(got.pixel(Ox + x, Oy + y), Color(pixel(0, sx, sy)) | 0xFF000000) << x << "," << y;
                        seen.insert(got.pixel(Ox + x, Oy + y));
                    }
                EXPECT_EQ(seen.size(), 64u);
            }
        }
    }
}

TEST_F(Renderer, MarqueeStripesFollowTheStepRuleAndUndoThemselves)
{
    TileSet(1, 8, 8, [](int, int, int) { return 9; });
    const QRgb tile = Color(9) | 0xFF000000;
    struct Case { int zoom; size_t stripes; };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 4}, Case{8, 4}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        SetZoom(c.zoom);
        const int size = 8 * c.zoom;
        const QImage got = DrawOne(false, {0, 0}, {true, false, false});
        std::set<int> diagonals;
        int inverted = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb p = got.pixel(Ox + x, Oy + y);
                if (p == tile)
                    continue;
                ASSERT_EQ(p, (~tile) | 0xFF000000) << "an inverted pixel";
                diagonals.insert((x + y) % size);
                ++inverted;
            }
        EXPECT_EQ(diagonals.size(), c.stripes);
        // Each step s gives s pixels above the diagonal x + y = s and
        // size - s - 1 below it inside the cell: both halves of every stripe.
        EXPECT_EQ(inverted, int(c.stripes) * (size - 1));

        QImage twice = got;
        {
            QPainter painter(&twice);
            canvas.Bind(&painter);
            DrawMarquee(canvas, {Ox, Oy, Ox + size, Oy + size}, size);
            canvas.Unbind();
        }
        EXPECT_EQ(twice, DrawOne(false, {0, 0}));
    }
}

TEST_F(Renderer, GuideMarksOnMapCellsOnlyWithMapGuideAndAlwaysOnTheStrip)
{
    TileSet(1, 8, 8, [](int, int, int) { return 9; });
    struct Case { bool strip; int zoom; bool guide; bool marks; };
    for (const Case c : {Case{false, 3, true, true}, Case{false, 3, false, false}, Case{false, 4, true, true},
                         Case{false, 4, false, false}, Case{true, 3, false, true}, Case{true, 3, true, true}}) {
        SCOPED_TRACE(testing::Message() << "strip " << c.strip << " zoom " << c.zoom << " guide " << c.guide);
        SetZoom(c.zoom);
        view.guide = c.guide;
        const int size = CellSize(c.strip);
        const QImage got = DrawOne(c.strip, {0, 0});
        // Small cells get single pixels, cells above 24 pixels small squares.
        const QPoint black = size > 24 ? QPoint(Ox + 2, Oy + 2) : QPoint(Ox + 1, Oy + 1);
        const QPoint white = size > 24 ? QPoint(Ox + size - 2, Oy + size - 2) : QPoint(Ox + size - 1, Oy + size - 1);
        EXPECT_EQ(got.pixel(black) == qRgb(0, 0, 0), c.marks);
        EXPECT_EQ(got.pixel(white) == qRgb(255, 255, 255), c.marks);
        EXPECT_EQ(CountOther(got, size, Color(9)) > 0, c.marks);
    }
}

TEST_F(Renderer, DuplicateHatchOnlyOnMarkedStripCellsWithTheOptionOn)
{
    TileSet(1, 8, 8, [](int, int, int) { return 9; });
    struct Case { bool strip; bool option; bool mark; bool hatch; };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{true, true, false, false},
                         Case{false, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "strip " << c.strip << " option " << c.option << " mark " << c.mark);
        view.showDuplicates = c.option;
        const int size = CellSize(c.strip);
        const QImage got = DrawOne(c.strip, {0, c.mark ? MapCell::DuplicateBit : 0u});
        const int inner = CountOther(got, size, Color(9), 2);
        EXPECT_EQ(inner > 0, c.hatch);
        // The tile stays visible between the hatch lines.
        EXPECT_LT(inner, (size - 4) * (size - 4));
    }
}

TEST_F(Renderer, CollisionShapeOnBothGridsOnlyWhileTheOverlayIsOn)
{
    TileSet(1, 8, 8, [](int, int, int) { return 9; });
    MapCell solid{0, 0};
    solid.SetCollisionCode(CollisionCode(5));
    for (const bool strip : {false, true}) {
        view.collision = false;
        EXPECT_EQ(DrawOne(strip, solid), DrawOne(strip, {0, 0}));
        view.collision = true;
        const QImage shown = DrawOne(strip, solid);
        EXPECT_NE(shown, DrawOne(strip, {0, 0}));
        // The top edge of the whole-cell shape, inset by 2, in white.
        EXPECT_EQ(shown.pixel(Ox + 10, Oy + 2), qRgb(255, 255, 255));
        EXPECT_EQ(shown.pixel(Ox + 10, Oy + 1), Color(9) | 0xFF000000);
        // Every edge: the left and top ones 2 pixels in, the right and
        // bottom ones 3 pixels in from the 24-pixel cell's far sides, each
        // in white with the tile just outside it.
        const int size = CellSize(strip);
        struct Edge { const char* name; QPoint on; QPoint outside; };
        const Edge edges[] = {
            {"left", {2, 10}, {1, 10}},
            {"top", {10, 2}, {10, 1}},
            {"right", {size - 3, 10}, {size - 2, 10}},
            {"bottom", {10, size - 3}, {10, size - 2}},
        };
        for (const Edge& e : edges) {
            EXPECT_EQ(shown.pixel(QPoint(Ox, Oy) + e.on), qRgb(255, 255, 255)) << e.name << " strip " << strip;
            EXPECT_EQ(shown.pixel(QPoint(Ox, Oy) + e.outside), Color(9) | 0xFF000000) << e.name << " strip " << strip;
        }
    }
}

TEST_F(Renderer, TileIndexTheSetDoesNotHaveDrawsNoImage)
{
    TileSet(2, 8, 8, [](int t, int, int) { return t + 1; });
    for (const int index : {-1, 2, 1 << 30}) {
        const QImage map = DrawOne(false, {index, 0});
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                ASSERT_EQ(map.pixel(x, y), Fill) << index << ": " << x << "," << y;
    }
    const QImage strip = DrawOne(true, {99, 0});
    EXPECT_EQ(strip.pixel(Ox + 10, Oy + 10), Fill);
}

TEST_F(Renderer, CacheFollowsEditsOfTheTileImages)
{
    ImageList& images = TileSet(1, 8, 8, [](int, int, int) { return 9; });
    const QImage before = DrawOne(false, {0, 0});
    std::vector<uint8_t> other(64, 20);
    images.Clear();
    images.AddPixels(other.data());
    const QImage after = DrawOne(false, {0, 0});
    EXPECT_NE(before, after);
    EXPECT_EQ(after.pixel(Ox + 12, Oy + 12), Color(20) | 0xFF000000);
}

// A tile far larger than the cache keeps: the strip shows it three times as
// large, the map grid in a cell of 8 x zoom pixels. Either way it draws as
// the stretched whole image, mirrored as its flips say, while the cache
// stays within its cap; on the map grid it is kept at the cell's size.
TEST_F(Renderer, TilesLargerThanTheCacheKeepsDrawAsTheirWholeImageWithinTheCap)
{
    constexpr int Side = 2048;
    const auto pixel = [](int x, int y) { return 1 + (x / 7 + y / 5 * 3) % 250; };
    TileSet(1, Side, Side, [&](int, int x, int y) { return pixel(x, y); });
    view.guide = true;
    view.collision = true;
    struct Case {
        bool strip;
        int zoom;
        int flips;
        QPoint at; // where the cell's top-left lies on the image
    };
    const Case cases[] = {
        {true, 3, 0, {-3001, -2000}}, {true, 3, 3, {-17, -6000}}, {true, 3, 1, {50, 40}},
        {false, 8, 0, {5, 3}},        {false, 8, 2, {5, 3}},      {false, 1, 3, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.strip ? "strip" : "map") << " zoom " << c.zoom << " flips " << c.flips);
        SetZoom(c.zoom);
        cache.Clear();
        const int size = c.strip ? 3 * Side : 8 * c.zoom;
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(Fill);
        {
            QPainter painter(&image);
            canvas.Bind(&painter);
            CellViewOptions options = view;
            options.strip = c.strip;
            const MapCell cell{0, uint32_t(c.flips)};
            const Rect rect{c.at.x(), c.at.y(), c.at.x() + size, c.at.y() + size};
            DrawTileCell(canvas, cache, options, &tiles, &cell, -1, rect, {}, size, false);
            canvas.Unbind();
        }
        EXPECT_LE(cache.Bytes(), CellRenderCache::MaxBytes);
        if (!c.strip) {
            EXPECT_LE(cache.Bytes(), size_t(1) << 20);
        }
        // Away from the corners, where the guide marks lie.
        for (int y = 10; y < image.height() - 10; y += 3)
            for (int x = 10; x < image.width() - 10; x += 3) {
                const int cx = x - c.at.x(), cy = y - c.at.y();
                if (cx < 6 || cy < 6 || cx >= size - 6 || cy >= size - 6)
                    continue;
                int sx = int(int64_t(cx) * Side / size), sy = int(int64_t(cy) * Side / size);
                if (c.flips & 1)
                    sx = Side - 1 - sx;
                if (c.flips & 2)
                    sy = Side - 1 - sy;
                ASSERT_EQ(image.pixel(x, y), Color(pixel(sx, sy))) << x << "," << y;
            }
    }
}
