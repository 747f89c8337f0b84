// Project files the editor did not write itself, opened through File > Open
// as a user opens them: larger maps than New Map makes, tile sets whose
// cells name other images than their blocks, bytes after the last chunk,
// tile sets without images. Each loads as stored, says what it did not read
// as stored, and works with the commands that follow.

#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/ProjectFile.h"
#include "support/EditorFixture.h"
#include "support/Palette.h"
#include "support/ProjectFixture.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Tiles as the strip fixture makes them: 8 x 8, image k filled with
/// palette index 10 + k, position p naming image p unless cells says other.
ProjectTileSet Tiles(const std::string& name, int across, int down)
{
    ProjectTileSet set;
    set.Name = name;
    set.TileWidth = set.TileHeight = 8;
    set.TilesAcross = across;
    set.TilesDown = down;
    set.Palette = TestPalette();
    for (int p = 0; p < across * down; ++p) {
        set.Cells.push_back({p, 0});
        set.Pixels.insert(set.Pixels.end(), 64, uint8_t(10 + p));
    }
    return set;
}

class StoredProject : public EditorTest {
protected:
    /// Writes image as file and opens it with File > Open, answering every
    /// box it shows with OK.
    std::string Open(const std::string& file, const std::vector<uint8_t>& image, int boxes = 0)
    {
        const std::string path = cwd.File(file);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        for (int i = 0; i < boxes; ++i)
            ui.AnswerMessage(MsgResult::Ok);
        ui.AnswerFile(path);
        form->MenuFileOpen->trigger();
        QApplication::processEvents();
        return path;
    }

    /// The colour at the centre of strip cell (c, r) as the strip paints it.
    QRgb StripCentre(int c, int r)
    {
        DrawGrid& strip = *form->DrawGrid2;
        const QImage shot = strip.viewport()->grab().toImage();
        const Rect cell = strip.CellRect(c, r);
        return shot.pixel(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2) & 0xFFFFFF;
    }

    static QRgb Colour(int index) { return TestPalette()[size_t(index)].ToRgb() & 0xFFFFFF; }
};

} // namespace

// A 300 x 200 map, past the 64 cells a side of New Map: it opens as stored,
// the grid shows all of it, a brush paints its far corner, Export > Map
// writes every cell and Save keeps it.
TEST_F(StoredProject, MapsLargerThanNewMapMakesOpenShowEditExportAndSave)
{
    ProjectContents project;
    project.Maps = {{"wide land", 300, 200, {}}};
    for (int i = 0; i < 300 * 200; ++i)
        project.Maps[0].Cells.push_back({i % 12, 0});
    project.TileSets = {Tiles("tiles", 4, 3)};
    const std::string path = Open("wide.kro", EncodeProject(project));
    ASSERT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    const MapRecord* map = form->Maps->Current;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Width, 300);
    EXPECT_EQ(map->Height, 200);
    ASSERT_TRUE(form->MenuViewMapBorder->isChecked());
    EXPECT_EQ(form->DrawGrid1->ColCount(), 301);
    EXPECT_EQ(form->DrawGrid1->RowCount(), 201);

    DragOnStrip(1, 0, 1, 0); // tile 1 into the user brush
    form->DrawGrid1->SetLeftCol(280);
    form->DrawGrid1->SetTopRow(190);
    QApplication::processEvents();
    Press(300, 200);
    Release(300, 200);
    EXPECT_EQ(At(299, 199).TileIndex, 1);
    EXPECT_EQ(At(298, 199).TileIndex, (199 * 300 + 298) % 12);

    ui.AnswerFile(cwd.File("wide.c"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportMap->trigger();
    const std::vector<uint8_t> source = ReadBytes(cwd.File("wide.c"));
    const std::string text(source.begin(), source.end());
    EXPECT_NE(text.find("g_uhMapData_wide_land_Width = 300;"), std::string::npos);
    EXPECT_NE(text.find("g_puhMapData_wide_land[60000]={"), std::string::npos);

    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    const ProjectDecodeResult saved = DecodeProjectImage(ReadBytes(path));
    ASSERT_TRUE(saved.Complete) << saved.Damage;
    ASSERT_EQ(saved.Project.Maps.size(), 1u);
    EXPECT_EQ(saved.Project.Maps[0].Width, 300);
    EXPECT_EQ(saved.Project.Maps[0].Cells, map->Cells);
    EXPECT_EQ(saved.Project.Maps[0].Cells[199 * 300 + 299].TileIndex, 1);
}

// Cells of another writer that name images out of block order: the tile
// set opens with one warning naming it, each cell shows the image it names
// (a cell past the images shows none), and the map after it still loads.
TEST_F(StoredProject, TileSetWhoseCellsNameOtherImagesOpensWithOneWarningNamingIt)
{
    ProjectContents tiles;
    tiles.TileSets = {Tiles("odd tiles", 4, 1)};
    tiles.TileSets[0].Cells[1].TileIndex = 3;
    tiles.TileSets[0].Cells[2].TileIndex = 40;
    ProjectContents after;
    after.Maps = {{"after", 2, 1, {{0, 0}, {1, 0}}}};
    const std::vector<uint8_t> images[] = {EncodeProject(tiles), EncodeProject(after)};
    const std::string path = Open("odd.kro", ChainProjects(images), 1);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text, "In the project file '" + path +
                                    "':\nTile set 'odd tiles': its positions do not name their pixel blocks in "
                                    "order (position 1 names image 3, its block is image 1); the images are kept "
                                    "in block order and each position shows the image it names.");
    const TileSetRecord* set = form->Tiles->Current;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Name, "odd tiles");
    EXPECT_EQ(set->TileCount, 4);
    EXPECT_EQ(set->Cells, tiles.TileSets[0].Cells);
    ASSERT_NE(form->Maps->Current, nullptr);
    EXPECT_EQ(form->Maps->Current->Name, "after");

    // Cell 0 is selected and shows the marquee.
    EXPECT_EQ(StripCentre(1, 0), Colour(13));
    EXPECT_EQ(StripCentre(3, 0), Colour(13));
    for (int k = 0; k < 4; ++k)
        EXPECT_NE(StripCentre(2, 0), Colour(10 + k)) << "a cell naming no image shows image " << k;
}

