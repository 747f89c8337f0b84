/*
 * Holds the main window to tables of literal expectations, then drives it through its actions, key
 * presses and dialogs. Two tables give the menu items and tool buttons as they stand after
 * construction; the tests look the actions up by object name, and one test reuses both tables to
 * work out which commands an open project makes reachable. The fixture supplies the form under
 * test and the ui object, which is given its answers before a dialog or message box opens and
 * records what was shown. Tests that send keys first make the window active, and those that call
 * DestroyForm do so last, because the form's members are gone after it.
 */
#include "app/About.h"
#include "app/KaroForm.h"
#include "dialogs/NewMap.h"
#include "editor/Brush.h"
#include "editor/Collision.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/Fixtures.h"
#include "widgets/Controls.h"
#include "widgets/ImageControl.h"
#include "widgets/PageControl.h"
#include "widgets/Splitter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <set>
#include <string>
#include <vector>

namespace {

using Handler = TKaroForm::Handler;
// Folds two QAction properties into one table column. NotCheckable expects isCheckable() and
// isChecked() both false, Unchecked expects a checkable item that is off, and Checked one that is
// on.
enum Check { NotCheckable, Unchecked, Checked };

// What one action must look like before a project exists. The name is the object name used for the
// lookup, so a renamed action fails as not found rather than as a mismatch.
struct ItemRow {
    const char* name;
    const char* caption;
    // Parsed by QKeySequence; an empty string gives the empty sequence, which is also what an
    // action without a shortcut returns.
    const char* shortcut;
    // The action's own flag, not whether a user can reach it: MenuEditCopy is true here although
    // the Edit menu around it starts disabled.
    bool enabled;
    Check check;
    // nullptr is an expectation too: the row passes only if no handler is wired to the action.
    Handler handler;
};

// Rows are found by name, so their order is free. A row added here also enters the expected set of
// the test that enables the project commands, unless its name starts with PU or that test leaves
// it out by name. MenuFileNewTileSet and NewTileSet1 share a shortcut and a handler on purpose, as
// do MenuFileNewMap and MenuMapNew.
const ItemRow MenuItems[] = {
    {"MenuFileNewProject", "&New Project", "Ctrl+N", true, NotCheckable, &TKaroForm::MenuFileNewProjectClick},
    {"MenuFileOpen", "&Open", "Ctrl+O", true, NotCheckable, &TKaroForm::MenuFileOpenClick},
    {"MenuFileSave", "&Save", "Ctrl+S", false, NotCheckable, &TKaroForm::MenuFileSaveClick},
    {"MenuFileSaveAs", "Save &As...", "", false, NotCheckable, &TKaroForm::MenuFileSaveAsClick},
    {"MenuFileNewTileSet", "New &TileSet", "Ctrl+F4", false, NotCheckable, &TKaroForm::MenuFileNewTileSetClick},
    {"MenuFileNewMap", "New &Map", "Ctrl+F5", false, NotCheckable, &TKaroForm::MenuFileNewMapClick},
    {"MenuFileImportTmx", "&Import TMX...", "", false, NotCheckable, &TKaroForm::MenuFileImportTmxClick},
    {"MenuFileExport", "&Export", "", false, NotCheckable, nullptr},
    {"MenuFileExportTiles", "&Tiles", "", true, NotCheckable, nullptr},
    {"MenuFileExportMap", "&Map", "", true, NotCheckable, nullptr},
    {"MenuFileExit", "E&xit", "Ctrl+Q", true, NotCheckable, &TKaroForm::MenuFileExitClick},
    {"MenuEditUndo", "&Undo", "Ctrl+Z", false, NotCheckable, &TKaroForm::MenuEditUndoClick},
    {"MenuEditRedo", "&Redo", "Ctrl+Shift+Z", false, NotCheckable, &TKaroForm::MenuEditRedoClick},
    {"MenuEditCut", "&Cut", "Ctrl+X", true, NotCheckable, nullptr},
    {"MenuEditCopy", "&Copy", "Ctrl+C", true, NotCheckable, &TKaroForm::MenuEditCopyClick},
    {"MenuEditPaste", "&Paste", "Ctrl+V", true, NotCheckable, &TKaroForm::MenuEditPasteClick},
    {"MenuEditDelete", "&Delete", "Ctrl+Del", true, NotCheckable, nullptr},
    {"MenuEditMapBlock", "&Block Select", "F1", true, Unchecked, &TKaroForm::MenuEditMapBlockClick},
    {"MenuEditBlockHFlip", "Block &HFlip", "Ctrl+F11", true, NotCheckable, &TKaroForm::MenuEditBlockHFlipClick},
    {"MenuEditBlockVFlip", "Block &VFlip", "Ctrl+F12", true, NotCheckable, &TKaroForm::MenuEditBlockVFlipClick},
    {"MenuEditFill", "&Fill", "Ctrl+B", true, NotCheckable, &TKaroForm::MenuEditFillClick},
    {"MenuEditPick", "Pic&k", "Ctrl+I", true, NotCheckable, &TKaroForm::MenuEditPickClick},
    {"MenuEditReplace", "&Replace Tile", "Ctrl+R", true, NotCheckable, &TKaroForm::MenuEditReplaceClick},
    {"MenuViewZoom", "&Zoom", "", true, NotCheckable, nullptr},
    {"MenuViewZoomActual", "Actual Size", "", true, NotCheckable, &TKaroForm::MenuViewZoomActualClick},
    {"MenuViewZoomIn", "&Zoom In", "Ins", true, NotCheckable, &TKaroForm::MenuViewZoomInClick},
    {"MenuViewZoomOut", "&Zoom Out", "Del", true, NotCheckable, &TKaroForm::MenuViewZoomOutClick},
    {"MenuViewMapGuide", "&Map Guide", "", true, Checked, &TKaroForm::MenuViewMapGuideClick},
    {"MenuViewMapGrid", "Map Grid", "", true, Unchecked, &TKaroForm::MenuViewMapGridClick},
    {"MenuViewMapBorder", "Map Border", "", true, Checked, &TKaroForm::MenuViewMapBorderClick},
    {"MenuViewBrushScaled", "&Brush View Scaled", "", true, Checked, &TKaroForm::MenuViewBrushScaledClick},
    {"MenuViewCollision", "&Collision Visible", "", true, Checked, &TKaroForm::MenuViewCollisionClick},
    {"MenuViewShowDups", "&Show Duplicate Tiles", "", true, Unchecked, &TKaroForm::MenuViewShowDupsClick},
    {"MenuViewPreview", "&Preview on GBA", "F9", true, NotCheckable, &TKaroForm::MenuViewPreviewClick},
    {"NewTileSet1", "&New Tile Set", "Ctrl+F4", true, NotCheckable, &TKaroForm::MenuFileNewTileSetClick},
    {"MenuTilesDeleteSet", "&Delete Tile Set", "", true, NotCheckable, &TKaroForm::MenuTilesDeleteSetClick},
    {"RemoveDuplicateTiles1", "&Remove Duplicate Tiles", "", true, NotCheckable,
     &TKaroForm::RemoveDuplicateTiles1Click},
    {"MenuTilesArrangePalette", "&Arrange Palette for 16 Colours", "", true, NotCheckable,
     &TKaroForm::MenuTilesArrangePaletteClick},
    {"MenuTilesReloadPicture", "Re&load Picture", "", true, NotCheckable, &TKaroForm::MenuTilesReloadPictureClick},
    {"MenuTilesSettings", "&Settings", "", false, NotCheckable, nullptr},
    {"MenuMapNew", "&New Map", "Ctrl+F5", true, NotCheckable, &TKaroForm::MenuFileNewMapClick},
    {"MenuMapDelete", "&Delete Map", "", true, NotCheckable, &TKaroForm::MenuMapDeleteClick},
    {"MenuMapClearMap", "Clear Map", "", true, NotCheckable, &TKaroForm::MenuMapClearMapClick},
    {"MenuMapResize", "&Resize Map...", "Ctrl+M", true, NotCheckable, &TKaroForm::MenuMapResizeClick},
    {"MenuMapSettings", "&Settings", "", false, NotCheckable, nullptr},
    {"MenuExportMap", "&Map", "", true, NotCheckable, &TKaroForm::MenuExportMapClick},
    {"MenuExportTiles", "&Tiles", "", true, NotCheckable, &TKaroForm::MenuExportTilesClick},
    {"MenuExportHardware", "For &Hardware...", "", true, NotCheckable, &TKaroForm::MenuExportHardwareClick},
    {"MenuExportMapTmx", "Map as T&MX...", "", true, NotCheckable, &TKaroForm::MenuExportMapTmxClick},
    {"MenuExportSettings", "&Settings", "", false, NotCheckable, nullptr},
    {"MenuHelpContents", "&Contents", "", false, NotCheckable, nullptr},
    {"MenuHelpAbout", "&About...", "", true, NotCheckable, &TKaroForm::MenuHelpAboutClick},
    {"PUGrabBrush", "&Grab Brush", "", true, NotCheckable, &TKaroForm::PUGrabBrushClick},
    {"PUPasteBrush", "&Paste Brush", "", true, NotCheckable, &TKaroForm::PUPasteBrushClick},
    {"PUUndo", "&Undo / Redo", "", true, NotCheckable, &TKaroForm::PUUndoClick},
    {"PUSetCollision", "&Set Collision", "", true, NotCheckable, &TKaroForm::PUSetCollisionClick},
    {"PUClrCollision", "&Clr Collision", "", true, NotCheckable, &TKaroForm::PUClrCollisionClick},
    {"PUXFlip", "&X Flip Selection", "", true, NotCheckable, &TKaroForm::PUXFlipClick},
    {"PUYFlip", "&Y Flip Selection", "", true, NotCheckable, &TKaroForm::PUYFlipClick},
    {"PUTSetCollision", "&Set Collision", "", true, NotCheckable, &TKaroForm::PUTSetCollisionClick},
    {"PUTClrCollision", "&Clr Collision", "", true, NotCheckable, &TKaroForm::PUTClrCollisionClick},
};

// The tool bar's counterpart of ItemRow. The hint is compared character for character, so the
// space at the end of "Undo & Redo " counts.
struct ButtonRow {
    const char* name;
    const char* hint;
    bool enabled;
    Handler handler;
};

// Apart from ButtonUndo and ButtonBrushSelOn, which have handlers of their own, the buttons with a
// handler share the one of a menu item, so changing such a handler changes both ways in.
const ButtonRow ToolButtons[] = {
    {"ButtonNewProject", "Create New Project", true, &TKaroForm::MenuFileNewProjectClick},
    {"ButtonOpenProject", "Open Project", true, &TKaroForm::MenuFileOpenClick},
    {"ButtonSaveProject", "Save Project", false, &TKaroForm::MenuFileSaveClick},
    {"ButtonNewTileSet", "Create New Tileset", false, &TKaroForm::MenuFileNewTileSetClick},
    {"ButtonNewMap", "Create New Map", false, &TKaroForm::MenuFileNewMapClick},
    {"ButtonCopy", "Copy Selection To User Brush", false, &TKaroForm::MenuEditCopyClick},
    {"ButtonCut", "Cut Selection", false, nullptr},
    {"ButtonPaste", "Paste User Brush Into Selection", false, &TKaroForm::MenuEditPasteClick},
    {"ButtonDelete", "Delete Selection", false, nullptr},
    {"ButtonZoomIn", "Map Zoom In", false, &TKaroForm::MenuViewZoomInClick},
    {"ButtonZoomOut", "Map Zoom Out", false, &TKaroForm::MenuViewZoomOutClick},
    {"ButtonUndo", "Undo & Redo ", false, &TKaroForm::ButtonUndoClick},
    {"ButtonBrushSelOn", "Map Brush Selection", false, &TKaroForm::ButtonBrushSelOnClick},
    {"ButtonFill", "Fill The Region Of The Current Cell", false, &TKaroForm::MenuEditFillClick},
    {"ButtonPick", "Pick The Current Cell As The User Brush", false, &TKaroForm::MenuEditPickClick},
    {"ButtonReplace", "Replace The Tile Of The Current Cell", false, &TKaroForm::MenuEditReplaceClick},
    {"ButtonResizeMap", "Resize The Map", false, &TKaroForm::MenuMapResizeClick},
};

// Items and separators ("-") of a menu or tool bar, in order.
std::vector<std::string> Layout(const QWidget* holder)
{
    std::vector<std::string> out;
    // Hidden items are listed as well, since visibility is not asked. A submenu appears only under
    // its action's name and is not entered, so its contents need a Layout call of their own.
    for (const QAction* a : holder->actions())
        out.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
    return out;
}

using Names = std::vector<std::string>;

// Commands a user can reach: every item of the menu bar and the tool bar
// that is visible and effectively enabled.
std::set<std::string> Reachable(TKaroForm& form)
{
    // A set, because a command counts once and the order of the walk does not matter.
    std::set<std::string> out;
    std::vector<QAction*> all;
    // Goes down two levels below the bar, which is enough for File, Export, Tiles. Items of a
    // submenu nested deeper would not be collected, and the pop-up menus are not part of the walk.
    for (QAction* top : form.menuBar()->actions()) {
        all.push_back(top);
        if (QMenu* m = top->menu())
            for (QAction* a : m->actions()) {
                all.push_back(a);
                if (a->menu())
                    for (QAction* s : a->menu()->actions())
                        all.push_back(s);
            }
    }
    for (QAction* a : form.ToolBar1->actions())
        all.push_back(a);
    // An action's own isEnabled() stays true inside a disabled menu, so the effective state is
    // asked instead. Actions that open a menu are dropped because they are containers, not
    // commands; this removes the top-level menus and the two submenus collected above.
    for (QAction* a : all)
        if (!a->isSeparator() && a->isVisible() && IsEffectivelyEnabled(a) && !a->menu())
            out.insert(a->objectName().toStdString());
    return out;
}

} // namespace

