#pragma once

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <vector>

/// The duplicate scan done the slow, obvious way: every unmarked position
/// against every later unmarked one, each compared tile fetched afresh
/// through a work bitmap; a match deletes the later image at once and
/// renumbers every cell. The oracle for RemoveDuplicateTiles; with
/// mergeHalfTurns a tile turned half round is a fourth test.
int PairwiseRemoveDuplicates(std::vector<MapCell>& cells, ImageList& images, const Palette256& palette,
                             bool mergeHalfTurns = false);
