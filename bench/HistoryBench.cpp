// The edit history and the fill, as the editor drives them, without the
// window: undo and redo of a stroke, the heap a long history holds, and a
// fill of a whole map.

#include "model/BrushRecord.h"
#include "model/EditHistory.h"
#include "model/MapEdit.h"
#include "model/MapTools.h"

#include <benchmark/benchmark.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<MapRecord> RandomMap(int side, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<MapCell> cells(size_t(side) * size_t(side));
    for (MapCell& cell : cells)
        cell = {int32_t(random() % 512), uint32_t(random() & 0x7F)};
    return MakeMapRecord("Bench", side, side, cells.data());
}

BrushRecord OneCellBrush(int32_t tile)
{
    BrushRecord brush;
    brush.SetCells(1, 1, {MapCell{tile, 0}});
    return brush;
}

/// One stroke as the editor records it: the undo copy at the press, a
/// paste at every cell of path, the step cut at the release.
void Stroke(EditHistory& history, MapRecord& map, const BrushRecord& brush, const std::vector<GridRect>& path)
{
    SaveUndo(map);
    for (const GridRect& cell : path)
        PasteBrush(brush, map, false, cell);
    history.Push(CellEditStep("Paint", map.Cells, map.Width, map.UndoCells));
}

} // namespace

// A stroke of 200 cells wandering from one corner of the map to the other,
// so that its rectangle is the whole map: the most an undo of it writes.
void BM_UndoStroke(benchmark::State& state)
{
    const int side = int(state.range(0));
    auto map = RandomMap(side, 1);
    std::mt19937 random(2);
    std::vector<GridRect> path;
    int c = 0, r = 0;
    for (int i = 0; i < 200; ++i) {
        path.push_back({c, r, c, r});
        if (random() % 2)
            c = std::min(c + 1, side - 1);
        else
            r = std::min(r + 1, side - 1);
        if (i == 198)
            c = r = side - 1;
    }
    EditHistory history;
    Stroke(history, *map, OneCellBrush(9999), path);
    for (auto _ : state) {
        history.Undo();
        history.Redo();
        benchmark::DoNotOptimize(map->Cells.data());
    }
    // Seconds per undo or redo, two of them each iteration.
    state.counters["each"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoStroke)->Arg(64)->Unit(benchmark::kMicrosecond);

// 10,000 one-cell strokes on a 64 x 64 map: the heap the history holds
// afterwards, measured by the allocator (glibc's mallinfo2).
void BM_HistoryMemory(benchmark::State& state)
{
#ifdef __GLIBC__
    auto map = RandomMap(64, 3);
    const BrushRecord brush = OneCellBrush(9999);
    std::mt19937 random(4);
    int64_t held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto history = std::make_unique<EditHistory>();
        for (int i = 0; i < 10000; ++i) {
            const int c = int(random() % 64), r = int(random() % 64);
            Stroke(*history, *map, brush, {GridRect{c, r, c, r}});
            // Every stroke changes its cell: the brush tile alternates.
            map->Cells[size_t(r * 64 + c)].TileIndex = int32_t(i);
        }
        held = int64_t(mallinfo2().uordblks) - int64_t(before);
        benchmark::DoNotOptimize(history.get());
        state.PauseTiming();
        history.reset();
        state.ResumeTiming();
    }
    state.counters["history_bytes"] = double(held);
    state.counters["bytes_per_step"] = double(held) / 10000.0;
#else
    state.SkipWithError("the heap is measured through glibc's mallinfo2");
#endif
}
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bucket over a whole map of one tile, as the Fill command runs it: the
// undo copy, the fill, the step cut and pushed. The brush alternates between
// two tiles so that every fill changes every cell.
void BM_Fill(benchmark::State& state)
{
    const int side = int(state.range(0));
    auto map = MakeMapRecord("Bench", side, side, nullptr);
    EnsureCells(*map);
    const BrushRecord brushes[2] = {OneCellBrush(1), OneCellBrush(0)};
    EditHistory history;
    int n = 0;
    for (auto _ : state) {
        SaveUndo(*map);
        FillRegion(brushes[n++ % 2], *map, false, side / 2, side / 2, std::nullopt);
        history.Push(CellEditStep("Fill", map->Cells, map->Width, map->UndoCells));
        if (history.Count() > 64) {
            state.PauseTiming();
            history.Clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Fill)->Arg(64)->Unit(benchmark::kMicrosecond);
