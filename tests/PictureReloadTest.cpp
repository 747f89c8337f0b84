#include "support/Fixtures.h"
#include "support/PngFixture.h"

#include "dialogs/NewTileset.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

/// A row of 8 x 8 tiles as an indexed PNG: tile t drawn as drawing ids[t],
/// every pixel of a drawing different, so that no two drawings or mirrors
/// of them are alike.
std::vector<uint8_t> SheetPng(const std::vector<int>& ids)
{
    PngSpec png{.width = 8 * int(ids.size()), .height = 8};
    for (int i = 0; i < 256; ++i)
        png.palette.push_back(uint32_t(i * 0x010101));
    png.samples.resize(size_t(png.width * png.height));
    for (size_t t = 0; t < ids.size(); ++t)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                png.samples[size_t(y * png.width) + t * 8 + size_t(x)] = uint16_t(uint8_t(ids[t] * 61 + (y * 8 + x) * 3));
    return MakePng(png);
}

std::vector<uint8_t> Tile(const TileSetRecord& tiles, int index)
{
    const uint8_t* p = tiles.Images.Pixels(index);
    return p ? std::vector<uint8_t>(p, p + 64) : std::vector<uint8_t>{};
}

class PictureReload : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    /// File > New TileSet of the picture at path, 8 x 8 tiles.
    void NewTileSet(const std::string& path, const std::string& name = "Sheet")
    {
        ui.AnswerModal([=](QDialog& d) {
            auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
            dialog.Edit0->setText(QString::fromStdString(name));
            dialog.Edit3->setText(QString::fromStdString(path));
            return ModalResult::Ok;
        });
        form->MenuFileNewTileSet->trigger();
        ASSERT_NE(form->Tiles->Current, nullptr);
    }

    /// A map showing tiles 0, 1, 2 and 1 mirrored, with collision codes.
    MapRecord& Map()
    {
        form->Maps->AddMap("Level", 4, 1, nullptr);
        MapRecord& map = *form->Maps->Current;
        map.Cells = {{0, 0x04}, {1, 0x08 | MapCell::XFlipBit}, {2, 0x100}, {1, MapCell::YFlipBit}};
        return map;
    }

    std::string picture = cwd.File("sheet.png");
};

} // namespace

// Tiles > Reload Picture after the artist edited tile 1 and moved tile 0 to
// the end: the map keeps its pictures, the edited tile shows its new
// drawing; Edit > Undo brings everything back, and again makes the reload
// once more.
TEST_F(PictureReload, ReloadThroughTheMenuIsOneStepOfUndo)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    TileSetRecord& tiles = *form->Tiles->Current;
    EXPECT_EQ(tiles.PicturePath, picture);
    MapRecord& map = Map();
    const std::vector<MapCell> before = map.Cells;
    const std::vector<uint8_t> tile0 = Tile(tiles, 0);
    const std::vector<MapCell> layout = tiles.Cells;
    form->Project->modified = false;

    // Drawing 1 (tile 0) and drawing 3 (tile 2) change places, and drawing
    // 2 (tile 1) is drawn anew as drawing 9 in its place.
    WriteFile(picture, SheetPng({3, 9, 1}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(tiles.TileCount, 3);
    EXPECT_EQ(Tile(tiles, 2), tile0);
    const std::vector<MapCell> after = {{2, 0x04}, {1, 0x08 | MapCell::XFlipBit}, {0, 0x100}, {1, MapCell::YFlipBit}};
    EXPECT_EQ(map.Cells, after);
    EXPECT_TRUE(form->Project->modified);
    EXPECT_NE(form->StatusBar1->currentMessage().toStdString().find("Reloaded sheet.png: 2 tiles found again, 1 edited, 0 new, 0 gone."),
              std::string::npos)
        << form->StatusBar1->currentMessage().toStdString();

    EXPECT_EQ(form->MenuEditUndo->text().toStdString(), "&Undo Reload Picture");

    form->MenuEditUndo->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(tiles.Cells, layout);
    EXPECT_EQ(Tile(tiles, 0), tile0);
    EXPECT_EQ(form->MenuEditRedo->text().toStdString(), "&Redo Reload Picture");
    form->MenuEditRedo->trigger();
    EXPECT_EQ(map.Cells, after);
    EXPECT_EQ(Tile(tiles, 2), tile0);

    // After a later edit, Undo takes back that edit, then the reload.
    form->MenuMapClearMap->trigger();
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map.Cells, after);
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(tiles.Cells, layout);
}

