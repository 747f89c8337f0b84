/*
 * Writes the current tile set to a source and a header path derived from the chosen one, until it
 * succeeds or the user gives up.
 */
#include "app/ExportTiles.h"

#include "files/ExportFraming.h"
#include "files/TileExport.h"
#include "model/Project.h"
#include "model/Tile.h"

void ExportTiles(const std::string& path)
{
    const TileSetRecord* set = gTile->Current;
    if (!set)
        return;
    const std::string sourcePath = ExportSourcePath(path);
    const std::string headerPath = ExportHeaderPath(path);
    // Taken once before the loop, so a retry passes the same dates as the first attempt.
    const FramingDates dates = CurrentFramingDates();
    for (;;) {
        const SaveResult result =
            SaveTileExport(set->Name, set->Images, set->Palette, sourcePath, headerPath, dates);
        if (result.ok)
            break;
        if (gProject->AskRetryFailedSave("Tile Data", result.failedPath) != MsgResult::Retry)
            return;
    }
    gProject->ShowSavedMessage("Tile Data", sourcePath);
}
