#include "editor/ProjectChunks.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"


std::vector<uint8_t> BuildEditorProjectImage()
{
    std::vector<ProjectGridView> maps;
    for (const MapRecord* m = gMap->First.get(); m; m = m->Next.get())
        maps.push_back({m->Name, m->Width, m->Height, m->Cells});
    std::vector<ProjectGridView> brushes;
    for (const BrushRecord* b : gBrush->Named())
        brushes.push_back({b->Name, b->Width, b->Height, b->Cells()});
    std::vector<ProjectTileSetView> tileSets;
    for (const TileSetRecord* t = gTile->First.get(); t; t = t->Next.get())
        tileSets.push_back({t->Name, t->TileWidth, t->TileHeight, t->TilesAcross, t->TilesDown, t->Palette, t->Cells,
                            ImageBlocks(t->Images)});
    return BuildProjectImage({maps, brushes, tileSets});
}

void EmptyProject()
{
    gMap->DeleteAllMaps();
    // Clear leaves the brush combo box with the one entry "User Brush".
    gBrush->Clear();
    gTile->DeleteAllTileSets();
}

void ApplyProjectChunks(ProjectContents&& project)
{
    // Only the last map is shown: showing each would move the map grid
    // onto every tab in turn.
    MapRecord* last = nullptr;
    for (const ProjectGrid& map : project.Maps)
        if (MapRecord* added = gMap->AppendMap(map.Name, map.Width, map.Height, map.Cells.data()))
            last = added;
    if (last)
        gMap->ShowMap(last->Tab, last);
    for (ProjectGrid& brush : project.Brushes) {
        // The user brush takes each stored brush as an owned array, also a
        // 1 x 1 one, and the named brush is copied from it.
        gBrush->UserBrush.SetOwnedCells(brush.Width, brush.Height, std::move(brush.Cells));
        gBrush->AddNamed(brush.Name);
    }
    for (ProjectTileSet& tileSet : project.TileSets)
        gTile->AddTileSetFromChunk(std::move(tileSet));
}
