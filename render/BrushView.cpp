/*
 * Looks up one brush cell and hands its tile and flips to the cached tile drawing.
 */
#include "render/BrushView.h"

#include "model/BrushRecord.h"
#include "platform/ImageList.h"
#include "render/CellRenderer.h"

void DrawBrushCell(Canvas& canvas, CellRenderCache& cache, const ImageList* tiles, const BrushRecord* brush, int col,
                   int row, const Rect& rect, bool scaled)
{
    if (!tiles || !brush || col < 0 || row < 0 || col >= brush->Width || row >= brush->Height)
        return;
    const auto cells = brush->Cells();
    // Cells lie row by row: with Width 4, column 1 of row 2 is cell 9.
    const size_t i = size_t(row) * size_t(brush->Width) + size_t(col);
    // Catches a cell list shorter than Width x Height.
    if (i >= cells.size())
        return;
    const MapCell& cell = cells[i];
    const int flips = int(cell.Attributes & (MapCell::XFlipBit | MapCell::YFlipBit));
    const int k = scaled ? 2 : 1;
    // The right and bottom of rect play no part: an 8-pixel tile scaled spans 16.
    const Rect dest{rect.left, rect.top, rect.left + k * tiles->Width(), rect.top + k * tiles->Height()};
    DrawTileImage(canvas, cache, *tiles, cell.TileIndex, flips, dest);
}
