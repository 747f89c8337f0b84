#pragma once

#include <cstdint>
#include <string>

/// The C check program the compile tests build beside an exported map named
/// "1st level" (5 x 3 cells: cell i names tile 40 + i but cell 1 tile 3
/// flipped left to right, cell 7 tile 1 flipped both ways with left 2, right
/// 3 and the up flag, cell 14 tile 1024 flipped top to bottom with left 1
/// and right 1) and a tile set named "forest" of two 8 x 8 images (image 1's
/// pixel 9 is 109). It includes each header twice (the guards must hold),
/// checks the sizes the declarations promise, then a few values of each
/// array; palette1 is the tile set's palette entry 1 in 15-bit colour.
std::string MapAndTilesCheckProgram(const std::string& mapHeader, const std::string& tilesHeader, uint16_t palette1);
