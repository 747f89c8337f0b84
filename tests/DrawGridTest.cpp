/*
 * Drives a cell grid from outside, through setters, synthetic mouse and key events and direct
 * painting, and checks the selection, the callbacks and the pixels that result. Each test starts
 * from the fixture's small shown grid and adds the settings it needs, such as fixed cells, range
 * selection or a larger view. Input events are sent synchronously, so their effect can be checked
 * at once, while resizing and repainting need QApplication::processEvents before the result
 * counts. Expected positions of the 20 x 10 cells rest on one pitch: with its line, a cell takes
 * 21 x 11 pixels.
 */
#include "widgets/DrawGrid.h"
#include "support/PaintedRegion.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// A 10 x 8 grid of 20 x 10 cells with one-pixel lines, shown offscreen.
class DrawGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(10);
        grid.SetRowCount(8);
        grid.SetDefaultColWidth(20);
        grid.SetDefaultRowHeight(10);
        grid.SetGridLineWidth(1);
        // All cells together take 10 x 21 = 210 by 8 x 11 = 88 pixels, more than this view, so the
        // grid has something to scroll.
        grid.resize(150, 70);
        grid.show();
        QApplication::processEvents();
    }

    // The centre of a cell in viewport coordinates.
    QPoint At(int col, int row) const
    {
        // Right and bottom lie just outside the cell, so half the size stays inside it: cell (3,
        // 2) starts at (63, 22) and gives (73, 27). A cell scrolled out of view has an empty
        // rectangle and so no usable centre.
        const Rect r = grid.CellRect(col, row);
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }

    // The event carries no modifier and goes straight to the viewport, where a scroll area takes
    // its mouse input. A test that needs Shift has to build its own event.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, grid.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    // The last argument names the buttons held once the event has happened: the pressed button on
    // a press, the left one during a drag, none after the release.
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonPress, p, b, b); }
    void Drag(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonRelease, p, b, {}); }

    DrawGrid grid;
};

} // namespace

TEST_F(DrawGridTest, SettingTheSelectionPutsTheAnchorAtItsTopLeft)
{
    // Starting from a distant current cell shows that SetSelection moves the anchor itself; Col
    // and Row would otherwise still read 7 and 6.
    grid.SetCurrent(7, 6);
    grid.SetSelection({2, 1, 4, 3});
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Selection(), (GridRect{2, 1, 4, 3}));
}

TEST_F(DrawGridTest, SelectionMayReachPastTheLastColumnAndRow)
{
    // The last column is 9 and the last row 7, yet the rectangle is kept as given and not cut to
    // {8, 6, 9, 7}.
    grid.SetSelection({8, 6, 12, 11});
    EXPECT_EQ(grid.Selection(), (GridRect{8, 6, 12, 11}));
}

TEST_F(DrawGridTest, MouseToCellGivesMinusOneOffTheCells)
{
    struct Case {
        QPoint p;
        int col, row;
    };
    // The line right of and below a cell counts as part of it: x = 20 is still column 0, x = 21 is
    // column 1, and (62, 22) gives 62 / 21 = 2 and 22 / 11 = 2. A point that misses in one
    // direction only, such as (300, 5), gives -1 for both.
    const Case cases[] = {
        {{0, 0}, 0, 0},     {{20, 10}, 0, 0},  {{21, 11}, 1, 1},   {{-1, 5}, -1, -1},
        {{5, -1}, -1, -1},  {{5, 300}, -1, -1}, {{300, 5}, -1, -1}, {{62, 22}, 2, 2},
    };
    // Larger than the 210 x 88 pixels of cells, so that empty view lies beyond the last column and
    // row.
    grid.resize(400, 300);
    QApplication::processEvents();
    for (const Case& c : cases) {
        int col, row;
        grid.MouseToCell(c.p.x(), c.p.y(), col, row);
        EXPECT_EQ(col, c.col) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(row, c.row) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(DrawGridTest, LeftPressMovesTheCurrentCellBeforeTheMouseDownCallback)
{
    int seenCol = -1, seenRow = -1;
    std::vector<std::string> events;
    grid.OnClick = [&] { events.push_back("click"); };
    // The current cell is read inside the callback, because a check after the press could not tell
    // whether the move came before or after the call.
    grid.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        seenCol = grid.Col();
        seenRow = grid.Row();
        events.push_back("down");
    };
    grid.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events.push_back("up"); };
    Press(At(3, 2));
    EXPECT_EQ(seenCol, 3);
    EXPECT_EQ(seenRow, 2);
    EXPECT_EQ(grid.Selection(), (GridRect{3, 2, 3, 2}));
    Release(At(3, 2));
    // The click comes with the release that ends the pick, before mouse-up.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up"}));
}

