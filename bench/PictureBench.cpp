/*
 * Times the import of an indexed PNG as a tile set, the bare inflating of that PNG's data, and a
 * reload of a changed picture into a tile set and the maps that use it. Pictures come from seeded
 * random pixels and reach the disk through libpng. The two import benchmarks share one file,
 * written on first use, so that their times can be set against each other. The reload builds its
 * tile set in memory and writes a changed copy of the picture for itself. Setup stays outside the
 * timed loops.
 */
#include "files/PictureReader.h"
#include "model/TileCutter.h"
#include "model/TileDedup.h"
#include "model/TileReload.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <png.h>
#include <random>
#include <zlib.h>

namespace {

/// A square 8-bit picture of random pixels holding positions 8 x 8 tiles,
/// all distinct: the picture of BM_ImportTileSet.
Bitmap RandomPicture(int positions, unsigned seed)
{
    // The side is a whole number of tiles: 16,384 positions give 128 tiles a side, or 1024 pixels.
    // A count that isn't a square is rounded to the nearest side and yields a different number of
    // tiles.
    const int side = 8 * int(std::lround(std::sqrt(double(positions))));
    Bitmap b(side, side);
    Palette256 palette{};
    // Green and blue wrap at 256, so entry 200 is {200, 144, 88}. Red equals the index, which
    // keeps all entries distinct.
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 0};
    b.SetPalette(palette);
    std::mt19937 rng(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            b.ScanLine(y)[x] = uint8_t(rng());
    return b;
}

/// Writes picture as an indexed PNG with libpng's default compression.
void WritePng(const Bitmap& picture, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(picture.Width()), png_uint_32(picture.Height()), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {picture.Palette()[size_t(i)].red, picture.Palette()[size_t(i)].green,
                      picture.Palette()[size_t(i)].blue};
    // The palette has to be set before png_write_info, which writes it ahead of the picture data.
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < picture.Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(picture.ScanLine(y)));
    // Finishes the compressed stream and writes the end chunk, so it must come before the struct
    // is destroyed and the file closed.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

std::string PngFixture(int positions)
{
    static std::map<int, std::string> paths;
    std::string& path = paths[positions];
    // An empty path means that this process hasn't written the picture of that size yet; later
    // calls return the stored path.
    if (path.empty()) {
        path = QDir::temp().filePath(QString("karo_bench_import_%1.png").arg(positions)).toStdString();
        WritePng(RandomPicture(positions, 3), path);
    }
    return path;
}

// Reading the PNG, cutting it into 8 x 8 tiles and removing duplicates:
// BM_ImportTileSet with the same picture as a PNG.
void BM_ImportPng(benchmark::State& state)
{
    const std::string path = PngFixture(int(state.range(0)));
    for (auto _ : state) {
        Bitmap source;
        if (!ReadPicture(path, source).ok) {
            state.SkipWithError("fixture unreadable");
            break;
        }
        ImageList images(8, 8);
        CutTiles(source, images);
        source = Bitmap();
        // One cell for each tile cut, at first pointing to the tile of its own position.
        std::vector<MapCell> cells(size_t(images.Count()));
        for (size_t p = 0; p < cells.size(); ++p)
            cells[p].TileIndex = int32_t(p);
        benchmark::DoNotOptimize(RemoveDuplicateTiles(cells, images));
        if (cells.size() != size_t(state.range(0)))
            state.SkipWithError("wrong number of positions");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportPng)->Arg(16384)->Unit(benchmark::kMillisecond);

// zlib alone: inflating the picture data of BM_ImportPng's file, the floor
// under its reading.
void BM_ImportPngInflate(benchmark::State& state)
{
    const std::string path = PngFixture(int(state.range(0)));
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> file;
    for (int c; (c = std::fgetc(f)) != EOF;)
        file.push_back(uint8_t(c));
    std::fclose(f);
    std::vector<uint8_t> idat;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // its data and a 4-byte checksum, hence the step of 12 + length: the 13-byte IHDR at 8 leads
    // to 33. The IDAT pieces are joined because together they form one zlib stream.
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        if (std::equal(file.begin() + ptrdiff_t(at + 4), file.begin() + ptrdiff_t(at + 8), "IDAT"))
            idat.insert(idat.end(), file.begin() + ptrdiff_t(at + 8), file.begin() + ptrdiff_t(at + 8 + length));
        at += 12 + length;
    }
    const int side = 8 * int(std::lround(std::sqrt(double(state.range(0)))));
    // Each row inflates to a filter byte and its pixels: 1024 * 1025 = 1,049,600 bytes.
    std::vector<uint8_t> raw(size_t(side) * size_t(side + 1));
    for (auto _ : state) {
        // uncompress overwrites size with the bytes it produced, so the capacity is set again each
        // time.
        uLongf size = uLongf(raw.size());
        if (uncompress(raw.data(), &size, idat.data(), uLong(idat.size())) != Z_OK || size != raw.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(raw.data());
    }
}
BENCHMARK(BM_ImportPngInflate)->Arg(16384)->Unit(benchmark::kMillisecond);

// Reload Picture of a tile set of 16,384 distinct tiles, 64 maps of 64 x 64
// cells referring to it all over: reading the PNG again, matching and
// remapping every cell. In the new picture 64 tiles are drawn anew and two
// tile rows changed places, so that cells are remapped.
void BM_ReloadPicture(benchmark::State& state)
{
    const int positions = int(state.range(0));
    const Bitmap before = RandomPicture(positions, 3);
    std::unique_ptr<TileSetRecord> tiles = TileSetFromBitmap(before, 8, 8);
    EnsureCells(*tiles);
    RemoveDuplicateTiles(tiles->Cells, tiles->Images);
    tiles->TileCount = tiles->Images.Count();

    Bitmap after = before;
    std::mt19937 rng(5);
    for (int t = 0; t < 64; ++t) {
        const int cx = int(rng() % uint32_t(tiles->TilesAcross)) * 8;
        const int cy = int(rng() % uint32_t(tiles->TilesDown)) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                after.ScanLine(cy + y)[cx + x] = uint8_t(rng());
    }
    // Swaps pixel rows 0 to 7 with 8 to 15: the tile at position 5 changes places with the one at
    // 133.
    for (int y = 0; y < 8; ++y)
        std::swap_ranges(after.ScanLine(y), after.ScanLine(y) + after.Width(), after.ScanLine(8 + y));
    const std::string path = QDir::temp().filePath("karo_bench_reload.png").toStdString();
    WritePng(after, path);

    std::vector<std::vector<MapCell>> maps(64, std::vector<MapCell>(64 * 64));
    // The low two bits vary and the others are fixed, giving values from 0x24 to 0x27.
    for (auto& map : maps)
        for (MapCell& cell : map)
            cell = {int32_t(rng() % uint32_t(tiles->TileCount)), uint32_t(rng() % 4) | 0x24};
    std::vector<ReloadGrid> grids;
    for (auto& map : maps)
        grids.push_back({"Map", 64, map});

    for (auto _ : state) {
        Bitmap picture;
        if (!ReadPicture(path, picture).ok) {
            state.SkipWithError("fixture unreadable");
            break;
        }
        const TileReload reload = PlanTileReload(*tiles, picture, grids, path);
        ApplyTileReload(reload, *tiles, grids, false);
        // Only the read, the plan and the first apply count towards the time; the second apply,
        // with the flag set, runs while the clock is stopped.
        state.PauseTiming();
        ApplyTileReload(reload, *tiles, grids, true);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReloadPicture)->Arg(16384)->Unit(benchmark::kMillisecond);

} // namespace
