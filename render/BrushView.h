#pragma once

#include "platform/Canvas.h"
#include "platform/Rect.h"

class CellRenderCache;
class ImageList;
struct BrushRecord;

/// Paints cell (col, row) of brush in the brush view with the images of
/// tiles, from the top-left of rect: the tile at twice its size when scaled
/// is set, at its own size otherwise, mirrored as the cell's flips say with
/// the cell renderer's tile forms, so a flipped tile looks as it does on the
/// map. No collision shape, no selection marks. Draws nothing without tiles
/// or a brush, outside the brush, or for a tile that tiles does not have.
void DrawBrushCell(Canvas& canvas, CellRenderCache& cache, const ImageList* tiles, const BrushRecord* brush, int col,
                   int row, const Rect& rect, bool scaled);
