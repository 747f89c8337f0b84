#include "editor/ExportTiles.h"

#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/ExportFraming.h"
#include "files/TileExport.h"
#include "widgets/Ui.h"

void ExportTiles(const std::string& path)
{
    const TileSetRecord* set = gTile->Current;
    if (!set)
        return;
    // Every position marked duplicate, or a picture smaller than one tile:
    // an export would hold an empty array, which C does not allow.
    if (set->Images.Count() == 0) {
        CurrentUi().MessageBox(MsgKind::Information,
                               "The tile set '" + set->Name + "' has no tile images: there is nothing to export.",
                               MsgButtons::Ok);
        return;
    }
    const std::string sourcePath = ExportSourcePath(path);
    const std::string headerPath = ExportHeaderPath(path);
    const FramingDates dates = CurrentFramingDates();
    SaveWithRetry(
        "Tile Data",
        [&] { return SaveTileExport(set->Name, set->Images, set->Palette, sourcePath, headerPath, dates); },
        std::vector<std::string>{sourcePath, headerPath});
}