// The brushes follow the reload and its undo too.
TEST_F(PictureReload, BrushesFollowTheReloadAndItsUndo)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    form->Brushes->UserBrush.SetCells(2, 1, {{0, MapCell::XFlipBit}, {2, 0x04}});
    WriteFile(picture, SheetPng({3, 1, 2}));
    form->MenuTilesReloadPicture->trigger();
    const std::vector<MapCell> after = {{1, MapCell::XFlipBit}, {0, 0x04}};
    EXPECT_EQ(std::vector<MapCell>(form->Brushes->UserBrush.Cells().begin(), form->Brushes->UserBrush.Cells().end()),
              after);
    form->MenuEditUndo->trigger();
    const std::vector<MapCell> before = {{0, MapCell::XFlipBit}, {2, 0x04}};
    EXPECT_EQ(std::vector<MapCell>(form->Brushes->UserBrush.Cells().begin(), form->Brushes->UserBrush.Cells().end()),
              before);
    form->MenuEditRedo->trigger();
    EXPECT_EQ(std::vector<MapCell>(form->Brushes->UserBrush.Cells().begin(), form->Brushes->UserBrush.Cells().end()),
              after);
}

// The same picture read again changes nothing and adds no step; a tile set
// that does not know its picture says so.
TEST_F(PictureReload, UnchangedOrUnknownPictureAddsNoStep)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    const std::string undo = form->MenuEditUndo->text().toStdString();
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(), "Reloaded sheet.png: nothing changed.");
    EXPECT_EQ(form->MenuEditUndo->text().toStdString(), undo);

    form->Tiles->Current->PicturePath.clear();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuTilesReloadPicture->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("The tile set 'Sheet' does not know the picture it was cut from", 0), 0u);
    EXPECT_EQ(form->MenuEditUndo->text().toStdString(), undo);
}

// A set made with half-turned tiles merged, its picture read again as it
// was: nothing changes.
TEST_F(PictureReload, UnchangedPictureOfAHalfTurnMergedSetChangesNothing)
{
    PngSpec png{.width = 16, .height = 8};
    for (int i = 0; i < 256; ++i)
        png.palette.push_back(uint32_t(i * 0x010101));
    png.samples.resize(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            png.samples[size_t(y * 16 + x)] = uint16_t(y * 8 + x);
            png.samples[size_t((7 - y) * 16 + 8 + (7 - x))] = uint16_t(y * 8 + x);
        }
    WriteFile(picture, MakePng(png));
    ui.AnswerModal([=, this](QDialog& d) {
        auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
        dialog.Edit0->setText("Turned");
        dialog.Edit3->setText(QString::fromStdString(picture));
        dialog.CheckHalfTurns->setChecked(true);
        return ModalResult::Ok;
    });
    form->MenuFileNewTileSet->trigger();
    ASSERT_NE(form->Tiles->Current, nullptr);
    ASSERT_EQ(form->Tiles->Current->Images.Count(), 1);
    const std::string undo = form->MenuEditUndo->text().toStdString();
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(), "Reloaded sheet.png: nothing changed.");
    EXPECT_EQ(form->Tiles->Current->Images.Count(), 1);
    EXPECT_EQ(form->MenuEditUndo->text().toStdString(), undo);
}

