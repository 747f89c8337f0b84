// Export > Tiles and Export > Map through their menu items: what they write,
// where, and what the user is told when a write fails.

#include "editor/ExportTiles.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "support/Fixtures.h"
#include "support/SaveFault.h"
#include "dialogs/NewTileset.h"
#include "support/Records.h"
#include "support/ToolRun.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <algorithm>
#include <fstream>

namespace {

std::vector<std::string> DirEntries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// One of the two exports: its menu item, what its boxes call it and a
/// line its source holds for the data made by AddData("forest").
struct ExportCase {
    const char* label;
    QAction* TKaroForm::*item;
    const char* what;
    const char* dataLine;
    const char* title;
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.label; }

const ExportCase TilesCase{"Tiles", &TKaroForm::MenuExportTiles, "Tile Data", "g_pubTileData_forest[128]={",
                           "Export Tiles"};
const ExportCase MapCase{"Map", &TKaroForm::MenuExportMap, "Map Data", "g_puhMapData_forest[2]={", "Export Map"};

class ExportCommand : public FormTest, public ::testing::WithParamInterface<ExportCase> {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    /// Makes a tile set of two 8 x 8 images current, as the tile-set
    /// commands would leave it.
    void AddTileSet(const std::string& name)
    {
        auto set = std::make_unique<TileSetRecord>();
        set->Name = name;
        set->TileWidth = set->TileHeight = 8;
        set->TileCount = 2;
        set->Images = ImageList(8, 8);
        std::vector<uint8_t> pixels(64);
        for (uint8_t k = 0; k < 2; ++k) {
            std::fill(pixels.begin(), pixels.end(), uint8_t(k + 1));
            set->Images.AddPixels(pixels.data());
        }
        set->Palette[1] = {255, 0, 0, 0};
        set->Images.SetPalette(set->Palette);
        form->Tiles->Current = set.get();
        form->Tiles->First = std::move(set);
    }

    /// A 2 x 1 map: tile 5 unflipped, tile 3 flipped left to right with
    /// left level 2, right level 3 and the up flag.
    void AddMap(const std::string& name)
    {
        form->Maps->AddMap(name, 2, 1, std::vector<MapCell>{{5, 0}, {3, 0x01 | 0x78}}.data());
    }

    /// What the export of the case under test writes.
    void AddData(const std::string& name)
    {
        if (GetParam().item == &TKaroForm::MenuExportTiles)
            AddTileSet(name);
        else
            AddMap(name);
    }

    void Export(QAction* TKaroForm::*item, const std::string& chosen)
    {
        ui.AnswerFile(chosen);
        (form.get()->*item)->trigger();
    }
    void Export(const std::string& chosen) { Export(GetParam().item, chosen); }

    /// The saved box of an export whose source went to path: it names the
    /// source and the header beside it.
    static std::string Saved(const char* what, const std::string& path)
    {
        const std::string header = std::filesystem::path(path).replace_extension("h").string();
        return "Succesfully Saved " + std::string(what) + " :\n'" + path + "' and\n'" + header + "'.";
    }
    static std::string Failed(const char* what, const std::string& path)
    {
        return "Failed To Saved " + std::string(what) + " :\n'" + path + "'.";
    }
    std::string Saved(const std::string& path) const { return Saved(GetParam().what, path); }
    std::string Failed(const std::string& path) const { return Failed(GetParam().what, path); }
};

using ExportTilesTest = ExportCommand;
using ExportMapTest = ExportCommand;

} // namespace

TEST_F(ExportTilesTest, WritesSourceAndHeaderAndNamesTheSourceFile)
{
    AddTileSet("forest");
    ui.AnswerMessage(MsgResult::Ok);
    Export(&TKaroForm::MenuExportTiles, cwd.File("forest.c"));

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "C Source File (*.c)|*.c");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "*.c");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, Saved("Tile Data", cwd.File("forest.c")));
    const std::string source = ReadText(cwd.File("forest.c"));
    const std::string header = ReadText(cwd.File("forest.h"));
    EXPECT_NE(source.find("\tFILE:\t\t\t" + cwd.File("forest.c") + "\n"), std::string::npos);
    EXPECT_NE(source.find("g_puhTileCount_forest = 2;"), std::string::npos);
    EXPECT_NE(source.find("[256]={\n\n\t0x0000,0x001f,"), std::string::npos);
    EXPECT_NE(header.find("\tFILE:\t\t\t" + cwd.File("forest.h") + "\n"), std::string::npos);
    EXPECT_NE(header.find("extern unsigned char\tg_pubTileData_forest[128];"), std::string::npos);
}

