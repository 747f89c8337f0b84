/*
 * Assembles editor projects in memory without a window, and runs the exporters on their records.
 * Maps and tile sets are added as records, then gathered into views from which the project image
 * is built, and saving writes that same image to disk. Bad input and failed writes throw, so a
 * broken fixture stops at its cause. The export helpers hand a record's fields to the exporters
 * and return the finished text.
 */
#include "support/EditorProject.h"

#include "files/ProjectFile.h"
#include "model/TileDedup.h"

#include <fstream>
#include <stdexcept>

MapRecord& EditorProject::AddMap(const std::string& name, int width, int height, const std::vector<MapCell>& cells)
{
    // MakeMapRecord gets a bare pointer with no length, so the count must be settled here: a 5 x 3
    // map needs 15 cells.
    if (cells.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("map '" + name + "' needs " + std::to_string(width * height) + " cells");
    maps.push_back(MakeMapRecord(name, width, height, cells.data()));
    return *maps.back();
}

TileSetRecord& EditorProject::AddTileSet(const std::string& name, const Bitmap& source, int tileWidth, int tileHeight)
{
    std::unique_ptr<TileSetRecord> set = TileSetFromBitmap(source, tileWidth, tileHeight);
    set->Name = name;
    // The cells must exist before duplicates are removed, since RemoveDuplicateTiles works on
    // cells and images together.
    EnsureCells(*set);
    const int removed = RemoveDuplicateTiles(set->Cells, set->Images);
    if (removed < 0)
        throw std::logic_error("tile set '" + name + "' is no tile layout");
    // The count follows the images that are left: 12 tiles with 2 repeats become 10. A negative
    // result has already thrown, so this cannot raise it.
    set->TileCount -= removed;
    tileSets.push_back(std::move(set));
    // The list holds pointers, so this reference stays good when later additions make the list
    // grow.
    return *tileSets.back();
}

std::vector<uint8_t> EditorProject::Image() const
{
    std::vector<ProjectGridView> mapViews;
    for (const auto& m : maps)
        mapViews.push_back({m->Name, m->Width, m->Height, m->Cells});
    std::vector<ProjectGridView> brushViews;
    for (const ProjectGrid& b : brushes)
        brushViews.push_back(ViewOf(b));
    std::vector<ProjectTileSetView> tileViews;
    for (const auto& t : tileSets)
        tileViews.push_back({t->Name, t->TileWidth, t->TileHeight, t->TilesAcross, t->TilesDown, t->Palette, t->Cells,
                             ImageBlocks(t->Images)});
    // The order is fixed by position: maps, brushes, tile sets.
    return BuildProjectImage({mapViews, brushViews, tileViews});
}

void EditorProject::Save(const std::string& path) const
{
    const std::vector<uint8_t> image = Image();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    // Flushing pushes buffered bytes out before the check. A file that could not be opened is
    // caught here as well, since the stream stays in its failed state.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

Bitmap MakeBitmap(int width, int height, const std::function<uint8_t(int x, int y)>& value)
{
    Bitmap bitmap(width, height);
    Palette256 palette{};
    // Red, green and blue differ in their course, so swapped channels show up. Blue wraps at 256:
    // entry 40 is {40, 215, 24}, from 280 - 256.
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    bitmap.SetPalette(palette);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        // The function is called once per pixel, left to right and top row first, so one that
        // keeps state sees a fixed order.
        for (int x = 0; x < width; ++x)
            row[x] = value(x, y);
    }
    return bitmap;
}

MapExportText MenuMapExport(const MapRecord& map, const std::string& sourcePath, const std::string& headerPath,
                            const FramingDates& dates, const MapExportOptions& options)
{
    return BuildMapExport(map.Name, map.Cells, map.Width, map.Height, sourcePath, headerPath, dates, options);
}

namespace {

// Collects what a writer sends to a ByteStream in one string. The string is declared before the
// stream because the sink refers to it, and Finish runs before the return so that anything still
// held back is included.
std::string Streamed(const std::function<void(ByteStream&)>& write)
{
    std::string text;
    ByteStream out([&](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    write(out);
    out.Finish();
    return text;
}

} // namespace

TileExportText MenuTileExport(const TileSetRecord& set, const std::string& sourcePath, const std::string& headerPath,
                              const FramingDates& dates, const TileExportOptions& options)
{
    // Source and header are written by two separate streams, from the same images, dates and
    // options.
    return {Streamed([&](ByteStream& out) {
                WriteTileExportSource(out, set.Name, set.Images, set.Palette, sourcePath, dates, options);
            }),
            Streamed([&](ByteStream& out) {
                WriteTileExportHeader(out, set.Name, set.Images, headerPath, dates, options);
            })};
}