// A map last painted with another tile set names that set's tiles: the
// reload leaves it alone.
TEST_F(PictureReload, MapsOfAnotherTileSetAreLeftAlone)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    MapRecord& map = Map();
    map.TileSetName = "Other";
    const std::vector<MapCell> before = map.Cells;
    form->Maps->AddMap("Mine", 2, 1, nullptr);
    MapRecord& mine = *form->Maps->Current;
    mine.Cells = {{0, 0}, {2, 0}};
    mine.TileSetName = "Sheet";
    WriteFile(picture, SheetPng({3, 2, 1}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(mine.Cells, (std::vector<MapCell>{{2, 0}, {0, 0}}));
}

// A tile that is gone: its cells are listed in one box and draw nothing.
TEST_F(PictureReload, GoneTilesAreListedInOneBox)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    MapRecord& map = Map();
    WriteFile(picture, SheetPng({1, 3, 3}));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuTilesReloadPicture->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text,
              "1 tile is no longer in the picture. Cells that showed them keep an index that now draws nothing:\n"
              "Map 'Level': 2 cells, the first at (1, 0)");
    EXPECT_GE(map.Cells[1].TileIndex, form->Tiles->Current->Images.Count());
}

// A picture that cannot be read, or no longer cut, changes nothing and says
// why.
TEST_F(PictureReload, UnreadableOrOddPictureChangesNothing)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    MapRecord& map = Map();
    const std::vector<MapCell> before = map.Cells;
    const std::vector<MapCell> layout = form->Tiles->Current->Cells;
    PngSpec odd{.width = 20, .height = 8, .palette = {0, 0xFFFFFF}};
    for (const auto& [bytes, text] : std::vector<std::pair<std::vector<uint8_t>, std::string>>{
             {MakePng({.colourType = 2}), "save it as indexed colour"},
             {MakePng(odd), "is 20 x 8 pixels, not a whole number of 8 x 8 tiles each way"}}) {
        WriteFile(picture, bytes);
        ui.boxes.clear();
        ui.AnswerMessage(MsgResult::Ok);
        form->MenuTilesReloadPicture->trigger();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
        EXPECT_NE(ui.boxes[0].text.find(text), std::string::npos) << ui.boxes[0].text;
        EXPECT_EQ(map.Cells, before);
        EXPECT_EQ(form->Tiles->Current->Cells, layout);
    }
}

// Rewriting the picture while the project is open offers Reload Picture in
// the status bar; the offer reloads it and goes away.
TEST_F(PictureReload, ChangedPictureIsOfferedInTheStatusBar)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    EXPECT_FALSE(form->ButtonReloadPicture->isVisibleTo(form.get()));
    WriteFile(picture, SheetPng({1, 2, 3, 4}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ButtonReloadPicture->isVisibleTo(form.get()); }, 5000));
    EXPECT_EQ(form->LabelPictureChanged->text().toStdString(),
              "The picture sheet.png of tile set 'Sheet' has changed on disk.");
    QTest::mouseClick(form->ButtonReloadPicture, Qt::LeftButton);
    EXPECT_EQ(form->Tiles->Current->TileCount, 4);
    EXPECT_FALSE(form->ButtonReloadPicture->isVisibleTo(form.get()));

    // Saved again as many painting programs save, a new file renamed over
    // the old one, it is offered again: the watch goes on.
    WriteFile(picture + ".new", SheetPng({1, 2, 3, 4, 5}));
    std::filesystem::rename(picture + ".new", picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ButtonReloadPicture->isVisibleTo(form.get()); }, 5000));
    QTest::mouseClick(form->ButtonReloadPicture, Qt::LeftButton);
    EXPECT_EQ(form->Tiles->Current->TileCount, 5);

    // Saved by deleting it and writing it anew a moment later, it is
    // watched again once it is back.
    std::filesystem::remove(picture);
    QTest::qWait(200);
    WriteFile(picture, SheetPng({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ButtonReloadPicture->isVisibleTo(form.get()); }, 5000));
    QTest::mouseClick(form->ButtonReloadPicture, Qt::LeftButton);
    EXPECT_EQ(form->Tiles->Current->TileCount, 7);
    WriteFile(picture, SheetPng({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ButtonReloadPicture->isVisibleTo(form.get()); }, 5000));
    QTest::mouseClick(form->ButtonReloadPicture, Qt::LeftButton);
    EXPECT_EQ(form->Tiles->Current->TileCount, 8);

    // Reloaded through the menu before the watch reports the change, the
    // change is not offered afterwards.
    WriteFile(picture, SheetPng({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(form->Tiles->Current->TileCount, 9);
    QTest::qWait(200);
    EXPECT_FALSE(form->ButtonReloadPicture->isVisibleTo(form.get()));
}

// A PNG dropped on the tile strip's panel opens New TileSet with the file
// and its base name filled in.
TEST_F(PictureReload, DroppedPngOpensNewTileSetFilledIn)
{
    const std::string forest = cwd.File("forest.png");
    WriteFile(forest, SheetPng({1, 2}));
    std::string name;
    std::string path;
    ui.AnswerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
        name = dialog.Edit0->text().toStdString();
        path = dialog.Edit3->text().toStdString();
        return ModalResult::Ok;
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(forest))});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PanelBottom, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PanelBottom, &drop);
    // The dialog opens after the drop event has returned.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(name.empty());
    QApplication::processEvents();
    EXPECT_EQ(name, "forest");
    EXPECT_EQ(path, forest);
    ASSERT_NE(form->Tiles->Current, nullptr);
    EXPECT_EQ(form->Tiles->Current->Name, "forest");
    EXPECT_EQ(form->Tiles->Current->TileCount, 2);

    // Anything else is not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString(cwd.File("notes.txt")))});
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PanelBottom, &other);
    EXPECT_FALSE(other.isAccepted());
}

