/*
 * Turns a collision code into a closed outline and fills it with a hatch.
 */
#include "model/CollisionCode.h"

#include "platform/Canvas.h"
#include "platform/Rect.h"

#include <vector>

void DrawShape(Canvas& canvas, const Rect& rect, CollisionCode code)
{
    if (!code.HasShape())
        return;
    // Levels 1 to 3 become the top, middle and bottom: with top 8 and bottom 28, half is 10 and
    // the levels lie at 8, 18 and 28.
    const int half = (rect.bottom - rect.top) / 2;
    const int yL = rect.top + half * (code.Left() - 1);
    const int yR = rect.top + half * (code.Right() - 1);
    const int base = code.Up() ? rect.top : rect.bottom;
    const std::vector<QPoint> points{
        {rect.left, yL}, {rect.right, yR}, {rect.right, base}, {rect.left, base}, {rect.left, yL}};
    canvas.Polyline(points);
    canvas.SetBrushStyle(BrushStyle::DiagCross);
    canvas.Polygon(points);
    canvas.SetBrushStyle(BrushStyle::Solid);
}