using MainWindow = FormTest;

TEST_F(MainWindow, EveryMenuItemHasItsCaptionShortcutStateAndHandler)
{
    for (const ItemRow& row : MenuItems) {
        SCOPED_TRACE(row.name);
        auto* action = form->findChild<QAction*>(row.name);
        // Has to be an ASSERT, since the lines below dereference the pointer. It ends the whole
        // test, so the rows after a missing action go unchecked.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), row.caption);
        EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
        EXPECT_EQ(action->isEnabled(), row.enabled);
        // For a NotCheckable row this and the next check both expect false; for Unchecked this one
        // expects true and the next false.
        EXPECT_EQ(action->isCheckable(), row.check != NotCheckable);
        EXPECT_EQ(action->isChecked(), row.check == Checked);
        EXPECT_TRUE(action->isVisible());
        // The member pointers are compared directly, so a nullptr row and an action without a
        // handler count as equal.
        EXPECT_TRUE(form->WiredHandler(action) == row.handler);
    }
    // These four sit in the File menu from the start but hidden. They cannot be rows of MenuItems,
    // whose loop expects visible actions.
    for (const char* user : {"MenuFileUser1", "MenuFileUser2", "MenuFileUser3", "MenuFileUser4"}) {
        auto* action = form->findChild<QAction*>(user);
        ASSERT_NE(action, nullptr) << user;
        EXPECT_FALSE(action->isVisible()) << user;
    }
}

