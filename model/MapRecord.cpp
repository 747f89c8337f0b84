/*
 * Builds map records and fills in their cells, either at once from stored ones or later through
 * EnsureCells.
 */
#include "model/MapRecord.h"

#include "model/Names.h"

#include <new>
#include <stdexcept>

std::unique_ptr<MapRecord> MakeMapRecord(const std::string& name, int width, int height, const MapCell* storedCells)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto record = std::make_unique<MapRecord>();
    if (storedCells) {
        try {
            // Widened before multiplying, so the product isn't computed in int.
            const size_t cells = size_t(width) * size_t(height);
            record->Cells.assign(storedCells, storedCells + cells);
            // Copied inside the try as well, since this second allocation can also fail.
            record->UndoCells = record->Cells;
        } catch (const std::bad_alloc&) {
            return nullptr;
        } catch (const std::length_error&) {
            return nullptr;
        }
    }
    record->Name = CutName(name, MapRecord::MaxNameLength);
    record->Width = width;
    record->Height = height;
    return record;
}

void EnsureCells(MapRecord& map)
{
    // Existing cells are kept, so repeated calls change nothing.
    if (!map.Cells.empty())
        return;
    const size_t cells = size_t(map.Width) * size_t(map.Height);
    map.Cells.assign(cells, MapCell{});
    map.UndoCells.assign(cells, MapCell{});
}
