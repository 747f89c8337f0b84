/*
 * Drives the main form through its map commands and checks that the map list, the page control's
 * tabs and the one grid moved between those tabs agree. Set-up leaves an open project without
 * maps; tests then add maps through the fixture and compare the visible state with the list.
 * Dialogs and message boxes are scripted: a test queues its answers on ui, runs the command, then
 * reads what ui recorded. The answers must be queued first, because a dialog opens and is answered
 * inside the call that triggers it.
 */
#include "dialogs/NewMap.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "support/Fixtures.h"
#include "widgets/Controls.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace {

// Anything but Accepted counts as Cancel. That includes a dialog still open after its OK was
// refused, since a QDialog's result starts out as Rejected.
ModalResult ResultOf(const QDialog& dialog)
{
    return dialog.result() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

/// The main window with a project open and the map commands enabled.
class MapTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because opening the project needs the fixture's form.
        FormTest::SetUp();
        NewProject();
    }

    // These accessors go through form on each call, so they follow a test that replaces the form.
    // A reference kept across DestroyForm would dangle.
    KRMap& Maps() { return *form->Maps; }
    ::PageControl& Pages() { return *form->PageControl; }
    DrawGrid& Grid() { return *form->DrawGrid1; }

    // Relies on AddMap making the new map current. A refused map is recorded as a failure but does
    // not stop the test, and the result is then whatever map was current before, possibly null.
    MapRecord* Add(const std::string& name, int width = 10, int height = 6)
    {
        EXPECT_TRUE(Maps().AddMap(name, width, height, nullptr));
        return Maps().Current;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Follows the list from First through Next with borrowed pointers, so the names come out
        // in list order, which is the order of adding.
        for (MapRecord* m = Maps().First.get(); m; m = m->Next.get())
            names.push_back(m->Name);
        return names;
    }

    // Gives the first map of that name, or null if there is none. The pointer is good only until
    // that map is deleted.
    MapRecord* Find(const std::string& name)
    {
        for (MapRecord* m = Maps().First.get(); m; m = m->Next.get())
            if (m->Name == name)
                return m;
        return nullptr;
    }

    /// The map grid shows map: it sits on the map's tab, which is active,
    /// with the map's counts (plus the border when it is on).
    void ExpectShown(const MapRecord* map)
    {
        // Guards the dereferences below. A failed ASSERT leaves only this helper, so the calling
        // test goes on.
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(Maps().Current, map);
        EXPECT_EQ(ContainerOf(&Grid()), map->Tab);
        EXPECT_EQ(Pages().ActivePage(), map->Tab);
        EXPECT_TRUE(IsVisibleFlag(&Grid()));
        // The border takes one fixed column and one fixed row: a 10 x 6 map fills an 11 x 7 grid
        // with it and a 10 x 6 grid without.
        const int border = form->MenuViewMapBorder->isChecked() ? 1 : 0;
        EXPECT_EQ(Grid().ColCount(), map->Width + border);
        EXPECT_EQ(Grid().RowCount(), map->Height + border);
        EXPECT_EQ(Grid().FixedCols(), border);
        EXPECT_EQ(Grid().FixedRows(), border);
    }

    /// Scripts the next New Map dialog: fills its fields and presses OK.
    void AnswerNewMap(const QString& name, const QString& width, const QString& height)
    {
        // Captures by value because the script runs later, when the dialog opens, after this
        // function's arguments may be gone. The reference cast throws if some other dialog turns
        // up.
        ui.AnswerModal([=](QDialog& d) {
            auto& dialog = dynamic_cast<TDlgNewMap&>(d);
            dialog.Edit1->setText(name);
            dialog.Edit2->setText(width);
            dialog.Edit3->setText(height);
            // Clicking OK runs the dialog's own checks, so a refused entry leaves the result
            // unaccepted and the script reports Cancel.
            dialog.OKBtn->click();
            return ResultOf(dialog);
        });
    }
};