TEST_F(MainWindow, MenusHaveTheirItemsAndSeparatorsInOrder)
{
    // One entry of the menu bar. The enabled flag is that of the menu's own action, which decides
    // whether the whole menu opens.
    struct MenuRow {
        QMenu* menu;
        const char* caption;
        bool enabled;
        Names items;
    };
    // Compared with the bar by index, so the rows must keep the order of the bar. Only File and
    // Help start enabled; the others wait for a project, and Palettes has no items at all.
    const MenuRow menus[] = {
        {form->MenuFile, "&File", true,
         {"MenuFileNewProject", "-", "MenuFileOpen", "MenuFileSave", "MenuFileSaveAs", "-", "MenuFileNewTileSet",
          "MenuFileNewMap", "MenuFileImportTmx", "-", "MenuFileExport", "-", "MenuFileUser1", "MenuFileUser2", "MenuFileUser3",
          "MenuFileUser4", "-", "MenuFileExit"}},
        {form->MenuEdit, "&Edit", false,
         {"MenuEditUndo", "MenuEditRedo", "-", "MenuEditCut", "MenuEditCopy", "MenuEditPaste", "MenuEditDelete", "-",
          "MenuEditMapBlock", "MenuEditBlockHFlip", "MenuEditBlockVFlip", "-", "MenuEditFill", "MenuEditPick",
          "MenuEditReplace"}},
        {form->MenuView, "&View", false,
         {"MenuViewZoom", "MenuViewZoomIn", "MenuViewZoomOut", "-", "MenuViewMapGuide", "MenuViewMapGrid",
          "MenuViewMapBorder", "-", "MenuViewBrushScaled", "-", "MenuViewCollision", "MenuViewShowDups", "-",
          "MenuViewPreview"}},
        {form->MenuTiles, "&Tiles", false,
         {"NewTileSet1", "MenuTilesDeleteSet", "-", "RemoveDuplicateTiles1", "MenuTilesArrangePalette",
          "MenuTilesReloadPicture", "-",
          "MenuTilesSettings"}},
        {form->MenuMap, "&Map", false,
         {"MenuMapNew", "MenuMapDelete", "-", "MenuMapClearMap", "MenuMapResize", "-", "MenuMapSettings"}},
        {form->MenuPalettes, "&Palettes", false, {}},
        {form->MenuExport, "&Export", false,
         {"MenuExportMap", "MenuExportTiles", "MenuExportHardware", "MenuExportMapTmx", "-", "MenuExportSettings"}},
        {form->MenuHelp, "&Help", true, {"MenuHelpContents", "MenuHelpAbout"}},
    };
    std::vector<QMenu*> bar;
    for (QAction* a : form->menuBar()->actions())
        bar.push_back(a->menu());
    // Guards the indexing of bar in the loop: with fewer menus in the bar than rows, bar[i] would
    // run past its end.
    ASSERT_EQ(bar.size(), std::size(menus));
    for (size_t i = 0; i < std::size(menus); ++i) {
        SCOPED_TRACE(menus[i].caption);
        EXPECT_EQ(bar[i], menus[i].menu);
        EXPECT_EQ(menus[i].menu->title().toStdString(), menus[i].caption);
        EXPECT_EQ(menus[i].menu->menuAction()->isEnabled(), menus[i].enabled);
        // The list for File includes MenuFileUser1 to MenuFileUser4, because Layout reports hidden
        // items too.
        EXPECT_EQ(Layout(menus[i].menu), menus[i].items);
    }
    EXPECT_EQ(Layout(form->MenuFileExport), (Names{"MenuFileExportTiles", "MenuFileExportMap"}));
    EXPECT_EQ(Layout(form->MenuViewZoom), (Names{"MenuViewZoomActual"}));
    // The separator at the end of both pop-up menus is part of the expected layout, as are those
    // at both ends of the tool bar.
    EXPECT_EQ(Layout(form->PUMap), (Names{"PUGrabBrush", "PUPasteBrush", "-", "PUUndo", "-", "PUSetCollision",
                                          "PUClrCollision", "-", "PUXFlip", "PUYFlip", "-"}));
    EXPECT_EQ(Layout(form->PopupTiles), (Names{"PUTSetCollision", "PUTClrCollision", "-"}));
}

