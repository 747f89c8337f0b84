#include "dialogs/NewMap.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/ProjectFile.h"
#include "model/RecentProjects.h"
#include "LargeProject.h"
#include "support/Fixtures.h"
#include "support/PaintedRegion.h"
#include "support/Records.h"
#include "support/SaveFault.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

/// A map or brush as the editor holds it.
struct GridState {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<MapCell> cells;
    bool operator==(const GridState&) const = default;
};

/// A tile set as the editor holds it, every image's pixels in one block.
struct TileSetState {
    std::string name;
    int32_t tileWidth = 0, tileHeight = 0, across = 0, down = 0, count = 0;
    Palette256 palette{};
    Palette256 imagePalette{};
    std::vector<MapCell> cells;
    int images = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const TileSetState&) const = default;
};

/// Every map, named brush and tile set with their tabs and the brush list.
struct ProjectState {
    std::vector<GridState> maps;
    std::vector<GridState> brushes;
    std::vector<TileSetState> tileSets;
    std::vector<std::string> mapTabs;
    std::vector<std::string> tileTabs;
    std::vector<std::string> combo;
    bool operator==(const ProjectState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GridState& g)
{
    return out << '"' << g.name << "\" " << g.width << "x" << g.height;
}
std::ostream& operator<<(std::ostream& out, const TileSetState& t)
{
    return out << '"' << t.name << "\" " << t.across << "x" << t.down << " of " << t.tileWidth << "x" << t.tileHeight
               << ", " << t.images << " images";
}
std::ostream& operator<<(std::ostream& out, const ProjectState& p)
{
    out << "maps:";
    for (const auto& m : p.maps)
        out << ' ' << m;
    out << "; brushes:";
    for (const auto& b : p.brushes)
        out << ' ' << b;
    out << "; tile sets:";
    for (const auto& t : p.tileSets)
        out << ' ' << t;
    return out;
}

std::vector<std::string> Tabs(const ::PageControl& pages)
{
    std::vector<std::string> tabs;
    for (int i = 0; i < pages.count(); ++i)
        tabs.push_back(pages.tabText(i).toStdString());
    return tabs;
}

ProjectState StateOf(const TKaroForm& form)
{
    ProjectState state;
    for (const MapRecord* m = form.Maps->First.get(); m; m = m->Next.get())
        state.maps.push_back({m->Name, m->Width, m->Height, m->Cells});
    for (const BrushRecord* b : form.Brushes->Named())
        state.brushes.push_back({b->Name, b->Width, b->Height, {b->Cells().begin(), b->Cells().end()}});
    for (const TileSetRecord* t = form.Tiles->First.get(); t; t = t->Next.get()) {
        TileSetState s{t->Name, t->TileWidth, t->TileHeight, t->TilesAcross, t->TilesDown, t->TileCount,
                       t->Palette, t->Images.Palette(), t->Cells, t->Images.Count(), {}};
        for (int i = 0; i < t->Images.Count(); ++i)
            s.pixels.insert(s.pixels.end(), t->Images.Pixels(i), t->Images.Pixels(i) + t->Images.ImageBytes());
        state.tileSets.push_back(std::move(s));
    }
    state.mapTabs = Tabs(*form.PageControl);
    state.tileTabs = Tabs(*form.PageControlTiles);
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        state.combo.push_back(form.ComboBox1->itemText(i).toStdString());
    return state;
}

/// A tile set of across x down positions of tileWidth x tileHeight random
/// tiles, every third position after the first repeating an earlier image
/// (mirrored), and collision codes on most positions.
TestTileSet RandomTileSet(std::mt19937& rng, int tileWidth, int tileHeight, int across, int down)
{
    TestTileSet set;
    set.tileWidth = tileWidth;
    set.tileHeight = tileHeight;
    set.across = across;
    set.down = down;
    for (PaletteEntry& e : set.palette)
        e = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    int images = 0;
    for (int p = 0; p < across * down; ++p) {
        MapCell cell;
        if (p > 0 && p % 3 == 0) {
            cell = {int32_t(rng() % uint32_t(images)), uint32_t(rng() % 4) | MapCell::DuplicateBit};
        } else {
            cell = {images++, 0};
            std::vector<uint8_t> tile(size_t(tileWidth * tileHeight));
            for (uint8_t& v : tile)
                v = uint8_t(rng());
            set.tiles.push_back(tile);
        }
        cell.SetCollisionCode(CollisionCode(uint8_t(rng() % 32)));
        set.cells.push_back(cell);
    }
    return set;
}

std::vector<MapCell> RandomCells(std::mt19937& rng, int count)
{
    std::vector<MapCell> cells(static_cast<size_t>(count));
    for (MapCell& c : cells)
        c = {int32_t(rng()), uint32_t(rng())};
    return cells;
}

class ProjectCommands : public FormTest {
protected:
    /// Where New Project puts project n of the run.
    static std::string DefaultPath(int n)
    {
        return fs::current_path().string() + char(fs::path::preferred_separator) + "Project" + std::to_string(n) +
               ".kro";
    }

