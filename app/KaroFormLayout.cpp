// Construction of the main window's controls: menus, tool bar, pop-up
// menus and panels, and the wiring of every command to its handler.

#include "app/KaroForm.h"

#include "app/Glyphs.h"
#include "editor/Project.h"
#include "widgets/Controls.h"
#include "widgets/Handler.h"
#include "widgets/ImageControl.h"
#include "widgets/PageControl.h"
#include "widgets/PictureDrop.h"
#include "widgets/Splitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Appends a command to the menu, which owns the new action. The name becomes the object name, so
// the action can be found by it among the form's children. Without a short-cut argument the empty
// sequence leaves the item with none. Items come out enabled and visible; callers that need
// another start state set it afterwards.
QAction* Item(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// A second item with the short-cut of an item elsewhere shows it, but only
// the first one answers to it: one key cannot trigger two window commands.
QAction* EchoItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut)
{
    QAction* action = Item(menu, name, caption, shortcut);
    // Item leaves the default window-wide context, so it is narrowed here. The action belongs to
    // the menu widget, and with this context the key counts only while that menu has the focus;
    // typed in the main window it reaches the first item alone.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

// Passes the action through, so it can wrap a call to Item in one expression. The action is made
// checkable first, because a check mark has no meaning on a plain one.
QAction* Checkable(QAction* action, bool checked)
{
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// A menu title in the bar is an action of its own, reached by menuAction(). Disabling that action
// greys the title and keeps the menu closed, so the items inside need no disabling one by one.
// Menu and action share one object name; a search by name tells them apart by type.
QMenu* TopMenu(QMenuBar* bar, const char* name, const char* caption, bool enabled)
{
    QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setEnabled(enabled);
    return menu;
}

// A bare QFrame draws no border, so the result is an invisible container unless the caller sets a
// frame style. The parent owns it.
QFrame* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

// Every call appends, so the order of the statements is the order on screen. File and Help open
// without a project. The other titles start disabled as a whole, while in the File menu the single
// items that need a project are disabled. EnableProjectCommands later enables what an open project
// needs, so a new command of that kind belongs in both places.
void TKaroForm::BuildMenus()
{
    QMenuBar* bar = menuBar();

    MenuFile = TopMenu(bar, "MenuFile", "&File", true);
    MenuFileNewProject = Item(MenuFile, "MenuFileNewProject", "&New Project", QKeySequence("Ctrl+N"));
    MenuFile->addSeparator();
    MenuFileOpen = Item(MenuFile, "MenuFileOpen", "&Open", QKeySequence("Ctrl+O"));
    MenuFileSave = Item(MenuFile, "MenuFileSave", "&Save", QKeySequence("Ctrl+S"));
    MenuFileSaveAs = Item(MenuFile, "MenuFileSaveAs", "Save &As...");
    MenuFile->addSeparator();
    MenuFileNewTileSet = Item(MenuFile, "MenuFileNewTileSet", "New &TileSet", QKeySequence("Ctrl+F4"));
    MenuFileNewMap = Item(MenuFile, "MenuFileNewMap", "New &Map", QKeySequence("Ctrl+F5"));
    MenuFileImportTmx = Item(MenuFile, "MenuFileImportTmx", "&Import TMX...");
    MenuFile->addSeparator();
    // A submenu is built by hand, as Item makes only plain commands. Its own title is the action
    // that is disabled further down and enabled again by EnableProjectCommands.
    MenuFileExport = MenuFile->addMenu("&Export");
    MenuFileExport->setObjectName("MenuFileExport");
    MenuFileExport->menuAction()->setObjectName("MenuFileExport");
    MenuFileExportTiles = Item(MenuFileExport, "MenuFileExportTiles", "&Tiles");
    MenuFileExportMap = Item(MenuFileExport, "MenuFileExportMap", "&Map");
    MenuFile->addSeparator();
    // Four fixed places for recent files, created without text and hidden below.
    // MakeEditorControls passes them on in this order as RecentItems, so 1 has to stay the first.
    // While all four are hidden, QMenu by default folds the separators around them into one line.
    MenuFileUser1 = Item(MenuFile, "MenuFileUser1", "");
    MenuFileUser2 = Item(MenuFile, "MenuFileUser2", "");
    MenuFileUser3 = Item(MenuFile, "MenuFileUser3", "");
    MenuFileUser4 = Item(MenuFile, "MenuFileUser4", "");
    MenuFile->addSeparator();
    // The platform's standard quit key; Ctrl+Q where it names none.
    MenuFileExit = Item(MenuFile, "MenuFileExit", "E&xit",
                        QKeySequence(QKeySequence::Quit).isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q)
                                                                   : QKeySequence(QKeySequence::Quit));
    // New Project, Open and Exit are left out, since they have to work before any project is open.
    for (QAction* a : {MenuFileSave, MenuFileSaveAs, MenuFileNewTileSet, MenuFileNewMap, MenuFileExport->menuAction()})
        a->setEnabled(false);
    MenuFileImportTmx->setEnabled(false);
    for (QAction* a : {MenuFileUser1, MenuFileUser2, MenuFileUser3, MenuFileUser4})
        a->setVisible(false);
    // The recent items show their whole path as a tool tip.
    MenuFile->setToolTipsVisible(true);

    MenuEdit = TopMenu(bar, "MenuEdit", "&Edit", false);
    MenuEditUndo = Item(MenuEdit, "MenuEditUndo", "&Undo", QKeySequence("Ctrl+Z"));
    MenuEditRedo = Item(MenuEdit, "MenuEditRedo", "&Redo", QKeySequence("Ctrl+Shift+Z"));
    // Replaces the single short-cut Item has just set. Both keys trigger Redo, and the first in
    // the list is the one the menu displays.
    MenuEditRedo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    // Enabled while the history holds a step to take.
    MenuEditUndo->setEnabled(false);
    MenuEditRedo->setEnabled(false);
    MenuEdit->addSeparator();
    MenuEditCut = Item(MenuEdit, "MenuEditCut", "&Cut", QKeySequence("Ctrl+X"));
    MenuEditCopy = Item(MenuEdit, "MenuEditCopy", "&Copy", QKeySequence("Ctrl+C"));
    MenuEditPaste = Item(MenuEdit, "MenuEditPaste", "&Paste", QKeySequence("Ctrl+V"));
    // Needs the Ctrl key because plain Del is the short-cut of Zoom Out in the View menu; two
    // window commands on the same key would be ambiguous and neither would run.
    MenuEditDelete = Item(MenuEdit, "MenuEditDelete", "&Delete", QKeySequence("Ctrl+Del"));
    MenuEdit->addSeparator();
    // Checkable because the mark itself is the state: the action is handed to the model objects
    // through EditorControls, which can read or change the mode there.
    MenuEditMapBlock = Checkable(Item(MenuEdit, "MenuEditMapBlock", "&Block Select", QKeySequence("F1")), false);
    MenuEditBlockHFlip = Item(MenuEdit, "MenuEditBlockHFlip", "Block &HFlip", QKeySequence("Ctrl+F11"));
    MenuEditBlockVFlip = Item(MenuEdit, "MenuEditBlockVFlip", "Block &VFlip", QKeySequence("Ctrl+F12"));
    MenuEdit->addSeparator();
    MenuEditFill = Item(MenuEdit, "MenuEditFill", "&Fill", QKeySequence("Ctrl+B"));
    MenuEditPick = Item(MenuEdit, "MenuEditPick", "Pic&k", QKeySequence("Ctrl+I"));
    MenuEditReplace = Item(MenuEdit, "MenuEditReplace", "&Replace Tile", QKeySequence("Ctrl+R"));

    MenuView = TopMenu(bar, "MenuView", "&View", false);
    MenuViewZoom = MenuView->addMenu("&Zoom");
    MenuViewZoom->setObjectName("MenuViewZoom");
    MenuViewZoom->menuAction()->setObjectName("MenuViewZoom");
    MenuViewZoomActual = Item(MenuViewZoom, "MenuViewZoomActual", "Actual Size");
    // Ins and Del without a modifier work as zoom keys in the whole window, so no other item may
    // take either of them alone.
    MenuViewZoomIn = Item(MenuView, "MenuViewZoomIn", "&Zoom In", QKeySequence("Ins"));
    MenuViewZoomOut = Item(MenuView, "MenuViewZoomOut", "&Zoom Out", QKeySequence("Del"));
    MenuView->addSeparator();
    // The check marks in this menu are the view state itself: ViewOptions and CellIndex read them
    // directly, with no separate flags behind them. The values here hold until ApplyViewSettings
    // puts saved ones in their place. Map Grid starts off to agree with the zero grid line width
    // BuildPanels gives DrawGrid1.
    MenuViewMapGuide = Checkable(Item(MenuView, "MenuViewMapGuide", "&Map Guide"), true);
    MenuViewMapGrid = Checkable(Item(MenuView, "MenuViewMapGrid", "Map Grid"), false);
    MenuViewMapBorder = Checkable(Item(MenuView, "MenuViewMapBorder", "Map Border"), true);
    MenuView->addSeparator();
    MenuViewBrushScaled = Checkable(Item(MenuView, "MenuViewBrushScaled", "&Brush View Scaled"), true);
    MenuView->addSeparator();
    // The same option also has a check box on the collision tab. Both start checked, and a change
    // to one default needs the same change to the other.
    MenuViewCollision = Checkable(Item(MenuView, "MenuViewCollision", "&Collision Visible"), true);
    MenuViewShowDups = Checkable(Item(MenuView, "MenuViewShowDups", "&Show Duplicate Tiles"), false);
    MenuView->addSeparator();
    MenuViewPreview = Item(MenuView, "MenuViewPreview", "&Preview on GBA", QKeySequence("F9"));

    MenuTiles = TopMenu(bar, "MenuTiles", "&Tiles", false);
    // Repeats Ctrl+F4 from the File menu, hence EchoItem. Both items are wired to the same
    // handler.
    NewTileSet1 = EchoItem(MenuTiles, "NewTileSet1", "&New Tile Set", QKeySequence("Ctrl+F4"));
    MenuTilesDeleteSet = Item(MenuTiles, "MenuTilesDeleteSet", "&Delete Tile Set");
    MenuTiles->addSeparator()->setObjectName("N9");
    RemoveDuplicateTiles1 = Item(MenuTiles, "RemoveDuplicateTiles1", "&Remove Duplicate Tiles");
    MenuTilesArrangePalette = Item(MenuTiles, "MenuTilesArrangePalette", "&Arrange Palette for 16 Colours");
    MenuTilesReloadPicture = Item(MenuTiles, "MenuTilesReloadPicture", "Re&load Picture");
    MenuTiles->addSeparator()->setObjectName("N13");
    MenuTilesSettings = Item(MenuTiles, "MenuTilesSettings", "&Settings");
    MenuTilesSettings->setEnabled(false);

    MenuMap = TopMenu(bar, "MenuMap", "&Map", false);
    // As with New Tile Set, Ctrl+F5 is answered by the File menu's item; this one only shows it.
    MenuMapNew = EchoItem(MenuMap, "MenuMapNew", "&New Map", QKeySequence("Ctrl+F5"));
    MenuMapDelete = Item(MenuMap, "MenuMapDelete", "&Delete Map");
    MenuMap->addSeparator();
    MenuMapClearMap = Item(MenuMap, "MenuMapClearMap", "Clear Map");
    MenuMapResize = Item(MenuMap, "MenuMapResize", "&Resize Map...", QKeySequence("Ctrl+M"));
    MenuMap->addSeparator();
    MenuMapSettings = Item(MenuMap, "MenuMapSettings", "&Settings");
    MenuMapSettings->setEnabled(false);

    MenuPalettes = TopMenu(bar, "MenuPalettes", "&Palettes", false);

    MenuExport = TopMenu(bar, "MenuExport", "&Export", false);
    MenuExportMap = Item(MenuExport, "MenuExportMap", "&Map");
    MenuExportTiles = Item(MenuExport, "MenuExportTiles", "&Tiles");
    MenuExportHardware = Item(MenuExport, "MenuExportHardware", "For &Hardware...");
    MenuExportMapTmx = Item(MenuExport, "MenuExportMapTmx", "Map as T&MX...");
    MenuExport->addSeparator();
    MenuExportSettings = Item(MenuExport, "MenuExportSettings", "&Settings");
    MenuExportSettings->setEnabled(false);

    MenuHelp = TopMenu(bar, "MenuHelp", "&Help", true);
    MenuHelpContents = Item(MenuHelp, "MenuHelpContents", "&Contents");
    MenuHelpContents->setEnabled(false);
    MenuHelpAbout = Item(MenuHelp, "MenuHelpAbout", "&About...");
}

void TKaroForm::BuildToolBar()
{
    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Together with the next line this keeps the bar on screen: the toggle action that could hide
    // it is disabled, and PreventContextMenu stops a right click at the bar, where it would
    // otherwise go on to the main window and open its list of tool bars.
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);

    // Makes one button from a single name, which picks the picture by Glyph and also becomes the
    // object name, so renaming a button means renaming its glyph too. The hint serves as the
    // action's text as well, but the icon-only style shows it just as a tool tip.
    auto button = [this](const char* name, const char* hint, bool enabled) {
        QAction* action = ToolBar1->addAction(Glyph(name), QString::fromUtf8(hint));
        action->setObjectName(name);
        action->setToolTip(QString::fromUtf8(hint));
        action->setEnabled(enabled);
        // The size belongs to the button widget the bar made for the action, not to the action
        // itself. 23 by 22 leaves a small margin round the 16-pixel icon.
        if (QWidget* w = ToolBar1->widgetForAction(action))
            w->setFixedSize(23, 22);
        return action;
    };
    ToolBar1->addSeparator();
    // Of all the buttons, only New Project and Open Project start enabled, as they are the ways to
    // get a project; the rest wait, like the menus.
    ButtonNewProject = button("ButtonNewProject", "Create New Project", true);
    ButtonOpenProject = button("ButtonOpenProject", "Open Project", true);
    ButtonSaveProject = button("ButtonSaveProject", "Save Project", false);
    ToolBar1->addSeparator();
    ButtonNewTileSet = button("ButtonNewTileSet", "Create New Tileset", false);
    ButtonNewMap = button("ButtonNewMap", "Create New Map", false);
    ToolBar1->addSeparator();
    ButtonCopy = button("ButtonCopy", "Copy Selection To User Brush", false);
    ButtonCut = button("ButtonCut", "Cut Selection", false);
    ButtonPaste = button("ButtonPaste", "Paste User Brush Into Selection", false);
    ButtonDelete = button("ButtonDelete", "Delete Selection", false);
    ToolBar1->addSeparator();
    ButtonZoomIn = button("ButtonZoomIn", "Map Zoom In", false);
    ButtonZoomOut = button("ButtonZoomOut", "Map Zoom Out", false);
    ToolBar1->addSeparator();
    ButtonUndo = button("ButtonUndo", "Undo & Redo ", false);
    ToolBar1->addSeparator();
    ButtonBrushSelOn = button("ButtonBrushSelOn", "Map Brush Selection", false);
    // The lambda makes plain push commands; this one has to stay down while brush selection is on.
    // Its action goes to the model objects through EditorControls.
    ButtonBrushSelOn->setCheckable(true);
    ToolBar1->addSeparator();
    ButtonFill = button("ButtonFill", "Fill The Region Of The Current Cell", false);
    ButtonPick = button("ButtonPick", "Pick The Current Cell As The User Brush", false);
    ButtonReplace = button("ButtonReplace", "Replace The Tile Of The Current Cell", false);
    ButtonResizeMap = button("ButtonResizeMap", "Resize The Map", false);
    ToolBar1->addSeparator();
}