TEST_F(MainWindow, ToolButtonsHaveTheirHintsStatesAndHandlers)
{
    EXPECT_EQ(Layout(form->ToolBar1),
              (Names{"-", "ButtonNewProject", "ButtonOpenProject", "ButtonSaveProject", "-", "ButtonNewTileSet",
                     "ButtonNewMap", "-", "ButtonCopy", "ButtonCut", "ButtonPaste", "ButtonDelete", "-",
                     "ButtonZoomIn", "ButtonZoomOut", "-", "ButtonUndo", "-", "ButtonBrushSelOn", "-", "ButtonFill",
                     "ButtonPick", "ButtonReplace", "ButtonResizeMap", "-"}));
    for (const ButtonRow& row : ToolButtons) {
        SCOPED_TRACE(row.name);
        auto* action = form->findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip().toStdString(), row.hint);
        EXPECT_EQ(action->isEnabled(), row.enabled);
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_TRUE(form->WiredHandler(action) == row.handler);
        // Qt returns the widget the tool bar made for this action, or null if the action is not on
        // this bar, so the ASSERT also proves where the button sits.
        QWidget* button = form->ToolBar1->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(23, 22));
    }
    EXPECT_TRUE(form->ButtonBrushSelOn->isCheckable());
    EXPECT_FALSE(form->ButtonBrushSelOn->isChecked());
}

