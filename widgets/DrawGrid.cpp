#include "widgets/DrawGrid.h"

#include "widgets/Ui.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
const QColor FixedLineColor(0x80, 0x80, 0x80);
const QColor LineColor(0xC0, 0xC0, 0xC0);
const QColor FixedCellColor(0xD4, 0xD0, 0xC8);
} // namespace

DrawGrid::DrawGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Every pixel of the exposed area is painted here (cells, lines and the
    // background past them), so nothing beneath the view need be painted
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    canvas_.SetFont(font());
    UpdateScrollBars();
}

void DrawGrid::SetColCount(int count)
{
    colCount_ = std::max(0, count);
    fixedCols_ = std::min(fixedCols_, colCount_);
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetRowCount(int count)
{
    rowCount_ = std::max(0, count);
    fixedRows_ = std::min(fixedRows_, rowCount_);
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetFixedCols(int count)
{
    fixedCols_ = std::clamp(count, 0, colCount_);
    if (col_ < fixedCols_ || selection_.Left < fixedCols_)
        SetCurrent(std::max(col_, fixedCols_), std::max(row_, fixedRows_));
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetFixedRows(int count)
{
    fixedRows_ = std::clamp(count, 0, rowCount_);
    if (row_ < fixedRows_ || selection_.Top < fixedRows_)
        SetCurrent(std::max(col_, fixedCols_), std::max(row_, fixedRows_));
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetDefaultColWidth(int width)
{
    colWidth_ = std::max(0, width);
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetDefaultRowHeight(int height)
{
    rowHeight_ = std::max(0, height);
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetGridLineWidth(int width)
{
    lineWidth_ = std::max(0, width);
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetThumbTracking(bool on)
{
    horizontalScrollBar()->setTracking(on);
    verticalScrollBar()->setTracking(on);
}

void DrawGrid::SetColor(const QColor& color)
{
    color_ = color;
    Invalidate();
}

void DrawGrid::SetSelection(const GridRect& selection)
{
    // A hover that stays on one cell sets the same selection at every pixel
    // the mouse moves; it must not redraw the cells each time.
    if (selection == selection_ && anchorCol_ == selection.Left && anchorRow_ == selection.Top &&
        col_ == selection.Left && row_ == selection.Top)
        return;
    InvalidateCells(selection_);
    selection_ = selection;
    anchorCol_ = selection.Left;
    anchorRow_ = selection.Top;
    col_ = selection.Left;
    row_ = selection.Top;
    InvalidateCells(selection_);
}

void DrawGrid::SetCurrent(int col, int row) { SetSelection({col, row, col, row}); }

void DrawGrid::SetLeftCol(int col)
{
    leftCol_ = col;
    ClampScroll();
    Invalidate();
}

void DrawGrid::SetTopRow(int row)
{
    topRow_ = row;
    ClampScroll();
    Invalidate();
}

int DrawGrid::ColX(int col) const
{
    const int step = colWidth_ + lineWidth_;
    if (col < fixedCols_)
        return col * step;
    if (col < leftCol_)
        return -1;
    return fixedCols_ * step + (col - leftCol_) * step;
}

int DrawGrid::RowY(int row) const
{
    const int step = rowHeight_ + lineWidth_;
    if (row < fixedRows_)
        return row * step;
    if (row < topRow_)
        return -1;
    return fixedRows_ * step + (row - topRow_) * step;
}

Rect DrawGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return {};
    const int x = ColX(col), y = RowY(row);
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return {};
    return {x, y, x + colWidth_, y + rowHeight_};
}

void DrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    col = -1;
    row = -1;
    const int stepX = colWidth_ + lineWidth_, stepY = rowHeight_ + lineWidth_;
    if (x < 0 || y < 0 || stepX <= 0 || stepY <= 0)
        return;
    const int fixedW = fixedCols_ * stepX, fixedH = fixedRows_ * stepY;
    const int c = x < fixedW ? x / stepX : leftCol_ + (x - fixedW) / stepX;
    const int r = y < fixedH ? y / stepY : topRow_ + (y - fixedH) / stepY;
    if (c >= colCount_ || r >= rowCount_)
        return;
    col = c;
    row = r;
}

int DrawGrid::VisibleScrollCols() const
{
    const int step = colWidth_ + lineWidth_;
    if (step <= 0)
        return colCount_ - fixedCols_;
    return std::max(1, (viewport()->width() - fixedCols_ * step) / step);
}

int DrawGrid::VisibleScrollRows() const
{
    const int step = rowHeight_ + lineWidth_;
    if (step <= 0)
        return rowCount_ - fixedRows_;
    return std::max(1, (viewport()->height() - fixedRows_ * step) / step);
}

void DrawGrid::ScrollCellUnder(int col, int row, int x, int y)
{
    const int stepX = colWidth_ + lineWidth_, stepY = rowHeight_ + lineWidth_;
    if (col >= fixedCols_ && stepX > 0)
        leftCol_ = col - std::max(0, x - fixedCols_ * stepX) / stepX;
    if (row >= fixedRows_ && stepY > 0)
        topRow_ = row - std::max(0, y - fixedRows_ * stepY) / stepY;
    ClampScroll();
    Invalidate();
}

void DrawGrid::ClampScroll()
{
    const int maxLeft = std::max(fixedCols_, colCount_ - VisibleScrollCols());
    const int maxTop = std::max(fixedRows_, rowCount_ - VisibleScrollRows());
    leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeft);
    topRow_ = std::clamp(topRow_, fixedRows_, maxTop);
    UpdateScrollBars();
}

void DrawGrid::UpdateScrollBars()
{
    syncingScroll_ = true;
    const int hMax = std::max(0, colCount_ - fixedCols_ - VisibleScrollCols());
    const int vMax = std::max(0, rowCount_ - fixedRows_ - VisibleScrollRows());
    horizontalScrollBar()->setRange(0, hMax);
    horizontalScrollBar()->setPageStep(std::max(1, VisibleScrollCols()));
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    verticalScrollBar()->setRange(0, vMax);
    verticalScrollBar()->setPageStep(std::max(1, VisibleScrollRows()));
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    syncingScroll_ = false;
}

void DrawGrid::scrollContentsBy(int, int)
{
    if (syncingScroll_)
        return;
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    viewport()->update();
}

void DrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ClampScroll();
}

void DrawGrid::ScrollIntoView(int col, int row)
{
    if (col >= fixedCols_) {
        if (col < leftCol_)
            leftCol_ = col;
        else if (col >= leftCol_ + VisibleScrollCols())
            leftCol_ = col - VisibleScrollCols() + 1;
    }
    if (row >= fixedRows_) {
        if (row < topRow_)
            topRow_ = row;
        else if (row >= topRow_ + VisibleScrollRows())
            topRow_ = row - VisibleScrollRows() + 1;
    }
    ClampScroll();
    viewport()->update();
}

void DrawGrid::Invalidate() { viewport()->update(); }

namespace {

/// Where the cells first to last of one axis of a grid lie in the view, as
/// pixels [begin, end) with their lines: the fixed ones among them at their
/// place, the others counted from firstScrolled, the first scrolled cell in
/// view, of which visible fit the view. The fixed and the scrolled part
/// meet on screen, so one span holds both. begin >= end when none shows.
std::pair<int, int> ViewSpan(int first, int last, int count, int fixed, int firstScrolled, int visible, int step)
{
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    int begin = 0, end = 0;
    if (first > last)
        return {begin, end};
    if (first < fixed) {
        begin = first * step;
        end = (std::min(last, fixed - 1) + 1) * step;
    }
    // One more than fit whole: the last cell in view may show in part.
    const int from = std::max(first, firstScrolled), to = std::min(last, firstScrolled + visible);
    if (from <= to) {
        if (first >= fixed)
            begin = fixed * step + (from - firstScrolled) * step;
        end = fixed * step + (to - firstScrolled + 1) * step;
    }
    return {begin, end};
}

} // namespace

void DrawGrid::InvalidateCells(const GridRect& cells)
{
    const auto [x0, x1] = ViewSpan(cells.Left, cells.Right, colCount_, fixedCols_, leftCol_, VisibleScrollCols(),
                                   colWidth_ + lineWidth_);
    const auto [y0, y1] = ViewSpan(cells.Top, cells.Bottom, rowCount_, fixedRows_, topRow_, VisibleScrollRows(),
                                   rowHeight_ + lineWidth_);
    if (x0 < x1 && y0 < y1)
        viewport()->update(QRect(x0, y0, x1 - x0, y1 - y0));
}

void DrawGrid::Repaint() { viewport()->repaint(); }

void DrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Each part of the damage on its own, clipped to it: a brush footprint
    // that jumps across the view repaints its old and its new cells, not
    // every cell between them.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        PaintCells(painter, part);
    }
}

void DrawGrid::PaintCells(QPainter& painter, const QRect& exposed)
{
    const int vw = viewport()->width(), vh = viewport()->height();
    // The rows and columns that meet the exposed area, in drawing order.
    std::vector<std::pair<int, int>> rows, cols;
    for (int r = 0; r < rowCount_; ++r) {
        if (r >= fixedRows_ && r < topRow_) {
            r = topRow_ - 1;
            continue;
        }
        const int y = RowY(r);
        if (y >= vh || y > exposed.bottom())
            break;
        if (y + rowHeight_ + lineWidth_ > exposed.top())
            rows.emplace_back(r, y);
    }
    for (int c = 0; c < colCount_; ++c) {
        if (c >= fixedCols_ && c < leftCol_) {
            c = leftCol_ - 1;
            continue;
        }
        const int x = ColX(c);
        if (x >= vw || x > exposed.right())
            break;
        if (x + colWidth_ + lineWidth_ > exposed.left())
            cols.emplace_back(c, x);
    }

    if (CellOpaque) {
        // Cells and their lines tile the area up to the last column and row;
        // the rest, and every cell its callback does not cover, gets the
        // background before anything is drawn, as with a full fill.
        const int cellsRight = colCount_ > 0 ? ColX(colCount_ - 1) + colWidth_ + lineWidth_ : 0;
        const int cellsBottom = rowCount_ > 0 ? RowY(rowCount_ - 1) + rowHeight_ + lineWidth_ : 0;
        painter.fillRect(exposed.intersected(QRect(cellsRight, 0, vw, vh)), color_);
        painter.fillRect(exposed.intersected(QRect(0, cellsBottom, vw, vh)), color_);
        for (const auto& [r, y] : rows)
            for (const auto& [c, x] : cols)
                if (!CellOpaque(c, r))
                    painter.fillRect(QRect(x, y, colWidth_, rowHeight_), color_);
    } else {
        painter.fillRect(exposed, color_);
    }
    const bool focusedGrid = hasFocus();
    auto drawRow = [&](QPainter& target, int r, int y) {
        for (const auto& [c, x] : cols) {
            const bool fixed = c < fixedCols_ || r < fixedRows_;
            if (lineWidth_ > 0) {
                const QColor line = fixed ? FixedLineColor : LineColor;
                target.fillRect(QRect(x + colWidth_, y, lineWidth_, rowHeight_ + lineWidth_), line);
                target.fillRect(QRect(x, y + rowHeight_, colWidth_, lineWidth_), line);
            }
            GridDrawState state;
            state.fixed = fixed;
            state.focused = !fixed && c == col_ && r == row_ && focusedGrid;
            state.selected = !fixed && selection_.Contains(c, r);
            const Rect cell{x, y, x + colWidth_, y + rowHeight_};
            if (defaultDrawing_) {
                canvas_.SetBrushStyle(BrushStyle::Solid);
                // The focused cell shows the highlight only with DrawFocusSelected.
                const bool highlight = state.selected && (!state.focused || drawFocusSelected_);
                canvas_.SetBrushColor(fixed ? FixedCellColor : highlight ? palette().color(QPalette::Highlight) : color_);
                canvas_.FillRect(cell);
            }
            if (OnDrawCell)
                OnDrawCell(c, r, cell, state);
            if (defaultDrawing_ && state.focused)
                DrawFocusRect(target, cell);
        }
    };

    // A row taller than the view (the strip of very large tiles) is drawn
    // straight onto it too: its band would hold far more than the view.
    if (rows.empty() || rowHeight_ < rowBufferMinHeight_ || rowHeight_ > vh) {
        canvas_.Bind(&painter);
        for (const auto& [r, y] : rows)
            drawRow(painter, r, y);
        canvas_.Unbind();
        return;
    }

    // Large cells: the pixel rows of one cell lie far apart in the view, and
    // writing the view a cell at a time defeats the cache. Each row of cells
    // is drawn into a band that fits the cache instead and copied in one
    // piece, pixel row by pixel row. The band reaches one pixel row further,
    // for what a cell draws just below itself; that row starts the next
    // band, so every pixel ends up as when cells are drawn on the view.
    const int bandHeight = rowHeight_ + lineWidth_;
    if (band_.width() != vw || band_.height() != bandHeight + 1)
        band_ = QImage(vw, bandHeight + 1, QImage::Format_RGB32);
    band_.fill(color_);
    const QRgb background = color_.rgb();
    auto fill = [&](int x, int y, int w, int h) {
        for (int line = y; line < y + h; ++line)
            std::fill_n(reinterpret_cast<QRgb*>(band_.scanLine(line)) + x, w, background);
    };
    const int cellsRight = colCount_ > 0 ? ColX(colCount_ - 1) + colWidth_ + lineWidth_ : 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto [r, y] = rows[k];
        if (k > 0) {
            // The band holds the row above; its first pixel row is already
            // what lies under this row (the carried row). The rest gets the
            // background wherever this row's cells do not cover it.
            if (!CellOpaque) {
                fill(0, 1, vw, bandHeight);
            } else {
                fill(0, bandHeight, vw, 1);
                if (cellsRight < vw)
                    fill(cellsRight, 1, vw - cellsRight, bandHeight - 1);
                for (const auto& [c, x] : cols)
                    if (!CellOpaque(c, r))
                        fill(x, 1, std::min(colWidth_, vw - x), rowHeight_ - 1);
            }
        }
        {
            QPainter bandPainter(&band_);
            bandPainter.translate(0, -y);
            canvas_.Bind(&bandPainter);
            drawingIntoBand_ = true;
            drawRow(bandPainter, r, y);
            drawingIntoBand_ = false;
            canvas_.Unbind();
        }
        const QRect area = QRect(0, y, vw, bandHeight).intersected(exposed);
        if (!area.isEmpty())
            painter.drawImage(area.topLeft(), band_, area.translated(0, -y));
        std::memcpy(band_.scanLine(0), band_.constScanLine(bandHeight), size_t(band_.bytesPerLine()));
    }
    const int below = rows.back().second + bandHeight;
    const QRect area = QRect(0, below, vw, 1).intersected(exposed);
    if (!area.isEmpty())
        painter.drawImage(area.topLeft(), band_, area.translated(0, -below));
}

