#pragma once

#include "platform/Bitmap.h"
#include "platform/ImageList.h"

/// Cuts source into tiles of images' size, row by row from the top-left,
/// and appends each as the next image: image k is the tile at position k in
/// row-major order, its pixels the source's palette indices. Pixel columns
/// and rows at the right and bottom that do not fill a whole tile are left
/// out. The list takes the source's palette.
void CutTiles(const Bitmap& source, ImageList& images);
