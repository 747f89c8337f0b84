/*
 * Copies a tile set's picture data out as a value, writes it back, and pairs two such copies into
 * one undo and redo action.
 */
#include "model/TileSetState.h"

#include <utility>

TileSetState StateOf(const TileSetRecord& record)
{
    return {record.TileCount, record.TileWidth, record.TileHeight, record.TilesAcross, record.TilesDown,
            record.Cells,     record.Images,    record.Palette};
}

void Restore(TileSetRecord& record, const TileSetState& state)
{
    record.TileCount = state.TileCount;
    record.TileWidth = state.TileWidth;
    record.TileHeight = state.TileHeight;
    record.TilesAcross = state.TilesAcross;
    record.TilesDown = state.TilesDown;
    record.Cells = state.Cells;
    record.Images = state.Images;
    record.Palette = state.Palette;
}

std::unique_ptr<StepAction> TileSetStateAction(TileSetRecord& record, TileSetState before, TileSetState after)
{
    // Shared ownership lets copies of the callbacks use one snapshot instead of duplicating its
    // images. The callbacks hold record by reference, so it must outlive the action.
    auto was = std::make_shared<const TileSetState>(std::move(before));
    auto now = std::make_shared<const TileSetState>(std::move(after));
    return std::make_unique<CallbackAction>([&record, was] { Restore(record, *was); },
                                            [&record, now] { Restore(record, *now); });
}
