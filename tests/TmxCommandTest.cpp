// File > Import TMX... and Export > Map as TMX... through their menu items.

#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/TmxFile.h"
#include "support/Fixtures.h"
#include "support/SaveFault.h"
#include "support/TmxFixture.h"
#include "support/ToolRun.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QStatusBar>
#include <fstream>

namespace {

// Gives each test an open project without maps or tile sets, so whatever an import adds is the
// only content. File dialogs and message boxes are answered from ui.
class TmxCommand : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    void Import(const std::string& path)
    {
        // The path is queued first because the command opens its file dialog before trigger()
        // returns.
        ui.AnswerFile(path);
        form->MenuFileImportTmx->trigger();
    }
};

} // namespace

TEST_F(TmxCommand, ImportAddsTheTileSetAndTheMapThenExportWritesThemBack)
{
    const auto set = MirroredTileSet(8, 8, 5);
    // The layout is 4 wide and 8 high over 5 tiles. The same figures must go to WriteTmxExport,
    // which is handed the cells as a flat list.
    const std::vector<MapCell> cells = EveryFlipAndCode(4, 8, 5);
    const auto tmx = WriteTmxExport(cwd.Path(), "level_one", cells, 4, 8, *set);
    Import(tmx.string());

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "TMX Map (*.tmx)|*.tmx");
    const MapRecord* map = form->Maps->Current;
    ASSERT_NE(map, nullptr);
    // The underscore of the file name level_one became a space in the map's name. The export below
    // turns it back when it proposes level_one.tmx.
    EXPECT_EQ(map->Name, "level one");
    EXPECT_EQ(map->Cells, cells);
    const TileSetRecord* tiles = form->Tiles->Current;
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->Name, "forest tiles");
    EXPECT_EQ(tiles->Images.Count(), 5);
    EXPECT_EQ(form->PageControlTiles->count(), 1);
    EXPECT_TRUE(form->Project->modified);

    ui.AnswerMessage(MsgResult::Ok);
    // The path is given without an extension, and the command adds .tmx, as the message below
    // shows.
    ui.AnswerFile(cwd.File("again"));
    form->MenuExportMapTmx->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Succesfully Saved TMX Map :\n'" + cwd.File("again.tmx") + "'.");
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(std::filesystem::path(ui.fileDialogs[1].fileName).filename(), "level_one.tmx");
    // Reading the export back compares cells instead of file text, so flips and tile numbers must
    // survive both directions.
    const TmxImportResult back = ImportTmx(cwd.File("again.tmx"));
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.cells, cells);
    // The map refers to the tile set file and that one to the picture. Both names must follow the
    // path picked for the export, not the one imported from.
    EXPECT_NE(ReadText(cwd.File("again.tmx")).find("source=\"again.tsx\""), std::string::npos);
    EXPECT_NE(ReadText(cwd.File("again.tsx")).find("source=\"again.png\""), std::string::npos);
}

// An imported tile set knows the picture it was cut from: Tiles > Reload
// Picture reads it again.
TEST_F(TmxCommand, ImportedTileSetReloadsItsPicture)
{
    const auto set = MirroredTileSet(8, 8, 3);
    const auto tmx = WriteTmxExport(cwd.Path(), "room", EveryFlipAndCode(3, 1, 3), 3, 1, *set);
    Import(tmx.string());
    ASSERT_NE(form->Tiles->Current, nullptr);
    EXPECT_EQ(form->Tiles->Current->PicturePath, cwd.File("room.png"));
    form->MenuTilesReloadPicture->trigger();
    // Success is reported in the status bar alone, so no box answer was queued.
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString().rfind("Reloaded room.png", 0), 0u)
        << form->StatusBar1->currentMessage().toStdString();
}

