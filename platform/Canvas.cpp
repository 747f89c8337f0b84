/*
 * Draws lines, shapes, text and images through a borrowed or owned QPainter, with pen, brush, font
 * and position kept here rather than in the painter. Shape calls check that a painter is bound,
 * then bracket their drawing with EnterMode and Restore; FillRectNow and Line work between the two
 * and rely on that check. LineTo, Polyline and TextOut also move the pen position, while Rectangle
 * and Polygon leave it alone. Image drawing ignores the pen mode.
 */
#include "platform/Canvas.h"

#include "platform/QtRect.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <cstdlib>

Canvas::Canvas() = default;
Canvas::~Canvas() { Unbind(); }

std::unique_ptr<Canvas> Canvas::OnImage(QImage& image)
{
    auto canvas = std::make_unique<Canvas>();
    // The painter draws straight into image, so image must outlive the canvas or its Unbind.
    canvas->ownPainter_ = std::make_unique<QPainter>(&image);
    canvas->Bind(canvas->ownPainter_.get());
    return canvas;
}

void Canvas::Bind(QPainter* painter)
{
    painter_ = painter;
    if (painter_) {
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setBackgroundMode(Qt::TransparentMode);
    }
}

void Canvas::Unbind()
{
    // Only a painter made by OnImage is ended here; a borrowed one is just forgotten.
    if (ownPainter_) {
        ownPainter_->end();
        ownPainter_.reset();
    }
    painter_ = nullptr;
}

// White and Black work by swapping the colour here. Not passes the colour through, since the
// composition mode set in EnterMode disregards it.
QColor Canvas::Effective(const QColor& color) const
{
    switch (penMode_) {
    case PenMode::White: return Qt::white;
    case PenMode::Black: return Qt::black;
    default: return color;
    }
}

// The painter is shared with whoever bound it, so the inverting mode is
// switched on only for the drawing that needs it and off again right after;
// saving and restoring the whole painter state would cost far more.
void Canvas::EnterMode()
{
    if (penMode_ == PenMode::Not)
        painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
}

void Canvas::Restore()
{
    // Goes back to SourceOver rather than to a remembered mode, so a bound painter is expected to
    // arrive in SourceOver.
    if (penMode_ == PenMode::Not)
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

static Qt::BrushStyle QtStyle(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid: return Qt::SolidPattern;
    case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
    case BrushStyle::Clear: break;
    }
    return Qt::NoBrush;
}

void Canvas::FillRectNow(const QRect& rect)
{
    if (brushStyle_ == BrushStyle::Clear || rect.isEmpty())
        return;
    painter_->fillRect(rect, QBrush(Effective(brushColor_), QtStyle(brushStyle_)));
}

void Canvas::FillRect(const Rect& rect)
{
    if (!painter_)
        return;
    EnterMode();
    FillRectNow(ToQRect(rect));
    Restore();
}