// A chain that ends with bytes after its last chunk: what the chunks hold
// loads, the bytes not read are said, and Save goes through Save As so that
// the file keeps them.
TEST_F(StoredProject, BytesAfterTheLastChunkAreSaid)
{
    ProjectContents project;
    project.Maps = {{"only", 1, 1, {{0, 0}}}};
    std::vector<uint8_t> image = EncodeProject(project);
    image.resize(image.size() + 7, 0x55);
    const std::string path = Open("tail.kro", image, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text,
              "In the project file '" + path + "':\n7 bytes after the last chunk at byte 16 were not read.");
    ASSERT_NE(form->Maps->Current, nullptr);
    EXPECT_EQ(form->Maps->Current->Name, "only");

    ui.fileDialogs.clear();
    ui.AnswerFile(std::nullopt);
    form->MenuFileSave->trigger();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].fileName, cwd.File("tail-recovered.kro"));
    EXPECT_EQ(ReadBytes(path), image);
}

// A tile set whose every position is marked, and one cut from a picture
// smaller than a tile, hold no image: Export > Tiles says there is nothing
// to export and writes nothing.
TEST_F(StoredProject, ExportTilesOfATileSetWithoutImagesSaysSoAndWritesNothing)
{
    ProjectTileSet marked = Tiles("all marked", 1, 1);
    marked.Cells[0].Attributes = MapCell::DuplicateBit;
    marked.Pixels.clear();
    ProjectTileSet none = Tiles("no positions", 0, 0);
    for (const ProjectTileSet& set : {marked, none}) {
        SCOPED_TRACE(set.Name);
        ProjectContents project;
        project.TileSets = {set};
        Open(set.Name + ".kro", EncodeProject(project));
        ASSERT_NE(form->Tiles->Current, nullptr);
        ASSERT_EQ(form->Tiles->Current->Name, set.Name);
        ui.boxes.clear();
        const fs::path before = cwd.Path();
        const size_t entries = size_t(std::distance(fs::directory_iterator(before), fs::directory_iterator()));

        ui.AnswerFile(cwd.File("tiles.c"));
        ui.AnswerMessage(MsgResult::Ok);
        form->MenuExportTiles->trigger();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
        EXPECT_EQ(ui.boxes[0].text,
                  "The tile set '" + set.Name + "' has no tile images: there is nothing to export.");
        EXPECT_FALSE(fs::exists(cwd.File("tiles.c")));
        EXPECT_FALSE(fs::exists(cwd.File("tiles.h")));
        EXPECT_EQ(size_t(std::distance(fs::directory_iterator(before), fs::directory_iterator())), entries);
    }
}

// A tile too large for the renderer to keep converted (2048 pixels a side,
// 16 MB in 32-bit colour) still shows in the strip, three times as large,
// every pixel as the stretched tile gives it.
TEST_F(StoredProject, TileTooLargeToKeepShowsInTheStripAsStretched)
{
    constexpr int Side = 2048;
    const auto pixel = [](int x, int y) { return 1 + (x / 7 + y / 5 * 3) % 250; };
    ProjectContents project;
    ProjectTileSet set = Tiles("large", 0, 0);
    set.TileWidth = set.TileHeight = Side;
    set.TilesAcross = set.TilesDown = 1;
    set.Cells = {{0, 0}};
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            set.Pixels.push_back(uint8_t(pixel(x, y)));
    project.TileSets = {set};
    Open("large.kro", EncodeProject(project));
    ASSERT_TRUE(ui.boxes.empty());
    DrawGrid& strip = *form->DrawGrid2;
    strip.SetSelection({1, 0, 1, 0}); // no marquee over the tile
    const QImage shot = strip.viewport()->grab().toImage();
    const Rect cell = strip.CellRect(0, 0);
    ASSERT_GT(shot.width(), 100);
    ASSERT_GT(shot.height(), 30);
    for (int y = 8; y < shot.height(); y += 2)
        for (int x = 8; x < shot.width(); x += 3) {
            const int cx = x - cell.left, cy = y - cell.top;
            ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, Colour(pixel(cx / 3, cy / 3))) << x << "," << y;
        }
}