/// The New Map dialog as the form lays it out, proposing proposed.
void ExpectNewMapDialog(TDlgNewMap& dialog, const char* proposed)
{
    EXPECT_EQ(dialog.windowTitle(), "New Map");
    EXPECT_EQ(dialog.size(), QSize(313, 168));
    // With neither a system menu nor a close button in the title bar, the dialog is left through
    // its buttons or the keyboard.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.Edit1->text(), proposed);
    EXPECT_EQ(dialog.Label1->text(), "Map Name :");
    EXPECT_EQ(dialog.Label2->text(), "Map Width :");
    EXPECT_EQ(dialog.Label3->text(), "Map Height");
    for (QLineEdit* size : {dialog.Edit2, dialog.Edit3}) {
        EXPECT_EQ(size->text(), "64");
        // Three characters bound what can be entered: 999 is the largest size and -99 the lowest,
        // which is why the size tests go no further.
        EXPECT_EQ(size->maxLength(), 3);
        EXPECT_FALSE(size->testAttribute(Qt::WA_InputMethodEnabled));
    }
    // Return presses the default button, which lets the user accept the proposed values at once.
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.OKBtn->text(), "OK");
    EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
}

} // namespace

// --- The map list ------------------------------------------------------------

TEST_F(MapTest, PageControlIsHiddenUntilTheFirstMap)
{
    // The window as it starts, and once a project holds no map yet: the
    // emptied project's map grid sits on no tab.
    DestroyForm();
    // A fresh form replaces the one from set-up, which already has a project open.
    form = std::make_unique<TKaroForm>();
    EXPECT_FALSE(IsVisibleFlag(&Pages()));
    EXPECT_FALSE(IsVisibleFlag(&Grid()));
    NewProject();
    EXPECT_FALSE(IsVisibleFlag(&Pages()));
    EXPECT_EQ(ContainerOf(&Grid()), nullptr);
    MapRecord* map = Add("First");
    EXPECT_TRUE(IsVisibleFlag(&Pages()));
    EXPECT_EQ(Pages().count(), 1);
    EXPECT_EQ(Pages().Caption(map->Tab), "First");
    ExpectShown(map);
}

TEST_F(MapTest, NewMapsAreAllZeroWithAnUndoCopyOfTheSameSize)
{
    MapRecord* map = Add("M", 7, 3);
    // 7 x 3 gives 21 cells. The sizes are checked as well as the contents because a loop over an
    // empty vector would pass without comparing anything.
    ASSERT_EQ(map->Cells.size(), 21u);
    EXPECT_EQ(map->UndoCells.size(), 21u);
    for (const MapCell& cell : map->Cells)
        EXPECT_EQ(cell, MapCell{});
    for (const MapCell& cell : map->UndoCells)
        EXPECT_EQ(cell, MapCell{});
}

TEST_F(MapTest, SizeThatIsNotPositiveMakesNoMap)
{
    // Only the first pair spells out its type; the other braces take it from there. Zero and
    // negative values are tried on each side with the other side valid.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -1}}) {
        EXPECT_FALSE(Maps().AddMap("X", w, h, nullptr)) << w << " x " << h;
    }
    EXPECT_EQ(Maps().First, nullptr);
    EXPECT_EQ(Maps().Current, nullptr);
    // A refused map must not use up a number either, since Count feeds the next proposed name.
    EXPECT_EQ(Maps().Count, 0);
    EXPECT_EQ(Pages().count(), 0);
    EXPECT_FALSE(IsVisibleFlag(&Pages()));
}

