#include "editor/ExportTiles.h"

#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/ExportFraming.h"
#include "files/TileExport.h"

#include <array>

void ExportTiles(const std::string& path)
{
    const TileSetRecord* set = gTile->Current;
    if (!set)
        return;
    const std::string sourcePath = ExportSourcePath(path);
    const std::string headerPath = ExportHeaderPath(path);
    const TileExportText text =
        BuildTileExport(set->Name, set->Images, set->Palette, sourcePath, headerPath, CurrentFramingDates());
    const std::array<OutputFile, 2> files{{{sourcePath, text.source}, {headerPath, text.header}}};
    SaveWithRetry("Tile Data", files, sourcePath);
}
