/*
 * Tests the five-bit collision code as a value and then as a picture. The first half takes codes
 * through a map cell, the two flips and the export byte, mostly over all 32 values. The second
 * half draws shapes into small images with one colour for the pen and another for the hatching,
 * then reads the pixels back to see where edges and filling ended up. Both halves rest on one
 * rule: a code has a shape only when its left and right levels are both set.
 */
#include "model/CollisionCode.h"
#include "model/MapCell.h"
#include "platform/Canvas.h"
#include "platform/Rect.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a code from its parts: left in bits 0-1, right in bits 2-3, up in bit 4. Code(2, 3, true)
// is 2 | 12 | 16 = 0x1E.
constexpr uint8_t Code(int left, int right, bool up) { return uint8_t(left | right << 2 | (up ? 0x10 : 0)); }

} // namespace

// --- The code's bits ---------------------------------------------------------

TEST(CollisionCode, EveryCodeRoundTripsThroughACellKeepingTheOtherBits)
{
    // All zeros and all ones catch bits wrongly set and wrongly cleared; the third word mixes both
    // above the low byte.
    for (uint32_t word : {0x00000000u, 0xFFFFFFFFu, 0x12345683u}) {
        for (int raw = 0; raw < 32; ++raw) {
            MapCell cell{5, word};
            cell.SetCollisionCode(CollisionCode(uint8_t(raw)));
            EXPECT_EQ(cell.CollisionCode().Raw(), raw);
            EXPECT_EQ(cell.Attributes & ~MapCell::CodeMask, word & ~MapCell::CodeMask) << raw;
            EXPECT_EQ((cell.Attributes >> 2) & 0x1F, uint32_t(raw));
            const CollisionCode code{uint8_t(raw)};
            // Putting the three parts together again must give the raw value, which shows that
            // they cover all five bits without overlap.
            EXPECT_EQ(Code(code.Left(), code.Right(), code.Up()), raw);
        }
    }
}

// Bits above the fifth are dropped on construction, so a code can never spill into the duplicate
// mark when it is written to a cell.
TEST(CollisionCode, KeepsFiveBits) { EXPECT_EQ(CollisionCode(0xFF).Raw(), 0x1F); }

TEST(CollisionCode, OnlyCodesWithBothLevelsHaveAShape)
{
    int shapes = 0;
    for (int raw = 0; raw < 32; ++raw) {
        const CollisionCode code{uint8_t(raw)};
        EXPECT_EQ(code.HasShape(), code.Left() != 0 && code.Right() != 0) << raw;
        shapes += code.HasShape();
    }
    // Three left levels times three right levels times two directions.
    EXPECT_EQ(shapes, 18);
}

TEST(CollisionCode, FlipsTurnTheShapeWithItsCell)
{
    struct Case {
        uint8_t code, leftRight, upsideDown;
    };
    // A left-right flip swaps the two levels. An upside-down flip turns a level n into 4 - n,
    // keeps a missing level at 0 and reverses the up flag: left 1, right 3, down becomes left 3,
    // right 1, up.
    const Case cases[] = {
        {Code(1, 1, false), Code(1, 1, false), Code(3, 3, true)},
        {Code(1, 3, false), Code(3, 1, false), Code(3, 1, true)},
        {Code(2, 3, true), Code(3, 2, true), Code(2, 1, false)},
        {Code(2, 2, false), Code(2, 2, false), Code(2, 2, true)},
        {Code(0, 3, false), Code(3, 0, false), Code(0, 1, true)},
        {Code(2, 0, true), Code(0, 2, true), Code(2, 0, false)},
        // Without an edge there is nothing to turn: the up flag stays.
        {0x00, 0x00, 0x00},
        {0x10, 0x10, 0x10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollisionCode(c.code).FlippedLeftRight().Raw(), c.leftRight) << int(c.code);
        EXPECT_EQ(CollisionCode(c.code).FlippedUpsideDown().Raw(), c.upsideDown) << int(c.code);
    }
    // Flipping twice must give the code back for all 32 values, including those with one level
    // missing.
    for (int raw = 0; raw < 32; ++raw) {
        const CollisionCode code{uint8_t(raw)};
        EXPECT_EQ(code.FlippedLeftRight().FlippedLeftRight(), code);
        EXPECT_EQ(code.FlippedUpsideDown().FlippedUpsideDown(), code);
    }
}

