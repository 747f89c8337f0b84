/*
 * Draws small figures into in-memory images and compares single pixels or pixel counts with exact
 * colours, then checks how palette bitmaps are stored and copied. A drawing test starts from a
 * filled image and opens a canvas on it in an inner block, so the canvas is gone before the final
 * checks read the pixels. The last two tests work on palette indices, which become colours when an
 * image list draws onto a canvas.
 */
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ImageList.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// RGB32 pixels read back as opaque, as qRgb values are, so the tests can compare them directly.
QImage Blank(int w, int h, QRgb fill = qRgb(255, 255, 255))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

int CountPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

} // namespace

TEST(Canvas, LineLeavesOutItsEndPoint)
{
    struct Case {
        QPoint from, to;
        int pixels;
    };
    // The count is the larger of the two distances: (7,0) to (0,7) gives 7 pixels, not 8, because
    // the end is left out. A line of no length draws nothing.
    const Case cases[] = {
        {{0, 0}, {5, 0}, 5}, {{0, 0}, {0, 7}, 7}, {{0, 0}, {7, 7}, 7}, {{7, 0}, {0, 7}, 7}, {{3, 3}, {3, 3}, 0},
    };
    for (const Case& c : cases) {
        QImage image = Blank(10, 10);
        {
            auto canvas = Canvas::OnImage(image);
            canvas->SetPenColor(Qt::black);
            canvas->MoveTo(c.from.x(), c.from.y());
            canvas->LineTo(c.to.x(), c.to.y());
            // The pen still moves to the undrawn end, so a following LineTo would start on that
            // pixel and a joint is painted once.
            EXPECT_EQ(canvas->PenPos(), c.to);
        }
        EXPECT_EQ(CountPixels(image, Black), c.pixels) << c.from.x() << "," << c.from.y();
        EXPECT_EQ(image.pixel(c.to), White);
        if (c.pixels > 0) {
            EXPECT_EQ(image.pixel(c.from), Black);
        }
    }
}

TEST(Canvas, InvertingPenTwiceGivesBackThePicture)
{
    QImage image = Blank(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 16, 77));
    const QImage before = image.copy();
    {
        auto canvas = Canvas::OnImage(image);
        canvas->SetPenMode(PenMode::Not);
        canvas->SetPenColor(Qt::red);  // plays no part
        for (int pass = 0; pass < 2; ++pass) {
            // The two diagonals share no pixel, since x = y and x + y = 15 have no whole solution.
            // One pass therefore inverts a line pixel once, and the second pass undoes it.
            canvas->MoveTo(0, 0);
            canvas->LineTo(15, 15);
            canvas->MoveTo(15, 0);
            canvas->LineTo(0, 15);
            if (pass == 0) {
                // The new canvas is made before the assignment drops the old one, and an image
                // takes one active painter at a time, so the old one must let go first. The pen
                // mode belongs to the canvas and has to be set again.
                canvas->Unbind();
                EXPECT_EQ(image.pixel(3, 3), qRgb(255 - 48, 255 - 48, 255 - 77));
                canvas = Canvas::OnImage(image);
                canvas->SetPenMode(PenMode::Not);
            }
        }
    }
    EXPECT_EQ(image, before);
}

TEST(Canvas, CrossHatchLeavesTheTileVisibleBetweenItsLines)
{
    QImage image = Blank(20, 20, qRgb(0, 128, 0));
    {
        auto canvas = Canvas::OnImage(image);
        canvas->SetBrushColor(Qt::white);
        canvas->SetBrushStyle(BrushStyle::DiagCross);
        canvas->FillRect({2, 2, 18, 18});
    }
    const int hatched = CountPixels(image, White);
    EXPECT_GT(hatched, 0);
    // The rectangle covers 16 x 16 = 256 of the 400 pixels, leaving 144 outside. More green than
    // that means some shows between the hatch lines.
    EXPECT_GT(CountPixels(image, qRgb(0, 128, 0)), 400 - 256);
    // Nothing outside the rectangle.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(image.pixel(i, 0), qRgb(0, 128, 0));
        EXPECT_EQ(image.pixel(i, 19), qRgb(0, 128, 0));
        EXPECT_EQ(image.pixel(1, i), qRgb(0, 128, 0));
        EXPECT_EQ(image.pixel(18, i), qRgb(0, 128, 0));
    }
}

TEST(Canvas, RectangleHasExclusiveRightAndBottomEdges)
{
    QImage image = Blank(10, 10);
    {
        auto canvas = Canvas::OnImage(image);
        canvas->SetPenColor(Qt::black);
        canvas->SetBrushColor(Qt::red);
        canvas->Rectangle({2, 2, 6, 5});
    }
    EXPECT_EQ(image.pixel(2, 2), Black);
    EXPECT_EQ(image.pixel(5, 4), Black);
    EXPECT_EQ(image.pixel(6, 4), White);
    EXPECT_EQ(image.pixel(5, 5), White);
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
    // The shape spans columns 2 to 5 and rows 2 to 4, which is 12 pixels. Two of them, (3,3) and
    // (4,3), are filling, leaving 10 for the outline.
    EXPECT_EQ(CountPixels(image, Black), 10);
}