    std::string Caption() const { return form->windowTitle().toStdString(); }

    std::vector<std::string> Recent() const
    {
        std::vector<std::string> paths;
        for (QAction* a : {form->MenuFileUser1, form->MenuFileUser2, form->MenuFileUser3, form->MenuFileUser4})
            if (a->isVisible())
                paths.push_back(a->data().toByteArray().toStdString());
        return paths;
    }

    /// Maps of 1 x 1, 64 x 64 and 7 x 3 holding every attribute bit, named
    /// brushes (a single cell, 3 x 2 and an empty one) and two tile sets with
    /// marked positions and collision codes, one of 16 x 8 tiles.
    void AddSampleProject(std::mt19937& rng)
    {
        AddTestMap(*form, 1, 1, RandomCells(rng, 1));
        form->Maps->Current->Name = "Forest \xc3\xa4";
        form->PageControl->setTabText(0, QString::fromStdString(form->Maps->Current->Name));
        AddTestMap(*form, 64, 64, RandomCells(rng, 64 * 64));
        AddTestMap(*form, 7, 3, RandomCells(rng, 21));
        KRBrush& brushes = *form->Brushes;
        brushes.UserBrush.SetCells(1, 1, RandomCells(rng, 1));
        brushes.AddNamed("one");
        brushes.UserBrush.SetCells(3, 2, RandomCells(rng, 6));
        brushes.AddNamed("wide");
        brushes.UserBrush.MakeEmpty();
        brushes.AddNamed("empty");
        AddTestTileSet(*form, RandomTileSet(rng, 8, 8, 6, 5));
        AddTestTileSet(*form, RandomTileSet(rng, 16, 8, 3, 4));
    }

    /// Save As to path, answering the saved box.
    void SaveAs(const std::string& path)
    {
        ui.AnswerFile(path);
        ui.AnswerMessage(MsgResult::Ok);
        form->MenuFileSaveAs->trigger();
    }

    /// File > Open of path, with nothing modified.
    void Open(const std::string& path)
    {
        ui.AnswerFile(path);
        form->MenuFileOpen->trigger();
    }

    /// A project file holding one 2 x 2 map named name.
    std::string OtherProject(const std::string& file, const std::string& name)
    {
        const std::vector<MapCell> cells(4, MapCell{7, 0});
        const ProjectGridView map{name, 2, 2, cells};
        const std::string path = cwd.File(file);
        WriteBytes(path, BuildProjectImage({{&map, 1}, {}, {}}));
        return path;
    }

    /// Makes a map through the New Map command, which marks the project.
    void NewMap(const std::string& name)
    {
        ui.AnswerModal([name](QDialog& d) {
            auto& dialog = dynamic_cast<TDlgNewMap&>(d);
            dialog.Edit1->setText(QString::fromStdString(name));
            dialog.Edit2->setText("3");
            dialog.Edit3->setText("2");
            return ModalResult::Ok;
        });
        form->MenuFileNewMap->trigger();
    }

    std::vector<std::string> MapNames() const
    {
        std::vector<std::string> names;
        for (const MapRecord* m = form->Maps->First.get(); m; m = m->Next.get())
            names.push_back(m->Name);
        return names;
    }
};

} // namespace

TEST_F(ProjectCommands, NewProjectOpensAnEmptyProjectNamedAfterTheCurrentDirectory)
{
    EXPECT_FALSE(form->MenuFileSave->isEnabled());
    NewProject();
    EXPECT_TRUE(form->MenuFileSave->isEnabled());
    EXPECT_TRUE(form->MenuEdit->menuAction()->isEnabled());
    EXPECT_TRUE(form->ButtonNewMap->isEnabled());
    EXPECT_TRUE(form->ButtonCreateBrush->isEnabled());
    EXPECT_EQ(form->Project->projectPath, DefaultPath(1));
    EXPECT_EQ(Caption(), ProjectCaption(DefaultPath(1)));
    EXPECT_TRUE(Recent().empty()) << "nothing is written, the recent list is not touched";
    EXPECT_FALSE(fs::exists(DefaultPath(1)));

    // A second one empties what the first held, without a question.
    std::mt19937 rng(1);
    AddSampleProject(rng);
    NewProject();
    EXPECT_EQ(form->Project->projectPath, DefaultPath(2));
    EXPECT_EQ(StateOf(*form), (ProjectState{{}, {}, {}, {}, {}, {"User Brush"}}));
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->Brushes->Current, nullptr);
    EXPECT_TRUE(form->Brushes->UserBrush.IsEmpty());
    EXPECT_EQ(form->Maps->Current, nullptr);
    EXPECT_EQ(form->Tiles->Current, nullptr);
    EXPECT_TRUE(form->updatesEnabled());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ProjectCommands, SaveRightAfterNewProjectWritesTheDefaultFileWithoutADialog)
{
    NewProject();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(ReadBytes(DefaultPath(1)), std::vector<uint8_t>(16, 0));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].text, "Succesfully Saved Project :\n'" + DefaultPath(1) + "'.");
    EXPECT_EQ(Recent(), std::vector<std::string>{DefaultPath(1)});
    EXPECT_EQ(Caption(), ProjectCaption(DefaultPath(1))) << "Save leaves the caption as it was";
}

