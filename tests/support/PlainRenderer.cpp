#include "support/PlainRenderer.h"

#include "app/CellRenderer.h"
#include "app/KaroForm.h"
#include "editor/Tile.h"
#include "platform/Bitmap.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <string>

void PlainDrawTileCell(TKaroForm& f, DrawGrid* grid, const MapCell* cell, int label, const Rect& rect,
                       GridDrawState state)
{
    Canvas& canvas = grid->GetCanvas();
    const TileSetRecord* set = f.Tiles->Current;
    const bool strip = grid == f.DrawGrid2;
    Rect d{rect.left, rect.top, rect.left + 8 * f.Zoom, rect.top + 8 * f.Zoom};
    if (strip)
        d = {rect.left, rect.top, rect.left + 3 * set->TileWidth, rect.top + 3 * set->TileHeight};
    if (state.fixed) {
        canvas.SetBrushStyle(BrushStyle::Solid);
        canvas.SetBrushColor(QColor(0xA0, 0xA0, 0xA0));
        canvas.FillRect(d);
        const std::string s = std::to_string(label);
        if (label != -1 && canvas.TextWidth(s) < d.Width() && canvas.TextHeight(s) < d.Height()) {
            canvas.SetFontColor(Qt::black);
            canvas.TextOut(d.left + (d.Width() - canvas.TextWidth(s)) / 2,
                           d.top + (d.Height() - canvas.TextHeight(s)) / 2, s);
        }
        return;
    }
    const MapCell c = cell ? *cell : MapCell{};
    Bitmap temporary;
    if (set && set->Images.GetBitmap(c.TileIndex, temporary)) {
        const QImage image = temporary.ToImage();
        if (grid == f.DrawGrid1 && f.Zoom == 1 && !c.XFlip() && !c.YFlip())
            canvas.Draw(rect.left, rect.top, image);
        else if (!c.XFlip() && !c.YFlip())
            canvas.StretchDraw(d, image);
        else
            canvas.CopyRect(d, image, {c.XFlip() ? 8 : 0, c.YFlip() ? 8 : 0, c.XFlip() ? 0 : 8, c.YFlip() ? 0 : 8});
    }
    if (strip && f.MenuViewShowDups->isChecked() && c.Duplicate()) {
        canvas.SetBrushStyle(BrushStyle::DiagCross);
        canvas.FillRect(rect.Inset(2, 2, 2, 2));
    }
    if (state.selected)
        DrawMarquee(canvas, d, grid->DefaultColWidth());
    else if (strip || f.MenuViewMapGuide->isChecked())
        DrawGuideMarks(canvas, d, grid->DefaultColWidth());
    if (f.MenuViewCollision->isChecked())
        DrawCollisionOverlay(canvas, d, c.CollisionCode());
}