TEST(Canvas, PenModesWhiteAndBlackIgnoreTheColour)
{
    QImage image = Blank(4, 4, qRgb(9, 9, 9));
    {
        auto canvas = Canvas::OnImage(image);
        canvas->SetPenColor(Qt::red);
        canvas->SetPenMode(PenMode::White);
        canvas->SetPixel(0, 0, Qt::red);
        canvas->SetPenMode(PenMode::Black);
        canvas->MoveTo(0, 1);
        // The end lies one past the last column, so leaving it out still blackens column 3.
        canvas->LineTo(4, 1);
    }
    EXPECT_EQ(image.pixel(0, 0), White);
    EXPECT_EQ(image.pixel(3, 1), Black);
}

TEST(Canvas, CopyRectWithABackwardsSourceMirrors)
{
    QImage src(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            src.setPixel(x, y, qRgb(x * 30, y * 30, 0));
    struct Case {
        Rect source;
        bool mirrorX, mirrorY;
    };
    // Swapped edges ask for a mirrored copy: with left 8 and right 0, the first target column
    // shows source column 7.
    for (const Case& c : {Case{{0, 0, 8, 8}, false, false}, Case{{8, 0, 0, 8}, true, false},
                          Case{{0, 8, 8, 0}, false, true}, Case{{8, 8, 0, 0}, true, true}}) {
        QImage image = Blank(24, 24);
        {
            auto canvas = Canvas::OnImage(image);
            canvas->CopyRect({0, 0, 24, 24}, src, c.source);
        }
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = c.mirrorX ? 7 - x : x, sy = c.mirrorY ? 7 - y : y;
                // A source pixel becomes a 3 x 3 block, and its centre is read to stay clear of
                // the block's edges. For x = 2 that is column 7, which shows source column 5 when
                // mirrored.
                ASSERT_EQ(image.pixel(x * 3 + 1, y * 3 + 1), src.pixel(sx, sy)) << x << "," << y;
            }
        }
    }
}

TEST(Canvas, TextIsWrittenOverTheBrushColour)
{
    QImage image = Blank(60, 30, qRgb(0, 0, 255));
    int w = 0, h = 0;
    {
        auto canvas = Canvas::OnImage(image);
        canvas->SetBrushColor(QColor(160, 160, 160));
        w = canvas->TextWidth("12");
        h = canvas->TextHeight("12");
        canvas->TextOut(5, 5, "12");
    }
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_GT(CountPixels(image, Black) + CountPixels(image, qRgb(160, 160, 160)), 0);
    // The measured size sets the first column and row past the text, so the check does not depend
    // on the font. The image must be larger than the text plus its offset of 5.
    EXPECT_EQ(image.pixel(5 + w, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5 + h), qRgb(0, 0, 255));
}

TEST(ImageList, AddGetDeleteAndOutOfRange)
{
    ImageList list(8, 8);
    Palette256 palette{};
    palette[1] = {255, 0, 0, 0};
    Bitmap a(8, 8), b(8, 8);
    a.SetPalette(palette);
    b.SetPalette(palette);
    a.ScanLine(0)[0] = 1;
    b.ScanLine(7)[7] = 1;
    list.Add(a);
    list.Add(b);
    ASSERT_EQ(list.Count(), 2);
    Bitmap out;
    ASSERT_TRUE(list.GetBitmap(1, out));
    EXPECT_EQ(out.ScanLine(7)[7], 1);
    EXPECT_EQ(out.Palette()[1], palette[1]);
    // Deleting moves the later images down, so the one marked at (7,7) is now image 0.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 1);
    ASSERT_TRUE(list.GetBitmap(0, out));
    EXPECT_EQ(out.ScanLine(7)[7], 1);
    EXPECT_EQ(out.ScanLine(0)[0], 0);

    // Images the list does not have draw nothing and never fail.
    EXPECT_FALSE(list.GetBitmap(1, out));
    EXPECT_FALSE(list.GetBitmap(-1, out));
    EXPECT_EQ(list.Pixels(5), nullptr);
    QImage image = Blank(8, 8);
    {
        auto canvas = Canvas::OnImage(image);
        list.Draw(*canvas, 0, 0, 7);
        list.Draw(*canvas, 0, 0, -3);
        list.Draw(*canvas, 0, 0, 0);
    }
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 0, 0));
    // Index 0 is black in this palette and is painted over the white image, not treated as
    // transparent.
    EXPECT_EQ(image.pixel(0, 0), Black);
}

TEST(Bitmap, CopyRectIsAPlainCopyOfIndicesClippedToBothBitmaps)
{
    Bitmap src(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            src.ScanLine(y)[x] = uint8_t(y * 16 + x);
    Bitmap tile(8, 8);
    tile.CopyRect({0, 0, 8, 8}, src, {8, 0, 16, 8});
    EXPECT_EQ(tile.ScanLine(0)[0], 8);
    EXPECT_EQ(tile.ScanLine(7)[7], 7 * 16 + 15);
    Bitmap edge(8, 8);
    // The source runs past column 15 and row 7, so just its top-left 4 x 4 pixels exist. Target
    // column 4 would need source column 16 and keeps its 0, as does row 4.
    edge.CopyRect({0, 0, 8, 8}, src, {12, 4, 20, 12});
    EXPECT_EQ(edge.ScanLine(0)[0], 4 * 16 + 12);
    EXPECT_EQ(edge.ScanLine(0)[4], 0);
    EXPECT_EQ(edge.ScanLine(4)[0], 0);
}
