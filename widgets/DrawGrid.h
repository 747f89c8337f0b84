#pragma once

#include "platform/Canvas.h"
#include "platform/Rect.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <functional>
#include <vector>

class QMenu;

/// A grid of equally sized cells drawn entirely by its owner's draw-cell
/// callback, in the classic form: fixed columns and rows that stay in view
/// while the rest scrolls cell by cell, an inclusive selection rectangle,
/// a current cell, mouse-to-cell, and mouse and key callbacks that run after
/// the grid's own handling of the event.
class DrawGrid : public QAbstractScrollArea {
public:
    explicit DrawGrid(QWidget* parent = nullptr);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int count);
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    int DefaultColWidth() const { return colWidth_; }
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return lineWidth_; }
    void SetGridLineWidth(int width);

    /// With range selection a left drag stretches the selection from the
    /// pressed cell; without it the one-cell selection follows the mouse.
    bool RangeSelect() const { return rangeSelect_; }
    void SetRangeSelect(bool on) { rangeSelect_ = on; }
    /// Whether the focused cell is drawn as selected.
    bool DrawFocusSelected() const { return drawFocusSelected_; }
    void SetDrawFocusSelected(bool on) { drawFocusSelected_ = on; }
    /// With default drawing the grid fills each cell with the window colour
    /// (the highlight colour when selected) before the draw-cell callback.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }
    /// The view follows a dragged scroll thumb.
    void SetThumbTracking(bool on);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    /// The selection, inclusive, in grid coordinates. Setting it puts the
    /// anchor at its top-left; it may reach past the last column or row.
    /// Setting the selection it has already redraws nothing.
    GridRect Selection() const { return selection_; }
    void SetSelection(const GridRect& selection);
    int Col() const { return col_; }
    int Row() const { return row_; }
    /// Makes (col, row) the current cell and the one-cell selection.
    void SetCurrent(int col, int row);

    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }
    void SetLeftCol(int col);
    void SetTopRow(int row);

    /// The cell under (x, y) of the viewport, or -1, -1 off the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;
    /// Scrolls so that the cell (col, row) lies under (x, y) of the viewport,
    /// as near as scrolling cell by cell allows. A fixed column or row, or
    /// -1, leaves that direction's scrolling as it is.
    void ScrollCellUnder(int col, int row, int x, int y);
    /// The cell's rectangle in the viewport; empty when it is scrolled away.
    Rect CellRect(int col, int row) const;

    void Invalidate();
    /// Redraws later the cells of cells that are in view, and nothing else;
    /// cells past the last column or row or scrolled away are left out.
    void InvalidateCells(const GridRect& cells);
    /// Redraws now.
    void Repaint();
    /// Draws the cells that meet exposed (viewport coordinates) with painter;
    /// paint events use it, and so can anything that renders offscreen.
    void PaintCells(QPainter& painter, const QRect& exposed);

    Canvas& GetCanvas() { return canvas_; }
    /// Rows of cells at least this high are drawn a row at a time into a
    /// cache-sized band before they reach the view: the same pixels, in
    /// less time. 32 pixels unless changed.
    void SetRowBufferMinHeight(int height) { rowBufferMinHeight_ = height; }
    /// True while the draw-cell callback draws into that band.
    bool DrawingIntoBand() const { return drawingIntoBand_; }

    QMenu* PopupMenu = nullptr;
    std::function<void(int col, int row, const Rect& rect, GridDrawState state)> OnDrawCell;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseDown;
    std::function<void(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseUp;
    std::function<void()> OnClick;
    /// When set, a cell for which it answers true is left to its draw-cell
    /// callback, which paints it completely; the grid fills only the other
    /// cells and what lies outside the cells with its colour. Unset, the
    /// grid fills the whole exposed area first.
    std::function<bool(int col, int row)> CellOpaque;
    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
    /// The mouse has left the cells' viewport; not called while it is over
    /// the viewport still, under a pop-up menu or a box that took it.
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int ColX(int col) const;
    int RowY(int row) const;
    int VisibleScrollCols() const;
    int VisibleScrollRows() const;
    void UpdateScrollBars();
    void ClampScroll();
    void MoveCurrent(int col, int row, bool extend);
    static void DrawFocusRect(QPainter& painter, const Rect& cell);
    void ScrollIntoView(int col, int row);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    int colWidth_ = 64;
    int rowHeight_ = 24;
    int lineWidth_ = 1;
    bool rangeSelect_ = false;
    bool drawFocusSelected_ = false;
    bool defaultDrawing_ = true;
    QColor color_ = Qt::white;
    GridRect selection_;
    int col_ = 0;
    int row_ = 0;
    int anchorCol_ = 0;
    int anchorRow_ = 0;
    int leftCol_ = 0;
    int topRow_ = 0;
    bool selecting_ = false;
    bool syncingScroll_ = false;
    Canvas canvas_;
    int rowBufferMinHeight_ = 32;
    bool drawingIntoBand_ = false;
    QImage band_;
};
