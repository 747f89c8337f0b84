#include "app/CellRenderer.h"
#include "support/Fixtures.h"
#include "support/PlainRenderer.h"
#include "support/Records.h"

#include "platform/Bitmap.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QPainter>
#include <random>
#include <set>

namespace {

constexpr QRgb Fill = 0xFFFF00FF;
constexpr int Ox = 5, Oy = 3;  // odd offsets, so the hatch pattern phase matters

QRgb Color(int index) { return TestPalette()[size_t(index)].ToRgb(); }

class Renderer : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        form->MenuViewMapGuide->setChecked(false);
        form->MenuViewCollision->setChecked(false);
    }

    // Tiles of size w x h; tile t's pixel (x, y) is index pixel(t, x, y).
    TileSetRecord& TileSet(int count, int w, int h, const std::function<int(int, int, int)>& pixel, int across = 1,
                           int down = 1, std::vector<MapCell> cells = {})
    {
        TestTileSet tileSet;
        tileSet.tileWidth = w;
        tileSet.tileHeight = h;
        tileSet.across = across;
        tileSet.down = down;
        tileSet.cells = std::move(cells);
        tileSet.palette = TestPalette();
        for (int t = 0; t < count; ++t) {
            std::vector<uint8_t> tile;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    tile.push_back(uint8_t(pixel(t, x, y)));
            tileSet.tiles.push_back(tile);
        }
        return AddTestTileSet(*form, tileSet);
    }

    // One cell drawn at (Ox, Oy) of an image with room around it.
    QImage DrawOne(DrawGrid* grid, MapCell cell, GridDrawState state = {}, int label = -1, bool noCell = false)
    {
        QImage image(grid->DefaultColWidth() + 40, grid->DefaultRowHeight() + 40, QImage::Format_RGB32);
        image.fill(Fill);
        QPainter painter(&image);
        grid->GetCanvas().Bind(&painter);
        const Rect rect{Ox, Oy, Ox + grid->DefaultColWidth(), Oy + grid->DefaultRowHeight()};
        form->DrawTileCell(grid, noCell ? nullptr : &cell, label, rect, state);
        grid->GetCanvas().Unbind();
        return image;
    }

    void SetZoom(int zoom)
    {
        form->Zoom = zoom;
        form->ApplyZoom();
    }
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

// Where two images first differ, or "" when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + QString::number(a.pixel(x, y), 16).toStdString() +
                       " against " + QString::number(b.pixel(x, y), 16).toStdString();
    return "";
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
        Canvas& canvas = form->DrawGrid1->GetCanvas();
        const std::string s = std::to_string(c.label);
        const int size = 8 * c.zoom, tw = canvas.TextWidth(s), th = canvas.TextHeight(s);
        const bool fits = tw < size && th < size;
        if (c.zoom == 1) {
            ASSERT_FALSE(fits) << "no number fits an 8-pixel cell in the 8-point font";
        }
        const QImage got = DrawOne(form->DrawGrid1, {}, {false, false, true}, c.label, true);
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
    EXPECT_EQ(CountOther(DrawOne(form->DrawGrid1, {}, {false, false, true}, -1, true), 24, grey), 0);
}

