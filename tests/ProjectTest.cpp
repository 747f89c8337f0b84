#include "editor/Project.h"

#include "model/ViewSettings.h"
#include "support/Fixtures.h"
#include "support/Records.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Item {
    std::string caption;
    bool visible;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << '"' << item.caption << '"' << (item.visible ? "" : " (hidden)");
}

class ProjectTest : public FormTest {
protected:
    std::vector<Item> Items() const
    {
        std::vector<Item> items;
        for (QAction* a : {form->MenuFileUser1, form->MenuFileUser2, form->MenuFileUser3, form->MenuFileUser4})
            items.push_back({a->text().toStdString(), a->isVisible()});
        return items;
    }

    void WriteSettingsFile(const std::string& text) { std::ofstream(cwd.File("KARO.ini"), std::ios::binary) << text; }

    /// The view option lines a window that changed no option writes.
    static std::string DefaultViewLines() { return FormatViewSettings(ViewSettings{}); }

    std::string ReadSettingsFile() const
    {
        std::ifstream in(cwd.File("KARO.ini"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// Activates another window and then the main window, as a user going
    /// back to it does; its activation reads the settings.
    void ActivateAgain()
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

} // namespace

TEST_F(ProjectTest, RecentItemsShowTheListInOrderAndHideTheRest)
{
    form->Project->AddRecentProject("A");
    EXPECT_EQ(Items(), (std::vector<Item>{{"A", true}, {"", false}, {"", false}, {"", false}}));
    for (const char* p : {"B", "C", "D", "E"})
        form->Project->AddRecentProject(p);
    EXPECT_EQ(Items(), (std::vector<Item>{{"E", true}, {"A", true}, {"B", true}, {"C", true}}));
    EXPECT_EQ(form->Project->recentCount, 4);
}

TEST_F(ProjectTest, SettingsFileEntriesBecomeRecentItems)
{
    WriteSettingsFile("#comment\n+/p/a\tb.kro\r\n+/p/c.kro");
    form->Project->ReadSettings();
    EXPECT_EQ(Items(), (std::vector<Item>{{"/p/ab.kro", true}, {"/p/c.kro", true}, {"", false}, {"", false}}));
}

TEST_F(ProjectTest, RepeatedActivationAddsNothing)
{
    WriteSettingsFile("+/p/a.kro\n+/p/b.kro\n");
    form->FormActivate();
    form->FormActivate();
    form->FormActivate();
    EXPECT_EQ(form->Project->recentCount, 2);
    EXPECT_EQ(Items(), (std::vector<Item>{{"/p/a.kro", true}, {"/p/b.kro", true}, {"", false}, {"", false}}));
}

TEST_F(ProjectTest, MissingSettingsFileLeavesEveryRecentItemHidden)
{
    form->Project->ReadSettings();
    EXPECT_EQ(form->Project->recentCount, 0);
    EXPECT_EQ(form->Project->settingsDir, cwd.Path().string());
    for (const Item& item : Items())
        EXPECT_FALSE(item.visible);
}

TEST_F(ProjectTest, LongPathsSurviveTheRoundTripThroughTheSettingsFile)
{
    const std::string path200 = "/" + std::string(195, 'p') + ".kro";
    const std::string path5000 = "/" + std::string(4995, 'q') + ".kro";
    ASSERT_EQ(path200.size(), 200u);
    form->Project->ReadSettings();
    form->Project->AddRecentProject(path200);
    form->Project->AddRecentProject(path5000);
    DestroyForm();
    EXPECT_EQ(ReadSettingsFile(), "+" + path200 + "\n+" + path5000 + "\n" + DefaultViewLines());

    form = std::make_unique<TKaroForm>();
    form->Project->ReadSettings();
    ASSERT_EQ(form->Project->recentCount, 2);
    EXPECT_EQ(form->Project->recentPaths[0], path200);
    EXPECT_EQ(form->Project->recentPaths[1], path5000);
    EXPECT_EQ(form->MenuFileUser1->toolTip().toStdString(), path200);
}

// The view options chosen from the View menu come back at the next start, and
// the recent list reads past their lines; a later activation, which reads the
// file again, leaves what the user changed since alone.
TEST_F(ProjectTest, ViewOptionsAreKeptAcrossRestarts)
{
    WriteSettingsFile("+/p/a.kro\n");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    NewProject();
    for (QAction* item : {form->MenuViewZoomIn, form->MenuViewZoomIn, form->MenuViewMapGuide, form->MenuViewMapGrid,
                          form->MenuViewCollision, form->MenuViewShowDups})
        item->trigger();
    form->CheckBoxViewCollision->click();  // on again, from the Collision tab
    form->MenuViewCollision->trigger();
    // Map Border and Brush View Scaled need a map and a tile set to change.
    TestTileSet oneTile;
    oneTile.tiles = {std::vector<uint8_t>(64, 1)};
    AddTestTileSet(*form, oneTile);
    AddTestMap(*form, 4, 3);
    form->MenuViewMapBorder->trigger();
    form->MenuViewBrushScaled->trigger();
    const ViewSettings chosen{5, false, true, false, false, true, false};
    ASSERT_EQ(form->CurrentViewSettings(), chosen);
    DestroyForm();
    const std::string text = ReadSettingsFile();
    EXPECT_EQ(text, "+/p/a.kro\n" + FormatViewSettings(chosen));

    form = std::make_unique<TKaroForm>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->CurrentViewSettings(), chosen);
    EXPECT_EQ(form->DrawGrid1->DefaultColWidth(), 40);
    EXPECT_EQ(form->DrawGrid1->GridLineWidth(), 1);
    EXPECT_FALSE(form->CheckBoxViewCollision->isChecked());
    EXPECT_EQ(Items(), (std::vector<Item>{{"/p/a.kro", true}, {"", false}, {"", false}, {"", false}}))
        << "the recent list holds the one path, not the option lines";

    NewProject();
    form->MenuViewZoomOut->trigger();
    ActivateAgain();
    EXPECT_EQ(form->Zoom, 4) << "the file's options apply once, at start";
}

// Options another run writes while this one runs do not change its view: they
// count only at start, read or not.
TEST_F(ProjectTest, ViewOptionsWrittenLaterByAnotherRunAreNotTaken)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    WriteSettingsFile("+/p/b.kro\n@Zoom=7\n@MapGrid=1\n");
    ActivateAgain();
    EXPECT_EQ(form->CurrentViewSettings(), ViewSettings{});
    EXPECT_EQ(form->Project->recentCount, 1) << "the recent list still reads the file";
}

TEST_F(ProjectTest, SettingsAreWrittenToTheDirectoryOfTheLastRead)
{
    form->Project->ReadSettings();
    form->Project->AddRecentProject("/p/a.kro");
    const std::filesystem::path elsewhere = cwd.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::current_path(elsewhere);
    DestroyForm();
    std::filesystem::current_path(cwd.Path());
    EXPECT_EQ(ReadSettingsFile(), "+/p/a.kro\n" + DefaultViewLines());
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "KARO.ini"));
}