// Maps find their tile set by name: a second import of the same tile set
// gets a name of its own, and each map keeps showing and exporting its own.
TEST_F(TmxCommand, ASecondImportNamesItsTileSetApartAndEachMapKeepsItsOwn)
{
    // The two sets share a name but hold 3 and 2 tiles, so the tile count in an exported file
    // tells which one was written.
    const auto set = MirroredTileSet(8, 8, 3);
    const auto first = WriteTmxExport(cwd.Path(), "first", EveryFlipAndCode(3, 1, 3), 3, 1, *set);
    const auto smaller = MirroredTileSet(8, 8, 2);
    const auto second = WriteTmxExport(cwd.Path(), "second", EveryFlipAndCode(2, 1, 2), 2, 1, *smaller);
    Import(first.string());
    // Kept across the second import, which makes its own map current.
    MapRecord* firstMap = form->Maps->Current;
    Import(second.string());
    EXPECT_EQ(form->Tiles->Current->Name, "forest tiles 2");
    EXPECT_EQ(form->Maps->Current->TileSetName, "forest tiles 2");
    EXPECT_EQ(firstMap->TileSetName, "forest tiles");

    // The first map, shown again, exports its three tiles.
    form->Maps->ShowMap(firstMap->Tab, firstMap);
    ui.AnswerMessage(MsgResult::Ok);
    ui.AnswerFile(cwd.File("back.tmx"));
    form->MenuExportMapTmx->trigger();
    EXPECT_NE(ReadText(cwd.File("back.tsx")).find("name=\"forest tiles\" tilewidth=\"8\" tileheight=\"8\" "
                                                  "tilecount=\"3\""),
              std::string::npos);
}

TEST_F(TmxCommand, UndoTakesTheImportedMapAndTileSetOutTogetherAndRedoBringsThemBack)
{
    const auto set = MirroredTileSet(8, 8, 3);
    const std::vector<MapCell> cells = EveryFlipAndCode(3, 2, 3);
    Import(WriteTmxExport(cwd.Path(), "m", cells, 3, 2, *set).string());
    ASSERT_NE(form->Maps->Current, nullptr);
    // One undo step covers the map and the tile set together. It also returns the project to
    // unmodified, as it was before the import.
    form->MenuEditUndo->trigger();
    EXPECT_EQ(form->Maps->First, nullptr);
    EXPECT_EQ(form->Tiles->First, nullptr);
    EXPECT_EQ(form->PageControlTiles->count(), 0);
    EXPECT_FALSE(form->Project->modified);
    form->MenuEditRedo->trigger();
    ASSERT_NE(form->Maps->Current, nullptr);
    ASSERT_NE(form->Tiles->Current, nullptr);
    EXPECT_EQ(form->Maps->Current->Cells, cells);
    EXPECT_EQ(form->Tiles->Current->Images.Count(), 3);
    EXPECT_TRUE(form->Project->modified);
}

TEST_F(TmxCommand, RefusedImportShowsTheReasonAndChangesNothing)
{
    const auto set = MirroredTileSet(8, 8, 2);
    std::vector<MapCell> cells = EveryFlipAndCode(2, 1, 2);
    const auto tmx = WriteTmxExport(cwd.Path(), "m", cells, 2, 1, *set);
    std::string text = ReadText(tmx.string());
    // The tag and its line break are 22 characters long, so at is the first digit of the first
    // cell. The text up to the comma is then replaced by tile 1 with the diagonal flag.
    const size_t at = text.find("<data encoding=\"csv\">\n") + 22;
    text.replace(at, text.find(',', at) - at, std::to_string(1 | TmxFlipDiagonal));
    // The unnamed stream is closed at the end of this statement, so the changed text is on disk
    // before the import reads it.
    std::ofstream(tmx, std::ios::binary) << text;
    // Cleared so that the check at the end can tell whether the refused import marked the project
    // as changed.
    form->Project->modified = false;

    ui.ExpectException();
    Import(tmx.string());
    ASSERT_EQ(ui.exceptions.size(), 1u);
    std::string expected(1, '\'');
    expected += tmx.string();
    expected += "': The cell (0, 0) of the layer 'tiles' is flipped diagonally (turned); the GBA mirrors tiles only "
                "left to right and top to bottom.";
    EXPECT_EQ(ui.exceptions[0], expected);
    // The file names a readable tile set, yet that is not added either: a refusal must not leave
    // half an import behind.
    EXPECT_EQ(form->Maps->Current, nullptr);
    EXPECT_EQ(form->Tiles->Current, nullptr);
    EXPECT_EQ(form->PageControlTiles->count(), 0);
    EXPECT_FALSE(form->Project->modified);
}

