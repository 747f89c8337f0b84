#include "editor/ExportTiles.h"
#include "editor/Tile.h"

#include "support/Fixtures.h"
#include "support/SaveFault.h"

#include <QAction>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> DirEntries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportTilesTest : public FormTest {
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

    void Export(const std::string& chosen)
    {
        ui.AnswerFile(chosen);
        form->MenuExportTiles->trigger();
    }

    std::string Saved(const std::string& path) const { return "Succesfully Saved Tile Data :\n'" + path + "'."; }
    std::string Failed(const std::string& path) const { return "Failed To Saved Tile Data :\n'" + path + "'."; }
};

} // namespace

TEST_F(ExportTilesTest, WritesSourceAndHeaderAndNamesTheSourceFile)
{
    AddTileSet("forest");
    ui.AnswerMessage(MsgResult::Ok);
    Export(cwd.File("forest.c"));

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "C Source File (*.c)|*.c");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "*.c");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, Saved(cwd.File("forest.c")));
    const std::string source = ReadText(cwd.File("forest.c"));
    const std::string header = ReadText(cwd.File("forest.h"));
    EXPECT_NE(source.find("\tFILE:\t\t\t" + cwd.File("forest.c") + "\n"), std::string::npos);
    EXPECT_NE(source.find("g_puhTileCount_forest = 2;"), std::string::npos);
    EXPECT_NE(source.find("[256]={\n\n\t0x0000,0x001f,"), std::string::npos);
    EXPECT_NE(header.find("\tFILE:\t\t\t" + cwd.File("forest.h") + "\n"), std::string::npos);
    EXPECT_NE(header.find("extern unsigned char\tg_pubTileData_forest[128];"), std::string::npos);
}

// The source goes where the user chose (".c" added when no extension was
// typed, and never onto the header); the message names that file.
TEST_F(ExportTilesTest, SourceGoesToTheChosenNameAndTheMessageNamesIt)
{
    struct Case {
        const char* chosen;
        const char* source;
    };
    for (const Case& c : {Case{"forest", "forest.c"}, Case{"forest.txt", "forest.txt"}, Case{"forest.h", "forest.c"},
                          Case{"forest.c", "forest.c"}}) {
        SCOPED_TRACE(c.chosen);
        AddTileSet("forest");
        const std::filesystem::path dir = cwd.Path() / (std::string("d_") + c.chosen);
        std::filesystem::create_directory(dir);
        ui.AnswerMessage(MsgResult::Ok);
        Export((dir / c.chosen).string());
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, Saved((dir / c.source).string()));
        std::vector<std::string> expected{c.source, "forest.h"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DirEntries(dir), expected);
        EXPECT_NE(ReadText(dir / c.source).find("g_pubTileData_forest[128]={"), std::string::npos);
        EXPECT_NE(ReadText(dir / "forest.h").find("#ifndef _FOREST_H"), std::string::npos);
    }
}

TEST_F(ExportTilesTest, WithoutTileSetNoFileIsCreatedOrEmptied)
{
    std::ofstream(cwd.File("old.c")) << "earlier export";
    Export(cwd.File("old.c"));
    Export(cwd.File("new.c"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ReadText(cwd.File("old.c")), "earlier export");
    EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"old.c"}));
}

TEST_F(ExportTilesTest, CancelledDialogWritesNothing)
{
    AddTileSet("forest");
    ui.AnswerFile(std::nullopt);
    form->MenuExportTiles->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(DirEntries(cwd.Path()).empty());
}

TEST_F(ExportTilesTest, UnwritableTargetAsksAbortOrRetryAndNeverReportsSuccess)
{
    AddTileSet("forest");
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

TEST_F(ExportTilesTest, FailedHeaderLeavesTheEarlierSourceIntact)
{
    AddTileSet("forest");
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
TEST_F(ExportTilesTest, FailedSyncShowsTheFailedSaveBoxAndRetryWritesBoth)
{
    AddTileSet("forest");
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
    EXPECT_NE(ReadText(cwd.File("forest.c")).find("g_pubTileData_forest[128]={"), std::string::npos);
    EXPECT_NE(ReadText(cwd.File("forest.h")).find("#ifndef _FOREST_H"), std::string::npos);
    EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"forest.c", "forest.h"}));
}

TEST_F(ExportTilesTest, RetryAfterTheProblemIsFixedWritesBothFiles)
{
    AddTileSet("forest");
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
