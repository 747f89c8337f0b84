// Export > For Hardware through its menu item, the VRAM budget in the status
// bar, and each map's tile set kept across a save and an open.

#include "dialogs/HardwareExport.h"
#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/ProjectFile.h"
#include "support/EditorFixture.h"
#include "support/Lz77Decode.h"
#include "support/Records.h"
#include "support/ToolRun.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class HardwareExportCommand : public EditorTest {
protected:
    /// A second tile set: two 16 x 16 tiles, each of four different 8 x 8
    /// quarters.
    TileSetRecord& BigTiles()
    {
        TestTileSet tileSet;
        tileSet.palette = TestPalette();
        tileSet.tileWidth = tileSet.tileHeight = 16;
        tileSet.across = 2;
        for (int t = 0; t < 2; ++t) {
            std::vector<uint8_t> px(256);
            for (int i = 0; i < 256; ++i)
                px[size_t(i)] = uint8_t(1 + t * 4 + (i / 128) * 2 + (i % 16) / 8);
            tileSet.tiles.push_back(px);
        }
        return AddTestTileSet(*form, tileSet);
    }

    /// Paints strip tile (c, r) onto map cell (col, row) with the mouse.
    void Paint(int c, int r, int col, int row)
    {
        DragOnStrip(c, r, c, r);
        Press(col, row);
        Release(col, row);
    }

    QLabel& Budget() { return *form->LabelVramBudget; }

    /// Answers the dialog: checks what it proposes, then picks form,
    /// compression and name.
    void AnswerDialog(HardwareForm pick, bool lz77, const QString& name, std::string* proposedName = nullptr)
    {
        ui.AnswerModal([=, this](QDialog& d) {
            auto& dialog = dynamic_cast<TDlgHardwareExport&>(d);
            if (proposedName)
                *proposedName = dialog.EditName->text().toStdString();
            EXPECT_EQ(dialog.LabelBudget->text(), Budget().text());
            (pick == HardwareForm::Binary ? dialog.RadioBinary : dialog.RadioCArrays)->setChecked(true);
            dialog.CheckLz77->setChecked(lz77);
            dialog.EditName->setText(name);
            return ModalResult::Ok;
        });
    }
};

TEST_F(HardwareExportCommand, DialogProposesTheMapsNameAndWritesTheChosenForm)
{
    TileSetRecord& big = BigTiles();
    MapRecord& map = AddTestMap(*form, 3, 2);
    map.Name = "Level 1";
    form->Tiles->ShowTileSet(big.Tab, &big);
    Paint(1, 0, 0, 0);
    ASSERT_EQ(map.TileSetName, big.Name);

    std::string proposed;
    AnswerDialog(HardwareForm::CArrays, false, "", &proposed);
    ui.AnswerFile(cwd.File("level.h"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_EQ(proposed, "Level_1");
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    // Proposed beside the project file.
    EXPECT_EQ(ui.fileDialogs[0].fileName,
              (fs::path(form->Project->projectPath).parent_path() / "Level_1.h").string());
    const std::string header = ReadText(cwd.File("level.h"));
    EXPECT_NE(header.find("#define Level_1_WIDTH 6 "), std::string::npos) << header;
    EXPECT_NE(header.find("extern const unsigned short Level_1_map[1024]"), std::string::npos);
    EXPECT_TRUE(fs::exists(cwd.File("level.c")));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);

    // The choices come back the next time, and stay with the project.
    ui.boxes.clear();
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgHardwareExport&>(d);
        EXPECT_TRUE(dialog.RadioCArrays->isChecked());
        dialog.RadioBinary->setChecked(true);
        dialog.CheckLz77->setChecked(true);
        dialog.EditName->setText("lvl");
        return ModalResult::Ok;
    });
    ui.AnswerFile(cwd.File("bin/lvl.h"));
    ui.AnswerMessage(MsgResult::Ok);
    fs::create_directory(cwd.File("bin"));
    form->MenuExportHardware->trigger();
    EXPECT_EQ(form->Project->hardwareOptions, (HardwareExportOptions{HardwareForm::Binary, true}));
    EXPECT_EQ(map.ExportName, "lvl");
    const std::string mapBin = ReadText(cwd.File("bin/lvl_map.bin"));
    const auto decoded = DecodeLz77({reinterpret_cast<const uint8_t*>(mapBin.data()), mapBin.size()});
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->bytes.size(), 2048u);
    // Cell (0, 0) shows big tile 1: its quarters are hardware tiles 4 to 7.
    EXPECT_EQ(decoded->bytes[0] | decoded->bytes[1] << 8, 4);
    EXPECT_EQ(decoded->bytes[2] | decoded->bytes[3] << 8, 5);
    EXPECT_EQ(decoded->bytes[64] | decoded->bytes[65] << 8, 6);

    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgHardwareExport&>(d);
        EXPECT_TRUE(dialog.RadioBinary->isChecked());
        EXPECT_TRUE(dialog.CheckLz77->isChecked());
        EXPECT_EQ(dialog.EditName->text(), "lvl");
        return ModalResult::Cancel;
    });
    form->MenuExportHardware->trigger();
}