TEST_F(MainWindow, OnlyTheNoProjectCommandsRespondAtStartUp)
{
    // Many more rows have their enabled flag set, but their menus are disabled.
    // MenuFileExportTiles, for example, is enabled itself yet stays out because the Export submenu
    // that holds it is not.
    EXPECT_EQ(Reachable(*form), (std::set<std::string>{"MenuFileNewProject", "MenuFileOpen",
                                               "MenuFileExit", "MenuHelpAbout", "ButtonNewProject",
                                               "ButtonOpenProject"}));
}

TEST_F(MainWindow, EnablingTheProjectCommandsLeavesOnlyTheNeverEnabledOnesOut)
{
    // Called directly, without creating a project, so the result depends on this method alone.
    form->EnableProjectCommands();
    std::set<std::string> all;
    // Starts from all rows and takes out those Reachable cannot return: pop-up items, which it
    // does not walk, and the two items that open submenus. rfind with position 0 can match only at
    // the start, so it gives 0 for "PUXFlip" and npos for "MenuMapNew".
    for (const ItemRow& row : MenuItems)
        if (std::string(row.name).rfind("PU", 0) != 0 && row.name != std::string("MenuViewZoom") &&
            row.name != std::string("MenuFileExport"))
            all.insert(row.name);
    for (const ButtonRow& row : ToolButtons)
        all.insert(row.name);
    // Only these stay disabled for good. MenuEditCut, MenuEditDelete and ButtonCut remain in the
    // set although they have no handler, because being reachable is a matter of the enabled state.
    // ButtonUndo also remains, unlike the Undo and Redo items removed below.
    for (const char* never : {"MenuTilesSettings", "MenuMapSettings", "MenuExportSettings", "MenuHelpContents",
                              "ButtonDelete"})
        all.erase(never);
    // Undo and Redo follow the history, which a new project starts empty.
    for (const char* later : {"MenuEditUndo", "MenuEditRedo"})
        all.erase(later);
    EXPECT_EQ(Reachable(*form), all);
    for (QMenu* m : {form->MenuEdit, form->MenuView, form->MenuTiles, form->MenuMap, form->MenuExport})
        EXPECT_TRUE(m->menuAction()->isEnabled()) << m->title().toStdString();
    // Palettes is the one menu that opening a project leaves disabled.
    EXPECT_FALSE(form->MenuPalettes->menuAction()->isEnabled());
    EXPECT_TRUE(form->ButtonCreateBrush->isEnabled());
    EXPECT_TRUE(form->ButtonBrushDelete->isEnabled());
}

