/*
 * Paints one grid cell in layers, each over the last: tile image, hatch for a duplicate, selection
 * marquee or guide marks, then the collision overlay. The target rectangle is settled first and
 * shared by the layers, except the hatch, which uses the caller's full rectangle. A fixed cell
 * gets only a grey box and its label and returns before those layers.
 */
#include "support/PlainRenderer.h"

#include "platform/Bitmap.h"

#include <string>

void PlainDrawTileCell(Canvas& canvas, const CellViewOptions& view, const ImageList* tiles, const MapCell* cell,
                       int label, const Rect& rect, GridDrawState state, int cellSize)
{
    Rect d{rect.left, rect.top, rect.left + 8 * view.zoom, rect.top + 8 * view.zoom};
    if (view.strip)
        d = {rect.left, rect.top, rect.left + 3 * tiles->Width(), rect.top + 3 * tiles->Height()};
    if (state.fixed) {
        canvas.SetBrushStyle(BrushStyle::Solid);
        canvas.SetBrushColor(QColor(0xA0, 0xA0, 0xA0));
        canvas.FillRect(d);
        const std::string s = std::to_string(label);
        // A label of -1 leaves the box blank, and one that does not fit is left out whole rather
        // than clipped.
        if (label != -1 && canvas.TextWidth(s) < d.Width() && canvas.TextHeight(s) < d.Height()) {
            canvas.SetFontColor(Qt::black);
            canvas.TextOut(d.left + (d.Width() - canvas.TextWidth(s)) / 2,
                           d.top + (d.Height() - canvas.TextHeight(s)) / 2, s);
        }
        return;
    }
    const MapCell c = cell ? *cell : MapCell{};
    Bitmap temporary;
    if (tiles && tiles->GetBitmap(c.TileIndex, temporary)) {
        const QImage image = temporary.ToImage();
        const int w = image.width(), h = image.height();
        // A flipped axis is passed as a source rectangle with its edges swapped: for an image 8
        // pixels wide, an X flip gives left 8 and right 0.
        if (!c.XFlip() && !c.YFlip())
            canvas.StretchDraw(d, image);
        else
            canvas.CopyRect(d, image, {c.XFlip() ? w : 0, c.YFlip() ? h : 0, c.XFlip() ? 0 : w, c.YFlip() ? 0 : h});
    }
    if (view.strip && view.showDuplicates && c.Duplicate()) {
        canvas.SetBrushStyle(BrushStyle::DiagCross);
        canvas.FillRect(rect.Inset(2, 2, 2, 2));
    }
    if (state.selected)
        DrawMarquee(canvas, d, cellSize);
    else if (view.strip || view.guide)
        DrawGuideMarks(canvas, d, cellSize);
    if (view.collision)
        DrawCollisionOverlay(canvas, d, c.CollisionCode());
}