// The file dialog asks about the header; the files written beside it are
// asked about when they are there, and the saved box names every file.
TEST_F(HardwareExportCommand, CompanionFilesThereAreAskedAboutAndTheSavedBoxNamesEveryFile)
{
    StripTiles();
    AddTestMap(*form, 3, 2);
    const std::string header = cwd.File("m.h"), source = cwd.File("m.c");
    std::ofstream(source) << "earlier";
    AnswerDialog(HardwareForm::CArrays, false, "m");
    ui.AnswerFile(header);
    ui.AnswerMessage(MsgResult::No);
    form->MenuExportHardware->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].text, "'" + source + "' already exists. Replace it?");
    EXPECT_EQ(ReadText(source), "earlier") << "No writes nothing";
    EXPECT_FALSE(fs::exists(header));

    ui.boxes.clear();
    AnswerDialog(HardwareForm::CArrays, false, "m");
    ui.AnswerFile(header);
    ui.AnswerMessage(MsgResult::Yes);
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "Succesfully Saved Hardware Data :\n'" + header + "' and\n'" + source + "'.");
    EXPECT_NE(ReadText(source), "earlier");

    // Binary files: only the one there is asked about.
    ui.boxes.clear();
    const std::string map = cwd.File("m_map.bin");
    std::ofstream(map) << "earlier";
    AnswerDialog(HardwareForm::Binary, false, "m");
    ui.AnswerFile(header);
    ui.AnswerMessage(MsgResult::Yes);
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "'" + map + "' already exists. Replace it?");
    std::string saved = "Succesfully Saved Hardware Data :\n'" + header + "'";
    for (const char* part : {"palette", "tiles", "map", "collision"})
        saved += " and\n'" + cwd.File(std::string("m_") + part + ".bin") + "'";
    EXPECT_EQ(ui.boxes[1].text, saved + ".");
}

TEST_F(HardwareExportCommand, TilePastTheSetWarnsFirstAndWritesNothing)
{
    StripTiles();
    MapRecord& map = NumberedMap(3, 2); // tiles 100 and up: past the 12 tiles
    UpdateVramBudget(form->LabelVramBudget);
    EXPECT_EQ(Budget().styleSheet(), "color: red");
    EXPECT_NE(Budget().text().toStdString().find("a cell's tile is past the tile set"), std::string::npos);

    // The warning comes before any question.
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_TRUE(ui.modals.empty());
    EXPECT_TRUE(ui.fileDialogs.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text, "The map '" + map.Name + "' with the tile set 'TileSet1' cannot go to the hardware as "
                                "the editor shows it:\n\n- cell (0, 0) shows tile 100, past the 12 tiles of its tile "
                                "set (5 more cells too).\n\nNothing was written.");
    EXPECT_FALSE(fs::exists(cwd.File("m.h")));
}