// Each key pressed on the active window reaches one command wired to its
// handler. Ctrl+F4 and Ctrl+F5 belong to an item of the File menu and to an
// echo of it in the Tiles or Map menu: only one of the two may answer.
TEST_F(MainWindow, ShortcutKeysReachTheirHandler)
{
    // One key press and what must come of it. The handler is stored instead of an action name
    // because two actions may own the same key.
    struct Row {
        const char* key;
        Handler handler;
        const char* dialog; // the dialog the command shows, or nullptr
    };
    const Row rows[] = {
        {"Ctrl+F4", &TKaroForm::MenuFileNewTileSetClick, "Create New Tileset"},
        {"Ctrl+F5", &TKaroForm::MenuFileNewMapClick, "New Map"},
        {"Ins", &TKaroForm::MenuViewZoomInClick, nullptr},
        {"Del", &TKaroForm::MenuViewZoomOutClick, nullptr},
        {"F1", &TKaroForm::MenuEditMapBlockClick, nullptr},
        {"Ctrl+B", &TKaroForm::MenuEditFillClick, nullptr},
        {"Ctrl+I", &TKaroForm::MenuEditPickClick, nullptr},
        {"Ctrl+R", &TKaroForm::MenuEditReplaceClick, nullptr},
        {"Ctrl+M", &TKaroForm::MenuMapResizeClick, nullptr},
    };
    // Without a project the View, Edit, Tiles and Map menus are disabled and their shortcuts would
    // not fire.
    NewProject();
    form->show();
    form->activateWindow();
    // Qt matches shortcuts against the active window, so keys sent before activation could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    std::vector<QAction*> fired;
    // Listens to every action under the form, not only the expected one, so a second action
    // answering the same key is noticed as well.
    for (QAction* action : form->findChildren<QAction*>())
        QObject::connect(action, &QAction::triggered, form.get(), [&fired, action] { fired.push_back(action); });

    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Both records are emptied per key, so the counts below belong to this row alone.
        fired.clear();
        ui.modals.clear();
        // The answer must be in place before the key is sent, because the dialog opens and waits
        // while the key press is still being handled. Cancel keeps one row from adding a tile set
        // or map that the next rows would then see.
        if (row.dialog)
            ui.AnswerModal([](QDialog&) { return ModalResult::Cancel; });
        QTest::keySequence(form.get(), QKeySequence(row.key));
        // Two enabled actions with the same key make a shortcut ambiguous, and Qt then triggers
        // neither, giving 0 here; 2 would mean that both answered. The ASSERT also protects
        // fired[0] below.
        ASSERT_EQ(fired.size(), 1u);
        // Comparing handlers leaves open which of the File item and its echo answered Ctrl+F4 or
        // Ctrl+F5, since both are wired to the same one.
        EXPECT_TRUE(form->WiredHandler(fired[0]) == row.handler) << fired[0]->objectName().toStdString();
        // A row without a dialog expects an empty list, so a dialog that opens unasked fails the
        // test too.
        EXPECT_EQ(ui.modals, row.dialog ? std::vector<std::string>{row.dialog} : std::vector<std::string>{});
    }
}

TEST_F(MainWindow, CommandsWithoutAHandlerDoNothing)
{
    // ButtonCut starts disabled, and Qt ignores trigger() on a disabled action; without a project
    // its part of the test would prove nothing.
    NewProject();
    for (QAction* a : {form->MenuEditCut, form->MenuEditDelete, form->ButtonCut, form->MenuFileExportTiles,
                       form->MenuFileExportMap}) {
        EXPECT_TRUE(form->WiredHandler(a) == nullptr) << a->objectName().toStdString();
        a->trigger();
    }
    // No message box and the start-up zoom of 3 stand for "nothing happened".
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(form->Zoom, 3);
}

TEST_F(MainWindow, ChoosingAnItemOfADisabledMenuDoesNothing)
{
    // Covers two different cases. MenuViewZoomIn is enabled itself and only its menu is disabled,
    // so Qt alone would let trigger() through; ButtonZoomIn is disabled itself.
    form->MenuViewZoomIn->trigger();
    form->ButtonZoomIn->trigger();
    EXPECT_EQ(form->Zoom, 3);
    EXPECT_EQ(form->DrawGrid1->DefaultColWidth(), 24);
}

TEST_F(MainWindow, StartsWithItsCaptionStateAndModelObjects)
{
    EXPECT_EQ(form->windowTitle(), "K.A.R.O (Kinetic Area Route Organiser)");
    // windowState() is a set of flags, so the maximized bit is tested on its own. The size checked
    // next is the one laid out for the window, not that of the screen.
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->size(), QSize(777, 558));
    // The globals must point at the very objects the form owns, not at copies, as code using a
    // global and code using the form would otherwise work on different data.
    EXPECT_EQ(KaroForm, form.get());
    EXPECT_EQ(gProject, form->Project.get());
    EXPECT_EQ(gMap, form->Maps.get());
    EXPECT_EQ(gTile, form->Tiles.get());
    EXPECT_EQ(gBrush, form->Brushes.get());
    EXPECT_EQ(gColl, form->Coll.get());
    EXPECT_EQ(form->Zoom, 3);
    EXPECT_EQ(form->DrawGrid1->DefaultColWidth(), 24);
    EXPECT_EQ(form->DrawGrid1->DefaultRowHeight(), 24);
    EXPECT_FALSE(form->Painting);
    EXPECT_EQ(form->BrushExtentX, 0);
    EXPECT_EQ(form->BrushExtentY, 0);
    // The second half checks that the globals are reset along with the form, so that none keeps
    // pointing at a destroyed object. The form must not be used below this line.
    DestroyForm();
    EXPECT_EQ(KaroForm, nullptr);
    EXPECT_EQ(gProject, nullptr);
    EXPECT_EQ(gMap, nullptr);
    EXPECT_EQ(gTile, nullptr);
    EXPECT_EQ(gBrush, nullptr);
    EXPECT_EQ(gColl, nullptr);
}