TEST_F(DrawGridTest, ShiftStretchesTheSelectionFromItsAnchorUnderRangeSelection)
{
    grid.SetRangeSelect(true);
    grid.SetSelection({2, 1, 2, 1});
    // Built by hand because Send passes no modifier. The anchor stays at (2, 1) and the pressed
    // cell becomes the opposite corner; the Shift+Right that follows carries that corner from
    // column 4 to 5.
    QMouseEvent press(QEvent::MouseButtonPress, At(4, 3), grid.viewport()->mapToGlobal(At(4, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    Release(At(4, 3));
    EXPECT_EQ(grid.Selection(), (GridRect{2, 1, 4, 3}));
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (GridRect{2, 1, 5, 3}));
}

TEST_F(DrawGridTest, DragStretchesOnlyWithRangeSelection)
{
    grid.SetRangeSelect(true);
    Press(At(1, 1));
    Drag(At(3, 2));
    Release(At(3, 2));
    EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 3, 2}));

    grid.SetRangeSelect(false);
    Press(At(1, 1));
    Drag(At(3, 2));
    // Checked with the button still down: without range selection the single selected cell follows
    // the mouse instead of growing from (1, 1).
    EXPECT_EQ(grid.Selection(), (GridRect{3, 2, 3, 2}));
    Release(At(3, 2));
}

TEST_F(DrawGridTest, FixedCellsAreNeverSelected)
{
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    // Fixing the first column and row must push the selection to the first free cell.
    EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 1, 1}));
    grid.SetSelection({2, 2, 2, 2});
    // One press lands in the fixed column and one in the fixed row. Each has a free coordinate in
    // the other direction, which must not be taken up on its own.
    Press(At(0, 3));
    Release(At(0, 3));
    Press(At(3, 0));
    Release(At(3, 0));
    EXPECT_EQ(grid.Selection(), (GridRect{2, 2, 2, 2}));
}

TEST_F(DrawGridTest, RightClickOpensThePopupWithoutMovingTheSelection)
{
    ScriptedUi ui;
    QMenu menu;
    grid.PopupMenu = &menu;
    std::vector<Qt::MouseButton> downs;
    grid.OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { downs.push_back(b); };
    grid.SetSelection({1, 1, 1, 1});
    ui.AnswerPopup();
    Press(At(4, 3), Qt::RightButton);
    EXPECT_EQ(ui.popups, 0) << "the pop-up opens on release";
    Release(At(4, 3), Qt::RightButton);
    EXPECT_EQ(ui.popups, 1);
    EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 1, 1}));
    EXPECT_EQ(downs, std::vector<Qt::MouseButton>{Qt::RightButton});
}

TEST_F(DrawGridTest, DrawCellPassesTheFlags)
{
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetSelection({1, 1, 2, 2});
    grid.SetDefaultDrawing(false);
    grid.SetDrawFocusSelected(true);
    std::map<std::pair<int, int>, GridDrawState> seen;
    // operator[] adds a default entry for a cell that was not drawn, so the ASSERT on count has to
    // come before the first call of this helper.
    auto at = [&](int c, int r) { return seen[std::make_pair(c, r)]; };
    std::map<std::pair<int, int>, Rect> rects;
    grid.OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) {
        seen[std::make_pair(c, r)] = s;
        rects[std::make_pair(c, r)] = rect;
    };
    // Painting into an image reaches OnDrawCell within the call, without waiting for a paint
    // event.
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    grid.PaintCells(painter, image.rect());
    ASSERT_TRUE(seen.count(std::make_pair(0, 0)));
    EXPECT_TRUE(at(0, 0).fixed);
    EXPECT_TRUE(at(3, 0).fixed);
    EXPECT_TRUE(at(0, 2).fixed);
    EXPECT_FALSE(at(0, 2).selected);
    EXPECT_TRUE(at(1, 1).selected);
    EXPECT_TRUE(at(2, 2).selected);
    EXPECT_FALSE(at(3, 3).selected);
    EXPECT_FALSE(at(3, 3).fixed);
    // One pitch right and down gives 21 and 11, and the cell's own 20 x 10 gives 41 and 21; the
    // line is not part of the rectangle.
    EXPECT_EQ(rects[std::make_pair(1, 1)], (Rect{21, 11, 41, 21}));
}