// The limit is in bytes, not characters. In the last case 62 + 2 = 64 is over 63, and cutting at
// exactly 63 would split the character. The x after it goes too, although it alone would fit.
TEST_F(MapTest, LongNamesAreCutToSixtyThreeBytesOnACharacterBoundary)
{
    const std::string long70(70, 'n');
    EXPECT_EQ(Add(long70)->Name, std::string(63, 'n'));
    EXPECT_EQ(Pages().Caption(Maps().Current->Tab), std::string(63, 'n'));
    // Exactly 63 bytes is the longest name kept whole.
    EXPECT_EQ(Add(std::string(63, 'k'))->Name, std::string(63, 'k'));
    // 62 bytes and a two-byte character: the character does not fit.
    EXPECT_EQ(Add(std::string(62, 'u') + "\xC3\xA9" + "x")->Name, std::string(62, 'u'));
}

// Deleting the first map makes the one after it current, any other the one
// before it; the grid follows onto that map's tab.
TEST_F(MapTest, DeletingAMapMakesItsNeighbourCurrent)
{
    struct Case {
        const char* deleted;
        const char* current;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"A", "B", {"B", "C"}},
        {"B", "A", {"A", "C"}},
        {"C", "B", {"A", "B"}},
    };
    for (const Case& c : cases) {
        // The cases share one form, so each starts again from an empty list.
        Maps().DeleteAllMaps();
        Add("A", 4, 5);
        Add("B", 6, 7);
        Add("C", 8, 9);
        MapRecord* doomed = Find(c.deleted);
        // DeleteMap acts on the current map, and after the three additions that is C, so the map
        // to delete has to be shown first.
        Maps().ShowMap(doomed->Tab, nullptr);
        ASSERT_EQ(Maps().Current, doomed);
        // Passing false deletes without asking; true puts up the confirmation box.
        EXPECT_TRUE(Maps().DeleteMap(false)) << c.deleted;
        EXPECT_EQ(Names(), c.left) << c.deleted;
        EXPECT_EQ(Pages().count(), 2) << c.deleted;
        ExpectShown(Find(c.current));
    }
}

TEST_F(MapTest, DeletingTheOnlyMapLeavesAnEmptyVisiblePageControlAndNoGrid)
{
    Add("Only");
    ui.AnswerMessage(MsgResult::Yes);
    // The entry and its menu are enabled by hand, so that the trigger does not depend on which
    // commands the form has enabled so far.
    form->MenuMapDelete->setEnabled(true);
    form->MenuMap->menuAction()->setEnabled(true);
    form->MenuMapDelete->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[0].text, "Are you sure you wish\nto delete the current map?");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Maps().Current, nullptr);
    EXPECT_EQ(Maps().First, nullptr);
    // The page control is hidden only until a first map exists; losing the last map does not hide
    // it again.
    EXPECT_TRUE(IsVisibleFlag(&Pages()));
    EXPECT_EQ(Pages().count(), 0);
    EXPECT_EQ(ContainerOf(&Grid()), nullptr);
    // Count is the number of maps made, not the number left, so a deletion does not lower it.
    EXPECT_EQ(Maps().Count, 1);
    EXPECT_FALSE(Maps().DeleteMap(true));  // nothing to delete, nothing asked
}

TEST_F(MapTest, TheMapLeftAfterADeletionGetsItsOwnGridSize)
{
    for (bool border : {true, false}) {
        Maps().DeleteAllMaps();
        form->MenuViewMapBorder->setChecked(border);
        MapRecord* small = Add("Small", 10, 10);
        Add("Big", 64, 64);
        // Big is current here and sets the grid to 64, or 65 with the border. Deleting it must
        // bring the grid down to Small's 10 or 11, so a size left over from Big would show.
        EXPECT_EQ(Grid().ColCount(), border ? 65 : 64);
        ASSERT_TRUE(Maps().DeleteMap(false));
        ExpectShown(small);
        EXPECT_EQ(Grid().ColCount(), border ? 11 : 10) << border;
        EXPECT_EQ(Grid().RowCount(), border ? 11 : 10) << border;
    }
}

TEST_F(MapTest, AnsweringNoChangesNothing)
{
    Add("A");
    MapRecord* b = Add("B", 12, 3);
    ui.AnswerMessage(MsgResult::No);
    // The result is true although nothing was deleted: it says there was a map to ask about, not
    // that the map is gone.
    EXPECT_TRUE(Maps().DeleteMap(true));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Pages().count(), 2);
    ExpectShown(b);
}