TEST(CollisionCode, ExportByteIsUpRightLeftFromBitZero)
{
    struct Case {
        uint8_t code, byte;
    };
    // The export order is the code's order reversed: up in bit 0, right in bits 1-2, left in bits
    // 3-4. Left 1, right 2, up gives 8 | 4 | 1 = 0x0D, while the same code in memory is 0x19.
    const Case cases[] = {
        {0x00, 0x00}, {0x10, 0x01}, {Code(1, 1, false), 0x0A}, {Code(2, 0, false), 0x10},
        {Code(0, 3, false), 0x06}, {0x1F, 0x1F}, {Code(1, 2, true), 0x0D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollisionCode(c.code).ExportByte(), c.byte) << int(c.code);
    // Reading each byte back must return the code it came from, so no two codes can share a byte.
    for (int raw = 0; raw < 32; ++raw) {
        const CollisionCode code{uint8_t(raw)};
        EXPECT_LT(code.ExportByte(), 32);
        EXPECT_EQ(CollisionCode::FromExportByte(code.ExportByte()), code);
    }
}

// --- Shapes read back as pixels ------------------------------------------------

namespace {

const QRgb Paper = qRgb(255, 255, 255);
const QRgb PenRgb = qRgb(255, 0, 0);
const QRgb HatchRgb = qRgb(0, 0, 255);

/// A code's shape drawn on white paper with a red pen and a blue brush.
struct Drawn {
    QImage image;

    // Fills the paper before drawing, so each pixel that differs from it was painted by the shape.
    // The canvas is gone when the constructor ends, and the image is read only after that.
    Drawn(uint8_t code, const Rect& rect, int w = 40, int h = 40) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Paper);
        auto canvas = Canvas::OnImage(image);
        canvas->SetPenColor(QColor(PenRgb));
        canvas->SetBrushColor(QColor(HatchRgb));
        DrawShape(*canvas, rect, CollisionCode(code));
    }

    // Pen and hatching both count; the tests that need to tell them apart compare with the colours
    // directly.
    bool Painted(int x, int y) const { return image.pixel(x, y) != Paper; }
    int Count(QRgb rgb) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == rgb;
        return n;
    }
    /// Painted pixels where allowed says none may be.
    int PaintedOutside(const std::function<bool(int x, int y)>& allowed) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += Painted(x, y) && !allowed(x, y);
        return n;
    }
    // Looks for a single hatched pixel between the two ends, both included. A hatch pattern has
    // gaps, so a row can be asked to contain some of it but not to be filled.
    bool RowHasHatch(int y, int fromX, int toX) const
    {
        for (int x = fromX; x <= toX; ++x)
            if (image.pixel(x, y) == HatchRgb)
                return true;
        return false;
    }
    bool ColumnHasHatch(int x, int fromY, int toY) const
    {
        for (int y = fromY; y <= toY; ++y)
            if (image.pixel(x, y) == HatchRgb)
                return true;
        return false;
    }
    // Stricter than the hatch checks: every pixel from fromX to toX must be pen, so one gap in an
    // edge fails.
    bool RowIsPen(int y, int fromX, int toX) const
    {
        for (int x = fromX; x <= toX; ++x)
            if (image.pixel(x, y) != PenRgb)
                return false;
        return true;
    }
};

const Rect Box{4, 6, 33, 30};  // height 24: half 12, levels at 6, 18 and 30

// The right and bottom edges belong to the box, because the shapes draw their outline on them.
bool InBox(int x, int y) { return x >= Box.left && x <= Box.right && y >= Box.top && y <= Box.bottom; }

} // namespace

TEST(DrawShape, CodesWithoutBothLevelsDrawNothing)
{
    for (uint8_t code : {uint8_t(0x00), uint8_t(0x10), Code(2, 0, false), Code(0, 3, false), Code(0, 1, true)}) {
        const Drawn d(code, Box);
        // Nothing is allowed anywhere, so this counts every painted pixel in the image.
        EXPECT_EQ(d.PaintedOutside([](int, int) { return false; }), 0) << int(code);
    }
}