TEST_F(ProjectCommands, SaveAsRenamesTheProjectBeforeTheWriteEvenWhenItIsAbandoned)
{
    NewProject();
    const std::string nowhere = cwd.File("missing/dir/a.kro");
    ui.AnswerFile(nowhere);
    std::string captionDuringTheWrite;
    ui.AnswerMessage(MsgResult::Abort, [&] { captionDuringTheWrite = Caption(); });
    form->MenuFileSaveAs->trigger();

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Save KARO Project File");
    EXPECT_EQ(ui.fileDialogs[0].filter, "Karo Project (*.kro)|*.kro");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "kro");
    EXPECT_EQ(captionDuringTheWrite, ProjectCaption(nowhere));
    EXPECT_EQ(Caption(), ProjectCaption(nowhere));
    EXPECT_EQ(form->Project->projectPath, nowhere);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::AbortRetry);
    EXPECT_EQ(ui.boxes[0].text, "Failed To Saved Project :\n'" + nowhere + "'.");
    EXPECT_FALSE(fs::exists(cwd.File("missing")));
    EXPECT_TRUE(Recent().empty()) << "a file that is not there is not listed";

    // Cancelling the dialog changes nothing.
    ui.AnswerFile(std::nullopt);
    form->MenuFileSaveAs->trigger();
    EXPECT_EQ(form->Project->projectPath, nowhere);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// Retry writes the whole file again; the saved box comes only once it is
// on the disk.
TEST_F(ProjectCommands, RetryAfterTheFaultIsMendedSaves)
{
    NewProject();
    const std::string path = cwd.File("later/p.kro");
    ui.AnswerFile(path);
    ui.AnswerMessage(MsgResult::Retry, [&] {
        EXPECT_FALSE(fs::exists(path));
        fs::create_directory(cwd.File("later"));
    });
    ui.AnswerMessage(MsgResult::Ok, [&] { EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(16, 0)); });
    form->MenuFileSaveAs->trigger();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::AbortRetry);
    EXPECT_EQ(ui.boxes[1].text, "Succesfully Saved Project :\n'" + path + "'.");
    EXPECT_EQ(Recent(), std::vector<std::string>{path});
}

// Whichever step of the write fails, Abort keeps the earlier file byte for
// byte and the project stays marked as unsaved.
TEST_F(ProjectCommands, AbortedSaveLeavesTheEarlierFileAsItWas)
{
    NewProject();
    std::mt19937 rng(2);
    AddSampleProject(rng);
    const std::string path = cwd.File("p.kro");
    SaveAs(path);
    const std::vector<uint8_t> before = ReadBytes(path);
    ASSERT_GT(before.size(), 16u);
    NewMap("Changed");
    ASSERT_TRUE(form->Project->modified);

    for (SaveStep step : {SaveStep::Open, SaveStep::Write, SaveStep::Flush, SaveStep::Sync, SaveStep::Close,
                          SaveStep::Commit}) {
        SCOPED_TRACE(int(step));
        ui.boxes.clear();
        const SaveFault fault(step, path);
        ui.AnswerMessage(MsgResult::Abort);
        form->MenuFileSave->trigger();
        ASSERT_EQ(ui.boxes.size(), 1u) << "the failed-save box only, never the saved one";
        EXPECT_EQ(ui.boxes[0].text, "Failed To Saved Project :\n'" + path + "'.");
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(form->Project->modified);
        EXPECT_EQ(Caption(), "*" + ProjectCaption(path));
    }
    // Nothing of the failed attempts is left beside the file.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(cwd.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"p.kro"}));
}

TEST_F(ProjectCommands, OpenOfAFileThatCannotBeReadChangesNothing)
{
    // Without a project the commands stay out of reach.
    const std::string missing = cwd.File("gone.kro");
    ui.AnswerMessage(MsgResult::Ok);
    Open(missing);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Cannot open '" + missing + "': No such file or directory");
    EXPECT_FALSE(form->Project->projectOpen);
    EXPECT_FALSE(form->MenuFileSave->isEnabled());
    EXPECT_EQ(Caption(), "K.A.R.O (Kinetic Area Route Organiser)");

    NewProject();
    std::mt19937 rng(3);
    AddSampleProject(rng);
    NewMap("Unsaved");
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    NewMap("Unsaved too");
    form->Project->AddRecentProject(missing);
    const ProjectState before = StateOf(*form);
    const std::string caption = Caption();
    const std::vector<std::string> recent = Recent();

    // Answering No to the question, then a directory, then a recent item
    // whose file is gone.
    ui.boxes.clear();
    ui.AnswerMessage(MsgResult::No);
    ui.AnswerFile(cwd.Path().string());
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileOpen->trigger();
    ui.AnswerMessage(MsgResult::No);
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileUser2->trigger();
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes[1].text, "Cannot open '" + cwd.Path().string() + "': it is a directory");
    EXPECT_EQ(ui.boxes[3].text, "Cannot open '" + missing + "': No such file or directory");
    EXPECT_EQ(StateOf(*form), before);
    EXPECT_EQ(form->Project->projectPath, DefaultPath(1));
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(Recent(), recent);
    EXPECT_TRUE(form->Project->modified);
}