TEST_F(ExportMapTest, WritesSourceAndHeaderOfTheCurrentMapAndNamesTheSource)
{
    AddMap("level 1");
    ui.AnswerMessage(MsgResult::Ok);
    Export(&TKaroForm::MenuExportMap, cwd.File("level1.c"));

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "C Source File (*.c)|*.c");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "*.c");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, Saved("Map Data", cwd.File("level1.c")));
    const std::string source = ReadText(cwd.File("level1.c"));
    const std::string header = ReadText(cwd.File("level1.h"));
    EXPECT_NE(source.find("\tDESCRIPTION:\tGameboy Advance Map Data\n"), std::string::npos);
    EXPECT_NE(source.find("unsigned short\tg_uhMapData_level_1_Width = 2;\n"), std::string::npos);
    EXPECT_NE(source.find("g_puhMapData_level_1[2]={\n\n\t0x0005,0x0403,\n\t\n};"), std::string::npos);
    EXPECT_NE(source.find("g_pubMapCollision_level_1[2]={\n\n\t0x00,0x17,\n\t\n};"), std::string::npos);
    EXPECT_NE(header.find("#ifndef _LEVEL1_H"), std::string::npos);
    EXPECT_NE(header.find("extern unsigned char\tg_pubMapCollision_level_1[2];"), std::string::npos);
}

// The source goes where the user chose (".c" added when no extension was
// typed, and never onto the header); the message names that file.
TEST_P(ExportCommand, SourceGoesToTheChosenNameAndTheMessageNamesIt)
{
    AddData("forest");
    struct Case {
        const char* chosen;
        const char* source;
    };
    for (const Case& c : {Case{"forest", "forest.c"}, Case{"forest.txt", "forest.txt"}, Case{"forest.h", "forest.c"},
                          Case{"forest.c", "forest.c"}}) {
        SCOPED_TRACE(c.chosen);
        const std::filesystem::path dir = cwd.Path() / (std::string("d_") + c.chosen);
        std::filesystem::create_directory(dir);
        ui.AnswerMessage(MsgResult::Ok);
        Export((dir / c.chosen).string());
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, Saved((dir / c.source).string()));
        std::vector<std::string> expected{c.source, "forest.h"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DirEntries(dir), expected);
        EXPECT_NE(ReadText(dir / c.source).find(GetParam().dataLine), std::string::npos);
        EXPECT_NE(ReadText(dir / "forest.h").find("#ifndef _FOREST_H"), std::string::npos);
    }
}

// Each export proposes the C identifier of what it exports with ".c", in the
// folder of the project file, whatever an earlier export chose: Enter in the
// dialog never overwrites the map's files with the tiles' or the reverse.
TEST_P(ExportCommand, ProposesTheIdentifierBesideTheProjectFile)
{
    AddTileSet("2nd forest");
    AddMap("2nd forest");
    const ExportCase other = GetParam().item == &TKaroForm::MenuExportMap ? TilesCase : MapCase;
    ui.AnswerFile(cwd.File("elsewhere.c"));
    ui.AnswerMessage(MsgResult::Ok);
    (form.get()->*other.item)->trigger();

    const std::filesystem::path folder = cwd.Path() / "work";
    std::filesystem::create_directory(folder);
    ui.AnswerFile((folder / "game.kro").string());
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSaveAs->trigger();
    ui.AnswerFile(std::nullopt);
    (form.get()->*GetParam().item)->trigger();

    ASSERT_EQ(ui.fileDialogs.size(), 3u);
    EXPECT_EQ(ui.fileDialogs[0].title, other.title);
    EXPECT_EQ(ui.fileDialogs[0].fileName, cwd.File("_2nd_forest.c"));
    EXPECT_EQ(ui.fileDialogs[2].title, GetParam().title);
    EXPECT_EQ(ui.fileDialogs[2].fileName, (folder / "_2nd_forest.c").string());
    EXPECT_EQ(ui.fileDialogs[2].filter, "C Source File (*.c)|*.c");
}