// 5 is solid below the top edge and 0x1F solid above the bottom edge of an
// even-height rectangle: both hatch all of it, with the edges on the pen.
TEST(DrawShape, WholeCellCodesHatchTheRectangle)
{
    for (uint8_t code : {uint8_t(0x05), uint8_t(0x1F)}) {
        const Drawn d(code, Box);
        EXPECT_EQ(d.PaintedOutside(InBox), 0) << int(code);
        EXPECT_TRUE(d.RowIsPen(Box.top, Box.left, Box.right)) << int(code);
        EXPECT_TRUE(d.RowIsPen(Box.bottom, Box.left, Box.right)) << int(code);
        for (int y = Box.top; y <= Box.bottom; ++y) {
            EXPECT_EQ(d.image.pixel(Box.left, y), PenRgb) << int(code) << " y " << y;
            EXPECT_EQ(d.image.pixel(Box.right, y), PenRgb) << int(code) << " y " << y;
        }
        // Hatching is looked for strictly inside the outline, in each row and each column, so a
        // filling that stops short of any side is noticed.
        for (int y = Box.top + 1; y < Box.bottom; ++y)
            EXPECT_TRUE(d.RowHasHatch(y, Box.left + 1, Box.right - 1)) << int(code) << " row " << y;
        for (int x = Box.left + 1; x < Box.right; ++x)
            EXPECT_TRUE(d.ColumnHasHatch(x, Box.top + 1, Box.bottom - 1)) << int(code) << " column " << x;
    }
}

TEST(DrawShape, LevelsAtTheirOwnEdgeWithNothingToFillDrawAFlatLine)
{
    struct Case {
        uint8_t code;
        int y;
    };
    // Solid below the bottom level, or above the top level, leaves a shape of no height: at y = 30
    // and y = 6 only the edge itself remains.
    const Case cases[] = {{Code(3, 3, false), Box.bottom}, {Code(1, 1, true), Box.top}};
    for (const Case& c : cases) {
        const Drawn d(c.code, Box);
        EXPECT_TRUE(d.RowIsPen(c.y, Box.left, Box.right)) << int(c.code);
        EXPECT_EQ(d.PaintedOutside([&](int x, int y) { return y == c.y && x >= Box.left && x <= Box.right; }), 0)
            << int(c.code);
        // With no height there is no inside, so no hatching may appear next to the line either.
        EXPECT_EQ(d.Count(HatchRgb), 0) << int(c.code);
    }
}

TEST(DrawShape, SlopesFromOneLevelToAnotherMakeTriangles)
{
    const int w = Box.right - Box.left, h = Box.bottom - Box.top;
    // The edge's height at x, and whether (x, y) lies on or below it, with a
    // pixel of slack for the rasterised line.
    const auto belowDown = [&](int x, int y) { return InBox(x, y) && (y - Box.top) * w >= (x - Box.left) * h - w; };
    // The same line mirrored: the distance is measured from the right side, so the edge climbs
    // towards the top right corner.
    const auto belowUp = [&](int x, int y) { return InBox(x, y) && (y - Box.top) * w >= (Box.right - x) * h - w; };

    // Left 1, right 3: top-left, bottom-right, bottom-left.
    const Drawn down(Code(1, 3, false), Box);
    EXPECT_EQ(down.PaintedOutside(belowDown), 0);
    EXPECT_EQ(down.image.pixel(Box.left, Box.top), PenRgb);
    // The corner above the slope must stay paper, otherwise the shape was filled as a rectangle.
    EXPECT_FALSE(down.Painted(Box.right, Box.top));
    EXPECT_TRUE(down.RowIsPen(Box.bottom, Box.left, Box.right));
    // Rows close to the tip are too narrow to be sure of holding a hatched pixel. Eight rows down
    // the triangle is about 8 * 29 / 24, nearly 10 pixels wide.
    for (int y = Box.top + 8; y < Box.bottom; ++y)
        EXPECT_TRUE(down.RowHasHatch(y, Box.left + 1, Box.right - 1)) << "row " << y;

    // Left 3, right 1: bottom-left, top-right, bottom-right.
    const Drawn up(Code(3, 1, false), Box);
    EXPECT_EQ(up.PaintedOutside(belowUp), 0);
    EXPECT_EQ(up.image.pixel(Box.right, Box.top), PenRgb);
    EXPECT_FALSE(up.Painted(Box.left, Box.top));
    EXPECT_TRUE(up.RowIsPen(Box.bottom, Box.left, Box.right));
    for (int y = Box.top + 8; y < Box.bottom; ++y)
        EXPECT_TRUE(up.RowHasHatch(y, Box.left + 1, Box.right - 1)) << "row " << y;
}

TEST(DrawShape, MiddleLevelsHatchOneHalf)
{
    // Half of the height 24, so the edge lies at y = 18: the down case fills 18 to 30 and the up
    // case 6 to 18.
    const int middle = Box.top + 12;
    struct Case {
        bool up;
        int fromY, toY;
    };
    for (const Case& c : {Case{false, middle, Box.bottom}, Case{true, Box.top, middle}}) {
        const Drawn d(Code(2, 2, c.up), Box);
        EXPECT_EQ(d.PaintedOutside([&](int x, int y) { return InBox(x, y) && y >= c.fromY && y <= c.toY; }), 0)
            << c.up;
        EXPECT_TRUE(d.RowIsPen(middle, Box.left, Box.right)) << c.up;
        // The first and last rows are left out because the outline covers them.
        for (int y = c.fromY + 1; y < c.toY; ++y)
            EXPECT_TRUE(d.RowHasHatch(y, Box.left + 1, Box.right - 1)) << c.up << " row " << y;
    }
}