TEST_F(MapTest, ChoosingATabShowsItsMapAndKeepsTheOthers)
{
    MapRecord* a = Add("A", 3, 4);
    MapRecord* b = Add("B", 5, 6);
    ExpectShown(b);
    // Marks a cell of the map that is not shown, so that the check after switching can tell kept
    // cells from cleared ones.
    a->Cells[2].TileIndex = 7;
    Maps().ShowMap(a->Tab, nullptr);
    ExpectShown(a);
    EXPECT_EQ(a->Cells[2].TileIndex, 7);  // shown again, not cleared
    // No tab, or a tab of no map, changes nothing.
    Maps().ShowMap(nullptr, b);
    Maps().ShowMap(form->TabSheetBrushes, nullptr);
    ExpectShown(a);
}

TEST_F(MapTest, DeleteAllMapsEmptiesTheListWithoutQuestions)
{
    Add("A");
    Add("B");
    Add("C");
    Maps().DeleteAllMaps();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Maps().First, nullptr);
    EXPECT_EQ(Maps().Current, nullptr);
    EXPECT_EQ(Pages().count(), 0);
    // The page control stays visible because maps had been shown before; with no map ever added it
    // stays hidden, as the next test checks.
    EXPECT_TRUE(IsVisibleFlag(&Pages()));
    EXPECT_EQ(ContainerOf(&Grid()), nullptr);
    EXPECT_EQ(Maps().Count, 3);
    // The next map shows as usual.
    ExpectShown(Add("D"));
}

TEST_F(MapTest, DeleteAllMapsWithNoMapsShowsNoGrid)
{
    Maps().DeleteAllMaps();
    EXPECT_EQ(ContainerOf(&Grid()), nullptr);
    EXPECT_FALSE(IsVisibleFlag(&Pages()));
}