// Must run before BuildPanels, which stores PUMap in the map grid and PopupTiles in the tile
// strip; run later, the grids would keep null menus. The form is the parent of both menus and so
// deletes them.
void TKaroForm::BuildPopups()
{
    PUMap = new QMenu(this);
    PUMap->setObjectName("PUMap");
    // These items start enabled, unlike those in the menu bar: the menus belong to DrawGrid1 and
    // DrawGrid2, and both grids start hidden.
    PUGrabBrush = Item(PUMap, "PUGrabBrush", "&Grab Brush");
    PUPasteBrush = Item(PUMap, "PUPasteBrush", "&Paste Brush");
    PUMap->addSeparator();
    PUUndo = Item(PUMap, "PUUndo", "&Undo / Redo");
    PUMap->addSeparator();
    PUSetCollision = Item(PUMap, "PUSetCollision", "&Set Collision");
    PUClrCollision = Item(PUMap, "PUClrCollision", "&Clr Collision");
    PUMap->addSeparator();
    PUXFlip = Item(PUMap, "PUXFlip", "&X Flip Selection");
    PUYFlip = Item(PUMap, "PUYFlip", "&Y Flip Selection");
    PUMap->addSeparator();

    PopupTiles = new QMenu(this);
    PopupTiles->setObjectName("PopupTiles");
    PUTSetCollision = Item(PopupTiles, "PUTSetCollision", "&Set Collision");
    PUTClrCollision = Item(PopupTiles, "PUTClrCollision", "&Clr Collision");
    PopupTiles->addSeparator();
}