TEST_P(ExportCommand, WithNothingToExportNoFileIsCreatedOrEmptied)
{
    std::ofstream(cwd.File("old.c")) << "earlier export";
    Export(cwd.File("old.c"));
    Export(cwd.File("new.c"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ReadText(cwd.File("old.c")), "earlier export");
    EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"old.c"}));
}

TEST_P(ExportCommand, CancelledDialogWritesNothing)
{
    AddData("forest");
    ui.AnswerFile(std::nullopt);
    (form.get()->*GetParam().item)->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(DirEntries(cwd.Path()).empty());
}

TEST_P(ExportCommand, UnwritableTargetAsksAbortOrRetryAndNeverReportsSuccess)
{
    AddData("forest");
    const std::string target = cwd.File("missing/forest.c");
    ui.AnswerMessage(MsgResult::Retry);
    ui.AnswerMessage(MsgResult::Abort);
    Export(target);
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_EQ(box.buttons, MsgButtons::AbortRetry);
        EXPECT_EQ(box.text, Failed(target));
    }
    EXPECT_TRUE(DirEntries(cwd.Path()).empty());
}

TEST_P(ExportCommand, FailedHeaderLeavesTheEarlierSourceIntact)
{
    AddData("forest");
    std::ofstream(cwd.File("forest.c")) << "earlier export";
    std::filesystem::create_directory(cwd.File("forest.h"));
    ui.AnswerMessage(MsgResult::Abort);
    Export(cwd.File("forest.c"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, Failed(cwd.File("forest.h")));
    EXPECT_EQ(ReadText(cwd.File("forest.c")), "earlier export");
}

// The disk refuses to sync the header: the export must not report success,
// and while the failed-save box is up both files are still the earlier
// export and nothing else is there; Retry then writes both.
TEST_P(ExportCommand, FailedSyncShowsTheFailedSaveBoxAndRetryWritesBoth)
{
    AddData("forest");
    std::ofstream(cwd.File("forest.c")) << "earlier source";
    std::ofstream(cwd.File("forest.h")) << "earlier header";
    const SaveFault fault(SaveStep::Sync, cwd.File("forest.h"));
    ui.AnswerMessage(MsgResult::Retry, [&] {
        EXPECT_EQ(ReadText(cwd.File("forest.c")), "earlier source");
        EXPECT_EQ(ReadText(cwd.File("forest.h")), "earlier header");
        EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"forest.c", "forest.h"}));
    });
    ui.AnswerMessage(MsgResult::Ok);
    Export(cwd.File("forest.c"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::AbortRetry);
    EXPECT_EQ(ui.boxes[0].text, Failed(cwd.File("forest.h")));
    EXPECT_EQ(ui.boxes[1].text, Saved(cwd.File("forest.c")));
    EXPECT_NE(ReadText(cwd.File("forest.c")).find(GetParam().dataLine), std::string::npos);
    EXPECT_NE(ReadText(cwd.File("forest.h")).find("#ifndef _FOREST_H"), std::string::npos);
    EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"forest.c", "forest.h"}));
}

// The earlier source is kept aside while the header replaces its own; when
// it cannot be removed afterwards the export still succeeded, and the saved
// box says which file stayed behind.
TEST_P(ExportCommand, SavedBoxNamesAnEarlierCopyThatCouldNotBeRemoved)
{
    AddData("forest");
    std::ofstream(cwd.File("forest.c")) << "earlier source";
    std::ofstream(cwd.File("forest.h")) << "earlier header";
    const SaveFault fault(SaveStep::RemoveCopy, cwd.File("forest.c"), 1, 1000);
    ui.AnswerMessage(MsgResult::Ok);
    Export(cwd.File("forest.c"));
    const std::vector<std::string> entries = DirEntries(cwd.Path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].rfind("forest.c.old-", 0), 0u) << entries[1];
    EXPECT_EQ(ReadText(cwd.Path() / entries[1]), "earlier source");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, Saved(cwd.File("forest.c")) + "\nThe earlier copy '" + cwd.File(entries[1]) +
                                    "' could not be removed.");
    EXPECT_NE(ReadText(cwd.File("forest.c")).find(GetParam().dataLine), std::string::npos);
}