// The focused cell keeps its selected flag; DrawFocusSelected only decides
// whether default drawing gives it the highlight colour.
TEST_F(DrawGridTest, TheFocusedCellIsStillPassedAsSelected)
{
    grid.SetDrawFocusSelected(false);
    grid.SetSelection({1, 1, 2, 1});
    // The focused flag needs real keyboard focus, hence the processed events and the ASSERT before
    // painting.
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.hasFocus());
    std::map<std::pair<int, int>, GridDrawState> seen;
    grid.OnDrawCell = [&](int c, int r, const Rect&, GridDrawState s) { seen[std::make_pair(c, r)] = s; };
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    grid.PaintCells(painter, image.rect());
    EXPECT_TRUE(seen[std::make_pair(1, 1)].focused);
    EXPECT_TRUE(seen[std::make_pair(1, 1)].selected);
    EXPECT_FALSE(seen[std::make_pair(2, 1)].focused);
    EXPECT_TRUE(seen[std::make_pair(2, 1)].selected);
}

TEST_F(DrawGridTest, FixedRowAndColumnStayInViewWhenScrolled)
{
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetLeftCol(4);
    grid.SetTopRow(3);
    EXPECT_EQ(grid.LeftCol(), 4);
    EXPECT_EQ(grid.TopRow(), 3);
    EXPECT_EQ(grid.CellRect(0, 0), (Rect{0, 0, 20, 10}));
    // Column 4 comes directly after the fixed column, at 20 + 1 = 21, and row 3 after the fixed
    // row, at 10 + 1 = 11.
    EXPECT_EQ(grid.CellRect(4, 0).left, 21);
    EXPECT_EQ(grid.CellRect(0, 3).top, 11);
    EXPECT_EQ(grid.CellRect(2, 2), Rect{}) << "scrolled away";
    int col, row;
    // Hit testing must follow the same scroll: x = 25 lies in the slot that now shows column 4,
    // while x = 5 remains the fixed column.
    grid.MouseToCell(25, 15, col, row);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 3);
    grid.MouseToCell(5, 15, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 3);
}

TEST_F(DrawGridTest, ArrowKeysMoveTheCurrentCellAfterTheKeyCallback)
{
    std::vector<int> keys;
    grid.OnKeyDown = [&](int key, Qt::KeyboardModifiers) { keys.push_back(key); };
    grid.SetCurrent(2, 2);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_C);
    // Right leads to (3, 2) and Down to (3, 3); C is reported to the callback but moves nothing.
    EXPECT_EQ(grid.Selection(), (GridRect{3, 3, 3, 3}));
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_C}));
    int clicks = 0;
    grid.OnClick = [&] { ++clicks; };
    // OnClick is already set here, so the zero count below also requires that SetCurrent raises no
    // click.
    grid.SetCurrent(0, 0);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Selection(), (GridRect{0, 0, 0, 0}));
    EXPECT_EQ(clicks, 0) << "a key that moves nothing is no click";
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(clicks, 1);
}

// Rows drawn through the band give the very pixels of rows drawn onto the
// view, including what a cell draws one pixel below or right of itself,
// with and without lines, for the whole view and for a part of it.
TEST_F(DrawGridTest, BandedRowsGiveThePixelsOfDirectDrawing)
{
    grid.SetColCount(9);
    grid.SetRowCount(7);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetDefaultColWidth(40);
    grid.SetDefaultRowHeight(36);
    grid.SetDefaultDrawing(false);
    grid.SetSelection({2, 2, 4, 3});
    grid.OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) {
        if ((c + r) % 4 == 0)
            return; // nothing drawn: the background shows
        Canvas& canvas = grid.GetCanvas();
        canvas.SetBrushStyle(BrushStyle::Solid);
        // Neighbours differ by 40 degrees of hue across and 90 down, so a row or column drawn in
        // the wrong place shows. Cell (1, 2) gets 40 + 180 = 220.
        canvas.SetBrushColor(QColor::fromHsv((c * 40 + r * 90) % 360, 200, 220));
        canvas.FillRect(rect);
        // Not inverts the pixels beneath the pen, so the result depends on what the band already
        // holds there and not only on what is drawn.
        canvas.SetPenMode(s.selected ? PenMode::Not : PenMode::Copy);
        canvas.SetPenColor(Qt::black);
        canvas.MoveTo(rect.left, rect.bottom);  // one pixel below the cell
        canvas.LineTo(rect.right + 1, rect.top);
        canvas.SetPenMode(PenMode::Copy);
        canvas.SetPixel(rect.right, rect.bottom, Qt::white);
    };
    // Two renders differ only in the height limit: 1 << 30 is above the height of any row here and
    // forces direct drawing, while 0 sends the rows through the band. Both start from the same
    // fill, so pixels that neither touches compare equal.
    auto render = [&](int minHeight, QRect exposed) {
        grid.SetRowBufferMinHeight(minHeight);
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        QPainter painter(&image);
        painter.setClipRect(exposed);  // as in a paint event
        grid.PaintCells(painter, exposed);
        return image;
    };
    // The cells take at most 9 x 41 = 369 by 7 x 37 = 259 pixels, so the background right of and
    // below them is compared too.
    grid.resize(420, 300);
    QApplication::processEvents();
    for (bool opaqueCells : {false, true}) {
        // Cells that draw nothing are the ones the grid must fill itself.
        grid.CellOpaque = opaqueCells ? std::function<bool(int, int)>([](int c, int r) { return (c + r) % 4 != 0; })
                                      : nullptr;
        for (int lines : {0, 1}) {
            grid.SetGridLineWidth(lines);
            // The smaller rectangle starts inside column 0 and row 1, so the exposed part cuts
            // through cells instead of following their edges.
            for (const QRect& exposed : {grid.viewport()->rect(), QRect(30, 50, 200, 120)}) {
                const QImage direct = render(1 << 30, exposed);
                const QImage banded = render(0, exposed);
                EXPECT_EQ(banded, direct) << "opaque " << opaqueCells << ", lines " << lines << ", exposed "
                                          << exposed.width();
            }
        }
    }
}

