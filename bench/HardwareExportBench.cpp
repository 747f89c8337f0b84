#include "files/HardwareExport.h"
#include "files/HardwareMap.h"
#include "files/Lz77.h"

#include "support/Palette.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

/// A 64 x 64 map of 16 x 16 tiles over 4,096 distinct kept tiles, each made
/// of four 8 x 8 parts drawn from 800 distinct pictures, as metatile sets
/// share their 8 x 8 parts: the map streams (128 x 128 entries), and the
/// parts fill most of background VRAM. banked: each part's colours lie in
/// one palette row, for 16-colour tiles.
struct MetatileMap {
    explicit MetatileMap(bool banked = false) : images(16, 16)
    {
        std::mt19937 rng(64);
        std::vector<std::vector<uint8_t>> parts(800, std::vector<uint8_t>(64));
        for (size_t i = 0; i < parts.size(); ++i)
            for (uint8_t& p : parts[i])
                p = banked ? uint8_t(i % 16 * 16 + rng() % 16) : uint8_t(rng());
        images.SetPalette(palette);
        std::vector<uint8_t> px(256);
        for (int k = 0; k < 4096; ++k) {
            const size_t q[4] = {size_t(k % 800), size_t((k / 800 + k * 7) % 800), size_t((k * 13 + 1) % 800),
                                 size_t((k * 31 + 5) % 800)};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    px[size_t(y * 16 + x)] = parts[q[(y / 8) * 2 + x / 8]][size_t((y % 8) * 8 + x % 8)];
            images.AddPixels(px.data());
        }
        for (int i = 0; i < 64 * 64; ++i) {
            MapCell c;
            c.TileIndex = int(rng() % 4096);
            c.Attributes = rng() & 3;
            cells.push_back(c);
        }
    }
    Palette256 palette = TestPalette();
    ImageList images;
    std::vector<MapCell> cells;
};

void BM_HardwareExport(benchmark::State& state)
{
    static const MetatileMap data;
    size_t bytes = 0;
    for (auto _ : state) {
        const HardwareMap map = BuildHardwareMap(data.cells, 64, 64, {&data.images, &data.palette});
        const std::vector<HardwareExportFile> files = BuildHardwareExport(map, "level", "/out/level.h", {});
        bytes = files[0].bytes.size() + files[1].bytes.size();
        benchmark::DoNotOptimize(files.data());
        if (!map.warnings.empty()) {
            state.SkipWithError(map.warnings[0].text.c_str());
            break;
        }
    }
    state.counters["text_bytes"] = double(bytes);
}

// The same map as 16-colour tiles: the scan also finds each part's bank
// and compares nibbles.
void BM_HardwareExport4Bpp(benchmark::State& state)
{
    static const MetatileMap data(true);
    for (auto _ : state) {
        const HardwareMap map = BuildHardwareMap(data.cells, 64, 64, {&data.images, &data.palette, 4});
        const std::vector<HardwareExportFile> files =
            BuildHardwareExport(map, "level", "/out/level.h", {HardwareForm::CArrays, false, true});
        benchmark::DoNotOptimize(files.data());
        if (!map.warnings.empty()) {
            state.SkipWithError(map.warnings[0].text.c_str());
            break;
        }
    }
}

/// What the status bar's budget costs a paint step: the cells' check and
/// the text, with the 8 x 8 scan kept from the step before.
void BM_VramBudget(benchmark::State& state)
{
    static const MetatileMap data;
    static const HardwareTileScan scan = ScanHardwareTiles(data.images);
    for (auto _ : state) {
        const HardwareBudget budget = HardwareBudgetOf(data.cells, 64, 64, data.images, scan);
        benchmark::DoNotOptimize(HardwareBudgetText(budget));
    }
}

/// The 8 x 8 scan an opened project's budget starts with. Arg 0: the
/// metatile set above, 16,384 parts of 800 pictures; arg 1: 16,384 distinct
/// 8 x 8 tiles, as in the benchmark project.
void BM_ScanHardwareTiles(benchmark::State& state)
{
    static const MetatileMap shared;
    static const ImageList distinct = [] {
        ImageList images(8, 8);
        std::mt19937 rng(8);
        std::vector<uint8_t> px(64);
        for (int k = 0; k < 16384; ++k) {
            for (uint8_t& p : px)
                p = uint8_t(rng());
            images.AddPixels(px.data());
        }
        return images;
    }();
    const ImageList& images = state.range(0) == 0 ? shared.images : distinct;
    for (auto _ : state) {
        const HardwareTileScan scan = ScanHardwareTiles(images);
        benchmark::DoNotOptimize(scan.tileCount);
    }
}

