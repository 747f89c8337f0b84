#include "editor/TmxCommands.h"

#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/ExportFraming.h"
#include "files/TmxFile.h"
#include "model/Names.h"
#include "widgets/Ui.h"
#include "widgets/WaitCursor.h"

#include <filesystem>
#include <stdexcept>

void ExportMapTmx(FileDialogSpec& dialog)
{
    const MapRecord* map = gMap->Current;
    if (!map)
        return;
    // The tile set the map goes out with, as for the hardware export and
    // karo-export --tmx: the one it was painted with, else the first.
    std::string why;
    const TileSetRecord* set = ExportTileSet(*map, &why);
    if (!set || set->Images.Count() == 0) {
        CurrentUi().MessageBox(
            MsgKind::Error,
            set    ? "The tile set '" + set->Name + "' has no tile images for a TMX map to show."
            : !why.empty() ? why
                           : "A TMX map needs the tile set it shows.\nMake one with File > New TileSet first.",
            MsgButtons::Ok);
        return;
    }
    // The map's identifier beside the project, as the C exports propose.
    dialog.fileName =
        std::filesystem::path(ProposedExportPath(gProject->projectPath, map->Name)).replace_extension(".tmx").string();
    if (!CurrentUi().SaveFile(dialog))
        return;
    const std::string tmxPath = TmxMapPath(dialog.fileName);
    const std::string tsxPath = TmxTileSetPath(tmxPath);
    const std::string pngPath = TmxPicturePath(tmxPath);
    TmxExportFiles files;
    {
        const WaitCursor wait;
        // A cell past the tile set raises std::invalid_argument, which the
        // handler shows with its message.
        files = BuildTmxExport({map->Name, map->Cells, map->Width, map->Height, set->Name, &set->Images, &set->Palette},
                               std::filesystem::path(tsxPath).filename().string(),
                               std::filesystem::path(pngPath).filename().string());
    }
    // The file dialog asked about the file it chose; the map (when another
    // name was picked, x.png for x.tmx), the tile set and the picture beside
    // it are asked about here, before anything is written.
    for (const std::string& beside : {tmxPath, tsxPath, pngPath}) {
        if (beside != dialog.fileName && !MayReplace(beside))
            return;
    }
    const FileToSave save[] = {WholeFile(tmxPath, SaveMode::Binary, files.tmx),
                               WholeFile(tsxPath, SaveMode::Binary, files.tsx),
                               WholeFile(pngPath, SaveMode::Binary, files.png)};
    SaveWithRetry("TMX Map", [&] { return SaveFiles(save); }, tmxPath);
}

void ImportTmxMap(FileDialogSpec& dialog)
{
    if (!gProject->projectOpen || !CurrentUi().OpenFile(dialog))
        return;
    const std::string path = dialog.fileName;
    TmxImportResult imported;
    {
        const WaitCursor wait;
        imported = ImportTmx(path);
    }
    if (!imported.ok)
        throw std::runtime_error(imported.message);
    // Maps find the tile set they are drawn with by its name: the new one
    // takes a name no other tile set has.
    imported.tileSet->Name = FreeName(imported.tileSet->Name, MapRecord::MaxNameLength, [](std::string_view name) {
        return gTile->FindNamed(name) != nullptr;
    });
    const std::string tileSetName = imported.tileSet->Name;
    // The tile set and the map come and go together, as one step.
    EditStep step;
    step.Caption = "Import TMX";
    step.Actions.push_back(gTile->AddImportedTileSet(std::move(imported.tileSet)));
    gMap->AddMap(imported.mapName, imported.width, imported.height, imported.cells.data());
    gMap->Current->TileSetName = tileSetName;
    step.Actions.push_back(gMap->AddedCurrent());
    gProject->PushStep(std::move(step));
}
