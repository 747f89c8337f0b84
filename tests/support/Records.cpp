/*
 * Puts tile sets and maps into a form for tests and paints grids into images. AddTestTileSet fills
 * a record by hand, links it at the end of the form's list and then shows it, while AddTestMap
 * goes through the map list's own AddMap. Both return references to records the form holds.
 */
#include "support/Records.h"

#include "app/KaroForm.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QPainter>
#include <string>

TileSetRecord& AddTestTileSet(TKaroForm& form, const TestTileSet& tileSet)
{
    auto record = std::make_unique<TileSetRecord>();
    record->TileWidth = tileSet.tileWidth;
    record->TileHeight = tileSet.tileHeight;
    record->TilesAcross = tileSet.across;
    record->TilesDown = tileSet.down;
    record->TileCount = int32_t(tileSet.tiles.size());
    // The count is raised first, so the first set in an empty list is TileSet1.
    record->Name = "TileSet" + std::to_string(++form.Tiles->Count);
    record->Palette = tileSet.palette;
    record->Images = ImageList(tileSet.tileWidth, tileSet.tileHeight);
    record->Images.SetPalette(tileSet.palette);
    for (const auto& tile : tileSet.tiles) {
        std::vector<uint8_t> pixels(size_t(tileSet.tileWidth) * size_t(tileSet.tileHeight), 0);
        // A short tile is padded with index 0 and a long one cut, so AddPixels gets a full block.
        std::copy_n(tile.begin(), std::min(tile.size(), pixels.size()), pixels.begin());
        record->Images.AddPixels(pixels.data());
    }
    record->Cells = tileSet.cells;
    if (record->Cells.empty())
        for (int i = 0; i < tileSet.across * tileSet.down; ++i)
            record->Cells.push_back({i, 0});
    record->Tab = form.PageControlTiles->AddSheet(record->Name);

    // Showing it gives the strip its cell size.
    TileSetRecord& added = *record;
    // The walk ends at the empty link after the last record. The move there empties record, so the
    // reference was taken before it.
    std::unique_ptr<TileSetRecord>* link = &form.Tiles->First;
    while (*link)
        link = &(*link)->Next;
    *link = std::move(record);
    form.Tiles->ShowTileSet(added.Tab, &added);
    return added;
}

MapRecord& AddTestMap(TKaroForm& form, int width, int height, std::vector<MapCell> cells)
{
    // Pads missing cells with zeros and drops extra ones, so the pointer passed on covers width x
    // height cells.
    cells.resize(size_t(width) * size_t(height));
    form.Maps->AddMap("Map_" + std::to_string(form.Maps->Count + 1), width, height, cells.data());
    return *form.Maps->Current;
}

QImage RenderGrid(DrawGrid& grid, int width, int height, QRgb fill)
{
    grid.viewport()->resize(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    grid.PaintCells(painter, image.rect());
    return image;
}