// Bresenham's line from `from` towards `to`, without the end point, drawn as
// single pixels so that the inverting mode touches every pixel exactly once.
void Canvas::Line(QPoint from, QPoint to)
{
    const QColor color = Effective(penColor_);
    if (penWidth_ > 1) {
        // Wide lines go to Qt whole, with square caps that reach past both ends, so the end point
        // is not left out here.
        QPen pen(color, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter_->setPen(pen);
        painter_->drawLine(from, to);
        return;
    }
    QPolygon points;
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    // From (0, 0) to (3, 1), err starts at 3 - 1 = 2 and the loop collects (0, 0), (1, 0) and (2,
    // 1), stopping on reaching (3, 1).
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        points << QPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    // A line whose ends coincide draws nothing.
    if (points.isEmpty())
        return;
    painter_->setPen(QPen(color, 1));
    painter_->drawPoints(points);
}

void Canvas::LineTo(int x, int y)
{
    if (painter_) {
        EnterMode();
        Line(pos_, {x, y});
        Restore();
    }
    // The position moves even with no painter bound, so later lines start from the right place.
    pos_ = {x, y};
}

void Canvas::Rectangle(const Rect& rect)
{
    if (!painter_ || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    EnterMode();
    // The exclusive right and bottom edges become the last pixels inside, which the outline runs
    // along.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    if (penWidth_ == 1) {
        // The fill stays inside the outline, and each side leaves its end corner to the next side.
        // When rect is at least 2 pixels each way, inverting therefore touches no pixel twice.
        FillRectNow(QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b - 1)));
        Line({l, t}, {r, t});
        Line({r, t}, {r, b});
        Line({r, b}, {l, b});
        Line({l, b}, {l, t});
    } else {
        const int in = penWidth_ / 2;
        FillRectNow(QRect(QPoint(l + in, t + in), QPoint(r - in, b - in)));
        QPen pen(Effective(penColor_), penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter_->setPen(pen);
        painter_->setBrush(Qt::NoBrush);
        // The half pixel puts the path on pixel centres, so the pen straddles the edge: at width 3
        // and left 0 it covers columns -1 to 1.
        painter_->drawRect(QRectF(l + 0.5, t + 0.5, r - l, b - t));
    }
    Restore();
}

void Canvas::SetPixel(int x, int y, const QColor& color)
{
    if (!painter_)
        return;
    EnterMode();
    painter_->setPen(QPen(Effective(color), 1));
    painter_->drawPoint(x, y);
    Restore();
}

void Canvas::Polyline(const std::vector<QPoint>& points)
{
    if (points.empty())
        return;
    pos_ = points.front();
    // Each segment starts on the point the one before left out, so joints are drawn once and the
    // last point stays undrawn.
    for (size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].x(), points[i].y());
}

void Canvas::Polygon(const std::vector<QPoint>& points)
{
    if (!painter_ || points.empty())
        return;
    EnterMode();
    if (brushStyle_ != BrushStyle::Clear) {
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(QBrush(Effective(brushColor_), QtStyle(brushStyle_)));
        painter_->drawPolygon(QPolygon(QList<QPoint>(points.begin(), points.end())));
    }
    // The index wraps round, so the last point is joined back to the first and the outline closes.
    for (size_t i = 0; i < points.size(); ++i)
        Line(points[i], points[(i + 1) % points.size()]);
    Restore();
}

void Canvas::TextOut(int x, int y, const std::string& text)
{
    if (!painter_)
        return;
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(font_);
    EnterMode();
    if (brushStyle_ == BrushStyle::Solid)
        painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), Effective(brushColor_));
    painter_->setFont(font_);
    painter_->setPen(fontColor_);
    // drawText takes the baseline, so adding the ascent makes y the top of the text.
    painter_->drawText(x, y + metrics.ascent(), s);
    Restore();
    pos_ = {x + metrics.horizontalAdvance(s), y};
}

int Canvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
}

int Canvas::TextHeight(const std::string&) const { return QFontMetrics(font_).height(); }

void Canvas::Draw(int x, int y, const QImage& image)
{
    if (painter_ && !image.isNull())
        painter_->drawImage(QPoint(x, y), image);
}

void Canvas::StretchDraw(const Rect& dest, const QImage& image)
{
    if (painter_ && !image.isNull())
        painter_->drawImage(ToQRect(dest), image);
}

void Canvas::CopyRect(const Rect& dest, const QImage& image, const Rect& source)
{
    if (!painter_ || image.isNull())
        return;
    const bool mirrorX = source.left > source.right;
    const bool mirrorY = source.top > source.bottom;
    // Cuts the area out in normal order, then flips it: left 16 and right 8 take columns 8 to 15,
    // and column 15 comes out leftmost.
    const QRect area(QPoint(std::min(source.left, source.right), std::min(source.top, source.bottom)),
                     QSize(std::abs(source.Width()), std::abs(source.Height())));
    QImage part = image.copy(area);
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    painter_->drawImage(ToQRect(dest), part);
}