// A file may hold two tile sets of one name, as New TileSet no longer
// makes: the map bound to that name cannot tell which it was painted with,
// so the export says so instead of taking the first, as karo-export --hw
// refuses the file.
TEST_F(HardwareExportCommand, TwoTileSetsOfTheMapsTileSetNameAreRefused)
{
    StripTiles();
    TileSetRecord& big = BigTiles();
    MapRecord& map = AddTestMap(*form, 3, 2);
    big.Name = "TileSet1";
    form->Tiles->ShowTileSet(big.Tab, &big);
    Paint(1, 0, 0, 0);
    ASSERT_EQ(map.TileSetName, "TileSet1");

    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_TRUE(ui.modals.empty());
    EXPECT_TRUE(ui.fileDialogs.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "The map '" + map.Name + "' is painted with the tile set 'TileSet1', and 2 or more tile "
                                "sets are named 'TileSet1': the export cannot tell them apart.\nDelete the tile sets "
                                "of that name the map is not painted with, or paint the map anew.\n\nNothing was "
                                "written.");
}

TEST_F(HardwareExportCommand, BudgetFollowsEachPaintStep)
{
    StripTiles();
    AddTestMap(*form, 40, 20);
    // 12 one-coloured tiles are one 8 x 8 tile and its mirrors: one tile of
    // each colour; a 40 x 20 map is two screenblocks.
    EXPECT_EQ(Budget().text(), "VRAM: 12 tiles (768 B, 1 screenblock) + map 2 screenblocks = 6144 of 65536 B, 12 colours");
    EXPECT_EQ(Budget().styleSheet(), "");
    At(5, 5).TileIndex = 12;
    Paint(1, 0, 0, 0);
    EXPECT_EQ(Budget().styleSheet(), "color: red");
    // The grid counts the numbered border when it is shown.
    const int border = form->MenuViewMapBorder->isChecked() ? 1 : 0;
    Paint(1, 0, 5 + border, 5 + border);
    EXPECT_EQ(Budget().styleSheet(), "");
}

TEST_F(HardwareExportCommand, MapKeepsItsTileSetAcrossSaveAndOpen)
{
    TileSetRecord& small = StripTiles();
    TileSetRecord& big = BigTiles();
    MapRecord& map = AddTestMap(*form, 4, 4);
    form->Tiles->ShowTileSet(small.Tab, &small);
    Paint(2, 0, 1, 1);
    // Showing another set in the strip to pick from leaves the map's alone.
    form->Tiles->ShowTileSet(big.Tab, &big);
    EXPECT_EQ(form->GridTileSet(form->DrawGrid1), &small);
    EXPECT_EQ(form->GridTileSet(form->DrawGrid2), &big);
    (void)map;

    const std::string path = form->Project->projectPath;
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    const std::string bytes = ReadText(path);
    const ProjectDecodeResult decoded =
        DecodeProjectImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(decoded.Project.Hardware);
    EXPECT_EQ(decoded.Project.Hardware->Maps, (std::vector<ProjectMapHardware>{{"TileSet1", ""}}));

    ui.AnswerFile(path);
    form->MenuFileOpen->trigger();
    ASSERT_TRUE(form->Maps->Current);
    EXPECT_EQ(form->Maps->Current->TileSetName, "TileSet1");
    // The map brings its tile set into the strip, though the other was the
    // last one loaded.
    ASSERT_TRUE(form->Tiles->Current);
    EXPECT_EQ(form->Tiles->Current->Name, "TileSet1");
    EXPECT_EQ(form->PageControlTiles->ActivePage(), form->Tiles->Current->Tab);
}

