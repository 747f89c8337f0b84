// The tool bar glyphs and the program icon, drawn at run time so they look
// the same on every desktop whatever icon theme it has.

#include "app/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>
#include <functional>

namespace {

const QColor Ink(0x20, 0x20, 0x20);
const QColor Paper(0xFF, 0xFF, 0xF4);
const QColor Blue(0x2E, 0x5E, 0xAA);
const QColor Green(0x3C, 0x9A, 0x3C);
const QColor Amber(0xE0, 0xA0, 0x20);
const QColor Red(0xC8, 0x30, 0x30);

// Runs the paint function on a transparent square pixmap with smooth edges. QPixmap needs a
// QGuiApplication, so no icon can be made before one exists.
QPixmap Draw(int size, const std::function<void(QPainter&)>& paint, bool disabled = false)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Set before painting, so it dims each shape the paint function draws. Shapes are blended one
    // by one, so where they overlap in a disabled glyph the lower one shows through.
    if (disabled)
        p.setOpacity(0.35);
    paint(p);
    return pixmap;
}

// Draws a sheet with its top right corner folded over 4 units. For QRectF(3.5, 1.5, 10, 13) the
// cut runs from (9.5, 1.5) to (13.5, 5.5), and the two lines after the outline add the flap.
// Callers pass edges ending in .5, because a pen 1 unit wide centred there fills exactly one pixel
// and stays sharp under antialiasing.
void Page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// Fills a two by two block of tiles, then outlines it. The index gives the column as i % 2 and the
// row as i / 2, so colour 2, Amber, lands at the bottom left. The outline comes last, or the fills
// would cover its inner half.
void Tiles(QPainter& p, const QRectF& r)
{
    const double w = r.width() / 2, h = r.height() / 2;
    const QColor colors[4] = {Green, Blue, Amber, Green.darker(130)};
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(r.left() + (i % 2) * w, r.top() + (i / 2) * h, w, h), colors[i]);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The default square cap adds half the pen width, 1 unit, to each end. Centred at 12 an arm
// therefore spans 8 to 16 and just fits the 16 unit glyph; a centre further right or down would be
// clipped.
void Plus(QPainter& p, QPointF c, const QColor& color)
{
    p.setPen(QPen(color, 2));
    p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
    p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
}

// The horizontal bar is common to both glyphs, and the vertical one turns the minus into a plus.
// Both are centred at (6, 6), the middle of the lens.
void Magnifier(QPainter& p, bool in)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(0xE8, 0xF0, 0xFF));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(Blue, 1.5));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (in)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

