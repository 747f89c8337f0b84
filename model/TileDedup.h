#pragma once

#include "model/MapCell.h"
#include "platform/Bitmap.h"
#include "platform/ImageList.h"

#include <cstdint>
#include <vector>

/// Copies rows 0 to height - 1 of bitmap, top row first, width bytes of
/// each, one after another into buffer (width x height bytes).
void CopyTilePixels(uint8_t* buffer, int width, int height, const Bitmap& bitmap);

/// True when cells and images agree as a tile set's layout must: counting
/// from 0 in position order, the k-th position without the duplicate mark
/// names image k, and there is one image per such position.
bool IsTileLayout(const std::vector<MapCell>& cells, const ImageList& images);

/// Removes the tiles of a tile set that repeat the tile of an earlier
/// position, as they are, mirrored left to right or mirrored top to bottom
/// (tested in that order; unless mergeHalfTurns is set, a tile matching
/// only when mirrored both ways stays). The earliest position keeps its image; every position that
/// named a removed image names the kept one instead, carries the duplicate
/// mark and has XFlip or YFlip toggled for a mirrored match; the images
/// behind a removed one move down and the cells follow. Collision codes and
/// every other bit stay.
///
/// The result is exactly that of comparing each unmarked position with
/// every later unmarked one, but each kept tile's three forms are hashed
/// once, so the cost grows with the number of positions, not its square.
///
/// With mergeHalfTurns, a tile that matches no earlier tile by those three
/// tests but equals one turned half round (mirrored both ways) repeats it
/// too, with both flip bits toggled: the hardware shows it so.
///
/// Returns the number of images removed, or -1 (and changes nothing) when
/// cells and images are not a tile layout (IsTileLayout).
int RemoveDuplicateTiles(std::vector<MapCell>& cells, ImageList& images, bool mergeHalfTurns = false);
