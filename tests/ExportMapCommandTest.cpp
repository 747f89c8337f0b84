/*
 * Runs the Export > Map command of the main form from the menu action down to the files on disk. A
 * test queues the answers to the file dialog and the message boxes in ui, triggers the action,
 * then reads back the boxes shown and the directory written to. Answers have to be queued before
 * the trigger, since the command asks for them while it runs.
 */
#include "editor/Map.h"
#include "support/Fixtures.h"
#include "support/Records.h"
#include "support/ToolRun.h"

#include <QAction>
#include <algorithm>
#include <fstream>

namespace {

// Sorted because directory_iterator gives entries in no fixed order; the result can then be
// compared with a whole list, where a lacking file and a stray one both show.
std::vector<std::string> DirEntries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Export > Map through its menu item, with a project open.
class ExportMapTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    /// A 2 x 1 map: tile 5 unflipped, tile 3 flipped left to right with
    /// left level 2, right level 3 and the up flag.
    void AddMap(const std::string& name)
    {
        // Tile 5 comes out as 0x0005 with collision 0x00. Tile 3 with flags 0x79 comes out as
        // 0x0403, where bit 10 is the GBA's left-to-right flip, with collision 0x17. The vector is
        // a temporary that lives until the call returns, so its pointer is good no longer than
        // that.
        form->Maps->AddMap(name, 2, 1, std::vector<MapCell>{{5, 0}, {3, 0x01 | 0x78}}.data());
    }

    // Queues only the file answer; a test that expects a message box queues that answer before
    // calling this.
    void Export(const std::string& chosen)
    {
        ui.AnswerFile(chosen);
        form->MenuExportMap->trigger();
    }

    static std::string Saved(const std::string& path) { return "Succesfully Saved Map Data :\n'" + path + "'."; }
    static std::string Failed(const std::string& path) { return "Failed To Saved Map Data :\n'" + path + "'."; }
};

} // namespace

TEST_F(ExportMapTest, WritesSourceAndHeaderOfTheCurrentMapAndNamesTheSource)
{
    AddMap("level 1");
    ui.AnswerMessage(MsgResult::Ok);
    Export(cwd.File("level1.c"));

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "C Source File (*.c)|*.c");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "*.c");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, Saved(cwd.File("level1.c")));
    const std::string source = ReadText(cwd.File("level1.c"));
    const std::string header = ReadText(cwd.File("level1.h"));
    EXPECT_NE(source.find("\tDESCRIPTION:\tGameboy Advance Map Data\n"), std::string::npos);
    EXPECT_NE(source.find("unsigned short\tg_uhMapData_level_1_Width = 2;\n"), std::string::npos);
    EXPECT_NE(source.find("g_puhMapData_level_1[2]={\n\n\t0x0005,0x0403,\n\t\n};"), std::string::npos);
    EXPECT_NE(source.find("g_pubMapCollision_level_1[2]={\n\n\t0x00,0x17,\n\t\n};"), std::string::npos);
    // The guard comes from the file name level1.h, the variable names from the map name "level 1",
    // whose space turns into an underscore.
    EXPECT_NE(header.find("#ifndef _LEVEL1_H"), std::string::npos);
    EXPECT_NE(header.find("extern unsigned char\tg_pubMapCollision_level_1[2];"), std::string::npos);
}

// The source goes where the user chose (".c" added when no extension was
// typed, and never onto the header); the message names that file.
TEST_F(ExportMapTest, SourceGoesToTheChosenNameAndTheMessageNamesIt)
{
    AddMap("level1");
    struct Case {
        const char* chosen;
        const char* source;
    };
    for (const Case& c : {Case{"level1", "level1.c"}, Case{"level1.txt", "level1.txt"}, Case{"level1.h", "level1.c"},
                          Case{"level1.c", "level1.c"}}) {
        SCOPED_TRACE(c.chosen);
        const std::filesystem::path dir = cwd.Path() / (std::string("d_") + c.chosen);
        std::filesystem::create_directory(dir);
        ui.AnswerMessage(MsgResult::Ok);
        Export((dir / c.chosen).string());
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, Saved((dir / c.source).string()));
        std::vector<std::string> expected{c.source, "level1.h"};
        // level1.txt sorts after level1.h, so the pair has to be put into the order DirEntries
        // uses.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DirEntries(dir), expected);
        EXPECT_NE(ReadText(dir / c.source).find("g_puhMapData_level1[2]={"), std::string::npos);
    }
}

TEST_F(ExportMapTest, WithoutMapNoFileIsCreatedOrEmptied)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export runs.
    std::ofstream(cwd.File("old.c")) << "earlier export";
    Export(cwd.File("old.c"));
    Export(cwd.File("new.c"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ReadText(cwd.File("old.c")), "earlier export");
    EXPECT_EQ(DirEntries(cwd.Path()), (std::vector<std::string>{"old.c"}));
}

TEST_F(ExportMapTest, CancelledDialogWritesNothing)
{
    AddMap("level1");
    // A map is present, so the cancelled dialog is the one reason for writing nothing.
    ui.AnswerFile(std::nullopt);
    form->MenuExportMap->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(DirEntries(cwd.Path()).empty());
}

TEST_F(ExportMapTest, FailedSaveAsksAbortOrRetryAndRetryAfterTheFixWritesBoth)
{
    AddMap("level1");
    const std::filesystem::path dir = cwd.Path() / "later";
    const std::string target = (dir / "level1.c").string();
    // The folder does not exist yet, so the first try fails, Retry fails again and Abort ends the
    // command: two boxes for one file dialog.
    ui.AnswerMessage(MsgResult::Retry);
    ui.AnswerMessage(MsgResult::Abort);
    Export(target);
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_EQ(box.buttons, MsgButtons::AbortRetry);
        EXPECT_EQ(box.text, Failed(target));
    }

    ui.boxes.clear();
    // The user makes the missing folder while the failed-save box is up.
    ui.AnswerMessage(MsgResult::Retry, [&] { std::filesystem::create_directory(dir); });
    ui.AnswerMessage(MsgResult::Ok);
    Export(target);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, Saved(target));
    EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"level1.c", "level1.h"}));
}
