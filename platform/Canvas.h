#pragma once

#include "platform/Rect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

/// How pen and brush pixels combine with what is beneath.
enum class PenMode {
    Copy,   ///< the colour replaces the pixel
    Not,    ///< each pixel becomes its inverse; the colour plays no part
    White,  ///< every pixel becomes white, whatever the colour
    Black,  ///< every pixel becomes black, whatever the colour
};

enum class BrushStyle {
    Solid,
    DiagCross,  ///< diagonal cross-hatch: lines only, the background shows between them
    Clear,      ///< no fill
};

/// Classic drawing semantics over QPainter. The pen, brush, font and pen
/// position are the canvas's own and stay from one drawing to the next;
/// the canvas draws while it is bound to a painter (Bind, or OnImage).
///
/// Lines leave out their end point, rectangles have exclusive right and
/// bottom edges, and text is written over a solid brush background.
class Canvas {
public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// A canvas drawing onto image until it is destroyed.
    static std::unique_ptr<Canvas> OnImage(QImage& image);

    /// Draws through painter until Unbind; the painter stays the caller's.
    void Bind(QPainter* painter);
    void Unbind();
    QPainter* Painter() const { return painter_; }

    QColor PenColor() const { return penColor_; }
    void SetPenColor(const QColor& color) { penColor_ = color; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    PenMode Mode() const { return penMode_; }
    void SetPenMode(PenMode mode) { penMode_ = mode; }
    QColor BrushColor() const { return brushColor_; }
    void SetBrushColor(const QColor& color) { brushColor_ = color; }
    BrushStyle Brush() const { return brushStyle_; }
    void SetBrushStyle(BrushStyle style) { brushStyle_ = style; }
    QFont Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }

    /// Fills rect with the brush; no outline.
    void FillRect(const Rect& rect);
    /// Outlines rect with the pen and fills its inside with the brush.
    void Rectangle(const Rect& rect);
    void SetPixel(int x, int y, const QColor& color);
    void MoveTo(int x, int y) { pos_ = {x, y}; }
    QPoint PenPos() const { return pos_; }
    /// A line from the pen position to (x, y), leaving out (x, y).
    void LineTo(int x, int y);
    void Polyline(const std::vector<QPoint>& points);
    /// Fills the polygon with the brush and outlines it with the pen.
    void Polygon(const std::vector<QPoint>& points);
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    /// Draws image at its own size with its top-left at (x, y).
    void Draw(int x, int y, const QImage& image);
    /// Draws image stretched to fill dest.
    void StretchDraw(const Rect& dest, const QImage& image);
    /// Copies source of image into dest, stretched. A source whose left is
    /// above its right (or top below its bottom) runs backwards: it covers
    /// the columns right to left - 1, read from left - 1 down to right, and
    /// comes out mirrored.
    void CopyRect(const Rect& dest, const QImage& image, const Rect& source);

private:
    /// The colour a pixel drawn in color gets under the pen mode.
    QColor Effective(const QColor& color) const;
    /// Sets the painter up for the pen mode; Restore undoes it.
    void EnterMode();
    void Restore();
    void FillRectNow(const QRect& rect);
    void Line(QPoint from, QPoint to);

    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    PenMode penMode_ = PenMode::Copy;
    QColor brushColor_ = Qt::white;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    QFont font_;
    QColor fontColor_ = Qt::black;
    QPoint pos_;
};
