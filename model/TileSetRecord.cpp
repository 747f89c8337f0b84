/*
 * Builds tile set records from a picture or from a loaded project. The picture path cuts the
 * images but leaves the cells empty, so EnsureCells must run before they are read; the project
 * path takes over the stored cells and copies the images from one pixel block.
 */
#include "model/TileSetRecord.h"

#include "files/ProjectFile.h"
#include "model/TileCutter.h"

#include <cstring>

// Rounds down to a multiple of 8, as CutTiles copies rows in 8-byte words: 23 gives 16.
int CutTileSide(int pixels) { return pixels < 8 ? 0 : pixels / 8 * 8; }

std::unique_ptr<TileSetRecord> TileSetFromBitmap(const Bitmap& source, int tileWidth, int tileHeight)
{
    auto record = std::make_unique<TileSetRecord>();
    record->TileWidth = tileWidth;
    record->TileHeight = tileHeight;
    // Tile sides must not be zero here. Partial tiles are not counted, just as CutTiles skips
    // them.
    record->TilesAcross = source.Width() / tileWidth;
    record->TilesDown = source.Height() / tileHeight;
    record->TileCount = record->TilesAcross * record->TilesDown;
    record->Palette = source.Palette();
    record->Images = ImageList(tileWidth, tileHeight);
    CutTiles(source, record->Images);
    return record;
}

std::unique_ptr<TileSetRecord> TileSetFromProject(ProjectTileSet&& tileSet)
{
    auto record = std::make_unique<TileSetRecord>();
    record->TileWidth = tileSet.TileWidth;
    record->TileHeight = tileSet.TileHeight;
    record->TilesAcross = tileSet.TilesAcross;
    record->TilesDown = tileSet.TilesDown;
    record->Name = std::move(tileSet.Name);
    record->Palette = tileSet.Palette;
    record->Cells = std::move(tileSet.Cells);
    record->Images = StoredImages(tileSet);
    // Counted from the pixels, since positions with repeated tiles share an image.
    record->TileCount = record->Images.Count();
    record->PicturePath = std::move(tileSet.PicturePath);
    return record;
}

ImageList StoredImages(const ProjectTileSet& tileSet)
{
    ImageList images(tileSet.TileWidth, tileSet.TileHeight);
    images.SetPalette(tileSet.Palette);
    // The decoder gives one whole block per image: they go in as one piece.
    const size_t bytes = images.ImageBytes();
    // A zero image size gives no images instead of a division by zero.
    const int count = bytes ? int(tileSet.Pixels.size() / bytes) : 0;
    if (count > 0)
        std::memcpy(images.AppendImages(count), tileSet.Pixels.data(), size_t(count) * bytes);
    return images;
}

void EnsureCells(TileSetRecord& record)
{
    // Existing cells may hold merged indices and flips, which renumbering would lose.
    if (!record.Cells.empty())
        return;
    record.Cells.resize(size_t(record.TilesAcross) * size_t(record.TilesDown));
    for (size_t p = 0; p < record.Cells.size(); ++p)
        record.Cells[p].TileIndex = int32_t(p);
}
