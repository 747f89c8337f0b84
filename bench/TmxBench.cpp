#include "files/TmxFile.h"
#include "support/TmxFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

// The TMX export and import of the largest map the import takes, 64 x 64
// cells, showing a tile set of 512 kept 8 x 8 tiles.

namespace {

constexpr int kSide = 64;
constexpr int kTiles = 512;

void BM_TmxExport(benchmark::State& state)
{
    const auto set = MirroredTileSet(8, 8, kTiles);
    const std::vector<MapCell> cells = EveryFlipAndCode(kSide, kSide, kTiles);
    for (auto _ : state) {
        TmxExportFiles files =
            BuildTmxExport({"level", cells, kSide, kSide, set->Name, &set->Images, &set->Palette}, "l.tsx", "l.png");
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_TmxExport)->Unit(benchmark::kMillisecond);

// Reads the map, its tile set and its PNG from tmpfs where there is one, and
// cuts and scans the picture.
void BM_TmxImport(benchmark::State& state)
{
    QTemporaryDir dir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm/karo-bench-XXXXXX" : "");
    const auto set = MirroredTileSet(8, 8, kTiles);
    const std::vector<MapCell> cells = EveryFlipAndCode(kSide, kSide, kTiles);
    const auto tmx = WriteTmxExport(dir.path().toStdString(), "level", cells, kSide, kSide, *set);
    for (auto _ : state) {
        TmxImportResult back = ImportTmx(tmx.string());
        if (!back.ok)
            state.SkipWithError(back.message.c_str());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_TmxImport)->Unit(benchmark::kMillisecond);

} // namespace
