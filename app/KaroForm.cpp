/*
 * Brings up the main window, connects it to the five model objects and takes both down again in
 * order. The constructor builds the controls first, then gives their pointers to each model object
 * through one EditorControls; the destructor saves the view while those objects still exist. In
 * between, activation restores the saved view and refreshes the collision preview, and the cell
 * methods combine the shared state (Zoom, the View check marks, the current map and tile set) into
 * arguments for the free drawing functions of the same names.
 */
#include "app/KaroForm.h"

#include "app/About.h"
#include "app/Glyphs.h"
#include "editor/Brush.h"
#include "editor/Collision.h"
#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "model/MapEdit.h"
#include "render/CellRenderer.h"
#include "widgets/Controls.h"
#include "widgets/Handler.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

TKaroForm* KaroForm = nullptr;
const QColor DesktopColor(0x3A, 0x6E, 0xA5);

TKaroForm::TKaroForm()
{
    // Set before anything else, so that code reached during the rest of construction can already
    // use the global.
    KaroForm = this;
    setObjectName("KaroForm");
    setWindowIcon(ProgramIcon());
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Sans Serif"});
    font.setPointSize(8);
    setFont(font);

    // BuildPopups must precede BuildPanels, which hands both pop-up menus to the grids.
    // WireControls comes last because it uses controls from all four steps.
    BuildMenus();
    BuildToolBar();
    BuildPopups();
    BuildPanels();
    WireControls();

    // The design size, centred; the window opens maximised and restores to it.
    resize(777, 558);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(Qt::WindowMaximized);

    RenderCache = std::make_unique<CellRenderCache>();
    // Copies the control pointers as they are now, so it has to follow the Build steps; earlier,
    // they would all be null.
    const EditorControls controls = MakeEditorControls();
    Project = std::make_unique<KRProject>(controls);
    Maps = std::make_unique<KRMap>(controls);
    Tiles = std::make_unique<KRTile>(controls);
    Brushes = std::make_unique<KRBrush>(controls);
    Coll = std::make_unique<KRColl>(controls);
    Zoom = 3;
    Painting = false;
    ApplyZoom();

    FormCreate();
}

TKaroForm::~TKaroForm()
{
    // Has to run before the resets below, since it writes the settings through Project.
    FormDestroy();
    // A grid taken off every tab waits on a parking widget that outlives the
    // window; it must go with the window, its events bound to this form.
    for (QWidget* grid : {static_cast<QWidget*>(DrawGrid1), static_cast<QWidget*>(DrawGrid2)}) {
        if (!ContainerOf(grid))
            grid->setParent(this);
    }
    // Reverse order of construction. Resetting here, not in the members' own destruction, releases
    // the objects while KaroForm and the controls are still valid.
    Coll.reset();
    Brushes.reset();
    Tiles.reset();
    Maps.reset();
    Project.reset();
    KaroForm = nullptr;
}

EditorControls TKaroForm::MakeEditorControls()
{
    EditorControls c;
    c.Window = this;
    c.DrawGrid1 = DrawGrid1;
    c.DrawGrid2 = DrawGrid2;
    c.DrawGrid3 = DrawGrid3;
    c.PageControl = PageControl;
    c.PageControlTiles = PageControlTiles;
    c.PanelBottom = PanelBottom;
    c.ComboBox1 = ComboBox1;
    c.StatusBar1 = StatusBar1;
    c.LabelPictureChanged = LabelPictureChanged;
    c.ButtonReloadPicture = ButtonReloadPicture;
    c.LabelVramBudget = LabelVramBudget;
    c.MenuFile = MenuFile;
    c.RecentItems = {MenuFileUser1, MenuFileUser2, MenuFileUser3, MenuFileUser4};
    c.MenuViewMapBorder = MenuViewMapBorder;
    c.MenuEditMapBlock = MenuEditMapBlock;
    c.ButtonBrushSelOn = ButtonBrushSelOn;
    c.MenuEditUndo = MenuEditUndo;
    c.MenuEditRedo = MenuEditRedo;
    c.LeftLevels = {RadioButtonL1, RadioButtonL2, RadioButtonL3};
    c.RightLevels = {RadioButtonR1, RadioButtonR2, RadioButtonR3};
    c.ImageCollision = ImageCollision;
    c.SaveDialogProject = &SaveDialogProject;
    // Captures the form, so the callback must not be called after the form is gone.
    c.EnableProjectCommands = [this] { EnableProjectCommands(); };
    return c;
}

