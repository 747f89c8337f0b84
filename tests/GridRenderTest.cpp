/*
 * Renders the map grid and the tile strip to images and compares them pixel by pixel, either with
 * the grid's background colour or with a second drawing made by PlainDrawTileCell. The fixture
 * builds a fresh form for each test, and its helpers add a tile set and set the zoom. The
 * comparison with the plain drawing swaps the grid's draw handlers for a while, so they must be
 * put back before the next grid or variant is drawn.
 */
#include "render/CellRenderer.h"
#include "support/Fixtures.h"
#include "support/PlainRenderer.h"
#include "support/Records.h"

#include "widgets/DrawGrid.h"

#include <QAction>
#include <functional>
#include <random>

namespace {

/// The map grid and the tile strip drawing their cells through the renderer
/// in the main window.
class GridRender : public FormTest {
protected:
    // The base class makes the form, so it has to run first. Guide and collision start switched
    // off; a test that wants them turns them on.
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
        // Pixels are stored row by row, and each index is cut to 8 bits: a callback returning 256
        // would give 0.
        for (int t = 0; t < count; ++t) {
            std::vector<uint8_t> tile;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    tile.push_back(uint8_t(pixel(t, x, y)));
            tileSet.tiles.push_back(tile);
        }
        return AddTestTileSet(*form, tileSet);
    }

    void SetZoom(int zoom)
    {
        // Setting the field is not enough: ApplyZoom has to follow before the grids are drawn.
        form->Zoom = zoom;
        form->ApplyZoom();
    }
};

// Where two images first differ, or "" when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    // Sizes come first, since the loop reads b at the coordinates of a.
    if (a.size() != b.size())
        return "sizes differ";
    // Rows are scanned from the top, so the position reported is the leftmost one in the first
    // differing row.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + QString::number(a.pixel(x, y), 16).toStdString() +
                       " against " + QString::number(b.pixel(x, y), 16).toStdString();
    return "";
}

} // namespace

TEST_F(GridRender, NoMapCellIsPaintedWithoutACurrentTileSet)
{
    form->MenuViewMapGuide->setChecked(true);
    form->MenuViewCollision->setChecked(true);
    // The map itself is valid, with tile 0 in all 16 cells; only the tile set is absent, so
    // neither tiles nor overlays may leave a pixel.
    std::vector<MapCell> cells(16, MapCell{0, 0x14});
    AddTestMap(*form, 4, 4, cells);
    const QImage got = RenderGrid(*form->DrawGrid1, 200, 200);
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), form->DrawGrid1->Color().rgb()) << x << "," << y;
}

