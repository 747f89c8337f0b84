#pragma once

#include "model/MapCell.h"
#include "platform/Canvas.h"
#include "platform/ImageList.h"
#include "platform/Rect.h"
#include "render/CellRenderer.h"

/// The cell renderer's steps done plainly, without any cache: the tile
/// copied out of the image list into a temporary bitmap for every cell and
/// every layer drawn through the canvas. The tests' oracle for the cached
/// drawing and the benchmarks' baseline.
void PlainDrawTileCell(Canvas& canvas, const CellViewOptions& view, const ImageList* tiles, const MapCell* cell,
                       int label, const Rect& rect, GridDrawState state, int cellSize);
