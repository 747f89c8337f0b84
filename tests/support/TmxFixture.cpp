/*
 * Makes tile sets and maps whose flips can be told apart, and saves them as a TMX export for tests
 * to read back. A picture of tiles and their mirror images is cut and deduplicated, the cells
 * number the tiles that are left, and the export is built in memory before its three files are
 * saved.
 */
#include "support/TmxFixture.h"

#include "files/SaveFiles.h"
#include "model/TileDedup.h"
#include "support/Palette.h"

#include <stdexcept>

std::unique_ptr<TileSetRecord> MirroredTileSet(int tw, int th, int distinct)
{
    Bitmap picture(tw * 2 * distinct, th);
    picture.SetPalette(TestPalette());
    for (int t = 0; t < distinct; ++t)
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Lopsided both ways and different for every tile (up to
                // 5000 of them).
                uint8_t v = uint8_t((x == 0 ? 150 : 0) + (y == 0 ? 40 : 0) + t % 50 + 1 + (x + y * 3) % 4);
                // Since t % 50 repeats, this pixel tells tiles 0 and 50 apart (100 against 101).
                // It needs tiles of at least 2 x 2.
                if (x == 1 && y == 1)
                    v = uint8_t(100 + t / 50);
                picture.ScanLine(y)[2 * t * tw + x] = v;
                // With tw = 8 and t = 1, column 16 is mirrored to column 31.
                picture.ScanLine(y)[(2 * t + 1) * tw + (tw - 1 - x)] = v;
            }
    std::unique_ptr<TileSetRecord> set = TileSetFromBitmap(picture, tw, th);
    set->Name = "forest tiles";
    EnsureCells(*set);
    set->TileCount -= RemoveDuplicateTiles(set->Cells, set->Images);
    return set;
}

std::vector<MapCell> EveryFlipAndCode(int width, int height, int kept)
{
    std::vector<MapCell> cells(size_t(width) * size_t(height));
    for (size_t i = 0; i < cells.size(); ++i) {
        // kept must be above zero, as it is the divisor.
        cells[i].TileIndex = int32_t(i % size_t(kept));
        cells[i].SetXFlip(i % 2 == 1);
        cells[i].SetYFlip(i % 4 >= 2);
        // 7 and 32 share no factor, so 32 cells in a row get 32 different codes: 0, 7, 14, 21, 28,
        // 3 and so on.
        cells[i].SetCollisionCode(CollisionCode(uint8_t((i * 7) % 32)));
    }
    return cells;
}

std::filesystem::path WriteTmxExport(const std::filesystem::path& folder, const std::string& id,
                                     const std::vector<MapCell>& cells, int width, int height,
                                     const TileSetRecord& set)
{
    const TmxExportSource source{"level one", cells, width, height, set.Name, &set.Images, &set.Palette};
    const TmxExportFiles files = BuildTmxExport(source, id + ".tsx", id + ".png");
    const std::filesystem::path tmx = folder / (id + ".tmx");
    const FileToSave save[] = {WholeFile(tmx.string(), SaveMode::Binary, files.tmx),
                               WholeFile((folder / (id + ".tsx")).string(), SaveMode::Binary, files.tsx),
                               WholeFile((folder / (id + ".png")).string(), SaveMode::Binary, files.png)};
    if (!SaveFiles(save).ok)
        throw std::runtime_error("cannot write the TMX export into " + folder.string());
    return tmx;
}