TEST_F(ProjectTest, WindowThatNeverReadTheSettingsLeavesTheFileAlone)
{
    WriteSettingsFile("+/p/kept.kro\n");
    DestroyForm();
    EXPECT_EQ(ReadSettingsFile(), "+/p/kept.kro\n");
}

TEST_F(ProjectTest, CaptionShowsCreditThenPathAfterTwentyEightSpaces)
{
    form->Project->SetCaption("/home/me/level.kro");
    EXPECT_EQ(form->windowTitle().toStdString(),
              "K.A.R.O - KARO developers                            /home/me/level.kro");
}

TEST_F(ProjectTest, SaveBoxesNameWhatAndPath)
{
    ui.AnswerMessage(MsgResult::Ok);
    form->Project->ShowSavedMessage("Project", "C:\\p\\a.kro");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Succesfully Saved Project :\n'C:\\p\\a.kro'.");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);

    ui.AnswerMessage(MsgResult::Retry);
    EXPECT_EQ(form->Project->AskRetryFailedSave("Map Data", "/gba/m.c"), MsgResult::Retry);
    ui.AnswerMessage(MsgResult::Abort);
    EXPECT_EQ(form->Project->AskRetryFailedSave("Map Data", "/gba/m.c"), MsgResult::Abort);
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[1].text, "Failed To Saved Map Data :\n'/gba/m.c'.");
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[1].buttons, MsgButtons::AbortRetry);
}

TEST_F(ProjectTest, ActivatingTheWindowReadsTheSettingsEachTime)
{
    WriteSettingsFile("+/p/a.kro\n");
    ActivateAgain();
    EXPECT_EQ(Items()[0], (Item{"/p/a.kro", true}));
    WriteSettingsFile("+/p/a.kro\n+/p/b.kro\n");
    ActivateAgain();
    EXPECT_EQ(Items()[1], (Item{"/p/b.kro", true}));
    EXPECT_EQ(form->Project->recentCount, 2);
}

