#include "model/MapEdit.h"

#include <utility>

int CellIndex(const MapRecord& map, bool border, int col, int row)
{
    if (border) {
        if (col == 0 || row == 0)
            return -1;
        --col;
        --row;
    }
    if (col < 0 || row < 0 || col >= map.Width || row >= map.Height)
        return -1;
    return row * map.Width + col;
}

void SaveUndo(MapRecord& map) { map.UndoCells = map.Cells; }

void SwapUndo(MapRecord& map) { std::swap(map.Cells, map.UndoCells); }