TEST_F(MapTest, EditsWithoutAMapDoNothing)
{
    Maps().BeginStroke();
    Maps().EndStroke();
    bool ran = false;
    // The callback stands for an edit and reports no changed area. Without a current map it must
    // not be called at all, and no undo step may be recorded.
    Maps().EditCurrent("Clear Map", [&](MapRecord&, bool) {
        ran = true;
        return std::optional<GridRect>();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(form->Project->History.Count(), 0u);
    EXPECT_FALSE(Maps().DeleteMap(false));
    EXPECT_EQ(Maps().Current, nullptr);
}

TEST_F(MapTest, EnableMapCommandsEnablesNewMapOnly)
{
    // A new form without a project is needed to see the commands in their disabled starting state.
    DestroyForm();
    form = std::make_unique<TKaroForm>();
    EXPECT_FALSE(form->MenuFileNewMap->isEnabled());
    EXPECT_FALSE(form->ButtonNewMap->isEnabled());
    form->EnableMapCommands();
    EXPECT_TRUE(form->MenuFileNewMap->isEnabled());
    EXPECT_TRUE(form->ButtonNewMap->isEnabled());
    EXPECT_FALSE(form->MenuFileNewTileSet->isEnabled());
    EXPECT_FALSE(form->MenuMap->menuAction()->isEnabled());
}

// --- The New Map command and its dialog ----------------------------------------

TEST_F(MapTest, DialogProposesTheNextNameAndSixtyFourSquare)
{
    Add("A");
    Add("B");
    // Two maps were made and one is left. The proposal is still Map_3, because the number follows
    // the maps made; counting the list would give Map_2 and could repeat a name in use.
    Maps().DeleteMap(false);
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewMap&>(d);
        ExpectNewMapDialog(dialog, "Map_3");
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(Maps().NewMap());
}

TEST_F(MapTest, EnterAtOnceMakesASixtyFourSquareMapWithTheProposedName)
{
    Add("Earlier");
    ui.AnswerModal([](QDialog& dialog) {
        // QDialog passes Return on to its default button only while that button is visible, so the
        // dialog has to be shown first.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        return ResultOf(dialog);
    });
    form->MenuFileNewMap->trigger();
    ASSERT_EQ(ui.modals, std::vector<std::string>{"New Map"});
    ASSERT_NE(Maps().Current, nullptr);
    EXPECT_EQ(Maps().Current->Name, "Map_2");
    EXPECT_EQ(Maps().Current->Width, 64);
    EXPECT_EQ(Maps().Current->Height, 64);
    EXPECT_EQ(Pages().Caption(Maps().Current->Tab), "Map_2");
    ExpectShown(Maps().Current);
}

// Sizes above 64 become 64; a size of 0 or less makes no map and an error
// box names the field and what it takes.
TEST_F(MapTest, SizesAreLimitedToSixtyFourAndZeroOrLessMakesNoMap)
{
    // Builds the expected text with the entry as typed, so that the box is checked for quoting the
    // user's own input.
    const auto refused = [](const std::string& field, const std::string& text) {
        return field + " : '" + text + "' is no map size.\nGive a number of cells from 1 up; more than 64 becomes 64.";
    };
    struct Case {
        const char *width, *height;
        int madeWidth, madeHeight;  // 0: no map
        std::string box;            // the error box's text; empty: none
    };
    // The rows cover both sides of each limit: 64 stays, 65 and 999 become 64, 1 is the smallest
    // size, and a leading space is accepted. In the last row both sizes are bad but only the width
    // is named, so the width is checked first and one box appears.
    const Case cases[] = {
        {"100", "5", 64, 5, ""},
        {"999", "64", 64, 64, ""},
        {"7", "65", 7, 64, ""},
        {"3", "999", 3, 64, ""},
        {"1", " 1", 1, 1, ""},
        {"0", "5", 0, 0, refused("Map Width", "0")},
        {"5", "0", 0, 0, refused("Map Height", "0")},
        {"5", "-1", 0, 0, refused("Map Height", "-1")},
        {"-5", "9", 0, 0, refused("Map Width", "-5")},
        {"-99", "0", 0, 0, refused("Map Width", "-99")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Maps().DeleteAllMaps();
        ui.boxes.clear();
        AnswerNewMap("Sized", c.width, c.height);
        // A refused size opens an error box inside the dialog's OK click, so its answer must be
        // queued before NewMap runs.
        if (!c.box.empty())
            ui.AnswerMessage(MsgResult::Ok);
        EXPECT_EQ(Maps().NewMap(), c.madeWidth != 0);
        if (c.madeWidth == 0) {
            EXPECT_EQ(Maps().Current, nullptr);
            EXPECT_EQ(Pages().count(), 0);
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.box);
            EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
            EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
            continue;
        }
        EXPECT_TRUE(ui.boxes.empty());
        ASSERT_NE(Maps().Current, nullptr);
        EXPECT_EQ(Maps().Current->Width, c.madeWidth);
        EXPECT_EQ(Maps().Current->Height, c.madeHeight);
    }
}

TEST_F(MapTest, CancelEscapeAndAnEmptyNameMakeNoMap)
{
    // Three scripts are queued and used in order by the three triggers below: the Cancel button,
    // the Escape key, and OK with an empty name but valid sizes. The empty name is turned down
    // without a box.
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewMap&>(d);
        dialog.Edit2->setText("abc");  // never read after Cancel
        dialog.CancelBtn->click();
        return ResultOf(dialog);
    });
    ui.AnswerModal([](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return ResultOf(dialog);
    });
    AnswerNewMap("", "10", "10");
    for (int i = 0; i < 3; ++i)
        form->MenuFileNewMap->trigger();
    // Shows that the dialog opened each time, so the missing maps come from the answers and not
    // from a command that did nothing.
    EXPECT_EQ(ui.modals.size(), 3u);
    EXPECT_EQ(Maps().First, nullptr);
    EXPECT_EQ(Maps().Count, 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.exceptions.empty());
}

