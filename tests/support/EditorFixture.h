#pragma once

#include "support/Fixtures.h"
#include "support/PaintedRegion.h"

#include <QPoint>
#include <vector>

class DrawGrid;
struct MapRecord;
struct TileSetRecord;

/// The main window with a project open, shown and active, so that grids
/// take real sizes and short-cuts reach the menus; map and strip driven
/// with real mouse and key events.
class EditorTest : public FormTest {
protected:
    static constexpr int TilesAcross = 4, TilesDown = 3;

    void SetUp() override;

    /// A tile set of 4 x 3 positions of 8 x 8 one-coloured tiles, position
    /// p showing tile p.
    TileSetRecord& StripTiles();
    /// A width x height map whose cell i holds tile 100 + i.
    MapRecord& NumberedMap(int width, int height);

    /// The centre of a grid cell in its viewport.
    static QPoint Centre(DrawGrid& grid, int col, int row);
    /// Presses button over strip cell (c0, r0), drags to (c1, r1) and
    /// releases it there.
    void DragOnStrip(int c0, int r0, int c1, int r1, Qt::MouseButton button = Qt::LeftButton);

    // The map grid, in grid coordinates.
    void Hover(int col, int row);
    void Press(int col, int row, Qt::MouseButton button = Qt::LeftButton);
    void MoveTo(int col, int row);
    void Release(int col, int row, Qt::MouseButton button = Qt::LeftButton);
    /// A right click on the map grid, picking item from the pop-up menu
    /// PUMap it opens.
    void PickFromMapPopup(int col, int row, QAction* item);
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Block-select mode through its tool button.
    void SetBlockSelect(bool on);
    /// A block-select drag from (c0, r0) to (c1, r1).
    void SelectBlock(int c0, int r0, int c1, int r1);

    /// The map cell at map column c and row r of the current map.
    MapCell& At(int c, int r);
};