// With no project open, a dropped picture is not taken.
using PictureDropWithoutProject = FormTest;
TEST_F(PictureDropWithoutProject, IsNotTaken)
{
    const std::string forest = cwd.File("forest.png");
    WriteFile(forest, SheetPng({1, 2}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(forest))});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PanelBottom, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(form->PanelBottom, &drop);
    QApplication::processEvents();
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(ui.modals.empty());
}

// Saved and opened again, the tile set still knows its picture (stored
// relative to the project beside it) and reloads it.
TEST_F(PictureReload, PicturePathSurvivesSaveAndOpen)
{
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    const std::string project = cwd.File("world.kro");
    form->Project->projectPath = project;
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    // The picture lies beside the project: the file keeps its name alone.
    std::ifstream in(project, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.substr(bytes.size() - 13), std::string("\x09\0\0\0sheet.png", 13));
    EXPECT_EQ(bytes.find(cwd.Path().string()), std::string::npos);
    ui.AnswerFile(project);
    form->MenuFileOpen->trigger();
    ASSERT_NE(form->Tiles->Current, nullptr);
    EXPECT_EQ(form->Tiles->Current->PicturePath, picture);
    WriteFile(picture, SheetPng({1, 2, 3, 4}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(form->Tiles->Current->TileCount, 4);
}

// With two tile sets, a map never painted goes out with the first set and
// follows only its reload; brushes, which do not say which set they were
// grabbed from, are left as they are.
TEST_F(PictureReload, ReloadOfTheSecondSetLeavesUnboundMapsAndBrushesAlone)
{
    const std::string second = cwd.File("second.png");
    WriteFile(picture, SheetPng({1, 2, 3}));
    NewTileSet(picture);
    TileSetRecord* first = form->Tiles->Current;
    WriteFile(second, SheetPng({4, 5, 6}));
    NewTileSet(second, "Second");
    ASSERT_NE(form->Tiles->Current, first);
    MapRecord& map = Map();
    ASSERT_TRUE(map.TileSetName.empty());
    const std::vector<MapCell> before = map.Cells;
    const std::vector<MapCell> brush = {{0, MapCell::XFlipBit}, {2, 0x04}};
    form->Brushes->UserBrush.SetCells(2, 1, brush);

    WriteFile(second, SheetPng({6, 5, 4}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString().rfind("Reloaded second.png", 0), 0u);
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(std::vector<MapCell>(form->Brushes->UserBrush.Cells().begin(), form->Brushes->UserBrush.Cells().end()),
              brush);

    form->Tiles->Reveal(*first);
    ASSERT_EQ(form->Tiles->Current, first);
    WriteFile(picture, SheetPng({3, 2, 1}));
    form->MenuTilesReloadPicture->trigger();
    EXPECT_EQ(map.Cells[0].TileIndex, 2);
    EXPECT_EQ(map.Cells[2].TileIndex, 0);
    EXPECT_EQ(std::vector<MapCell>(form->Brushes->UserBrush.Cells().begin(), form->Brushes->UserBrush.Cells().end()),
              brush);
}
