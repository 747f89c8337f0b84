#include "files/BmpReader.h"
#include "model/TileCutter.h"
#include "model/TileDedup.h"
#include "support/PairwiseDedup.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <random>

namespace {

struct TileSet {
    ImageList images{8, 8};
    std::vector<MapCell> cells;
};

/// positions 8 x 8 tiles of random pixels: all distinct, the scan's worst case.
TileSet DistinctTiles(int positions)
{
    std::mt19937 rng(7);
    TileSet set;
    uint8_t tile[64];
    for (int p = 0; p < positions; ++p) {
        for (uint8_t& v : tile)
            v = uint8_t(rng());
        set.images.AddPixels(tile);
        set.cells.push_back({p, 0});
    }
    return set;
}

/// positions tiles drawn from 256 random ones, each as it is, mirrored
/// either way or turned by half: most are removed.
TileSet RepeatedTiles(int positions)
{
    std::mt19937 rng(11);
    std::vector<std::array<uint8_t, 64>> bases(256);
    for (auto& b : bases)
        for (uint8_t& v : b)
            v = uint8_t(rng());
    TileSet set;
    uint8_t tile[64];
    for (int p = 0; p < positions; ++p) {
        const auto& b = bases[rng() % bases.size()];
        const unsigned form = rng() % 4;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile[y * 8 + x] = b[size_t((form & 2 ? 7 - y : y) * 8 + (form & 1 ? 7 - x : x))];
        set.images.AddPixels(tile);
        set.cells.push_back({p, 0});
    }
    return set;
}

// With every tile distinct nothing changes, so each run starts from the same set.
void BM_RemoveDuplicates(benchmark::State& state)
{
    TileSet set = DistinctTiles(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RemoveDuplicateTiles(set.cells, set.images));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicates)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicatesRepeated(benchmark::State& state)
{
    const TileSet original = RepeatedTiles(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TileSet set = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveDuplicateTiles(set.cells, set.images));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicatesRepeated)->Arg(16384)->Unit(benchmark::kMillisecond);

// The literal pairwise scan on the tiles of BM_RemoveDuplicates/4096.
void BM_RemoveDuplicatesPairwise(benchmark::State& state)
{
    TileSet set = DistinctTiles(int(state.range(0)));
    const Palette256 palette{};
    for (auto _ : state)
        benchmark::DoNotOptimize(PairwiseRemoveDuplicates(set.cells, set.images, palette));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicatesPairwise)->Arg(4096)->Unit(benchmark::kMillisecond);

/// An 8-bit BMP of random pixels holding positions 8 x 8 tiles in a
/// square, written once per size.
std::string ImportFixture(int positions)
{
    static std::map<int, std::string> paths;
    std::string& path = paths[positions];
    if (!path.empty())
        return path;
    const int side = 8 * int(std::lround(std::sqrt(double(positions))));
    const uint32_t pixelOffset = 14 + 40 + 1024;
    QByteArray b(qsizetype(pixelOffset) + qsizetype(side) * side, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, pixelOffset);
    put32(14, 40);
    put32(18, uint32_t(side));
    put32(22, uint32_t(side));
    b[26] = 1;
    b[28] = 8;
    for (int i = 0; i < 256; ++i)
        put32(54 + 4 * i, uint32_t(i) * 0x010203u & 0xFFFFFF);
    std::mt19937 rng(3);
    for (qsizetype i = pixelOffset; i < b.size(); ++i)
        b[i] = char(rng());
    const QString file = QDir::temp().filePath(QString("karo_bench_import_%1.bmp").arg(positions));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(b);
    path = file.toStdString();
    return path;
}

// Reading the bitmap, cutting it into 8 x 8 tiles, taking its palette and
// removing duplicates: what New TileSet does but for the window.
void BM_ImportTileSet(benchmark::State& state)
{
    const std::string path = ImportFixture(int(state.range(0)));
    for (auto _ : state) {
        Bitmap source;
        if (!ReadBmp(path, source).ok) {
            state.SkipWithError("fixture unreadable");
            break;
        }
        TileSet set;
        CutTiles(source, set.images);
        Palette256 palette = source.Palette();
        benchmark::DoNotOptimize(palette);
        source = Bitmap();
        set.cells.resize(size_t(set.images.Count()));
        for (size_t p = 0; p < set.cells.size(); ++p)
            set.cells[p].TileIndex = int32_t(p);
        benchmark::DoNotOptimize(RemoveDuplicateTiles(set.cells, set.images));
        if (set.cells.size() != size_t(state.range(0)))
            state.SkipWithError("wrong number of positions");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportTileSet)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