TKaroForm::Handler TKaroForm::WiredHandler(const QObject* command) const
{
    // Commands connected without Wire, such as the four recent-file items, are not in the map and
    // give nullptr.
    const auto it = wired_.find(command);
    return it == wired_.end() ? nullptr : it->second;
}

void TKaroForm::FormCreate() { setWindowTitle("K.A.R.O (Kinetic Area Route Organiser)"); }

void TKaroForm::FormActivate()
{
    // With no settings to read, the view stays as it is.
    if (const std::optional<ViewSettings> view = Project->ReadSettings())
        ApplyViewSettings(*view);
    Coll->RedrawPreview();
}

void TKaroForm::FormDestroy() { Project->WriteSettings(CurrentViewSettings()); }

void TKaroForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange on losing activation too; the second test lets only the gain
    // through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunHandler([this] { FormActivate(); });
}

void TKaroForm::ApplyZoom()
{
    // Cells are square: at the starting zoom of 3 each is 24 pixels wide and high.
    DrawGrid1->SetDefaultRowHeight(8 * Zoom);
    DrawGrid1->SetDefaultColWidth(8 * Zoom);
    DrawGrid1->Invalidate();
    StatusZoom->setText(QString("Zoom %1x (%2 pixels a cell)").arg(Zoom).arg(8 * Zoom));
}

int TKaroForm::CellIndex(int col, int row) const
{
    // Needs a current map, as the pointer is dereferenced untested. The leading :: selects the
    // free function, which this member would otherwise hide.
    return ::CellIndex(*Maps->Current, MenuViewMapBorder->isChecked(), col, row);
}

CellViewOptions TKaroForm::ViewOptions(bool strip) const
{
    return {Zoom, strip, MenuViewMapGuide->isChecked(), MenuViewCollision->isChecked(), MenuViewShowDups->isChecked()};
}

const TileSetRecord* TKaroForm::GridTileSet(const DrawGrid* grid) const
{
    // The map is drawn with its own tile set; the strip shows the current one.
    if (grid == DrawGrid1 && Maps->Current)
        return MapTileSet(*Maps->Current);
    // Also the fallback for the map grid with no current map. May be null; the callers then pass
    // no images.
    return Tiles->Current;
}

void TKaroForm::DrawTileCell(DrawGrid* grid, const MapCell* cell, int label, const Rect& rect, GridDrawState state)
{
    const TileSetRecord* set = GridTileSet(grid);
    ::DrawTileCell(grid->GetCanvas(), *RenderCache, ViewOptions(grid == DrawGrid2), set ? &set->Images : nullptr, cell,
                   label, rect, state, grid->DefaultColWidth(), grid->DrawingIntoBand());
}

bool TKaroForm::DrawTileCellCovers(const MapCell* cell, bool fixed)
{
    // Same tile set choice as DrawTileCell makes for the map grid, so the answer fits what is
    // painted.
    const TileSetRecord* set = GridTileSet(DrawGrid1);
    return ::DrawTileCellCovers(set ? &set->Images : nullptr, cell, fixed);
}

// Lifts the disabled start states set in the Build steps. It only ever enables, so repeated calls
// change nothing.
void TKaroForm::EnableProjectCommands()
{
    for (QAction* a : {ButtonSaveProject, ButtonNewTileSet, ButtonCopy, ButtonCut, ButtonPaste, ButtonZoomIn,
                       ButtonZoomOut, ButtonUndo, ButtonBrushSelOn, ButtonFill, ButtonPick, ButtonReplace,
                       ButtonResizeMap})
        a->setEnabled(true);
    for (QMenu* m : {MenuEdit, MenuView, MenuTiles, MenuMap, MenuExport})
        m->menuAction()->setEnabled(true);
    for (QAction* a : {MenuFileSave, MenuFileSaveAs, MenuFileExport->menuAction()})
        a->setEnabled(true);
    MenuFileImportTmx->setEnabled(true);
    ButtonCreateBrush->setEnabled(true);
    ButtonBrushDelete->setEnabled(true);
    EnableTileSetCommands();
    EnableMapCommands();
}

void TKaroForm::EnableTileSetCommands()
{
    MenuFileNewTileSet->setEnabled(true);
    ButtonNewTileSet->setEnabled(true);
}

void TKaroForm::EnableMapCommands()
{
    MenuFileNewMap->setEnabled(true);
    ButtonNewMap->setEnabled(true);
}

void TKaroForm::MenuFileExitClick() { close(); }

void TKaroForm::MenuHelpAboutClick()
{
    TAboutBox box;
    CurrentUi().ShowModal(box);
}