TEST_F(DrawGridTest, InvalidatingCellsRepaintsOnlyThoseInView)
{
    // Cells are 21 x 11 pixels with their lines.
    grid.resize(400, 300);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    QApplication::processEvents();
    struct Case {
        const char* what;
        int leftCol, topRow;
        GridRect cells;
        QRegion painted;
    };
    // For {2, 1, 3, 2}, x = 2 x 21 = 42, y = 11, and two cells each way give 42 x 22. For {0, 0,
    // 5, 3} scrolled to (4, 3), only columns 0, 4 and 5 and rows 0 and 3 show, side by side, hence
    // 63 x 22.
    const Case cases[] = {
        {"inside", 1, 1, {2, 1, 3, 2}, QRect(42, 11, 42, 22)},
        {"past the last column and row", 1, 1, {8, 6, 12, 11}, QRect(168, 66, 42, 22)},
        {"wholly past the grid", 1, 1, {10, 8, 12, 9}, QRegion()},
        {"fixed and scrolled cells", 4, 3, {0, 0, 5, 3}, QRect(0, 0, 63, 22)},
        {"scrolled away", 4, 3, {1, 1, 3, 2}, QRegion()},
        {"partly scrolled away", 4, 3, {2, 2, 4, 3}, QRect(21, 11, 21, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scrolling first, with the view settled, so that only the cells
        // count.
        grid.resize(110, 60);
        grid.SetLeftCol(c.leftCol);
        grid.SetTopRow(c.topRow);
        // The unscrolled cases need columns 8 and 9, from x = 168, in view; the scrolled ones keep
        // the small view so that there is something to scroll.
        if (c.leftCol == 1)
            grid.resize(400, 300);
        QApplication::processEvents();
        // Created once the scrolling and resizing have been painted, so that it records the
        // repaint from InvalidateCells alone.
        PaintedRegion painted(grid.viewport());
        grid.InvalidateCells(c.cells);
        QApplication::processEvents();
        EXPECT_EQ(painted.region, c.painted);
    }
}

TEST_F(DrawGridTest, ASelectionChangeRepaintsTheOldAndTheNewCellsOnly)
{
    grid.resize(400, 300);
    grid.SetSelection({1, 1, 2, 2});
    QApplication::processEvents();
    {
        PaintedRegion painted(grid.viewport());
        grid.SetSelection({1, 1, 2, 2});
        QApplication::processEvents();
        EXPECT_EQ(painted.events, 0) << "the same selection again";
    }
    PaintedRegion painted(grid.viewport());
    std::vector<QRect> parts;
    grid.OnDrawCell = [&](int c, int r, const Rect&, GridDrawState) { parts.push_back(QRect(c, r, 1, 1)); };
    grid.SetSelection({7, 6, 8, 7});
    QApplication::processEvents();
    // Two separate 2 x 2 blocks, starting at 1 x 21 and 7 x 21 across. Their bounding box would
    // span 8 x 7 = 56 cells, against the 4 + 4 = 8 expected below.
    EXPECT_EQ(painted.region, QRegion(QRect(21, 11, 42, 22)) + QRegion(QRect(147, 66, 42, 22)));
    // Drawn part by part: the cells between the two are not drawn.
    EXPECT_EQ(parts.size(), 8u);
}
