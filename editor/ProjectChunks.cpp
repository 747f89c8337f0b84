#include "editor/ProjectChunks.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/PicturePath.h"


std::vector<uint8_t> BuildEditorProjectImage(const std::string& projectFile)
{
    std::vector<ProjectGridView> maps;
    for (const MapRecord* m = gMap->First.get(); m; m = m->Next.get())
        maps.push_back({m->Name, m->Width, m->Height, m->Cells});
    std::vector<ProjectGridView> brushes;
    for (const BrushRecord* b : gBrush->Named())
        brushes.push_back({b->Name, b->Width, b->Height, b->Cells()});
    std::vector<ProjectTileSetView> tileSets;
    // The views borrow the stored paths, so they are all made first.
    std::vector<std::string> pictures;
    for (const TileSetRecord* t = gTile->First.get(); t; t = t->Next.get())
        pictures.push_back(StoredPicturePath(t->PicturePath, projectFile));
    size_t i = 0;
    for (const TileSetRecord* t = gTile->First.get(); t; t = t->Next.get(), ++i)
        tileSets.push_back({t->Name, t->TileWidth, t->TileHeight, t->TilesAcross, t->TilesDown, t->Palette, t->Cells,
                            ImageBlocks(t->Images), pictures[i]});
    // The hardware chunk only when it has something to keep, so that a
    // project that never used it is written as the plain format writes it.
    const HardwareExportOptions& options = gProject->hardwareOptions;
    ProjectHardware hardware{uint8_t(options.form), options.lz77, {}, options.fourBpp};
    bool keep = options != HardwareExportOptions{};
    for (const MapRecord* m = gMap->First.get(); m; m = m->Next.get()) {
        hardware.Maps.push_back({m->TileSetName, m->ExportName});
        keep |= !m->TileSetName.empty() || !m->ExportName.empty();
    }
    return BuildProjectImage({maps, brushes, tileSets, keep ? &hardware : nullptr});
}

void EmptyProject()
{
    gMap->DeleteAllMaps();
    // Clear leaves the brush combo box with the one entry "User Brush".
    gBrush->Clear();
    gTile->DeleteAllTileSets();
    gProject->hardwareOptions = {};
}

void ApplyProjectChunks(ProjectContents&& project, const std::string& projectFile)
{
    // Only the last map is shown, at the end: showing each would move the
    // map grid onto every tab in turn.
    const std::vector<ProjectMapHardware> none;
    const std::vector<ProjectMapHardware>& bindings = project.Hardware ? project.Hardware->Maps : none;
    MapRecord* last = nullptr;
    for (size_t i = 0; i < project.Maps.size(); ++i) {
        const ProjectGrid& map = project.Maps[i];
        MapRecord* added = gMap->AppendMap(map.Name, map.Width, map.Height, map.Cells.data());
        if (!added)
            continue;
        if (i < bindings.size()) {
            added->TileSetName = bindings[i].TileSet;
            added->ExportName = bindings[i].ExportName;
        }
        last = added;
    }
    for (ProjectGrid& brush : project.Brushes) {
        // The user brush takes each stored brush as an owned array, also a
        // 1 x 1 one, and the named brush is copied from it.
        gBrush->UserBrush.SetOwnedCells(brush.Width, brush.Height, std::move(brush.Cells));
        gBrush->AddNamed(brush.Name);
    }
    for (ProjectTileSet& tileSet : project.TileSets) {
        tileSet.PicturePath = ResolvedPicturePath(tileSet.PicturePath, projectFile);
        gTile->AddTileSetFromChunk(std::move(tileSet));
    }
    if (project.Hardware)
        gProject->hardwareOptions = {project.Hardware->Form == 1 ? HardwareForm::Binary : HardwareForm::CArrays,
                                     project.Hardware->Lz77, project.Hardware->FourBpp};
    // Once every tile set and the file's hardware options are in: the map
    // brings the tile set it was painted with, and the budget is worked out
    // once.
    if (last)
        gMap->ShowMap(last->Tab, last);
    else
        gTile->UpdateBudget();
}