TEST_F(MainWindow, PanelsAndControlsStartAsLaidOut)
{
    EXPECT_EQ(Width(form->PanelLeft), 17);
    EXPECT_EQ(Width(form->PanelRight), 185);
    EXPECT_EQ(Height(form->PanelBottom), 73);
    EXPECT_EQ(form->Splitter1->toolTip(), "Move Splitter To View Larger Brushes");
    EXPECT_EQ(form->Splitter1->width(), 6);
    EXPECT_EQ(form->Splitter2->height(), 6);

    // Plain isVisible() is false for any child of a window that has not been shown, and this test
    // does not show it, so the control's own flag is asked for.
    EXPECT_FALSE(IsVisibleFlag(form->PageControl));
    EXPECT_FALSE(IsVisibleFlag(form->DrawGrid1));
    EXPECT_EQ(ContainerOf(form->DrawGrid1), form->PanelMap);
    EXPECT_EQ(form->DrawGrid1->ColCount(), 100);
    EXPECT_EQ(form->DrawGrid1->RowCount(), 100);
    EXPECT_EQ(form->DrawGrid1->FixedCols(), 0);
    EXPECT_EQ(form->DrawGrid1->GridLineWidth(), 0);
    EXPECT_EQ(form->DrawGrid1->PopupMenu, form->PUMap);

    EXPECT_EQ(form->PageControlTiles->count(), 0);
    EXPECT_EQ(form->PageControlTiles->tabPosition(), QTabWidget::South);
    EXPECT_FALSE(IsVisibleFlag(form->DrawGrid2));
    EXPECT_EQ(ContainerOf(form->DrawGrid2), form->PanelBottom);
    EXPECT_EQ(form->DrawGrid2->ColCount(), 128);
    EXPECT_EQ(form->DrawGrid2->RowCount(), 1);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 16);
    EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 16);
    EXPECT_EQ(form->DrawGrid2->PopupMenu, form->PopupTiles);

    ASSERT_EQ(form->PageControl1->count(), 2);
    EXPECT_EQ(form->PageControl1->tabText(0), "Brushes");
    EXPECT_EQ(form->PageControl1->tabText(1), "Collision");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheetBrushes);
    ASSERT_EQ(form->ComboBox1->count(), 1);
    EXPECT_EQ(form->ComboBox1->itemText(0), "User Brush");
    // No brush is selected although the list has an entry. A QComboBox selects the first item
    // added to an empty list by itself, so the index has to be put back to -1 after filling.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox1->toolTip(), "Brush Selections");
    EXPECT_EQ(form->ButtonCreateBrush->text(), "Create");
    EXPECT_EQ(form->ButtonBrushDelete->text(), "Delete");
    EXPECT_FALSE(form->ButtonCreateBrush->isEnabled());
    EXPECT_FALSE(form->ButtonBrushDelete->isEnabled());
    EXPECT_EQ(form->ButtonCreateBrush->size(), QSize(65, 17));

    EXPECT_EQ(form->CheckBoxViewCollision->text(), "View Collision");
    EXPECT_TRUE(form->CheckBoxViewCollision->isChecked());
    EXPECT_EQ(form->PanelCollision->size(), QSize(116, 112));
    EXPECT_EQ(form->ImageCollision->size(), QSize(108, 104));
    // Three buttons are on at once: L1, R1 and D, one per group. Together they are the start code
    // whose drawing the activation test checks.
    const std::pair<QRadioButton*, bool> radios[] = {
        {form->RadioButtonL1, true},  {form->RadioButtonL2, false}, {form->RadioButtonL3, false},
        {form->RadioButtonR1, true},  {form->RadioButtonR2, false}, {form->RadioButtonR3, false},
        {form->RadioButtonU, false},  {form->RadioButtonD, true},
    };
    for (const auto& [radio, checked] : radios) {
        EXPECT_EQ(radio->isChecked(), checked) << radio->objectName().toStdString();
        EXPECT_EQ(radio->width(), 14);
        EXPECT_TRUE(radio->text().isEmpty());
    }
    // The parents matter for behaviour: radio buttons exclude one another only among siblings.
    // With the L and R buttons on separate panels, choosing a left level leaves the right one
    // alone; U and D share Panel7 and so switch each other off.
    EXPECT_EQ(form->RadioButtonL1->parentWidget(), form->Panel4);
    EXPECT_EQ(form->RadioButtonR3->parentWidget(), form->Panel5);
    EXPECT_EQ(form->RadioButtonU->parentWidget(), form->Panel7);
    EXPECT_EQ(form->RadioButtonD->parentWidget(), form->Panel7);
}

