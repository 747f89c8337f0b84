/*
 * Measures exporting a tile set as C source and header in three ways: through SaveTileExport to
 * files, through an fprintf baseline to files, and as text generation with no file behind it. All
 * three build the same TileSetData for a given tile count, so their times can be set side by side.
 * Before timing, the first benchmark also checks that both file writers produce matching source
 * text.
 */
#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/SaveFiles.h"
#include "files/TileExport.h"
#include "support/FprintfTileExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Fixed dates go to both writers, so the day of the run can't make their texts differ.
const FramingDates kDates{"12/21/26", "Dec 21 2026"};

/// n 8 x 8 images of random pixels and a full palette.
struct TileSetData {
    explicit TileSetData(int n) : images(8, 8)
    {
        // The constant seed gives every benchmark, and every run, the same pixels and palette.
        std::mt19937 random(42);
        std::vector<uint8_t> pixels(64);
        images.Reserve(n);
        for (int k = 0; k < n; ++k) {
            for (uint8_t& p : pixels)
                p = uint8_t(random());
            images.AddPixels(pixels.data());
        }
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
    }
    ImageList images;
    Palette256 palette{};
};

std::string ReadText(const std::string& path)
{
    // Binary mode keeps line ends untranslated, so the comparison sees the bytes as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Export(const TileSetData& set, const std::string& source, const std::string& header)
{
    // A failed save ends the program, since the time of an export that wrote nothing would look
    // like a fast one.
    if (!SaveTileExport("bench", set.images, set.palette, source, header, kDates).ok)
        std::abort();
}

// Both ways must give the same bytes, or the comparison means nothing.
bool SameOutput(const TileSetData& set, const std::filesystem::path& dir)
{
    Export(set, (dir / "a.c").string(), (dir / "a.h").string());
    FprintfTileExport("bench", set.images, set.palette, (dir / "b.c").string(), (dir / "b.h").string(), kDates);
    std::string a = ReadText((dir / "a.c").string()), b = ReadText((dir / "b.c").string());
    // The source text can carry its own file name, which differs between the two exports. The
    // first "b.c" becomes "a.c", of equal length, before comparing.
    const size_t at = b.find("b.c");
    if (at != std::string::npos)
        b.replace(at, 3, "a.c");
    return a == b;
}

} // namespace

// The whole tile export of state.range(0) 8 x 8 tiles, written to files.
static void BM_ExportTiles(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    // The directory is deleted with its files when dir goes out of scope, so it has to outlive the
    // loop and the size query below.
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    if (!SameOutput(set, root))
        state.SkipWithError("the two exports differ");
    const std::string source = (root / "tiles.c").string(), header = (root / "tiles.h").string();
    for (auto _ : state)
        Export(set, source, header);
    // The size is read after the loop, once the source exists. Each pass rewrites the same file,
    // so one size times the passes gives the total; the header isn't counted.
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
// 16,384 tiles of 64 pixels make 1,048,576 pixel values per pass.
BENCHMARK(BM_ExportTiles)->Arg(16384)->Unit(benchmark::kMillisecond);

// Baseline: the same files with one fprintf per value.
static void BM_ExportTilesFprintf(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::string source = (root / "tiles.c").string(), header = (root / "tiles.h").string();
    for (auto _ : state)
        FprintfTileExport("bench", set.images, set.palette, source, header, kDates);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
BENCHMARK(BM_ExportTilesFprintf)->Arg(16384)->Unit(benchmark::kMillisecond);
// The text alone, streamed into nothing: what the formatting costs.
static void BM_TileExportText(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    for (auto _ : state) {
        // A new stream per pass carries both texts, and Finish ends it inside the timed loop, so
        // its cost is included.
        ByteStream out([](std::string_view bytes) {
            benchmark::DoNotOptimize(bytes.data());
            return true;
        });
        WriteTileExportSource(out, "bench", set.images, set.palette, "/gba/a.c", kDates);
        WriteTileExportHeader(out, "bench", set.images, "/gba/a.h", kDates);
        benchmark::DoNotOptimize(out.Finish());
    }
}
BENCHMARK(BM_TileExportText)->Arg(16384)->Unit(benchmark::kMillisecond);