// Settings problems stay silent: with the directory it was started from
// gone, activating the window shows nothing and keeps the settings where
// they were last read.
TEST_F(ProjectTest, ActivationAfterTheStartDirectoryIsGoneStaysSilent)
{
    const std::filesystem::path start = cwd.Path() / "start";
    std::filesystem::create_directory(start);
    std::filesystem::current_path(start);
    form->Project->ReadSettings();
    std::filesystem::remove(start);
    ActivateAgain();
    ActivateAgain();
    EXPECT_TRUE(ui.exceptions.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(form->Project->settingsDir, start.string());
    DestroyForm();
    std::filesystem::current_path(cwd.Path());
}

TEST_F(ProjectTest, PathsHoldingALineBreakAreNeitherListedNorWritten)
{
    form->Project->ReadSettings();
    form->Project->AddRecentProject("/p/a.kro");
    form->Project->AddRecentProject("/p/b\n+/p/c.kro");
    EXPECT_EQ(form->Project->recentCount, 1);
    EXPECT_FALSE(form->MenuFileUser2->isVisible());
    DestroyForm();
    EXPECT_EQ(ReadSettingsFile(), "+/p/a.kro\n" + DefaultViewLines());
}

// A FIFO named KARO.ini would block the read until someone writes to it, a
// link to /dev/zero would be one endless line: only a regular file is read.
TEST_F(ProjectTest, SettingsAreReadOnlyFromARegularFile)
{
    const std::string fifo = cwd.File("KARO.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A read of the FIFO would wait for a writer: this one finds the waiting
    // reader (opening the FIFO for writing succeeds only then), writes a
    // line and so ends the wait, and the test fails instead of hanging.
    std::atomic<bool> done = false, readerWaited = false;
    std::thread writer([&] {
        for (int attempt = 0; attempt < 500 && !done; ++attempt) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                readerWaited = true;
                const char line[] = "+/p/fifo.kro\n";
                EXPECT_EQ(write(fd, line, sizeof line - 1), ssize_t(sizeof line - 1));
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    form->Project->ReadSettings();
    done = true;
    writer.join();
    EXPECT_FALSE(readerWaited) << "the read waited on the FIFO";
    EXPECT_EQ(form->Project->recentCount, 0);

    std::filesystem::remove(fifo);
    std::filesystem::create_symlink("/dev/zero", fifo);
    form->Project->ReadSettings();
    EXPECT_EQ(form->Project->recentCount, 0);

    // A link to a regular file is read like the file.
    std::filesystem::remove(fifo);
    std::ofstream(cwd.File("real.ini")) << "+/p/linked.kro\n";
    std::filesystem::create_symlink(cwd.File("real.ini"), fifo);
    form->Project->ReadSettings();
    EXPECT_EQ(Items()[0], (Item{"/p/linked.kro", true}));
}

TEST_F(ProjectTest, OverlongSettingsLinesAreSkipped)
{
    WriteSettingsFile("+" + std::string(size_t(1) << 20, 'x') + "\n+/p/after.kro\n");
    form->Project->ReadSettings();
    EXPECT_EQ(Items(), (std::vector<Item>{{"/p/after.kro", true}, {"", false}, {"", false}, {"", false}}));
}

// The caption shows a path as text (an & stays an &, long paths lose their
// middle); the item keeps the whole path, byte for byte, as its data, tool
// tip and status tip.
TEST_F(ProjectTest, RecentCaptionsShowThePathAndTheItemKeepsItWhole)
{
    const std::string amp = "/p/a&b.kro";
    const std::string longPath = "/home/me/" + std::string(600, 'd') + "&/level.kro";
    const std::string oddBytes = "/p/\xff\xfe.kro";
    for (const std::string& p : {amp, longPath, oddBytes})
        form->Project->AddRecentProject(p);
    const QAction* items[] = {form->MenuFileUser1, form->MenuFileUser2, form->MenuFileUser3};
    const std::string paths[] = {amp, longPath, oddBytes};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(items[i]->data().toByteArray().toStdString(), paths[i]);
        EXPECT_EQ(items[i]->toolTip(), QString::fromStdString(paths[i]));
        EXPECT_EQ(items[i]->statusTip(), QString::fromStdString(paths[i]));
    }
    EXPECT_EQ(form->MenuFileUser1->text().toStdString(), "/p/a&&b.kro");
    EXPECT_TRUE(form->MenuFile->toolTipsVisible());

    // What the menu shows of the long path: its start and its end around an
    // ellipsis, at most 60 average characters wide.
    const QString shown = QString(form->MenuFileUser2->text()).replace("&&", "&");
    const QFontMetrics metrics(form->MenuFile->font());
    EXPECT_LE(metrics.horizontalAdvance(shown), 60 * metrics.averageCharWidth());
    EXPECT_TRUE(shown.startsWith("/home/me/ddd")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("dd&/level.kro")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(form->MenuFileUser2->text().count("&&"), 1);
}