TEST_F(TmxCommand, ExportWithoutATileSetSaysSoBeforeAskingForAFile)
{
    form->Maps->AddMap("lonely", 2, 2, nullptr);
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportMapTmx->trigger();
    // No file answer was queued, as the command must stop at the missing tile set before it asks
    // where to save.
    EXPECT_TRUE(ui.fileDialogs.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "A TMX map needs the tile set it shows.\nMake one with File > New TileSet first.");
}

// The picture cannot be written: the map and the tile set files stay as
// they were, and Abort leaves it so.
TEST_F(TmxCommand, AFailedPictureLeavesTheEarlierMapAndTileSetFiles)
{
    const auto set = MirroredTileSet(8, 8, 3);
    const auto tmx = WriteTmxExport(cwd.Path(), "level", EveryFlipAndCode(3, 2, 3), 3, 2, *set);
    Import(tmx.string());
    // Changes the map in memory so that a written level.tmx would differ from the earlier one.
    // Without this the comparisons below could pass even after a write.
    form->Maps->Current->Cells[0].TileIndex = 2;
    const std::string earlierMap = ReadText(cwd.File("level.tmx"));
    const std::string earlierSet = ReadText(cwd.File("level.tsx"));
    const SaveFault fault(SaveStep::Commit, cwd.File("level.png"));
    // The answers are used in order: Yes to replacing level.tsx, Yes to level.png, then Abort when
    // the picture fails. level.tmx gets no question of its own because it was the name picked in
    // the file dialog.
    ui.AnswerMessage(MsgResult::Yes);
    ui.AnswerMessage(MsgResult::Yes);
    ui.AnswerMessage(MsgResult::Abort);
    ui.AnswerFile(cwd.File("level.tmx"));
    form->MenuExportMapTmx->trigger();
    ASSERT_EQ(ui.boxes.size(), 3u);
    const auto question = [](const std::string& path) {
        std::string text(1, '\'');
        text += path;
        text += "' already exists. Replace it?";
        return text;
    };
    EXPECT_EQ(ui.boxes[0].text, question(cwd.File("level.tsx")));
    EXPECT_EQ(ui.boxes[1].text, question(cwd.File("level.png")));
    EXPECT_EQ(ui.boxes[2].buttons, MsgButtons::AbortRetry);
    EXPECT_EQ(ReadText(cwd.File("level.tmx")), earlierMap);
    EXPECT_EQ(ReadText(cwd.File("level.tsx")), earlierSet);

    // No to a file beside the map writes nothing at all.
    ui.AnswerMessage(MsgResult::No);
    ui.AnswerFile(cwd.File("level.tmx"));
    form->MenuExportMapTmx->trigger();
    // The boxes add up over both exports, 3 + 1. The first No ends the command, so the second file
    // is never asked about.
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ReadText(cwd.File("level.tmx")), earlierMap);
    EXPECT_EQ(ReadText(cwd.File("level.tsx")), earlierSet);
}

// The picture's name picked in the dialog writes the map beside it: an
// existing map of that name is asked about first, and No writes nothing.
TEST_F(TmxCommand, PickingThePictureAsksBeforeReplacingTheMap)
{
    const auto set = MirroredTileSet(8, 8, 3);
    const auto tmx = WriteTmxExport(cwd.Path(), "level", EveryFlipAndCode(3, 2, 3), 3, 2, *set);
    Import(tmx.string());
    // As the map now differs from its file, an unchanged level.tmx shows that nothing was written.
    form->Maps->Current->Cells[0].TileIndex = 2;
    const std::string earlierMap = ReadText(cwd.File("level.tmx"));
    ui.AnswerMessage(MsgResult::No);
    ui.AnswerFile(cwd.File("level.png"));
    form->MenuExportMapTmx->trigger();
    // Here the picked name is the picture's, so the question is about level.tmx, which the file
    // dialog did not cover. No ends the command after this one box.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "'" + cwd.File("level.tmx") + "' already exists. Replace it?");
    EXPECT_EQ(ReadText(cwd.File("level.tmx")), earlierMap);
}