TEST_F(MainWindow, ActivationRedrawsTheCollisionPreview)
{
    // Called directly, so the test does not depend on the window system activating a window.
    form->FormActivate();
    const QImage& preview = form->ImageCollision->Picture();
    // The start code (left 1, right 1, solid below) outlines the whole
    // shape rectangle in black.
    EXPECT_EQ(preview.pixel(8, 50), qRgb(0, 0, 0));
    // Both samples lie on row 50, at columns 8 and 97, and hit the left and right sides of the
    // outline. The pixel at (2, 2) is outside the shape and must keep the white background.
    EXPECT_EQ(preview.pixel(97, 50), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(MainWindow, AboutShowsTheProductNameAndClosesWithOk)
{
    // The function runs while the dialog is open, so it has to be set before the menu item is
    // triggered.
    ui.AnswerModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About");
        auto* box = dynamic_cast<TAboutBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        // A plain if takes the place of an ASSERT, which returns without a value and so cannot be
        // used in a lambda that returns a ModalResult.
        if (box) {
            EXPECT_EQ(box->ProductName->text(), "K.A.R.O ( Kinetic Area Route Organiser )");
            EXPECT_TRUE(box->ProductName->font().bold());
            EXPECT_TRUE(box->OKButton->isDefault());
            EXPECT_TRUE(box->Comments->isReadOnly());
            // The click comes before result() is read, since it is the button that must set
            // Accepted, not the answer returned below.
            box->OKButton->click();
            EXPECT_EQ(box->result(), QDialog::Accepted);
        }
        return ModalResult::Ok;
    });
    form->MenuHelpAbout->trigger();
    // Shows that the dialog really opened, once; had it not, the checks inside the lambda would
    // never have run.
    EXPECT_EQ(ui.modals, std::vector<std::string>{"About"});
}

TEST_F(MainWindow, ExitClosesTheWindowAtOnce)
{
    form->show();
    // Lets the show take effect, so that the window is hidden by Exit and was not simply never
    // visible.
    QApplication::processEvents();
    form->MenuFileExit->trigger();
    EXPECT_FALSE(form->isVisible());
    // With no project there is no unsaved work, so no question may appear.
    EXPECT_TRUE(ui.boxes.empty());
}

// Ctrl+Q, the desktop's quit key, is Exit: unsaved work is asked about first.
TEST_F(MainWindow, CtrlQQuitsAfterTheQuestionAboutUnsavedWork)
{
    NewProject();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Unsaved work: a map made with New Map.
    ui.AnswerModal([](QDialog& d) {
        // The cast to a reference throws if another dialog opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& dialog = dynamic_cast<TDlgNewMap&>(d);
        dialog.OKBtn->click();
        return ModalResult::Ok;
    });
    form->MenuFileNewMap->trigger();
    // The precondition of the whole test: if the new map did not mark the project as modified,
    // there would be nothing to ask about.
    ASSERT_TRUE(form->Project->modified);
    // Set before the key press, because the message box waits for its answer inside the handling
    // of Ctrl+Q.
    ui.AnswerMessage(MsgResult::Cancel);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window";
    // Asks a second time with the work still unsaved: No gives it up and lets the window close,
    // whereas Cancel above kept it open.
    ui.AnswerMessage(MsgResult::No);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

// New Project takes the map grid off every tab, and deleting the last tile
// set takes the strip off its tab; both must still go with the window, so no
// grid outlives the form its events call.
TEST_F(MainWindow, GridsTakenOffTheirTabsGoWithTheWindow)
{
    NewProject();
    // Makes sure that the grid really is without a container here; otherwise its parent would take
    // it along and the test would show nothing.
    ASSERT_EQ(ContainerOf(form->DrawGrid1), nullptr);
    // Puts the strip into the same detached state directly, without adding and deleting a tile
    // set.
    MoveOnto(form->DrawGrid2, nullptr);
    // A QPointer turns null when its widget is destroyed, which a raw pointer cannot show. Both
    // are taken before DestroyForm, while the form's members can still be read.
    const QPointer<QWidget> map = form->DrawGrid1, strip = form->DrawGrid2;
    DestroyForm();
    EXPECT_TRUE(map.isNull());
    EXPECT_TRUE(strip.isNull());
}