TEST_F(Renderer, ZoomOneDrawsTheTileAtItsOwnSizeOtherwiseStretched)
{
    const auto pixel = [](int, int x, int y) { return (y * 16 + x) % 250 + 1; };
    TileSet(1, 16, 16, pixel);
    struct Case { int zoom; uint32_t attributes; int drawn; int scale; bool mirrored; };
    for (const Case c : {Case{1, 0, 16, 1, false}, Case{1, MapCell::XFlipBit, 8, 1, true}, Case{2, 0, 16, 1, false},
                         Case{4, 0, 32, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " attributes " << c.attributes);
        SetZoom(c.zoom);
        const QImage got = DrawOne(form->DrawGrid1, {0, c.attributes});
        for (int y = 0; y < c.drawn; ++y)
            for (int x = 0; x < c.drawn; ++x) {
                const int sx = c.mirrored ? 7 - x / c.scale : x / c.scale;
                ASSERT_EQ(got.pixel(Ox + x, Oy + y), Color(pixel(0, sx, y / c.scale)) | 0xFF000000) << x << "," << y;
            }
        EXPECT_EQ(got.pixel(Ox + c.drawn, Oy), Fill);
        EXPECT_EQ(got.pixel(Ox, Oy + c.drawn), Fill);
    }
}

TEST_F(Renderer, FlipsMirrorTheirAxesAndKeepAllEightColumnsAndRows)
{
    const auto pixel = [](int, int x, int y) { return y * 8 + x + 1; };
    TileSet(1, 8, 8, pixel, 1, 1);
    struct Case { uint32_t attributes; bool mx; bool my; };
    for (int zoom : {1, 2, 3}) {
        SetZoom(zoom);
        for (const Case c : {Case{0, false, false}, Case{MapCell::XFlipBit, true, false},
                             Case{MapCell::YFlipBit, false, true}, Case{MapCell::XFlipBit | MapCell::YFlipBit, true, true}}) {
            for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid2}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " attributes " << c.attributes);
                const int scale = grid == form->DrawGrid2 ? 3 : zoom;
                const QImage got = DrawOne(grid, {0, c.attributes});
                std::set<QRgb> seen;
                // Corners hold the strip's guide marks; everything else is the tile.
                for (int y = 0; y < 8 * scale; ++y)
                    for (int x = 0; x < 8 * scale; ++x) {
                        const bool corner = (x == 1 && y == 1) || (x == 8 * scale - 1 && y == 8 * scale - 1);
                        if (grid == form->DrawGrid2 && corner)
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
        const QImage got = DrawOne(form->DrawGrid1, {0, 0}, {true, false, false});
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
            Canvas& canvas = form->DrawGrid1->GetCanvas();
            canvas.Bind(&painter);
            DrawMarquee(canvas, {Ox, Oy, Ox + size, Oy + size}, size);
            canvas.Unbind();
        }
        EXPECT_EQ(twice, DrawOne(form->DrawGrid1, {0, 0}));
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
        form->MenuViewMapGuide->setChecked(c.guide);
        DrawGrid* grid = c.strip ? form->DrawGrid2 : form->DrawGrid1;
        const int size = grid->DefaultColWidth();
        const QImage got = DrawOne(grid, {0, 0});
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
        form->MenuViewShowDups->setChecked(c.option);
        DrawGrid* grid = c.strip ? form->DrawGrid2 : form->DrawGrid1;
        const QImage got = DrawOne(grid, {0, c.mark ? MapCell::DuplicateBit : 0u});
        const int inner = CountOther(got, grid->DefaultColWidth(), Color(9), 2);
        EXPECT_EQ(inner > 0, c.hatch);
        // The tile stays visible between the hatch lines.
        EXPECT_LT(inner, (grid->DefaultColWidth() - 4) * (grid->DefaultColWidth() - 4));
    }
}

TEST_F(Renderer, CollisionShapeOnBothGridsOnlyWhileTheOverlayIsOn)
{
    TileSet(1, 8, 8, [](int, int, int) { return 9; });
    MapCell solid{0, 0};
    solid.SetCollisionCode(CollisionCode(5));
    for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid2}) {
        form->MenuViewCollision->setChecked(false);
        EXPECT_EQ(DrawOne(grid, solid), DrawOne(grid, {0, 0}));
        form->MenuViewCollision->setChecked(true);
        const QImage shown = DrawOne(grid, solid);
        EXPECT_NE(shown, DrawOne(grid, {0, 0}));
        // The top edge of the whole-cell shape, inset by 2, in white.
        EXPECT_EQ(shown.pixel(Ox + 10, Oy + 2), qRgb(255, 255, 255));
        EXPECT_EQ(shown.pixel(Ox + 10, Oy + 1), Color(9) | 0xFF000000);
    }
}

TEST_F(Renderer, NoMapCellIsPaintedWithoutACurrentTileSet)
{
    form->MenuViewMapGuide->setChecked(true);
    form->MenuViewCollision->setChecked(true);
    std::vector<MapCell> cells(16, MapCell{0, 0x14});
    AddTestMap(*form, 4, 4, cells);
    const QImage got = RenderGrid(*form->DrawGrid1, 200, 200);
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), form->DrawGrid1->Color().rgb()) << x << "," << y;
}

