/*
 * Generates the text of a small C program that tests exported headers in two stages. Wrong array
 * sizes stop it compiling, because a typedef would get a negative length; wrong values make main
 * return 1 instead of 0.
 */
#include "support/CheckProgram.h"

#include <cstdio>

std::string MapAndTilesCheckProgram(const std::string& mapHeader, const std::string& tilesHeader, uint16_t palette1)
{
    char palette[8];
    // "0x", four digits and the terminator take 7 of the 8 bytes; a 16-bit value never needs more
    // digits.
    std::snprintf(palette, sizeof palette, "0x%04x", palette1);
    const std::string includes = "#include \"" + mapHeader + "\"\n#include \"" + tilesHeader + "\"\n";
    // The expected values are sums of fields: 0x0403 is tile 3 plus 0x0400 for the left-to-right
    // flip, and collision 0x17 is left 2 << 3, right 3 << 1 and the up flag 1.
    return includes + includes +
           "typedef char MapSize[sizeof g_puhMapData__1st_level == 30 ? 1 : -1];\n"
           "typedef char CollSize[sizeof g_pubMapCollision__1st_level == 15 ? 1 : -1];\n"
           "typedef char PalSize[sizeof g_puhTilePal_forest == 512 ? 1 : -1];\n"
           "typedef char DataSize[sizeof g_pubTileData_forest == 128 ? 1 : -1];\n"
           "int main(void)\n{\n"
           "    return !(g_uhMapData__1st_level_Width == 5\n"
           "             && g_uhMapData__1st_level_Height == 3\n"
           "             && g_puhMapData__1st_level[0] == 40\n"
           "             && g_puhMapData__1st_level[1] == 0x0403\n"
           "             && g_puhMapData__1st_level[7] == 0x0c01\n"
           "             && g_puhMapData__1st_level[14] == 0x0800\n"
           "             && g_pubMapCollision__1st_level[7] == 0x17\n"
           "             && g_pubMapCollision__1st_level[14] == 0x0a\n"
           "             && g_pubMapCollision__1st_level[0] == 0\n"
           "             && g_puhTileCount_forest == 2\n"
           "             && g_puhTilePal_forest[1] == " +
           std::string(palette) +
           "\n"
           "             && g_pubTileData_forest[64 + 9] == 109);\n}\n";
}