// The chunks before the damage are loaded, and one box says the rest is
// lost, so the next Save does not drop it unnoticed.
TEST_F(ProjectCommands, DamagedFileLoadsWhatCameBeforeAndWarnsOnce)
{
    const std::vector<MapCell> cells(6, MapCell{3, 1});
    const ProjectGridView maps[] = {{"Kept", 3, 2, cells}, {"Lost", 3, 2, cells}};
    std::vector<uint8_t> image = BuildProjectImage({maps, {}, {}});
    const size_t second = 16 + 340 + 6 * 8;
    image.resize(second + 340 + 8); // the second map's cells cut short
    const std::string path = cwd.File("damaged.kro");
    WriteBytes(path, image);

    ui.AnswerMessage(MsgResult::Ok);
    Open(path);
    EXPECT_EQ(MapNames(), std::vector<std::string>{"Kept"});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes[0].text, "The project file '" + path + "' is damaged at byte " + std::to_string(second) +
                                    ": Map chunk refused: its 6 cells run past its end.\nWhat came before it is "
                                    "loaded; the rest of the file could not be read.");
    EXPECT_EQ(form->Project->projectPath, path);
    EXPECT_TRUE(form->MenuFileSave->isEnabled());
    EXPECT_FALSE(form->Project->modified);
}

TEST_F(ProjectCommands, ShortFilesAreEmptyProjectsThatOpenLikeAnyOther)
{
    NewProject();
    std::mt19937 rng(4);
    AddSampleProject(rng);
    const std::string path = cwd.File("empty.kro");
    WriteBytes(path, std::vector<uint8_t>(16, 0xEE));
    DestroyForm();
    form = std::make_unique<TKaroForm>();
    Open(path);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(StateOf(*form), (ProjectState{{}, {}, {}, {}, {}, {"User Brush"}}));
    EXPECT_EQ(Caption(), ProjectCaption(path));
    EXPECT_EQ(Recent(), std::vector<std::string>{path});
    EXPECT_TRUE(form->MenuFileSave->isEnabled());
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Open Karo Project File");
    EXPECT_EQ(ui.fileDialogs[0].filter, "Karo Project (*.kro)|*.kro");
}

// Save, then Open in a window that starts afresh: every map, brush and tile
// set comes back field for field and pixel for pixel, listed in file order
// with no brush chosen, and saving it again gives the same bytes.
TEST_F(ProjectCommands, SavedProjectComesBackWhole)
{
    NewProject();
    std::mt19937 rng(5);
    AddSampleProject(rng);
    const ProjectState saved = StateOf(*form);
    ASSERT_EQ(saved.maps.size(), 3u);
    ASSERT_EQ(saved.tileSets.size(), 2u);
    ASSERT_LT(saved.tileSets[0].images, saved.tileSets[0].across * saved.tileSets[0].down);
    const std::string first = cwd.File("first.kro");
    SaveAs(first);

    DestroyForm();
    form = std::make_unique<TKaroForm>();
    Open(first);
    EXPECT_EQ(StateOf(*form), saved);
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->Brushes->Current, nullptr);
    EXPECT_EQ(form->Maps->Current, form->Maps->First->Next->Next.get()) << "the last map is current";
    EXPECT_EQ(form->Tiles->Current, form->Tiles->First->Next.get());
    EXPECT_EQ(form->Tiles->Count, 2);
    EXPECT_EQ(form->Maps->Count, 3);
    // The user brush holds the last brush read: the empty one.
    EXPECT_TRUE(form->Brushes->UserBrush.IsEmpty());
    EXPECT_EQ(form->Brushes->Named()[0]->IsSingle, 0) << "a stored brush owns its cells, also 1 x 1";
    for (const MapRecord* m = form->Maps->First.get(); m; m = m->Next.get())
        EXPECT_EQ(m->UndoCells, m->Cells) << "an undo before the first edit changes nothing";
    EXPECT_FALSE(form->Project->modified);
    EXPECT_EQ(Caption(), ProjectCaption(first));
    EXPECT_TRUE(form->updatesEnabled()) << "the window paints again after the load";

    const std::string second = cwd.File("second.kro");
    SaveAs(second);
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

// Whatever the window held before, only the file's records are left.
TEST_F(ProjectCommands, OpenReplacesEveryMapBrushAndTileSet)
{
    NewProject();
    std::mt19937 rng(6);
    AddSampleProject(rng);
    const std::string path = cwd.File("a.kro");
    SaveAs(path);
    const ProjectState fromFile = StateOf(*form);

    NewProject();
    AddSampleProject(rng);
    form->Brushes->Current = form->Brushes->Brushes.get();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    ASSERT_NE(StateOf(*form), fromFile);
    Open(path);
    EXPECT_EQ(StateOf(*form), fromFile);
    EXPECT_EQ(form->Brushes->Current, nullptr);
}