TEST_F(MapTest, ASizeThatIsNotANumberIsRefusedNamingItsField)
{
    AnswerNewMap("Bad", "abc", "10");
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuFileNewMap->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Map Width : 'abc' is not a valid integer value.\nGive a number of cells from 1 up; "
                                "more than 64 becomes 64.");
    // Text that is no number must end in the error box, not in an exception that leaves the
    // command.
    EXPECT_TRUE(ui.exceptions.empty());
    EXPECT_EQ(Maps().First, nullptr);
    EXPECT_EQ(Pages().count(), 0);
    EXPECT_EQ(Maps().Count, 0);
}

// The dialog opens in the name field and tabs through the fields, then OK
// and Cancel. A refused size keeps it open with every entry as typed and the
// refused field selected, so that typing replaces just that entry.
TEST_F(MapTest, ARefusedSizeKeepsTheDialogOpenWithTheFieldSelected)
{
    ui.AnswerModal([this](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewMap&>(d);
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
        const std::vector<QWidget*> order = {dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.OKBtn,
                                             dialog.CancelBtn, dialog.Edit1};
        // The focus chain also holds widgets that Tab does not stop at, such as labels, so these
        // are skipped. The first field is listed again at the end to check that Tab wraps round
        // from Cancel.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
        }
        QTest::keyClicks(dialog.Edit1, "Cave");  // over the proposed name, selected
        // The field already holds 64, so without selecting it the typed text would join the old
        // entry instead of replacing it.
        dialog.Edit2->selectAll();
        QTest::keyClicks(dialog.Edit2, "ab");
        dialog.Edit3->selectAll();
        QTest::keyClicks(dialog.Edit3, "0");
        // Each round has one refusal and its correction: first the width ab becomes 12, then the
        // height 0 becomes 20. The Return after the loop is the one that is accepted.
        for (const char* fix : {"12", "20"}) {
            ui.AnswerMessage(MsgResult::Ok);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays";
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // If the focus is in neither size field this picks Edit3, and the next check then
            // fails.
            QLineEdit* refused = dialog.focusWidget() == dialog.Edit2 ? dialog.Edit2 : dialog.Edit3;
            EXPECT_EQ(dialog.focusWidget(), refused);
            EXPECT_EQ(refused->selectedText(), refused->text()) << "the whole entry is selected";
            EXPECT_EQ(dialog.Edit1->text(), "Cave") << "the other entries are kept";
            // Typed without selecting anything first: the correction replaces the entry only
            // because the refusal left it selected.
            QTest::keyClicks(refused, fix);
        }
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        return ResultOf(dialog);
    });
    form->MenuFileNewMap->trigger();
    ASSERT_EQ(ui.boxes.size(), 2u);
    // Only the start of each text is compared, cut to the length of the expected part: 45
    // characters here and 32 below. The order of the boxes shows that the width was refused before
    // the height.
    EXPECT_EQ(ui.boxes[0].text.substr(0, 45), "Map Width : 'ab' is not a valid integer value");
    EXPECT_EQ(ui.boxes[1].text.substr(0, 32), "Map Height : '0' is no map size.");
    ASSERT_NE(Maps().Current, nullptr);
    EXPECT_EQ(Maps().Current->Name, "Cave");
    EXPECT_EQ(Maps().Current->Width, 12);
    EXPECT_EQ(Maps().Current->Height, 20);
}

TEST_F(MapTest, NewMapWithoutAProjectShowsNothing)
{
    // Clears just the flag and leaves the project object in place, so NewMap has to go by the flag
    // and not by whether a project exists.
    form->Project->projectOpen = false;
    EXPECT_FALSE(Maps().NewMap());  // the scripted Ui fails on any dialog
    EXPECT_EQ(Maps().First, nullptr);
}