// Nests two layouts. The column holds the middle area, a splitter and the bottom panel; the row
// inside the middle holds the left strip, the map, a splitter and the right panel. Margins and
// spacing are zero, so the panels touch and the splitters are the only gaps. The status bar lies
// outside, as part of the main window.
void TKaroForm::BuildPanels()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* middle = new QWidget(central);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    PanelLeft = Panel(middle, "PanelLeft");
    SetWidth(PanelLeft, 17);

    PanelMap = Panel(middle, "PanelMap");
    PanelMap->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The :: is required: inside the class the member PageControl hides the type of the same name.
    // The other page controls are written the same way.
    PageControl = new ::PageControl(PanelMap);
    PageControl->setObjectName("PageControl");
    MoveOnto(PageControl, PanelMap);
    // The map tabs and the map grid both start hidden, so the map panel is empty when the window
    // first opens.
    SetVisibleFlag(PageControl, false);
    DrawGrid1 = new DrawGrid(PanelMap);
    DrawGrid1->setObjectName("DrawGrid1");
    MoveOnto(DrawGrid1, PanelMap);
    SetVisibleFlag(DrawGrid1, false);
    // Start values only, and no cell size is set here: the constructor calls ApplyZoom afterwards,
    // which makes the cells 8 x Zoom pixels. With the starting zoom of 3, 100 columns come to 2400
    // pixels.
    DrawGrid1->SetColCount(100);
    DrawGrid1->SetRowCount(100);
    DrawGrid1->SetGridLineWidth(0);
    DrawGrid1->SetRangeSelect(true);
    DrawGrid1->SetDrawFocusSelected(true);
    DrawGrid1->SetThumbTracking(true);
    // DrawGrid1DrawCell does the painting of the cells; see the wiring of OnDrawCell.
    DrawGrid1->SetDefaultDrawing(false);
    DrawGrid1->SetColor(DesktopColor);
    // Set on the viewport, so the hand shows over the cells and not over the scroll bars.
    DrawGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    DrawGrid1->PopupMenu = PUMap;

    PanelRight = Panel(middle, "PanelRight");
    SetWidth(PanelRight, 185);
    // The splitter is given the panel it resizes. It must also stand right before that panel in
    // the row below, so that the drag handle lies on the panel's edge.
    Splitter1 = new Splitter(Qt::Vertical, PanelRight, middle);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setToolTip("Move Splitter To View Larger Brushes");

    row->addWidget(PanelLeft);
    // The stretch of 1 gives the map whatever width is left; the other three have none, so
    // enlarging the window enlarges the map.
    row->addWidget(PanelMap, 1);
    row->addWidget(Splitter1);
    row->addWidget(PanelRight);

    PageControl1 = new ::PageControl(PanelRight);
    PageControl1->setObjectName("PageControl1");
    MoveOnto(PageControl1, PanelRight);
    TabSheetBrushes = PageControl1->AddSheet("Brushes");
    TabSheetBrushes->setObjectName("TabSheetBrushes");
    TabSheetCollision = PageControl1->AddSheet("Collision");
    TabSheetCollision->setObjectName("TabSheetCollision");
    PageControl1->SetActivePage(TabSheetBrushes);

    Panel1 = Panel(TabSheetBrushes, "Panel1");
    SetHeight(Panel1, 73);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setToolTip("Brush Selections");
    ComboBox1->setGeometry(16, 12, 145, 21);
    ComboBox1->addItem("User Brush");
    // Adding the first entry to an empty combo box selects it. Setting -1 undoes that, so no brush
    // appears chosen at the start.
    ComboBox1->setCurrentIndex(-1);
    ButtonCreateBrush = new QPushButton("Create", Panel1);
    ButtonCreateBrush->setObjectName("ButtonCreateBrush");
    ButtonCreateBrush->setGeometry(16, 44, 65, 17);
    // Enabled, like Delete below, by EnableProjectCommands.
    ButtonCreateBrush->setEnabled(false);
    ButtonBrushDelete = new QPushButton("Delete", Panel1);
    ButtonBrushDelete->setObjectName("ButtonBrushDelete");
    ButtonBrushDelete->setGeometry(96, 44, 65, 17);
    ButtonBrushDelete->setEnabled(false);
    Panel2 = Panel(TabSheetBrushes, "Panel2");
    // Relies on AddSheet returning a page that already has a layout; layout() is not tested for
    // null. The order puts the brush selector above the brush view.
    TabSheetBrushes->layout()->addWidget(Panel1);
    TabSheetBrushes->layout()->addWidget(Panel2);
    DrawGrid3 = new DrawGrid(Panel2);
    DrawGrid3->setObjectName("DrawGrid3");
    MoveOnto(DrawGrid3, Panel2);
    DrawGrid3->setFrameShape(QFrame::NoFrame);
    DrawGrid3->SetColor(DesktopColor);
    // Cells of 8 pixels without lines between them: the brush is shown at a scale of one, with its
    // tiles joined.
    DrawGrid3->SetDefaultColWidth(8);
    DrawGrid3->SetDefaultRowHeight(8);
    DrawGrid3->SetGridLineWidth(0);
    DrawGrid3->SetDefaultDrawing(false);

    // Called here because it fills a page created above, and before WireControls, which needs its
    // radio buttons and check box.
    BuildCollisionTab(TabSheetCollision);

    PanelBottom = Panel(central, "PanelBottom");
    SetHeight(PanelBottom, 73);
    Splitter2 = new Splitter(Qt::Horizontal, PanelBottom, central);
    Splitter2->setObjectName("Splitter2");
    PageControlTiles = new ::PageControl(PanelBottom);
    // The tabs of the tile sets hang below the strip, at the lower edge of the window.
    PageControlTiles->setObjectName("PageControlTiles");
    PageControlTiles->setTabPosition(QTabWidget::South);
    MoveOnto(PageControlTiles, PanelBottom);
    DrawGrid2 = new DrawGrid(PanelBottom);
    DrawGrid2->setObjectName("DrawGrid2");
    MoveOnto(DrawGrid2, PanelBottom);
    SetVisibleFlag(DrawGrid2, false);
    // A single row of 128 cells, each 16 pixels square, so 2048 pixels wide at the start. The zoom
    // does not change it: ApplyZoom touches DrawGrid1 only.
    DrawGrid2->SetColCount(128);
    DrawGrid2->SetRowCount(1);
    DrawGrid2->SetGridLineWidth(0);
    DrawGrid2->SetDefaultColWidth(16);
    DrawGrid2->SetDefaultRowHeight(16);
    DrawGrid2->SetRangeSelect(true);
    DrawGrid2->SetThumbTracking(true);
    DrawGrid2->SetDefaultDrawing(true);
    DrawGrid2->viewport()->setCursor(Qt::DragMoveCursor);
    DrawGrid2->PopupMenu = PopupTiles;

    // The same pattern as in the row: the middle takes all spare height, and the splitter lies
    // directly above the panel it resizes.
    column->addWidget(middle, 1);
    column->addWidget(Splitter2);
    column->addWidget(PanelBottom);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    setStatusBar(StatusBar1);
    LabelPictureChanged = new QLabel(StatusBar1);
    LabelPictureChanged->setObjectName("LabelPictureChanged");
    ButtonReloadPicture = new QPushButton("Reload Picture", StatusBar1);
    ButtonReloadPicture->setObjectName("ButtonReloadPicture");
    // Permanent widgets are placed from left to right in the order they are added: the picture
    // notice, its button, the budget and last the zoom.
    StatusBar1->addPermanentWidget(LabelPictureChanged);
    StatusBar1->addPermanentWidget(ButtonReloadPicture);
    // Hiding them explicitly keeps them hidden when the window is shown, since showing a parent
    // leaves such children alone. Both pointers go to the model objects through EditorControls.
    LabelPictureChanged->setVisible(false);
    ButtonReloadPicture->setVisible(false);
    // Project is still null at this point, as the constructor creates it after the panels. The
    // condition reads it when it is called, not now, so nothing may call it before the constructor
    // has got that far.
    AcceptPictureDrops(
        PanelBottom, [this] { return Project->projectOpen; },
        [this](const std::string& path) { PanelBottomDropPicture(path); });
    LabelVramBudget = new QLabel(StatusBar1);
    LabelVramBudget->setObjectName("LabelVramBudget");
    // It takes the room the bar has and never widens the window: a long
    // budget text must not move the grids.
    LabelVramBudget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelVramBudget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelVramBudget->setContentsMargins(0, 0, 12, 0);
    // The stretch of 1 is what gives the label its width. With its size hint ignored, it could
    // shrink to nothing without it.
    StatusBar1->addPermanentWidget(LabelVramBudget, 1);
    // A permanent field: menu status tips shown in the bar do not hide it.
    StatusZoom = new QLabel(StatusBar1);
    // Left without text here; ApplyZoom fills it in, both at the start and whenever the zoom is
    // applied.
    StatusZoom->setObjectName("StatusZoom");
    StatusBar1->addPermanentWidget(StatusZoom);
}

