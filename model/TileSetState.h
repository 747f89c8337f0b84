#pragma once

#include "model/EditHistory.h"
#include "model/TileSetRecord.h"

#include <memory>

/// Everything a tile set holds from its picture: tile size and count, the
/// layout's size and cells, the images and the palette. Kept whole by the
/// steps that replace them: Remove Duplicate Tiles, and a reload of the
/// picture, which pushes one step of this action and a CellPatch for every
/// map whose cells it renumbers.
struct TileSetState {
    int32_t TileCount = 0;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    std::vector<MapCell> Cells;
    ImageList Images;
    Palette256 Palette{};
};

TileSetState StateOf(const TileSetRecord& record);
/// Gives record the state. Its cell array stays the same object, so the
/// history's patches of its layout stay bound to it.
void Restore(TileSetRecord& record, const TileSetState& state);

/// The step action that gives record its state before (undo) or after
/// (redo) a replacement of its picture's data. It shows nothing: the editor
/// shows its tile sets afresh after any step with actions.
std::unique_ptr<StepAction> TileSetStateAction(TileSetRecord& record, TileSetState before, TileSetState after);