// Whole grids drawn through the caches, once and again, against the plain
// drawing, over random cells, every zoom, both tile sizes, grid lines,
// selections and all view options: the caches keep every pixel.
TEST_F(GridRender, CachedDrawingGivesThePixelsOfThePlainDrawing)
{
    // A fixed seed gives the same cells and pixels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // With 6 tiles the index runs from 0 to 7, so 6 and 7 are past the set and missing tiles are
    // compared too. The braces fix the order of the two draws from random.
    const auto randomCells = [&](int n, int tiles) {
        std::vector<MapCell> cells;
        for (int i = 0; i < n; ++i)
            cells.push_back({int(random() % uint32_t(tiles + 2)), uint32_t(random() & 0x1FF)});
        return cells;
    };
    for (int tileSize : {8, 16}) {
        // The form is rebuilt for each tile size, so that the 16 pixel pass does not inherit the
        // tile set and map of the 8 pixel one.
        form.reset();
        SetUp();
        TileSet(6, tileSize, tileSize, [&](int, int, int) { return int(random() % 256); }, 4, 3, randomCells(12, 6));
        AddTestMap(*form, 9, 7, randomCells(63, 6));
        for (int zoom = 1; zoom <= 8; ++zoom) {
            // The bits of variant mix the options: 0 has all off, 1 adds guide, collision and
            // strip lines, 2 has collision, duplicates and map lines, 3 has everything.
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
                    // Ten columns and eight rows hold the 9 x 7 map with its label column and row,
                    // plus a pixel per cell for the line: cells of 16 pixels give 170 x 136.
                    const int w = 10 * (grid->DefaultColWidth() + 1), h = 8 * (grid->DefaultRowHeight() + 1);
                    // Each drawing starts from the same canvas state, so nothing left over from
                    // the one before can cause or hide a difference.
                    CanvasState{}.ApplyTo(grid->GetCanvas());
                    const QImage cached = RenderGrid(*grid, w, h);
                    // Drawn again, every cell comes from what the cache kept.
                    CanvasState{}.ApplyTo(grid->GetCanvas());
                    const QImage again = RenderGrid(*grid, w, h);

                    // Both handlers are kept for restoring. The replacement below captures the
                    // loop's locals by reference and must not outlive this pass.
                    const auto keep = grid->OnDrawCell;
                    const auto opaque = grid->CellOpaque;
                    grid->CellOpaque = nullptr;
                    grid->OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) {
                        if (grid == form->DrawGrid2) {
                            const TileSetRecord* set = form->Tiles->Current;
                            // The strip has only 4 x 3 cells, and positions outside it stay
                            // undrawn. Cell (1, 2) is entry 2 * 4 + 1 = 9.
                            if (c < set->TilesAcross && r < set->TilesDown)
                                PlainDrawTileCell(grid->GetCanvas(), form->ViewOptions(true), &set->Images,
                                                  &set->Cells[size_t(r * set->TilesAcross + c)], 0, rect, s,
                                                  grid->DefaultColWidth());
                            return;
                        }
                        const int i = form->CellIndex(c, r);
                        // Where CellIndex gives -1 there is no map cell, and a label is passed
                        // instead: the row number in column 0, the column number elsewhere, so (0,
                        // 3) gives 3 and (5, 0) gives 5. The corner gets -1, as map cells do.
                        const int label = c == 0 && r == 0 ? -1 : c == 0 ? r : c;
                        PlainDrawTileCell(grid->GetCanvas(), form->ViewOptions(false), &form->Tiles->Current->Images,
                                          i == -1 ? nullptr : &form->Maps->Current->Cells[size_t(i)],
                                          i == -1 ? label : -1, rect, s, grid->DefaultColWidth());
                    };
                    CanvasState{}.ApplyTo(grid->GetCanvas());
                    const QImage plain = RenderGrid(*grid, w, h);
                    // Restored before the assertions, since a failing ASSERT leaves the test at
                    // once.
                    grid->OnDrawCell = keep;
                    grid->CellOpaque = opaque;
                    // Each cached image is held against the plain one, because two cached drawings
                    // could agree on the same wrong pixel.
                    ASSERT_EQ(FirstDifference(cached, plain), "") << (grid == form->DrawGrid1 ? "map grid" : "tile strip");
                    ASSERT_EQ(FirstDifference(again, plain), "") << "again, " << (grid == form->DrawGrid1 ? "map grid" : "tile strip");
                }
            }
        }
    }
}

TEST_F(GridRender, MapCellsWhoseTileTheSetDoesNotHaveShowTheBackground)
{
    TileSet(2, 8, 8, [](int t, int, int) { return t + 1; }, 2, 1, {{0, 0}, {99, 0}});
    // With the border off, no numbered labels fall into the picture.
    form->MenuViewMapBorder->setChecked(false);
    // One index below the range, the first one past the 2 tiles, and a huge one: 2^30 times 64
    // pixels wraps to 0 in 32 bits, which would look like tile 0.
    AddTestMap(*form, 3, 1, {{-1, 0}, {2, 0}, {1 << 30, 0}});
    form->DrawGrid1->SetSelection({5, 5, 5, 5});  // no marquee over the cells
    const QImage map = RenderGrid(*form->DrawGrid1, 72, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(map.pixel(x, y), form->DrawGrid1->Color().rgb()) << x << "," << y;
}
