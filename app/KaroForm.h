#pragma once

#include "editor/EditorControls.h"
#include "editor/PreviewWindow.h"
#include "model/ViewSettings.h"
#include "platform/Rect.h"
#include "render/CellRenderer.h"
#include "widgets/DrawGrid.h"
#include "widgets/Ui.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;
class ImageControl;
class PageControl;
class Splitter;
class KRProject;
class KRMap;
class KRTile;
class KRBrush;
class KRColl;
struct TileSetRecord;
struct MapCell;

/// The main window: menus, tool bar, panels and grids, the five model
/// objects it owns for the whole run, and the editor state they share.
class TKaroForm : public QMainWindow {
public:
    using Handler = void (TKaroForm::*)();

    TKaroForm();
    ~TKaroForm() override;

    // --- Main menu -------------------------------------------------------
    QMenu* MenuFile = nullptr;
    QAction* MenuFileNewProject = nullptr;
    QAction* MenuFileOpen = nullptr;
    QAction* MenuFileSave = nullptr;
    QAction* MenuFileSaveAs = nullptr;
    QAction* MenuFileNewTileSet = nullptr;
    QAction* MenuFileNewMap = nullptr;
    QAction* MenuFileImportTmx = nullptr;
    QMenu* MenuFileExport = nullptr;
    QAction* MenuFileExportTiles = nullptr;
    QAction* MenuFileExportMap = nullptr;
    QAction* MenuFileUser1 = nullptr;
    QAction* MenuFileUser2 = nullptr;
    QAction* MenuFileUser3 = nullptr;
    QAction* MenuFileUser4 = nullptr;
    QAction* MenuFileExit = nullptr;

    QMenu* MenuEdit = nullptr;
    QAction* MenuEditUndo = nullptr;
    QAction* MenuEditRedo = nullptr;
    QAction* MenuEditCut = nullptr;
    QAction* MenuEditCopy = nullptr;
    QAction* MenuEditPaste = nullptr;
    QAction* MenuEditDelete = nullptr;
    QAction* MenuEditMapBlock = nullptr;
    QAction* MenuEditBlockHFlip = nullptr;
    QAction* MenuEditBlockVFlip = nullptr;
    QAction* MenuEditFill = nullptr;
    QAction* MenuEditPick = nullptr;
    QAction* MenuEditReplace = nullptr;

    QMenu* MenuView = nullptr;
    QMenu* MenuViewZoom = nullptr;
    QAction* MenuViewZoomActual = nullptr;
    QAction* MenuViewZoomIn = nullptr;
    QAction* MenuViewZoomOut = nullptr;
    QAction* MenuViewMapGuide = nullptr;
    QAction* MenuViewMapGrid = nullptr;
    QAction* MenuViewMapBorder = nullptr;
    QAction* MenuViewBrushScaled = nullptr;
    QAction* MenuViewCollision = nullptr;
    QAction* MenuViewShowDups = nullptr;
    QAction* MenuViewPreview = nullptr;

    QMenu* MenuTiles = nullptr;
    QAction* NewTileSet1 = nullptr;
    QAction* MenuTilesDeleteSet = nullptr;
    QAction* RemoveDuplicateTiles1 = nullptr;
    QAction* MenuTilesArrangePalette = nullptr;
    QAction* MenuTilesReloadPicture = nullptr;
    QAction* MenuTilesSettings = nullptr;

    QMenu* MenuMap = nullptr;
    QAction* MenuMapNew = nullptr;
    QAction* MenuMapDelete = nullptr;
    QAction* MenuMapClearMap = nullptr;
    QAction* MenuMapResize = nullptr;
    QAction* MenuMapSettings = nullptr;

    QMenu* MenuPalettes = nullptr;

    QMenu* MenuExport = nullptr;
    QAction* MenuExportMap = nullptr;
    QAction* MenuExportTiles = nullptr;
    QAction* MenuExportHardware = nullptr;
    QAction* MenuExportMapTmx = nullptr;
    QAction* MenuExportSettings = nullptr;

