#pragma once

#include <array>
#include <functional>

class DrawGrid;
struct FileDialogSpec;
class ImageControl;
class PageControl;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QWidget;

/// The controls of the main window that the KR objects read and write,
/// handed to each of them when the window has made its controls. The KR
/// objects reach the window through nothing else, so they stay free of it.
struct EditorControls {
    /// The main window itself: its caption, its height, its painting.
    QWidget* Window = nullptr;
    /// The map grid, the tile strip and the brush view.
    DrawGrid* DrawGrid1 = nullptr;
    DrawGrid* DrawGrid2 = nullptr;
    DrawGrid* DrawGrid3 = nullptr;
    /// The tabs of the maps and of the tile sets.
    ::PageControl* PageControl = nullptr;
    ::PageControl* PageControlTiles = nullptr;
    /// The panel of the tile strip, sized to one row of tiles.
    QFrame* PanelBottom = nullptr;
    /// The brush list of the Brushes tab.
    QComboBox* ComboBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    /// The status bar's offer to reload a picture that changed on disk.
    QLabel* LabelPictureChanged = nullptr;
    QPushButton* ButtonReloadPicture = nullptr;
    /// The map's VRAM budget in the status bar.
    QLabel* LabelVramBudget = nullptr;
    /// The File menu, whose font the recent items' captions are fitted to,
    /// and its four recent items.
    QMenu* MenuFile = nullptr;
    std::array<QAction*, 4> RecentItems{};
    /// Check marks the editing reads or clears.
    QAction* MenuViewMapBorder = nullptr;
    QAction* MenuEditMapBlock = nullptr;
    QAction* ButtonBrushSelOn = nullptr;
    /// Edit > Undo and Edit > Redo, whose captions name the step they take.
    QAction* MenuEditUndo = nullptr;
    QAction* MenuEditRedo = nullptr;
    /// The level radio buttons of the Collision tab, levels 1 to 3 of the
    /// left and the right side, and the preview of the code they compose.
    std::array<QRadioButton*, 3> LeftLevels{};
    std::array<QRadioButton*, 3> RightLevels{};
    ImageControl* ImageCollision = nullptr;
    /// The project's save dialog, which remembers the last choice.
    FileDialogSpec* SaveDialogProject = nullptr;
    /// Enables the commands of the project-open state.
    std::function<void()> EnableProjectCommands;
};