// Deleting the tile set a map is painted with unbinds the map in the same
// step: the saved file names no set that is gone, for karo-export --hw or a
// later set of that name; the undo binds it again.
TEST_F(HardwareExportCommand, DeletingTheMapsTileSetUnbindsItUntilTheUndo)
{
    StripTiles();
    TileSetRecord& big = BigTiles();
    MapRecord& map = AddTestMap(*form, 3, 2);
    MapRecord& other = AddTestMap(*form, 2, 2);
    form->Tiles->ShowTileSet(big.Tab, &big);
    Paint(1, 0, 0, 0);
    form->Maps->ShowMap(map.Tab, &map);
    Paint(1, 0, 0, 0);
    ASSERT_EQ(map.TileSetName, "TileSet2");
    ASSERT_EQ(other.TileSetName, "TileSet2");

    ui.AnswerMessage(MsgResult::Yes);
    form->MenuTilesDeleteSet->trigger();
    EXPECT_EQ(map.TileSetName, "");
    EXPECT_EQ(other.TileSetName, "");
    EXPECT_EQ(form->MenuEditUndo->text(), "&Undo Delete TileSet");
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map.TileSetName, "TileSet2");
    EXPECT_EQ(other.TileSetName, "TileSet2");
    form->MenuEditRedo->trigger();
    EXPECT_EQ(map.TileSetName, "");

    const std::string path = form->Project->projectPath;
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    const std::string bytes = ReadText(path);
    const ProjectDecodeResult decoded =
        DecodeProjectImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(decoded.Project.TileSets.size(), 1u);
    if (decoded.Project.Hardware) {
        for (const ProjectMapHardware& m : decoded.Project.Hardware->Maps)
            EXPECT_EQ(m.TileSet, "");
    }
}