    QMenu* MenuHelp = nullptr;
    QAction* MenuHelpContents = nullptr;
    QAction* MenuHelpAbout = nullptr;

    // --- Tool bar --------------------------------------------------------
    QToolBar* ToolBar1 = nullptr;
    QAction* ButtonNewProject = nullptr;
    QAction* ButtonOpenProject = nullptr;
    QAction* ButtonSaveProject = nullptr;
    QAction* ButtonNewTileSet = nullptr;
    QAction* ButtonNewMap = nullptr;
    QAction* ButtonCopy = nullptr;
    QAction* ButtonCut = nullptr;
    QAction* ButtonPaste = nullptr;
    QAction* ButtonDelete = nullptr;
    QAction* ButtonZoomIn = nullptr;
    QAction* ButtonZoomOut = nullptr;
    QAction* ButtonUndo = nullptr;
    QAction* ButtonBrushSelOn = nullptr;
    QAction* ButtonFill = nullptr;
    QAction* ButtonPick = nullptr;
    QAction* ButtonReplace = nullptr;
    QAction* ButtonResizeMap = nullptr;

    // --- Pop-up menus ----------------------------------------------------
    QMenu* PUMap = nullptr;
    QAction* PUGrabBrush = nullptr;
    QAction* PUPasteBrush = nullptr;
    QAction* PUUndo = nullptr;
    QAction* PUSetCollision = nullptr;
    QAction* PUClrCollision = nullptr;
    QAction* PUXFlip = nullptr;
    QAction* PUYFlip = nullptr;
    QMenu* PopupTiles = nullptr;
    QAction* PUTSetCollision = nullptr;
    QAction* PUTClrCollision = nullptr;

    // --- Panels and controls ---------------------------------------------
    QStatusBar* StatusBar1 = nullptr;
    /// The offer to reload a picture that changed on disk, in the status bar.
    QLabel* LabelPictureChanged = nullptr;
    QPushButton* ButtonReloadPicture = nullptr;
    /// The current map's VRAM budget, at the status bar's right.
    QLabel* LabelVramBudget = nullptr;
    /// The zoom step in the status bar.
    QLabel* StatusZoom = nullptr;
    QFrame* PanelBottom = nullptr;
    Splitter* Splitter2 = nullptr;
    ::PageControl* PageControlTiles = nullptr;
    DrawGrid* DrawGrid2 = nullptr;
    QFrame* PanelLeft = nullptr;
    QFrame* PanelRight = nullptr;
    Splitter* Splitter1 = nullptr;
    ::PageControl* PageControl1 = nullptr;
    QWidget* TabSheetBrushes = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* ButtonCreateBrush = nullptr;
    QPushButton* ButtonBrushDelete = nullptr;
    QFrame* Panel2 = nullptr;
    DrawGrid* DrawGrid3 = nullptr;
    QWidget* TabSheetCollision = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel7 = nullptr;
    QRadioButton* RadioButtonL1 = nullptr;
    QRadioButton* RadioButtonL2 = nullptr;
    QRadioButton* RadioButtonL3 = nullptr;
    QRadioButton* RadioButtonR1 = nullptr;
    QRadioButton* RadioButtonR2 = nullptr;
    QRadioButton* RadioButtonR3 = nullptr;
    QRadioButton* RadioButtonU = nullptr;
    QRadioButton* RadioButtonD = nullptr;
    QFrame* PanelCollision = nullptr;
    ImageControl* ImageCollision = nullptr;
    QCheckBox* CheckBoxViewCollision = nullptr;
    QFrame* PanelMap = nullptr;
    ::PageControl* PageControl = nullptr;
    DrawGrid* DrawGrid1 = nullptr;