TEST_F(ProjectCommands, OpeningAListedFileKeepsTheListsOrder)
{
    const std::string a = OtherProject("a.kro", "A"), b = OtherProject("b.kro", "B"), c = OtherProject("c.kro", "C");
    for (const std::string& p : {a, b, c})
        form->Project->AddRecentProject(p);
    Open(b);
    EXPECT_EQ(Recent(), (std::vector<std::string>{a, b, c}));
    form->MenuFileUser3->trigger();
    EXPECT_EQ(Recent(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(MapNames(), std::vector<std::string>{"C"});
}

// The item's caption doubles the & and may be shortened; the file opened
// is the one whose path the item keeps.
TEST_F(ProjectCommands, RecentItemOpensThePathItKeeps)
{
    fs::create_directory(cwd.File("R&D"));
    const std::string path = OtherProject("R&D/" + std::string(120, 'x') + ".kro", "From the list");
    form->Project->AddRecentProject(path);
    ASSERT_NE(form->MenuFileUser1->text().toStdString(), path);
    form->MenuFileUser1->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(MapNames(), std::vector<std::string>{"From the list"});
    EXPECT_EQ(form->Project->projectPath, path);
    EXPECT_TRUE(form->MenuFileSave->isEnabled());
}

// With unsaved changes every command that would throw the project away
// asks first: Yes saves and goes on only once the file is saved, No goes
// on, Cancel stops. Without changes nobody is asked.
TEST_F(ProjectCommands, UnsavedChangesAreOfferedForSavingBeforeTheyAreThrownAway)
{
    enum Command { New, Open, Recent, Close };
    struct Row {
        Command command;
        MsgResult answer;
        bool saveFails;
        bool goesOn;
    };
    const Row rows[] = {
        {New, MsgResult::Yes, false, true},     {New, MsgResult::Yes, true, false},
        {New, MsgResult::No, false, true},      {New, MsgResult::Cancel, false, false},
        {Open, MsgResult::Yes, false, true},    {Open, MsgResult::Yes, true, false},
        {Open, MsgResult::No, false, true},     {Open, MsgResult::Cancel, false, false},
        {Recent, MsgResult::Yes, false, true},  {Recent, MsgResult::Yes, true, false},
        {Recent, MsgResult::No, false, true},   {Recent, MsgResult::Cancel, false, false},
        {Close, MsgResult::Yes, false, true},   {Close, MsgResult::Yes, true, false},
        {Close, MsgResult::No, false, true},    {Close, MsgResult::Cancel, false, false},
    };
    const std::string other = OtherProject("other.kro", "Other");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.command) + " answered " + std::to_string(int(row.answer)) +
                     (row.saveFails ? ", the save failing" : ""));
        DestroyForm();
        fs::remove(DefaultPath(1));
        fs::remove(cwd.File("KARO.ini"));
        ui.boxes.clear();
        ui.fileDialogs.clear();
        form = std::make_unique<TKaroForm>();
        form->show();
        form->Project->AddRecentProject(other);
        NewProject();
        NewMap("Mine");
        ASSERT_TRUE(form->Project->modified);
        ASSERT_EQ(Caption(), "*" + ProjectCaption(DefaultPath(1)));

        ui.AnswerMessage(row.answer);
        std::optional<SaveFault> fault;
        if (row.answer == MsgResult::Yes) {
            if (row.saveFails)
                fault.emplace(SaveStep::Open, DefaultPath(1));
            ui.AnswerMessage(row.saveFails ? MsgResult::Abort : MsgResult::Ok);
        }
        if (row.command == Open && row.goesOn)
            ui.AnswerFile(other);
        bool closed = false;
        switch (row.command) {
        case New: form->MenuFileNewProject->trigger(); break;
        case Open: form->MenuFileOpen->trigger(); break;
        case Recent: form->MenuFileUser1->trigger(); break;
        case Close: closed = form->close(); break;
        }
        fault.reset();

        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(ui.boxes[0].text, "Save changes to " + DefaultPath(1) + "?");
        EXPECT_EQ(ui.boxes.size(), row.answer == MsgResult::Yes ? 2u : 1u);
        const bool saved = row.answer == MsgResult::Yes && !row.saveFails;
        EXPECT_EQ(fs::exists(DefaultPath(1)), saved);
        if (saved) {
            const ProjectDecodeResult file = DecodeProjectImage(ReadBytes(DefaultPath(1)));
            ASSERT_EQ(file.Project.Maps.size(), 1u);
            EXPECT_EQ(file.Project.Maps[0].Name, "Mine");
        }
        EXPECT_EQ(ui.fileDialogs.size(), row.command == Open && row.goesOn ? 1u : 0u);
        if (row.command == Close) {
            EXPECT_EQ(closed, row.goesOn);
            EXPECT_EQ(form->isVisible(), !row.goesOn);
        } else if (row.goesOn) {
            EXPECT_EQ(MapNames(), row.command == New ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"Other"});
            EXPECT_FALSE(form->Project->modified);
        }
        if (!row.goesOn) {
            EXPECT_EQ(MapNames(), std::vector<std::string>{"Mine"});
            EXPECT_EQ(form->Project->projectPath, DefaultPath(1));
            EXPECT_TRUE(form->Project->modified);
            EXPECT_EQ(Caption(), "*" + ProjectCaption(DefaultPath(1)));
        }
    }
}