// Places everything by fixed coordinates relative to area, which has no layout of its own, so
// positions that belong together have to be changed together. The three groups of radio buttons
// have a panel each, because Qt makes radio buttons exclude one another among children of the same
// parent.
void TKaroForm::BuildCollisionTab(QWidget* sheet)
{
    // The tab is a small diagram: the left levels beside the preview's left
    // edge, the right levels beside its right edge, up above and down below.
    auto* area = new QWidget(sheet);
    sheet->layout()->addWidget(area);

    PanelCollision = Panel(area, "PanelCollision");
    // A lowered outer and a raised inner bevel round a 4-pixel frame, so the
    // image fills the client area.
    PanelCollision->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A Box frame is twice the line width plus the middle width thick: 2 x 1 + 2 = 4 pixels on
    // each side. The 116 by 112 panel therefore keeps 108 by 104 inside, exactly the size given to
    // the image.
    PanelCollision->setLineWidth(1);
    PanelCollision->setMidLineWidth(2);
    PanelCollision->setGeometry(34, 30, 116, 112);
    ImageCollision = new ImageControl(108, 104, PanelCollision);
    ImageCollision->setObjectName("ImageCollision");
    // Comes after the frame style, the widths and the panel's geometry, since contentsRect() is
    // computed from them. Here it gives (4, 4) with 108 by 104 pixels.
    ImageCollision->setGeometry(PanelCollision->contentsRect());

    // The parent decides which buttons exclude each other, so a button made on the wrong panel
    // would join the wrong group.
    auto radio = [](QWidget* parent, const char* name, int x, int y) {
        auto* button = new QRadioButton(parent);
        button->setObjectName(name);
        button->setGeometry(x, y, 14, 14);
        return button;
    };
    // Level y positions of the preview (8, 50 and 92 within the image).
    const int levels[3] = {42 - 7 - 30, 84 - 7 - 30, 126 - 7 - 30};
    Panel4 = Panel(area, "Panel4");
    // Same top and height as PanelCollision, which lets both side panels use the levels unchanged.
    // It ends at x 32, two pixels before the preview; Panel5 starts at 152, two pixels after the
    // preview's right edge at 150.
    Panel4->setGeometry(12, 30, 20, 112);
    RadioButtonL1 = radio(Panel4, "RadioButtonL1", 3, levels[0]);
    RadioButtonL2 = radio(Panel4, "RadioButtonL2", 3, levels[1]);
    RadioButtonL3 = radio(Panel4, "RadioButtonL3", 3, levels[2]);
    Panel5 = Panel(area, "Panel5");
    Panel5->setGeometry(152, 30, 20, 112);
    RadioButtonR1 = radio(Panel5, "RadioButtonR1", 3, levels[0]);
    RadioButtonR2 = radio(Panel5, "RadioButtonR2", 3, levels[1]);
    RadioButtonR3 = radio(Panel5, "RadioButtonR3", 3, levels[2]);
    Panel7 = Panel(area, "Panel7");
    // Surrounds the preview: the same left edge and width, but from y 8 to 166, where the preview
    // covers 30 to 142. The upper button then takes y 12 to 26 and the lower one 148 to 162, both
    // clear of it. At x 51 their centres fall on 58, the middle of the 116 pixels.
    Panel7->setGeometry(34, 8, 116, 158);
    // Created after PanelCollision, it would otherwise lie on top of it and take the mouse over
    // the image. Lowering puts it behind, and its two buttons stay reachable above and below.
    Panel7->lower();
    RadioButtonU = radio(Panel7, "RadioButtonU", 51, 4);
    RadioButtonD = radio(Panel7, "RadioButtonD", 51, 140);
    // One button is checked in each of the three groups: both ends at the top, solid below. No
    // handler runs, as WireControls has not been called yet.
    RadioButtonL1->setChecked(true);
    RadioButtonR1->setChecked(true);
    RadioButtonD->setChecked(true);
    // The buttons carry no caption: the tips say what each one sets.
    const char* const sides[2] = {"Left", "Right"};
    const char* const heights[3] = {"the top", "the middle", "the bottom"};
    // Rows are sides and columns are levels, in the same order as the two text tables, so that one
    // pair of indexes selects the button and its words.
    QRadioButton* const levelButtons[2][3] = {{RadioButtonL1, RadioButtonL2, RadioButtonL3},
                                              {RadioButtonR1, RadioButtonR2, RadioButtonR3}};
    // For side 0 and level 2 the tip reads: Left end of the edge at the bottom (press again: no
    // left end, no shape). The side is used twice, the second time in lower case.
    for (int side = 0; side < 2; ++side)
        for (int level = 0; level < 3; ++level)
            levelButtons[side][level]->setToolTip(QString("%1 end of the edge at %2 (press again: no %3 end, no shape)")
                                                      .arg(sides[side], heights[level], QString(sides[side]).toLower()));
    RadioButtonU->setToolTip("Solid above the edge");
    RadioButtonD->setToolTip("Solid below the edge");

    CheckBoxViewCollision = new QCheckBox("View Collision", area);
    CheckBoxViewCollision->setObjectName("CheckBoxViewCollision");
    CheckBoxViewCollision->setGeometry(34, 176, 120, 17);
    // Has to match the start state of MenuViewCollision, which stands for the same option.
    CheckBoxViewCollision->setChecked(true);
}