/// 1 MiB of tile data as tile sets hold it: flat tiles, row patterns, tiles
/// repeating an earlier one with a few pixels changed, and few-colour noise.
const std::vector<uint8_t>& TileData()
{
    static const std::vector<uint8_t> data = [] {
        std::mt19937 rng(1);
        std::vector<uint8_t> out;
        out.reserve(1 << 20);
        while (out.size() < (1u << 20)) {
            std::vector<uint8_t> tile(64);
            switch (rng() % 4) {
            case 0:
                std::fill(tile.begin(), tile.end(), uint8_t(rng() % 16));
                break;
            case 1:
                for (int y = 0; y < 8; ++y)
                    std::fill_n(tile.begin() + y * 8, 8, uint8_t((y + rng() % 2) % 6 + 1));
                break;
            case 2:
                if (out.size() >= 64 * 32) {
                    const size_t from = out.size() - 64 * (1 + rng() % 32);
                    std::copy_n(out.begin() + ptrdiff_t(from), 64, tile.begin());
                    for (int k = 0; k < 3; ++k)
                        tile[rng() % 64] = uint8_t(rng() % 16);
                }
                break;
            default:
                for (uint8_t& p : tile)
                    p = uint8_t(rng() % 4 + 1);
            }
            out.insert(out.end(), tile.begin(), tile.end());
        }
        out.resize(1 << 20);
        return out;
    }();
    return data;
}

/// The reference: a greedy parse taking at each position the longest match
/// of all positions 2 to 4096 bytes back (every candidate with the same
/// three bytes ahead, through a chain per three-byte value), as small an
/// output as a greedy LZ77 parse can give. Returns its size in bytes
/// (header and flag bytes included, without the padding to 4).
size_t ExhaustiveSize(const std::vector<uint8_t>& data)
{
    std::vector<int32_t> head(1 << 24, -1);
    std::vector<int32_t> previous(data.size(), -1);
    size_t inserted = 0;
    auto key = [&](size_t i) { return size_t(data[i]) << 16 | size_t(data[i + 1]) << 8 | data[i + 2]; };
    size_t size = 4;
    size_t items = 0;
    size_t at = 0;
    while (at < data.size()) {
        for (; inserted < at && inserted + 3 <= data.size(); ++inserted) {
            previous[inserted] = head[key(inserted)];
            head[key(inserted)] = int32_t(inserted);
        }
        size_t best = 0;
        if (at + 3 <= data.size()) {
            const size_t limit = std::min<size_t>(18, data.size() - at);
            for (int32_t c = head[key(at)]; c >= 0 && at - size_t(c) <= 4096; c = previous[size_t(c)]) {
                if (at - size_t(c) < 2)
                    continue;
                size_t n = 0;
                while (n < limit && data[size_t(c) + n] == data[at + n])
                    ++n;
                best = std::max(best, n);
                if (best == limit)
                    break;
            }
        }
        if (items++ % 8 == 0)
            ++size;
        if (best >= 3) {
            size += 2;
            at += best;
        } else {
            size += 1;
            ++at;
        }
    }
    return size;
}

void BM_Lz77(benchmark::State& state)
{
    const std::vector<uint8_t>& data = TileData();
    static const size_t reference = ExhaustiveSize(data);
    size_t packed = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> out = Lz77Compress(data);
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(packed) / double(data.size());
    state.counters["vs_exhaustive"] = double(packed) / double(reference);
}

void BM_Lz77Exhaustive(benchmark::State& state)
{
    const std::vector<uint8_t>& data = TileData();
    size_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = ExhaustiveSize(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(size) / double(data.size());
}

} // namespace

BENCHMARK(BM_HardwareExport)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HardwareExport4Bpp)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VramBudget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanHardwareTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lz77)->Name("BM_Lz77/1MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz77Exhaustive)->Name("BM_Lz77Exhaustive/1MiB")->Unit(benchmark::kMillisecond);
