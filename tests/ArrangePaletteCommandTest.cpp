// Tiles > Arrange Palette for 16 Colours through its menu item: the picture
// of the strip and the map stays as it was, every tile then uses one row of
// the palette, Ctrl+Z gives the palette and pixels back bit for bit, and the
// refusals say why.

#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/HardwareMap.h"
#include "support/EditorFixture.h"
#include "support/Records.h"

#include <QAction>
#include <QImage>
#include <set>
#include <vector>

namespace {

class ArrangePalette : public EditorTest {
protected:
    /// Six 8 x 8 tiles, each of three to five colours spread over the whole
    /// palette, in two rows of three positions; a 6 x 2 map showing them.
    TileSetRecord& ScatteredTiles(int extraColoursInTile0 = 0)
    {
        TestTileSet tileSet;
        tileSet.palette = TestPalette();
        tileSet.across = 3;
        tileSet.down = 2;
        const std::vector<std::vector<int>> colours = {{0, 5, 40, 77},  {130, 200, 5},      {77, 131, 250, 17, 9},
                                                       {0, 33, 64, 96}, {200, 201, 202, 3}, {40, 130, 222}};
        for (size_t k = 0; k < colours.size(); ++k) {
            std::vector<int> used = colours[k];
            for (int e = 0; e < extraColoursInTile0 && k == 0; ++e)
                used.push_back(100 + e);
            std::vector<uint8_t> px(64);
            for (size_t i = 0; i < px.size(); ++i)
                px[i] = uint8_t(used[(i * 7 + i / 8) % used.size()]);
            tileSet.tiles.push_back(px);
        }
        TileSetRecord& set = AddTestTileSet(*form, tileSet);
        std::vector<MapCell> cells(12);
        for (size_t i = 0; i < cells.size(); ++i) {
            cells[i].TileIndex = int(i % 6);
            cells[i].SetXFlip(i % 4 == 1);
            cells[i].SetYFlip(i % 3 == 2);
        }
        AddTestMap(*form, 6, 2, cells);
        return set;
    }

    /// The map grid and the strip as the renderer paints them.
    std::vector<QImage> Pictures()
    {
        return {RenderGrid(*form->DrawGrid1, 400, 200), RenderGrid(*form->DrawGrid2, 400, 200)};
    }

    static int DistinctColours(const QImage& image)
    {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return int(seen.size());
    }

    std::vector<uint8_t> PixelsOf(const TileSetRecord& set)
    {
        const size_t n = set.Images.ImageBytes() * size_t(set.Images.Count());
        return {set.Images.Pixels(0), set.Images.Pixels(0) + n};
    }
};

TEST_F(ArrangePalette, PictureStaysTilesFitOneRowAndCtrlZRestoresBitForBit)
{
    TileSetRecord& set = ScatteredTiles();
    const std::vector<QImage> before = Pictures();
    // Both show the tiles' colours, not an empty grid.
    for (const QImage& picture : before)
        EXPECT_GE(DistinctColours(picture), 16) << "the pictures show the tiles";
    const Palette256 palette = set.Palette;
    const std::vector<uint8_t> pixels = PixelsOf(set);
    const size_t steps = form->Project->History.Count();

    ui.AnswerMessage(MsgResult::Ok);
    form->MenuTilesArrangePalette->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_NE(ui.boxes[0].text.find("is arranged in 2 banks of 16 colours, the fewest"), std::string::npos)
        << ui.boxes[0].text;
    EXPECT_EQ(form->Project->History.Count(), steps + 1);
    EXPECT_NE(PixelsOf(set), pixels);
    EXPECT_EQ(set.Images.Palette(), set.Palette);
    for (int k = 0; k < set.Images.Count(); ++k) {
        const uint8_t* p = set.Images.Pixels(k);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(p[i] >> 4, p[0] >> 4) << "image " << k;
    }
    EXPECT_EQ(Pictures(), before) << "the picture on screen does not change";
    const HardwareMap four = BuildHardwareMap(form->Maps->Current->Cells, 6, 2, {&set.Images, &set.Palette, 4, set.Cells, set.TilesAcross});
    EXPECT_TRUE(four.warnings.empty()) << "the tile set now goes to 16-colour tiles";
    EXPECT_TRUE(four.notices.empty());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(set.Palette, palette);
    EXPECT_EQ(set.Images.Palette(), palette);
    EXPECT_EQ(PixelsOf(set), pixels);
    EXPECT_EQ(Pictures(), before);
    form->MenuEditRedo->trigger();
    EXPECT_NE(PixelsOf(set), pixels);
    EXPECT_EQ(Pictures(), before);

    // Arranged once, a second time has nothing to do.
    ui.boxes.clear();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuTilesArrangePalette->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, "The palette of '" + set.Name +
                                    "' is already arranged in rows of 16 colours:\nevery tile uses one row.");
    EXPECT_EQ(form->Project->History.Count(), steps + 1);
}

TEST_F(ArrangePalette, TileOfSixteenColoursRefusedAndNothingChanges)
{
    TileSetRecord& set = ScatteredTiles(13); // tile 0: 3 + 13 colours besides 0
    const std::vector<uint8_t> pixels = PixelsOf(set);
    const size_t steps = form->Project->History.Count();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuTilesArrangePalette->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text, "The tile at column 0, row 0 of '" + set.Name +
                                    "' has 16 colours besides colour 0.\nA 16-colour tile has at most 15.");
    EXPECT_EQ(PixelsOf(set), pixels);
    EXPECT_EQ(form->Project->History.Count(), steps);
}

} // namespace