// The dotted focus rectangle, inverting every other pixel of the cell's
// edge so that it shows on any picture and a second drawing removes it.
void DrawGrid::DrawFocusRect(QPainter& painter, const Rect& cell)
{
    QPolygon dots;
    for (int x = cell.left; x < cell.right; x += 2) {
        dots << QPoint(x, cell.top);
        if (cell.bottom - 1 > cell.top)
            dots << QPoint(x, cell.bottom - 1);
    }
    for (int y = cell.top + 2; y < cell.bottom - 1; y += 2) {
        dots << QPoint(cell.left, y);
        if (cell.right - 1 > cell.left)
            dots << QPoint(cell.right - 1, y);
    }
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPoints(dots);
    painter.setCompositionMode(mode);
}

void DrawGrid::MoveCurrent(int col, int row, bool extend)
{
    GridRect next;
    if (extend && rangeSelect_) {
        next = {std::min(anchorCol_, col), std::min(anchorRow_, row), std::max(anchorCol_, col),
                std::max(anchorRow_, row)};
    } else {
        next = {col, row, col, row};
        anchorCol_ = col;
        anchorRow_ = row;
    }
    InvalidateCells(selection_);
    selection_ = next;
    col_ = col;
    row_ = row;
    InvalidateCells(selection_);
}

void DrawGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        int c, r;
        MouseToCell(p.x(), p.y(), c, r);
        if (c >= fixedCols_ && r >= fixedRows_) {
            selecting_ = true;
            // Shift stretches the selection from its anchor.
            MoveCurrent(c, r, event->modifiers() & Qt::ShiftModifier);
        }
    }
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        int c, r;
        MouseToCell(p.x(), p.y(), c, r);
        if (c >= fixedCols_ && r >= fixedRows_ && (c != col_ || r != row_))
            MoveCurrent(c, r, true);
    }
    if (OnMouseMove)
        OnMouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void DrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The click comes when the press that picked a cell is released, before
    // the mouse-up event.
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        if (OnClick)
            OnClick();
    }
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    if (event->button() == Qt::RightButton && PopupMenu)
        CurrentUi().Popup(*PopupMenu, viewport()->mapToGlobal(p));
}

void DrawGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The pop-up opens on the right button's release (mouseReleaseEvent),
    // the same on every platform.
    event->accept();
}

bool DrawGrid::viewportEvent(QEvent* event)
{
    // A pop-up menu or a box opening over the grid takes the mouse too, and
    // the viewport gets a leave while the mouse is still over it: that one
    // is no leave.
    if (event->type() == QEvent::Leave && OnMouseLeave &&
        !viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
        OnMouseLeave();
    return QAbstractScrollArea::viewportEvent(event);
}

void DrawGrid::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
    int c = col_, r = row_;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Home: c = fixedCols_; break;
    case Qt::Key_End: c = colCount_ - 1; break;
    case Qt::Key_PageUp: r -= VisibleScrollRows(); break;
    case Qt::Key_PageDown: r += VisibleScrollRows(); break;
    default: return;
    }
    c = std::clamp(c, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (c == col_ && r == row_)
        return;
    MoveCurrent(c, r, event->modifiers() & Qt::ShiftModifier);
    ScrollIntoView(c, r);
    if (OnClick)
        OnClick();
}