TEST_P(ExportCommand, RetryAfterTheProblemIsFixedWritesBothFiles)
{
    AddData("forest");
    const std::filesystem::path dir = cwd.Path() / "later";
    // The user makes the missing folder while the failed-save box is up.
    ui.AnswerMessage(MsgResult::Retry, [&] { std::filesystem::create_directory(dir); });
    ui.AnswerMessage(MsgResult::Ok);
    Export((dir / "forest.c").string());
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, Failed((dir / "forest.c").string()));
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[1].text, Saved((dir / "forest.c").string()));
    EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"forest.c", "forest.h"}));
}

INSTANTIATE_TEST_SUITE_P(BothExports, ExportCommand, ::testing::Values(TilesCase, MapCase),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.label); });

// karo-export --picture writes, byte for byte, what File > New TileSet and
// Export > Tiles write for the same picture, and Export > Map for a map of
// its layout: one cell per tile position, named as the tool's map. The
// picture holds repeated and mirrored tiles and a strip past the last whole
// tile; the typed tile size is cut down as the dialog cuts it.
using PictureExport = FormTest;

TEST_F(PictureExport, FromTheCommandLineMatchesTheEditorsExports)
{
    NewProject();
    BmpSpec bmp{.width = 52, .height = 36, .bitsPerPixel = 4, .paletteSize = 16};
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            // Tiles of 16 x 16: the second column mirrors the first, the
            // third repeats it, the rest differ.
            const int tx = x / 16, lx = x % 16, ty = y / 16;
            const int sx = tx == 1 ? 15 - lx : lx;
            bmp.pixels.push_back(uint8_t(tx < 3 ? (sx * 3 + (y % 16) * 5 + ty) % 16 : (x * 7 + y) % 16));
        }
    const std::string picture = cwd.File("forest.bmp");
    WriteFile(picture, MakeBmp(bmp));

    ui.AnswerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
        dialog.Edit0->setText("forest");
        dialog.Edit1->setText("17");
        dialog.Edit2->setText("16");
        dialog.Edit3->setText(QString::fromStdString(picture));
        return ModalResult::Ok;
    });
    form->MenuFileNewTileSet->trigger();
    const TileSetRecord* set = form->Tiles->Current;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->TilesAcross, 3);
    ASSERT_EQ(set->TilesDown, 2);
    ASSERT_LT(set->Images.Count(), 6) << "the repeated tiles are removed";
    MapRecord& map = AddTestMap(*form, set->TilesAcross, set->TilesDown, set->Cells);
    map.Name = "level 1";

    const std::vector<std::string> names = {"forest.c", "forest.h", "level_1.c", "level_1.h"};
    ui.AnswerMessage(MsgResult::Ok);
    ui.AnswerMessage(MsgResult::Ok);
    ui.AnswerFile(cwd.File("forest.c"));
    form->MenuExportTiles->trigger();
    ui.AnswerFile(cwd.File("level_1.c"));
    form->MenuExportMap->trigger();
    std::vector<std::string> editor;
    for (const std::string& name : names) {
        editor.push_back(ReadText(cwd.File(name)));
        ASSERT_FALSE(editor.back().empty()) << name;
        std::filesystem::remove(cwd.File(name));
    }

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const RunResult run =
        RunTool(KARO_EXPORT_TOOL,
                {"--picture", QString::fromStdString(picture), "--tile-size", "17x16", "--date", today, "-o",
                 QString::fromStdString(cwd.Path().string()), "level 1"},
                QString::fromStdString(cwd.Path().string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(ReadText(cwd.File(names[i])), editor[i]) << names[i];
}
