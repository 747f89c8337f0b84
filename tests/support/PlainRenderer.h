#pragma once

#include "model/MapCell.h"
#include "widgets/DrawGrid.h"
#include "platform/Rect.h"

class TKaroForm;

/// The cell renderer's steps done plainly, without any cache: the tile
/// copied out of the image list into a temporary bitmap for every cell and
/// every layer drawn through the grid's canvas. The tests' oracle for the
/// cached drawing and the benchmarks' baseline.
void PlainDrawTileCell(TKaroForm& form, DrawGrid* grid, const MapCell* cell, int label, const Rect& rect,
                       GridDrawState state);