// Connects a command to a member function without arguments and records the pair for WiredHandler.
// Several commands may share a handler, which then cannot tell which of them was used; a handler
// that has to know needs a direct connection instead.
void TKaroForm::Wire(QAction* command, Handler handler)
{
    // Keyed by the action's address with one entry per command, so wiring the same command again
    // replaces the handler that WiredHandler reports.
    wired_[command] = handler;
    ConnectAction(command, [this, handler] { (this->*handler)(); });
}

// Runs once, after all controls are built, because it dereferences nearly every one of them. Menu
// items, tool buttons and pop-up items go through Wire; grids and page controls take callbacks,
// and plain widgets use Qt signals or helper functions. Model objects do not exist yet, so the
// handlers may use them only once the constructor has finished that part.
void TKaroForm::WireControls()
{
    Wire(MenuFileNewProject, &TKaroForm::MenuFileNewProjectClick);
    Wire(MenuFileOpen, &TKaroForm::MenuFileOpenClick);
    Wire(MenuFileSave, &TKaroForm::MenuFileSaveClick);
    Wire(MenuFileSaveAs, &TKaroForm::MenuFileSaveAsClick);
    Wire(MenuFileNewTileSet, &TKaroForm::MenuFileNewTileSetClick);
    Wire(MenuFileNewMap, &TKaroForm::MenuFileNewMapClick);
    // One handler serves the four recent files and needs the item that was chosen, so Wire does
    // not fit. Each lambda keeps its own copy of the pointer.
    for (QAction* user : {MenuFileUser1, MenuFileUser2, MenuFileUser3, MenuFileUser4})
        ConnectAction(user, [this, user] { MenuFileUser1Click(user); });
    Wire(MenuFileExit, &TKaroForm::MenuFileExitClick);

    Wire(MenuEditUndo, &TKaroForm::MenuEditUndoClick);
    Wire(MenuEditRedo, &TKaroForm::MenuEditRedoClick);
    Wire(MenuEditFill, &TKaroForm::MenuEditFillClick);
    Wire(MenuEditPick, &TKaroForm::MenuEditPickClick);
    Wire(MenuEditReplace, &TKaroForm::MenuEditReplaceClick);
    Wire(MenuMapResize, &TKaroForm::MenuMapResizeClick);
    Wire(MenuEditCopy, &TKaroForm::MenuEditCopyClick);
    Wire(MenuEditPaste, &TKaroForm::MenuEditPasteClick);
    Wire(MenuEditMapBlock, &TKaroForm::MenuEditMapBlockClick);
    Wire(MenuEditBlockHFlip, &TKaroForm::MenuEditBlockHFlipClick);
    Wire(MenuEditBlockVFlip, &TKaroForm::MenuEditBlockVFlipClick);

    Wire(MenuViewZoomActual, &TKaroForm::MenuViewZoomActualClick);
    Wire(MenuViewZoomIn, &TKaroForm::MenuViewZoomInClick);
    Wire(MenuViewZoomOut, &TKaroForm::MenuViewZoomOutClick);
    Wire(MenuViewMapGuide, &TKaroForm::MenuViewMapGuideClick);
    Wire(MenuViewMapGrid, &TKaroForm::MenuViewMapGridClick);
    Wire(MenuViewMapBorder, &TKaroForm::MenuViewMapBorderClick);
    Wire(MenuViewBrushScaled, &TKaroForm::MenuViewBrushScaledClick);
    Wire(MenuViewCollision, &TKaroForm::MenuViewCollisionClick);
    Wire(MenuViewShowDups, &TKaroForm::MenuViewShowDupsClick);
    Wire(MenuViewPreview, &TKaroForm::MenuViewPreviewClick);

    // Shares the handler of the File menu's item, as does the tool button further down; New Map is
    // wired in the same three places.
    Wire(NewTileSet1, &TKaroForm::MenuFileNewTileSetClick);
    Wire(MenuTilesDeleteSet, &TKaroForm::MenuTilesDeleteSetClick);
    Wire(RemoveDuplicateTiles1, &TKaroForm::RemoveDuplicateTiles1Click);
    Wire(MenuTilesArrangePalette, &TKaroForm::MenuTilesArrangePaletteClick);
    Wire(MenuTilesReloadPicture, &TKaroForm::MenuTilesReloadPictureClick);
    // A push button is no QAction, so Wire cannot take it. The signal is connected directly and
    // the handler passed to RunHandler here.
    QObject::connect(ButtonReloadPicture, &QPushButton::clicked, this,
                     [this] { RunHandler([this] { ButtonReloadPictureClick(); }); });

    Wire(MenuMapNew, &TKaroForm::MenuFileNewMapClick);
    Wire(MenuMapDelete, &TKaroForm::MenuMapDeleteClick);
    Wire(MenuMapClearMap, &TKaroForm::MenuMapClearMapClick);

    Wire(MenuExportMap, &TKaroForm::MenuExportMapClick);
    Wire(MenuExportTiles, &TKaroForm::MenuExportTilesClick);
    Wire(MenuExportHardware, &TKaroForm::MenuExportHardwareClick);
    Wire(MenuExportMapTmx, &TKaroForm::MenuExportMapTmxClick);
    Wire(MenuFileImportTmx, &TKaroForm::MenuFileImportTmxClick);
    Wire(MenuHelpAbout, &TKaroForm::MenuHelpAboutClick);

    // Most tool buttons reuse the menu handlers, so a change to such a handler affects both.
    Wire(ButtonNewProject, &TKaroForm::MenuFileNewProjectClick);
    Wire(ButtonOpenProject, &TKaroForm::MenuFileOpenClick);
    Wire(ButtonSaveProject, &TKaroForm::MenuFileSaveClick);
    Wire(ButtonNewTileSet, &TKaroForm::MenuFileNewTileSetClick);
    Wire(ButtonNewMap, &TKaroForm::MenuFileNewMapClick);
    Wire(ButtonCopy, &TKaroForm::MenuEditCopyClick);
    Wire(ButtonPaste, &TKaroForm::MenuEditPasteClick);
    Wire(ButtonZoomIn, &TKaroForm::MenuViewZoomInClick);
    Wire(ButtonZoomOut, &TKaroForm::MenuViewZoomOutClick);
    // Has a handler of its own, apart from the Undo and Redo items: this single button stands for
    // both, as its hint says.
    Wire(ButtonUndo, &TKaroForm::ButtonUndoClick);
    Wire(ButtonBrushSelOn, &TKaroForm::ButtonBrushSelOnClick);
    Wire(ButtonFill, &TKaroForm::MenuEditFillClick);
    Wire(ButtonPick, &TKaroForm::MenuEditPickClick);
    Wire(ButtonReplace, &TKaroForm::MenuEditReplaceClick);
    Wire(ButtonResizeMap, &TKaroForm::MenuMapResizeClick);

    Wire(PUGrabBrush, &TKaroForm::PUGrabBrushClick);
    Wire(PUPasteBrush, &TKaroForm::PUPasteBrushClick);
    Wire(PUUndo, &TKaroForm::PUUndoClick);
    Wire(PUSetCollision, &TKaroForm::PUSetCollisionClick);
    Wire(PUClrCollision, &TKaroForm::PUClrCollisionClick);
    Wire(PUXFlip, &TKaroForm::PUXFlipClick);
    Wire(PUYFlip, &TKaroForm::PUYFlipClick);
    Wire(PUTSetCollision, &TKaroForm::PUTSetCollisionClick);
    Wire(PUTClrCollision, &TKaroForm::PUTClrCollisionClick);

    // A page control reports a change of tab here, which leads to the handler that switches the
    // map; the next line does the same for tile sets.
    PageControl->OnChange = [this] { PageControlChange(); };
    PageControlTiles->OnChange = [this] { PageControlTilesChange(); };

    // The inner lambda refers to the event's arguments by reference. That holds because RunHandler
    // uses it during the call; it must not be stored for later. The other grid events follow the
    // same pattern.
    DrawGrid1->OnDrawCell = [this](int c, int r, const Rect& rect, GridDrawState s) {
        RunHandler([&] { DrawGrid1DrawCell(c, r, rect, s); });
    };
    // Returns an answer to the grid instead of handling an event. It has to agree with what
    // DrawGrid1DrawCell really paints: a yes for a cell that is painted only in part could leave
    // old pixels showing.
    DrawGrid1->CellOpaque = [this](int c, int r) { return DrawGrid1CellOpaque(c, r); };
    DrawGrid1->OnClick = [this] { RunHandler([&] { DrawGrid1Click(); }); };
    DrawGrid1->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
        RunHandler([&] { DrawGrid1KeyDown(key, shift); });
    };
    DrawGrid1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        RunHandler([&] { DrawGrid1MouseDown(b, s, x, y); });
    };
    DrawGrid1->OnMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers s, int x, int y) {
        RunHandler([&] { DrawGrid1MouseMove(b, s, x, y); });
    };
    DrawGrid1->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        RunHandler([&] { DrawGrid1MouseUp(b, s, x, y); });
    };
    // Attached to the viewport, where a scroll area receives its wheel events. The position is
    // therefore relative to the visible cells, as the handler needs to keep the cell under the
    // mouse in place.
    OnCtrlWheel(DrawGrid1->viewport(), [this](int step, QPoint at) { DrawGrid1CtrlWheel(step, at.x(), at.y()); });
    DrawGrid1->OnMouseLeave = [this] { RunHandler([this] { DrawGrid1MouseLeave(); }); };
    // The tile strip needs fewer events than the map: painting, clicking and releasing the button.
    // The brush grid after it only paints.
    DrawGrid2->OnDrawCell = [this](int c, int r, const Rect& rect, GridDrawState s) {
        RunHandler([&] { DrawGrid2DrawCell(c, r, rect, s); });
    };
    DrawGrid2->OnClick = [this] { RunHandler([&] { DrawGrid2Click(); }); };
    DrawGrid2->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        RunHandler([&] { DrawGrid2MouseUp(b, s, x, y); });
    };
    DrawGrid3->OnDrawCell = [this](int c, int r, const Rect& rect, GridDrawState s) {
        RunHandler([&] { DrawGrid3DrawCell(c, r, rect, s); });
    };

    // activated is sent when the user makes a choice, not when code sets the index, so the program
    // can change the selection without running this handler.
    QObject::connect(ComboBox1, &QComboBox::activated, this, [this] { RunHandler([this] { ComboBox1Change(); }); });
    QObject::connect(ButtonCreateBrush, &QPushButton::clicked, this,
                     [this] { RunHandler([this] { ButtonCreateBrushClick(); }); });
    QObject::connect(ButtonBrushDelete, &QPushButton::clicked, this,
                     [this] { RunHandler([this] { ButtonBrushDeleteClick(); }); });
    // Runs the menu item's handler. Since clicked is not sent by setChecked, code can bring the
    // box in line with the menu without calling the handler again.
    QObject::connect(CheckBoxViewCollision, &QCheckBox::clicked, this,
                     [this] { RunHandler([this] { MenuViewCollisionClick(); }); });

    // These act on the press instead of on a toggle signal, because pressing the button that is
    // already checked also has a meaning here: it removes that end, as the tool tips say. A toggle
    // signal would not be sent in that case, as the checked button of a group stays checked.
    OnMousePress(RadioButtonL1, [this] { RadioButtonL1MouseDown(); });
    OnMousePress(RadioButtonL2, [this] { RadioButtonL2MouseDown(); });
    OnMousePress(RadioButtonL3, [this] { RadioButtonL3MouseDown(); });
    OnMousePress(RadioButtonR1, [this] { RadioButtonR1MouseDown(); });
    OnMousePress(RadioButtonR2, [this] { RadioButtonR2MouseDown(); });
    OnMousePress(RadioButtonR3, [this] { RadioButtonR3MouseDown(); });
    OnMousePress(RadioButtonU, [this] { RadioButtonUMouseDown(); });
    OnMousePress(RadioButtonD, [this] { RadioButtonDMouseDown(); });
}
