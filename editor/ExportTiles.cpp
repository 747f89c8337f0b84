#include "editor/ExportTiles.h"

#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/ExportFraming.h"
#include "files/TileExport.h"

void ExportTiles(const std::string& path)
{
    const TileSetRecord* set = gTile->Current;
    if (!set)
        return;
    const std::string sourcePath = ExportSourcePath(path);
    const std::string headerPath = ExportHeaderPath(path);
    const FramingDates dates = CurrentFramingDates();
    SaveWithRetry(
        "Tile Data",
        [&] { return SaveTileExport(set->Name, set->Images, set->Palette, sourcePath, headerPath, dates); },
        std::vector<std::string>{sourcePath, headerPath});
}