TEST_F(ProjectCommands, NothingIsAskedWhileNothingIsModified)
{
    const std::string other = OtherProject("other.kro", "Other");
    form->show();
    NewProject();
    NewProject();
    EXPECT_EQ(form->Project->projectPath, DefaultPath(2));
    Open(other);
    form->Project->AddRecentProject(other);
    form->MenuFileUser1->trigger();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(form->close());
}

// The mark shows as a leading "*" and goes with a save, a load and a new
// project.
TEST_F(ProjectCommands, CaptionShowsUnsavedChanges)
{
    const std::string other = OtherProject("other.kro", "Other");
    NewProject();
    NewMap("M");
    EXPECT_EQ(Caption(), "*" + ProjectCaption(DefaultPath(1)));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    EXPECT_FALSE(form->Project->modified);
    EXPECT_EQ(Caption(), ProjectCaption(DefaultPath(1)));

    NewMap("N");
    ui.AnswerMessage(MsgResult::No);
    Open(other);
    EXPECT_EQ(Caption(), ProjectCaption(other));
    NewMap("O");
    ui.AnswerMessage(MsgResult::No);
    NewProject();
    EXPECT_EQ(Caption(), ProjectCaption(DefaultPath(2)));
}

// Opening a project of 64 maps and 16,384 tiles over another one as large:
// the map grid paints once, after the load, the tool bar and the grid's
// scroll bars not at all, and the tab bar, laid out once,
// shows every map's tab in file order, the last one current.
TEST_F(ProjectCommands, OpeningALargeProjectPaintsTheMapGridOnce)
{
    const std::string path = cwd.File("large.kro");
    WriteBytes(path, Large().image);
    form->resize(1280, 1024);
    form->show();
    // The second of these lays the pages that came with the first out at
    // the size the window took meanwhile.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        Open(path);
        QApplication::processEvents();
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const PaintedRegion painted(form->DrawGrid1->viewport());
        const PaintedRegion toolBar(form->ToolBar1);
        const PaintedRegion scrollBar(form->DrawGrid1->verticalScrollBar());
        Open(path);
        EXPECT_EQ(painted.events, 0) << "nothing paints while the project is replaced";
        QApplication::processEvents();
        EXPECT_EQ(painted.events, 1);
        EXPECT_FALSE(painted.region.isEmpty());
        EXPECT_EQ(toolBar.events, 0) << "what the project does not change is not painted again";
        EXPECT_EQ(scrollBar.events, 0) << "the map grid stays on its page";
        QTabBar* bar = form->PageControl->tabBar();
        ASSERT_EQ(bar->count(), 64);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->currentIndex(), 63);
        EXPECT_EQ(form->Maps->Current, form->Maps->FindByTab(form->PageControl->widget(63)));
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(bar->tabText(i).toStdString(), "Map " + std::to_string(i));
        EXPECT_LT(bar->tabRect(0).right(), bar->tabRect(1).left());
        EXPECT_FALSE(bar->tabRect(63).isEmpty());
        EXPECT_TRUE(form->DrawGrid1->isVisible());
        EXPECT_EQ(form->DrawGrid1->parentWidget(), form->PageControl->widget(63));
    }
}

