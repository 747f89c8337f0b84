#include "files/BmpReader.h"
#include "model/TileCutter.h"
#include "model/PaletteBanks.h"
#include "model/TileDedup.h"
#include "support/PairwiseDedup.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>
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

// The same scan with the half-turn test added.
void BM_RemoveDuplicatesHalfTurns(benchmark::State& state)
{
    TileSet set = DistinctTiles(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RemoveDuplicateTiles(set.cells, set.images, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicatesHalfTurns)->Arg(16384)->Unit(benchmark::kMillisecond);

// Tiles drawing 4 to 15 colours from one of 12 banks of 15 colours (180
// colours and the transparent one), the colours shuffled over the palette:
// the arrangement must find 12 banks or fewer.
void BM_ArrangePalette(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::mt19937 rng(5);
    std::vector<int> index(180);
    for (int i = 0; i < 180; ++i)
        index[size_t(i)] = 1 + i;
    std::shuffle(index.begin(), index.end(), rng);
    Palette256 palette{};
    for (int i = 1; i < 256; ++i)
        palette[size_t(i)] = {uint8_t(i), uint8_t(3 * i), uint8_t(255 - i), 0};
    std::vector<uint8_t> pixels(size_t(count) * 64);
    for (int k = 0; k < count; ++k) {
        const int bank = int(rng() % 12);
        const int colours = 4 + int(rng() % 12);
        for (int i = 0; i < 64; ++i) {
            const int c = int(rng() % uint32_t(colours + 1));
            pixels[size_t(k) * 64 + size_t(i)] = c == 0 ? 0 : uint8_t(index[size_t(bank * 15 + c - 1)]);
        }
    }
    std::vector<MapCell> cells{size_t(count)};
    for (int k = 0; k < count; ++k)
        cells[size_t(k)].TileIndex = k;
    int banks = 0;
    for (auto _ : state) {
        const PaletteBankArrangement a = ArrangePaletteBanks(palette, pixels, 64, cells, 64);
        banks = a.Banks;
        benchmark::DoNotOptimize(a.Pixels.data());
    }
    if (banks > 12)
        state.SkipWithError("more banks than the natural arrangement");
    state.counters["banks"] = banks;
}
BENCHMARK(BM_ArrangePalette)->Arg(4096)->Unit(benchmark::kMillisecond);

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
