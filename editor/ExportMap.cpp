/*
 * Builds the C source and header text for the current map and hands both files to the save helper
 * as one batch.
 */
#include "editor/ExportMap.h"

#include "editor/Map.h"
#include "editor/SaveRetry.h"
#include "files/ExportFraming.h"
#include "files/MapExport.h"

void ExportMap(const std::string& path)
{
    const MapRecord* map = gMap->Current;
    if (!map)
        return;
    const std::string sourcePath = ExportSourcePath(path);
    const std::string headerPath = ExportHeaderPath(path);
    const MapExportText text =
        BuildMapExport(map->Name, map->Cells, map->Width, map->Height, sourcePath, headerPath, CurrentFramingDates());
    const FileToSave files[] = {WholeFile(sourcePath, SaveMode::Text, text.source),
                                WholeFile(headerPath, SaveMode::Text, text.header)};
    // A retry runs only this lambda, so it saves the text built above and not a fresh export.
    SaveWithRetry("Map Data", [&] { return SaveFiles(files); }, std::vector<std::string>{sourcePath, headerPath});
}