TEST_F(Renderer, TileIndexTheSetDoesNotHaveDrawsNoImage)
{
    TileSet(2, 8, 8, [](int t, int, int) { return t + 1; }, 2, 1, {{0, 0}, {99, 0}});
    form->MenuViewMapBorder->setChecked(false);
    AddTestMap(*form, 3, 1, {{-1, 0}, {2, 0}, {1 << 30, 0}});
    form->DrawGrid1->SetSelection({5, 5, 5, 5});  // no marquee over the cells
    const QImage map = RenderGrid(*form->DrawGrid1, 72, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(map.pixel(x, y), form->DrawGrid1->Color().rgb()) << x << "," << y;
    const QImage strip = DrawOne(form->DrawGrid2, {99, 0});
    EXPECT_EQ(strip.pixel(Ox + 10, Oy + 10), Fill);
}

// Whole grids drawn through the caches against the plain drawing, over
// random cells, every zoom, both tile sizes, grid lines, selections and all
// view options: the caches keep every pixel.
TEST_F(Renderer, CachedDrawingGivesThePixelsOfThePlainDrawing)
{
    std::mt19937 random(7);
    const auto randomCells = [&](int n, int tiles) {
        std::vector<MapCell> cells;
        for (int i = 0; i < n; ++i)
            cells.push_back({int(random() % uint32_t(tiles + 2)), uint32_t(random() & 0x1FF)});
        return cells;
    };
    for (int tileSize : {8, 16}) {
        form.reset();
        SetUp();
        TileSet(6, tileSize, tileSize, [&](int, int, int) { return int(random() % 256); }, 4, 3, randomCells(12, 6));
        AddTestMap(*form, 9, 7, randomCells(63, 6));
        for (int zoom = 1; zoom <= 8; ++zoom) {
            for (int variant = 0; variant < 4; ++variant) {
                SCOPED_TRACE(testing::Message() << "tile " << tileSize << " zoom " << zoom << " variant " << variant);
                SetZoom(zoom);
                form->MenuViewMapGuide->setChecked(variant & 1);
                form->MenuViewCollision->setChecked(variant != 0);
                form->MenuViewShowDups->setChecked(variant & 2);
                form->DrawGrid1->SetGridLineWidth(variant >> 1);
                form->DrawGrid2->SetGridLineWidth(variant & 1);
                form->DrawGrid1->SetSelection({2 + variant, 1, 4 + variant, 3});
                form->DrawGrid2->SetSelection({variant, 0, variant + 1, 1});
                for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid2}) {
                    const int w = 10 * (grid->DefaultColWidth() + 1), h = 8 * (grid->DefaultRowHeight() + 1);
                    CanvasState{}.ApplyTo(grid->GetCanvas());
                    const QImage cached = RenderGrid(*grid, w, h);

                    const auto keep = grid->OnDrawCell;
                    const auto opaque = grid->CellOpaque;
                    grid->CellOpaque = nullptr;
                    grid->OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) {
                        if (grid == form->DrawGrid2) {
                            const TileSetRecord* set = form->Tiles->Current;
                            if (c < set->TilesAcross && r < set->TilesDown)
                                PlainDrawTileCell(*form, grid, &set->Cells[size_t(r * set->TilesAcross + c)], 0, rect, s);
                            return;
                        }
                        const int i = form->CellIndex(c, r);
                        const int label = c == 0 && r == 0 ? -1 : c == 0 ? r : c;
                        PlainDrawTileCell(*form, grid, i == -1 ? nullptr : &form->Maps->Current->Cells[size_t(i)],
                                          i == -1 ? label : -1, rect, s);
                    };
                    CanvasState{}.ApplyTo(grid->GetCanvas());
                    const QImage plain = RenderGrid(*grid, w, h);
                    grid->OnDrawCell = keep;
                    grid->CellOpaque = opaque;
                    ASSERT_EQ(FirstDifference(cached, plain), "") << (grid == form->DrawGrid1 ? "map grid" : "tile strip");
                }
            }
        }
    }
}

TEST_F(Renderer, CacheFollowsEditsOfTheTileImages)
{
    TileSetRecord& set = TileSet(1, 8, 8, [](int, int, int) { return 9; });
    const QImage before = DrawOne(form->DrawGrid1, {0, 0});
    std::vector<uint8_t> other(64, 20);
    set.Images.Clear();
    set.Images.AddPixels(other.data());
    const QImage after = DrawOne(form->DrawGrid1, {0, 0});
    EXPECT_NE(before, after);
    EXPECT_EQ(after.pixel(Ox + 12, Oy + 12), Color(20) | 0xFF000000);
}