TEST_F(HardwareExportCommand, FileWithoutTheChunkOpensAsBefore)
{
    StripTiles();
    BigTiles();
    AddTestMap(*form, 4, 4);
    const std::string path = form->Project->projectPath;
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    const std::string bytes = ReadText(path);
    // Nothing painted, nothing chosen: the plain format's bytes.
    const ProjectDecodeResult decoded =
        DecodeProjectImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_FALSE(decoded.Project.Hardware);

    ui.AnswerFile(path);
    form->MenuFileOpen->trigger();
    ASSERT_TRUE(form->Maps->Current);
    EXPECT_EQ(form->Maps->Current->TileSetName, "");
    // As before: the last tile set is current, and the map is drawn with it.
    EXPECT_EQ(form->Tiles->Current->Name, "TileSet2");
    EXPECT_EQ(form->GridTileSet(form->DrawGrid1), form->Tiles->Current);
    // The budget and the hardware export take the first set, as
    // karo-export --hw does: its 8 x 8 tiles keep the map 4 entries wide.
    EXPECT_EQ(Budget().text().left(15), "VRAM: 12 tiles ");
    AnswerDialog(HardwareForm::CArrays, false, "m");
    ui.AnswerFile(cwd.File("m.h"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    const std::string header = ReadText(cwd.File("m.h"));
    EXPECT_NE(header.find("#define m_WIDTH 4 "), std::string::npos) << header;
}

TEST_F(HardwareExportCommand, SixteenColourTilesFromTheCheckBox)
{
    TileSetRecord& big = BigTiles();
    AddTestMap(*form, 3, 2);
    form->Tiles->ShowTileSet(big.Tab, &big);
    Paint(1, 0, 0, 0);
    EXPECT_NE(Budget().text().toStdString().find("8 tiles (512 B"), std::string::npos) << Budget().text().toStdString();

    // Colour 0 of a bank differs from entry 0 in the test palette, but the
    // tiles use none: no notice, straight to the file.
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgHardwareExport&>(d);
        EXPECT_FALSE(dialog.Check4Bpp->isChecked());
        EXPECT_NE(dialog.LabelBudget->text().toStdString().find("8 tiles (512 B"), std::string::npos);
        dialog.Check4Bpp->setChecked(true);
        // The budget in the dialog follows the check box.
        EXPECT_NE(dialog.LabelBudget->text().toStdString().find("8 tiles (256 B"), std::string::npos)
            << dialog.LabelBudget->text().toStdString();
        return ModalResult::Ok;
    });
    ui.AnswerFile(cwd.File("four.h"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_TRUE(form->Project->hardwareOptions.fourBpp);
    const std::string header = ReadText(cwd.File("four.h"));
    EXPECT_NE(header.find("_BPP 4 "), std::string::npos) << header;
    EXPECT_NE(header.find("_TILES_SIZE 256 "), std::string::npos) << header;
    EXPECT_NE(header.find("_BG_CONTROL 0x0000 "), std::string::npos) << header;
    // The budget now counts 32-byte tiles.
    EXPECT_NE(Budget().text().toStdString().find("8 tiles (256 B"), std::string::npos) << Budget().text().toStdString();

    // Kept with the project.
    const std::string path = form->Project->projectPath;
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    const std::string bytes = ReadText(path);
    const ProjectDecodeResult decoded =
        DecodeProjectImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(decoded.Project.Hardware);
    EXPECT_TRUE(decoded.Project.Hardware->FourBpp);
}

TEST_F(HardwareExportCommand, SixteenColourTileOfTwoRowsRefusedWithItsPosition)
{
    TestTileSet tileSet;
    tileSet.palette = TestPalette();
    tileSet.across = 2;
    tileSet.tiles = {std::vector<uint8_t>(64, 3), std::vector<uint8_t>(64, 3)};
    tileSet.tiles[1][9] = 0x41; // row 4 beside row 0
    TileSetRecord& set = AddTestTileSet(*form, tileSet);
    AddTestMap(*form, 2, 2);
    form->Tiles->ShowTileSet(set.Tab, &set);
    Paint(0, 0, 0, 0);

    ui.AnswerModal([](QDialog& d) {
        dynamic_cast<TDlgHardwareExport&>(d).Check4Bpp->setChecked(true);
        return ModalResult::Ok;
    });
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_TRUE(ui.fileDialogs.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_NE(ui.boxes[0].text.find("the tile at tile set position (1, 0) has colours of palette rows 0 and 4"),
              std::string::npos)
        << ui.boxes[0].text;
    EXPECT_NE(ui.boxes[0].text.find("Nothing was written."), std::string::npos);

    // With 16 colours kept as the choice, the dialog still opens, so that
    // 256 colours can be chosen again.
    form->Project->hardwareOptions.fourBpp = true;
    ui.boxes.clear();
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgHardwareExport&>(d);
        EXPECT_TRUE(dialog.Check4Bpp->isChecked());
        EXPECT_NE(dialog.LabelBudget->text().toStdString().find("two palette rows"), std::string::npos);
        dialog.Check4Bpp->setChecked(false);
        return ModalResult::Ok;
    });
    ui.AnswerFile(cwd.File("eight.h"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportHardware->trigger();
    EXPECT_NE(ReadText(cwd.File("eight.h")).find("_BPP 8"), std::string::npos);
    EXPECT_FALSE(form->Project->hardwareOptions.fourBpp);
}

TEST_F(HardwareExportCommand, SixteenColourBackdropPixelsAskFirst)
{
    TestTileSet tileSet;
    tileSet.palette = TestPalette(); // entry 32 differs from entry 0
    tileSet.tiles = {std::vector<uint8_t>(64, 33)};
    tileSet.tiles[0][10] = 32;
    TileSetRecord& set = AddTestTileSet(*form, tileSet);
    AddTestMap(*form, 2, 2);
    form->Tiles->ShowTileSet(set.Tab, &set);
    Paint(0, 0, 0, 0);
    form->Project->hardwareOptions.fourBpp = true;

    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        ui.boxes.clear();
        ui.AnswerModal([](QDialog&) { return ModalResult::Ok; });
        ui.AnswerMessage(answer);
        if (answer == MsgResult::Yes) {
            ui.AnswerFile(cwd.File("backdrop.h"));
            ui.AnswerMessage(MsgResult::Ok);
        }
        form->MenuExportHardware->trigger();
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
        EXPECT_NE(ui.boxes[0].text.find("pixels of palette entry 32 (colour 0 of a bank) are transparent on the "
                                        "hardware and show the backdrop"),
                  std::string::npos)
            << ui.boxes[0].text;
        EXPECT_NE(ui.boxes[0].text.find("Export it anyway?"), std::string::npos);
        EXPECT_EQ(fs::exists(cwd.File("backdrop.h")), answer == MsgResult::Yes);
    }
}

} // namespace