// Projects of 64 maps, of two other maps and of none opened over each other,
// then New Project: each time the tab bar shows exactly the project's maps in
// file order, laid out, the last one current with the map grid on its page;
// with no map the grid is on no page. A click on a tab shows that map.
TEST_F(ProjectCommands, EachOpenShowsTheTabsOfItsOwnMaps)
{
    const std::string large = cwd.File("large.kro");
    WriteBytes(large, Large().image);
    const std::vector<MapCell> cells(4, MapCell{7, 0});
    const ProjectGridView two[] = {{"Harbour", 2, 2, cells}, {"Map 0", 2, 2, cells}};
    const std::string small = cwd.File("small.kro");
    WriteBytes(small, BuildProjectImage({two, {}, {}}));
    const std::string empty = cwd.File("empty.kro");
    WriteBytes(empty, BuildProjectImage({{}, {}, {}}));
    form->resize(1280, 1024);
    form->show();
    QTabBar* bar = form->PageControl->tabBar();
    const auto expectTabs = [&](const std::vector<std::string>& names) {
        ASSERT_EQ(bar->count(), int(names.size()));
        for (int i = 0; i < bar->count(); ++i) {
            EXPECT_EQ(bar->tabText(i).toStdString(), names[size_t(i)]) << i;
            EXPECT_GT(bar->tabRect(i).width(), 20) << i;
        }
        EXPECT_EQ(MapNames(), names);
        if (names.empty()) {
            EXPECT_EQ(form->Maps->Current, nullptr);
            EXPECT_EQ(form->PageControl->indexOf(form->DrawGrid1->parentWidget()), -1);
            return;
        }
        EXPECT_EQ(bar->currentIndex(), bar->count() - 1);
        EXPECT_EQ(form->DrawGrid1->parentWidget(), form->PageControl->widget(bar->count() - 1));
        EXPECT_TRUE(form->DrawGrid1->isVisible());
        EXPECT_EQ(form->Maps->Current->Name, names.back());
    };
    std::vector<std::string> largeNames;
    for (int i = 0; i < 64; ++i)
        largeNames.push_back("Map " + std::to_string(i));

    Open(large);
    QApplication::processEvents();
    expectTabs(largeNames);
    Open(small);
    QApplication::processEvents();
    expectTabs({"Harbour", "Map 0"});
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(form->Maps->Current->Name, "Harbour");
    EXPECT_EQ(form->DrawGrid1->parentWidget(), form->PageControl->widget(0));
    Open(large);
    QApplication::processEvents();
    expectTabs(largeNames);
    Open(empty);
    QApplication::processEvents();
    expectTabs({});
    Open(small);
    QApplication::processEvents();
    expectTabs({"Harbour", "Map 0"});
    NewProject();
    QApplication::processEvents();
    expectTabs({});
}

// New Project never proposes a file that is there already, counting on
// from the run's count: a Save right after it cannot replace an old project.
TEST_F(ProjectCommands, NewProjectProposesTheFirstFreeName)
{
    const std::vector<uint8_t> old(126 * 1024, 0x5A);
    WriteBytes(DefaultPath(1), old);
    fs::create_directory(DefaultPath(2));
    NewProject();
    EXPECT_EQ(form->Project->projectPath, DefaultPath(3));
    EXPECT_EQ(Caption(), ProjectCaption(DefaultPath(3)));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Succesfully Saved Project :\n'" + DefaultPath(3) + "'.");
    EXPECT_EQ(ReadBytes(DefaultPath(3)), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(ReadBytes(DefaultPath(1)), old);

    NewProject();
    EXPECT_EQ(form->Project->projectPath, DefaultPath(4));
}

// A file that turned up at the proposed path after New Project is no file
// this window wrote: Save asks before replacing it, and No goes to Save As
// with the next free name.
// Once this window has saved there, and for a file the user opened or
// picked, Save writes without a question.
TEST_F(ProjectCommands, SaveAsksBeforeReplacingAFileThisWindowDidNotWrite)
{
    struct Row {
        MsgResult answer;
        std::optional<std::string> saveAs; ///< the Save As dialog's answer after No
        bool replaced;
    };
    const Row rows[] = {
        {MsgResult::Yes, std::nullopt, true},
        {MsgResult::No, "chosen.kro", false},
        {MsgResult::No, std::nullopt, false},
    };
    const std::vector<uint8_t> theirs(126, 0x5A);
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.answer));
        DestroyForm();
        for (const auto& entry : fs::directory_iterator(cwd.Path()))
            fs::remove(entry.path());
        ui.boxes.clear();
        ui.fileDialogs.clear();
        form = std::make_unique<TKaroForm>();
        NewProject();
        const std::string path = DefaultPath(1);
        WriteBytes(path, theirs);

        ui.AnswerMessage(row.answer);
        if (row.answer == MsgResult::No)
            ui.AnswerFile(row.saveAs ? std::optional(cwd.File(*row.saveAs)) : std::nullopt);
        if (row.replaced || row.saveAs)
            ui.AnswerMessage(MsgResult::Ok);
        form->MenuFileSave->trigger();

        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(ui.boxes[0].text, "'" + path + "' already exists. Replace it?");
        EXPECT_EQ(ReadBytes(path), row.replaced ? std::vector<uint8_t>(16, 0) : theirs);
        if (row.answer == MsgResult::No) {
            ASSERT_EQ(ui.fileDialogs.size(), 1u);
            EXPECT_EQ(ui.fileDialogs[0].title, "Save KARO Project File");
            EXPECT_EQ(ui.fileDialogs[0].fileName, DefaultPath(2)) << "the next free name";
        } else {
            EXPECT_TRUE(ui.fileDialogs.empty());
        }
        const std::string saved = row.saveAs ? cwd.File(*row.saveAs) : path;
        if (row.replaced || row.saveAs) {
            EXPECT_EQ(ReadBytes(saved), std::vector<uint8_t>(16, 0));
            EXPECT_EQ(Recent(), std::vector<std::string>{saved});
            EXPECT_EQ(form->Project->projectPath, saved);
            // Written by this window now: the next Save asks nothing.
            ui.boxes.clear();
            NewMap("M");
            ui.AnswerMessage(MsgResult::Ok);
            form->MenuFileSave->trigger();
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
            EXPECT_EQ(DecodeProjectImage(ReadBytes(saved)).Project.Maps.size(), 1u);
        } else {
            EXPECT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(form->Project->projectPath, path);
            EXPECT_TRUE(Recent().empty());
        }
    }

    // A file the user opened is theirs to save over.
    ui.boxes.clear();
    const std::string other = OtherProject("other.kro", "Other");
    Open(other);
    NewMap("Added");
    ui.boxes.clear();
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(DecodeProjectImage(ReadBytes(other)).Project.Maps.size(), 2u);
}