// Draws the glyph whose name matches exactly, case included, in a 16 by 16 coordinate space. An
// unknown name draws nothing and leaves the icon transparent; a null name is not allowed, as
// strcmp reads it. Pen and brush stay set from one shape to the next, so the order of calls within
// a branch matters.
void Paint(const char* name, QPainter& p)
{
    auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
    if (is("ButtonNewProject")) {
        Page(p, QRectF(3.5, 1.5, 10, 13));
        Plus(p, QPointF(11, 11), Green);
    } else if (is("ButtonOpenProject")) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Amber);
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.setBrush(Amber.lighter(130));
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
    } else if (is("ButtonSaveProject")) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.fillRect(QRectF(4, 2, 8, 5), Paper);
        p.fillRect(QRectF(4, 10, 8, 4), QColor(0xD0, 0xD0, 0xD0));
    } else if (is("ButtonNewTileSet")) {
        Tiles(p, QRectF(1.5, 1.5, 10, 10));
        Plus(p, QPointF(12, 12), Red);
    } else if (is("ButtonNewMap")) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0xB8, 0xE0, 0xB0));
        p.drawRect(QRectF(1.5, 1.5, 11, 11));
        p.setPen(QPen(Green.darker(150), 1));
        // Runs for 5.5 and 9 and stops at 12.5, which gives two lines each way and so three by
        // three cells.
        for (double v = 5.5; v < 12; v += 3.5) {
            p.drawLine(QPointF(v, 2), QPointF(v, 12));
            p.drawLine(QPointF(2, v), QPointF(12, v));
        }
        Plus(p, QPointF(12, 12), Red);
    } else if (is("ButtonCopy")) {
        Page(p, QRectF(1.5, 1.5, 8, 10));
        // Drawn second, so its paper fill hides the part of the first sheet that lies under it.
        Page(p, QRectF(6.5, 4.5, 8, 10));
    } else if (is("ButtonCut")) {
        p.setPen(QPen(Ink, 1.5));
        p.drawLine(QPointF(4, 1), QPointF(10, 10));
        p.drawLine(QPointF(12, 1), QPointF(6, 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
    } else if (is("ButtonPaste")) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Amber);
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(QRectF(5.5, 1.5, 4, 3));
        Page(p, QRectF(7.5, 6.5, 7, 8));
    } else if (is("ButtonDelete")) {
        p.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (is("ButtonZoomIn")) {
        Magnifier(p, true);
    } else if (is("ButtonZoomOut")) {
        Magnifier(p, false);
    } else if (is("ButtonUndo")) {
        p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
        // starts at the top, 90, and sweeps 240 clockwise to -150 at the lower left; the arrowhead
        // drawn next sits at its top end.
        p.drawArc(QRectF(3, 4, 10, 9), 90 * 16, -240 * 16);
        p.setBrush(Blue);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(1, 4), QPointF(7, 1), QPointF(7, 8)}));
    } else if (is("ButtonFill")) {
        // A tipped bucket pouring.
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0xD0, 0xD0, 0xD0));
        p.drawPolygon(QPolygonF({QPointF(2.5, 6.5), QPointF(8.5, 1.5), QPointF(13.5, 7.5), QPointF(7.5, 12.5)}));
        p.setBrush(Blue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(11.5, 9.5, 4, 5.5));
    } else if (is("ButtonPick")) {
        // An eyedropper.
        p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 5.5), QPointF(13, 3));
        p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QRectF(1, 12, 3.5, 3.5));
    } else if (is("ButtonReplace")) {
        // One tile becomes another.
        p.fillRect(QRectF(1.5, 1.5, 6, 6), Amber);
        p.fillRect(QRectF(8.5, 8.5, 6, 6), Green);
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 6, 6));
        p.drawRect(QRectF(8.5, 8.5, 6, 6));
        p.setPen(QPen(Blue, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 3), QPointF(13, 3));
        // The shaft turns down here and ends at (13, 7), where the two barbs also meet, pointing
        // at the second tile.
        p.drawLine(QPointF(13, 3), QPointF(13, 7));
        p.drawLine(QPointF(11.5, 5.5), QPointF(13, 7));
        p.drawLine(QPointF(14.5, 5.5), QPointF(13, 7));
    } else if (is("ButtonResizeMap")) {
        // A map and its corner drawn out.
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0xB8, 0xE0, 0xB0));
        p.drawRect(QRectF(1.5, 1.5, 8, 8));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Red, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(13, 13));
        p.drawLine(QPointF(13, 13), QPointF(13, 10));
        p.drawLine(QPointF(13, 13), QPointF(10, 13));
    } else if (is("ButtonBrushSelOn")) {
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.setBrush(QColor(0xC8, 0xDC, 0xF8));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(Ink, 1));
        // Drawn after the dashed rectangle, so that the filled pointer covers it.
        p.setBrush(Paper);
        p.drawPolygon(QPolygonF({QPointF(8, 7), QPointF(8, 15), QPointF(10, 13), QPointF(12, 16), QPointF(13, 15),
                                 QPointF(11, 12), QPointF(14, 12)}));
    }
}

} // namespace

// Holds a normal and a dimmed pixmap, both 16 pixels wide; QIcon does not enlarge them when asked
// for more. The name is read while the pixmaps are drawn and not kept afterwards.
QIcon Glyph(const char* buttonName)
{
    QIcon icon;
    icon.addPixmap(Draw(16, [buttonName](QPainter& p) { Paint(buttonName, p); }), QIcon::Normal);
    icon.addPixmap(Draw(16, [buttonName](QPainter& p) { Paint(buttonName, p); }, true), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addPixmap(Draw(size, [size](QPainter& p) {
            // The drawing is laid out for 16 units and scaled to each size. At 48 the factor is 3,
            // so the edge at 0.5 moves to 1.5 and the outline becomes 3 pixels wide, still filling
            // whole pixels.
            p.scale(size / 16.0, size / 16.0);
            Tiles(p, QRectF(0.5, 0.5, 15, 15));
        }));
    }
    return icon;
}