// Top 0, bottom 9: half is 4, so level 3 lies at y = 8, one above the edge.
TEST(DrawShape, LevelThreeOfAnOddHeightIsOneAboveTheBottom)
{
    const Rect odd{0, 0, 12, 9};
    const Drawn flat(Code(3, 3, false), odd, 16, 16);
    // The edge at 8 and the rectangle's bottom at 9 are neighbours, so the shape is two pen lines
    // with no room for hatching between them.
    EXPECT_TRUE(flat.RowIsPen(8, 0, 12));
    EXPECT_TRUE(flat.RowIsPen(9, 0, 12));
    EXPECT_EQ(flat.PaintedOutside([](int x, int y) { return x <= 12 && (y == 8 || y == 9); }), 0);

    const Drawn above(Code(3, 3, true), odd, 16, 16);
    EXPECT_TRUE(above.RowIsPen(0, 0, 12));
    EXPECT_TRUE(above.RowIsPen(8, 0, 12));
    // Solid above the edge ends at the edge, so row 9 must stay empty although it belongs to the
    // rectangle.
    EXPECT_EQ(above.PaintedOutside([](int x, int y) { return x <= 12 && y <= 8; }), 0);
}

// The preview's rectangle in its 108 x 104 image, drawn as the preview does:
// a black pen 5 pixels wide.
TEST(DrawShape, PreviewLevelsLieAtEightFiftyAndNinetyTwo)
{
    // The height is 93 - 8 = 85 and half of it, rounded down, is 42, which gives 8, 8 + 42 = 50
    // and 8 + 84 = 92. Level 3 is thus one above the rectangle's bottom.
    const Rect preview{8, 8, 97, 93};
    struct Case {
        int level, y;
    };
    for (const Case& c : {Case{1, 8}, Case{2, 50}, Case{3, 92}}) {
        QImage image(108, 104, QImage::Format_RGB32);
        image.fill(Paper);
        {
            // The inner block ends the canvas before the pixels are read.
            auto canvas = Canvas::OnImage(image);
            canvas->SetPenWidth(5);
            canvas->SetPenMode(PenMode::Black);
            // Solid above the edge, so the edge is the lowest thing drawn.
            DrawShape(*canvas, preview, CollisionCode(Code(c.level, c.level, true)));
        }
        for (int x = 8; x <= 97; ++x)
            EXPECT_EQ(image.pixel(x, c.y), qRgb(0, 0, 0)) << "level " << c.level << " x " << x;
        // The pen reaches 2 pixels below its line, so the third row down must be paper across the
        // whole image, while the second is still black.
        for (int x = 0; x < 108; ++x)
            EXPECT_EQ(image.pixel(x, c.y + 3), Paper) << "level " << c.level << " x " << x;
        EXPECT_EQ(image.pixel(50, c.y + 2), qRgb(0, 0, 0)) << "level " << c.level;
    }
}

TEST(DrawShape, ChangesOnlyTheBrushStyleAndLeavesItSolid)
{
    QImage image(20, 20, QImage::Format_RGB32);
    auto canvas = Canvas::OnImage(image);
    canvas->SetPenColor(Qt::green);
    canvas->SetPenWidth(2);
    canvas->SetPenMode(PenMode::White);
    canvas->SetBrushColor(Qt::magenta);
    // One code with a shape and one without. Drawing leaves the brush style solid, but a code that
    // draws nothing must not touch the style at all.
    for (uint8_t code : {uint8_t(0x05), uint8_t(0x00)}) {
        // Set again for each code, since the first drawing changes it and would hide whether the
        // second one did.
        canvas->SetBrushStyle(BrushStyle::Clear);
        DrawShape(*canvas, {2, 2, 17, 17}, CollisionCode(code));
        EXPECT_EQ(canvas->Brush(), code ? BrushStyle::Solid : BrushStyle::Clear);
        EXPECT_EQ(canvas->PenColor(), QColor(Qt::green));
        EXPECT_EQ(canvas->PenWidth(), 2);
        EXPECT_EQ(canvas->Mode(), PenMode::White);
        EXPECT_EQ(canvas->BrushColor(), QColor(Qt::magenta));
    }
}