// After a load in part the damaged file is never the target of Save: Save,
// and Yes to "Save changes", go through Save As proposing a name of its own,
// and the caption says so, until the project is saved under a name picked
// in the dialog.
TEST_F(ProjectCommands, SaveAfterADamagedLoadGoesThroughSaveAs)
{
    const std::vector<MapCell> cells(6, MapCell{3, 1});
    const ProjectGridView maps[] = {{"Kept", 3, 2, cells}, {"Lost", 3, 2, cells}};
    std::vector<uint8_t> image = BuildProjectImage({maps, {}, {}});
    image.resize(image.size() - 8);
    const std::string path = cwd.File("world.kro");
    WriteBytes(path, image);
    const std::string recovered = cwd.File("world-recovered.kro");

    ui.AnswerMessage(MsgResult::Ok);
    Open(path);
    ASSERT_EQ(MapNames(), std::vector<std::string>{"Kept"});
    const std::string inPart = ProjectCaption(path) + " (loaded in part)";
    EXPECT_EQ(Caption(), inPart);

    // Cancelled, from the menu and from the question before New Project.
    ui.boxes.clear();
    ui.fileDialogs.clear();
    ui.AnswerFile(std::nullopt);
    form->MenuFileSave->trigger();
    NewMap("Added");
    EXPECT_EQ(Caption(), "*" + inPart);
    ui.AnswerMessage(MsgResult::Yes);
    ui.AnswerFile(std::nullopt);
    form->MenuFileNewProject->trigger();
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"Kept", "Added"})) << "no save, no new project";
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    for (const FileDialogSpec& dialog : ui.fileDialogs) {
        EXPECT_EQ(dialog.title, "Save KARO Project File");
        EXPECT_EQ(dialog.fileName, recovered);
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(path), image);
    EXPECT_EQ(form->Project->projectPath, path);

    // Saved under the proposed name: the project is whole again there, and
    // Save writes it without a dialog.
    ui.fileDialogs.clear();
    ui.AnswerFile(recovered);
    ui.AnswerMessage(MsgResult::Ok);
    form->ButtonSaveProject->trigger();
    EXPECT_EQ(ReadBytes(path), image);
    EXPECT_EQ(DecodeProjectImage(ReadBytes(recovered)).Project.Maps.size(), 2u);
    EXPECT_EQ(form->Project->projectPath, recovered);
    EXPECT_EQ(Caption(), ProjectCaption(recovered));
    NewMap("Later");
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileSave->trigger();
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(DecodeProjectImage(ReadBytes(recovered)).Project.Maps.size(), 3u);

    // A whole file loaded afterwards is saved in place again.
    Open(recovered);
    EXPECT_EQ(Caption(), ProjectCaption(recovered));
}

// "karo PROJECT.kro": the project opens as File > Open opens it, under its
// full path, and enters the recent list after the projects the settings
// file holds, as a later Open would.
TEST_F(ProjectCommands, ProjectNamedAtStartOpens)
{
    OtherProject("start.kro", "Start");
    std::ofstream(cwd.File("KARO.ini")) << "+/p/a.kro\n+/p/b.kro\n@Zoom=6\n@MapBorder=0\n";
    form->OpenProjectAtStart("./start.kro");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(MapNames(), std::vector<std::string>{"Start"});
    // The map shows with the view options of the last run.
    EXPECT_EQ(form->Zoom, 6);
    EXPECT_FALSE(form->MenuViewMapBorder->isChecked());
    EXPECT_EQ(form->DrawGrid1->ColCount(), form->Maps->Current->Width) << "no border column";
    EXPECT_EQ(form->DrawGrid1->DefaultColWidth(), 48);
    EXPECT_EQ(form->Project->projectPath, cwd.File("start.kro"));
    EXPECT_EQ(Caption(), ProjectCaption(cwd.File("start.kro")));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"/p/a.kro", "/p/b.kro", cwd.File("start.kro")}));
    EXPECT_TRUE(form->MenuFileSave->isEnabled());

    // A file that cannot be read says so and leaves the window without a
    // project.
    DestroyForm();
    form = std::make_unique<TKaroForm>();
    ui.AnswerMessage(MsgResult::Ok);
    form->OpenProjectAtStart("gone.kro");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Cannot open '" + cwd.File("gone.kro") + "': No such file or directory");
    EXPECT_FALSE(form->Project->projectOpen);
    EXPECT_FALSE(form->MenuFileSave->isEnabled());
}