    // --- Dialogs of the form ----------------------------------------------
    FileDialogSpec OpenDialogProject{"Open Karo Project File", "Karo Project (*.kro)|*.kro", "kro", 0, ""};
    FileDialogSpec SaveDialogProject{"Save KARO Project File", "Karo Project (*.kro)|*.kro", "kro", 0, ""};
    FileDialogSpec SaveDialogExportMap{"", "C Source File (*.c)|*.c", "*.c", 0, ""};
    FileDialogSpec SaveDialogExportHardware{"", "C Header File (*.h)|*.h", "*.h", 0, ""};
    /// View > Preview on GBA's window while it is open.
    QPointer<TPreviewWindow> Preview;
    FileDialogSpec SaveDialogExportTmx{"Export Map as TMX", "TMX Map (*.tmx)|*.tmx", "tmx", 0, ""};
    FileDialogSpec OpenDialogTmx{"Import TMX Map", "TMX Map (*.tmx)|*.tmx", "tmx", 0, ""};

    // --- Model objects, in order of construction --------------------------
    std::unique_ptr<KRProject> Project;
    std::unique_ptr<KRMap> Maps;
    std::unique_ptr<KRTile> Tiles;
    std::unique_ptr<KRBrush> Brushes;
    std::unique_ptr<KRColl> Coll;

    // --- Editor state -------------------------------------------------------
    int32_t BrushExtentX = 0;
    int32_t BrushExtentY = 0;
    int32_t Zoom = 3;
    bool Painting = false;
    /// Converted tile images and overlays kept between repaints.
    std::unique_ptr<CellRenderCache> RenderCache;

    // --- Operations -------------------------------------------------------
    /// Map cell size 8 x Zoom pixels on the map grid.
    void ApplyZoom();
    /// Index into the current map's cells of a grid cell, -1 on the border.
    int CellIndex(int col, int row) const;
    /// Sets the map grid's selection to the brush footprint with its
    /// top-left at (col, row): BrushExtentX + 1 columns by BrushExtentY + 1
    /// rows. It may reach past the last column or row.
    void SelectBrushArea(int col, int row);
    /// Stamps the current brush into the map grid's selection when a tile
    /// set and a brush are current. Takes no undo copy and redraws nothing;
    /// returns the grid cells that changed.
    std::optional<GridRect> PasteCurrentBrush();
    /// The tile set grid is drawn with: the current map's own for the map
    /// grid (MapTileSet), the current one for the strip.
    const TileSetRecord* GridTileSet(const DrawGrid* grid) const;
    /// Paints one cell of the map grid or the tile strip (cell may be null)
    /// with its tile set's images and the View menu's options.
    void DrawTileCell(DrawGrid* grid, const MapCell* cell, int label, const Rect& rect, GridDrawState state);
    /// Whether DrawTileCell paints the whole cell rectangle of the map grid.
    bool DrawTileCellCovers(const MapCell* cell, bool fixed);
    /// The View menu's options as the cell renderer takes them.
    CellViewOptions ViewOptions(bool strip) const;
    /// The view options the settings file keeps, as the window shows them.
    ViewSettings CurrentViewSettings() const;
    /// Shows view: zoom, check marks, grid lines, border and brush view.
    void ApplyViewSettings(const ViewSettings& view);
    void EnableProjectCommands();
    void EnableTileSetCommands();
    void EnableMapCommands();

    /// The handler a command is wired to, or nullptr.
    Handler WiredHandler(const QObject* command) const;

    // --- Form events --------------------------------------------------------
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    /// Whether the window may close: asks about unsaved changes first.
    bool FormCloseQuery();
    /// Opens the project named on the command line (relative to the current
    /// directory), as File > Open opens a file.
    void OpenProjectAtStart(const std::string& path);

    // --- Command handlers ---------------------------------------------------
    void MenuFileNewProjectClick();
    void MenuFileOpenClick();
    void MenuFileSaveClick();
    void MenuFileSaveAsClick();
    void MenuFileNewTileSetClick();
    void MenuFileNewMapClick();
    void MenuFileUser1Click(QAction* sender);
    void MenuFileExitClick();
    void ButtonUndoClick();
    void MenuEditUndoClick();
    void MenuEditRedoClick();
    void MenuEditFillClick();
    void MenuEditPickClick();
    void MenuEditReplaceClick();
    void MenuMapResizeClick();
    void MenuEditCopyClick();
    void MenuEditPasteClick();
    void MenuEditMapBlockClick();
    void MenuEditBlockHFlipClick();
    void MenuEditBlockVFlipClick();
    void MenuViewZoomActualClick();
    void MenuViewZoomInClick();
    void MenuViewZoomOutClick();
    void MenuViewMapGuideClick();
    void MenuViewMapGridClick();
    void MenuViewMapBorderClick();
    void MenuViewBrushScaledClick();
    void MenuViewCollisionClick();
    void MenuViewShowDupsClick();
    void MenuViewPreviewClick();
    void MenuTilesDeleteSetClick();
    void RemoveDuplicateTiles1Click();
    void MenuTilesArrangePaletteClick();
    void MenuTilesReloadPictureClick();
    void ButtonReloadPictureClick();
    /// A picture file dropped on the bottom panel (the tile strip and its
    /// tabs): New TileSet with it filled in.
    void PanelBottomDropPicture(const std::string& path);
    void MenuMapDeleteClick();
    void MenuMapClearMapClick();
    void MenuExportMapClick();
    void MenuExportTilesClick();
    void MenuExportHardwareClick();
    void MenuExportMapTmxClick();
    void MenuFileImportTmxClick();
    void MenuHelpAboutClick();
    void ButtonBrushSelOnClick();
    void PUGrabBrushClick();
    void PUPasteBrushClick();
    void PUUndoClick();
    void PUSetCollisionClick();
    void PUClrCollisionClick();
    void PUXFlipClick();
    void PUYFlipClick();
    void PUTSetCollisionClick();
    void PUTClrCollisionClick();

    // --- Control events -----------------------------------------------------
    void PageControlChange();
    void DrawGrid1DrawCell(int col, int row, const Rect& rect, GridDrawState state);
    /// Whether the map grid's draw-cell event paints the cell completely.
    bool DrawGrid1CellOpaque(int col, int row);
    void DrawGrid1Click();
    void DrawGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    void DrawGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DrawGrid1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void DrawGrid1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    /// A wheel step over the map grid with Ctrl held at (x, y): Zoom In away
    /// from the user, Zoom Out towards, keeping the cell under the mouse.
    void DrawGrid1CtrlWheel(int step, int x, int y);
    /// The mouse has left the map grid: the brush footprint goes.
    void DrawGrid1MouseLeave();
    void PageControlTilesChange();
    void DrawGrid2Click();
    void DrawGrid2MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DrawGrid2DrawCell(int col, int row, const Rect& rect, GridDrawState state);
    void ComboBox1Change();
    void ButtonCreateBrushClick();
    void ButtonBrushDeleteClick();
    void DrawGrid3DrawCell(int col, int row, const Rect& rect, GridDrawState state);
    void RadioButtonL1MouseDown();
    void RadioButtonL2MouseDown();
    void RadioButtonL3MouseDown();
    void RadioButtonR1MouseDown();
    void RadioButtonR2MouseDown();
    void RadioButtonR3MouseDown();
    void RadioButtonUMouseDown();
    void RadioButtonDMouseDown();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildPopups();
    void BuildPanels();
    void BuildCollisionTab(QWidget* sheet);
    void WireControls();
    /// The controls the KR objects drive, once the panels are built.
    EditorControls MakeEditorControls();
    /// Connects command to handler and remembers the pair.
    void Wire(QAction* command, Handler handler);

    std::map<const QObject*, Handler> wired_;
};

/// The main window of the run.
extern TKaroForm* KaroForm;

/// The colour the grids show where no cell is drawn (the desktop colour).
extern const QColor DesktopColor;
