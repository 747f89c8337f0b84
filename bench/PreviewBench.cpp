#include "editor/GbaCore.h"
#include "files/HardwareMap.h"
#include "files/PreviewRom.h"

#include "support/Palette.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

/// A side x side map over 1,000 8 x 8 pictures (1,000 tiles of 8 x 8, or
/// 250 of 16 x 16), 200 of them mirrored repeats of others, so that 800
/// distinct tiles are left: as many as fit in VRAM beside a 64 x 64
/// background. Every cell with a random tile, flips and collision byte.
struct PreviewMap {
    explicit PreviewMap(int side, int tileSide = 8) : images(tileSide, tileSide), side(side)
    {
        std::mt19937 rng{uint32_t(side)};
        images.SetPalette(palette);
        std::vector<std::vector<uint8_t>> pictures(800, std::vector<uint8_t>(64));
        for (auto& picture : pictures)
            for (uint8_t& p : picture)
                p = uint8_t(rng());
        const int across = tileSide / 8;
        const int tileCount = 1000 / (across * across);
        std::vector<uint8_t> px(size_t(tileSide * tileSide));
        for (int k = 0; k < tileCount; ++k) {
            for (int y = 0; y < tileSide; ++y)
                for (int x = 0; x < tileSide; ++x) {
                    const int part = (k * across * across + (y / 8) * across + x / 8);
                    const bool mirrored = part >= 800;
                    const int column = mirrored ? 7 - x % 8 : x % 8;
                    px[size_t(y * tileSide + x)] = pictures[size_t(part % 800)][size_t((y % 8) * 8 + column)];
                }
            images.AddPixels(px.data());
        }
        for (int i = 0; i < side * side; ++i) {
            MapCell c;
            c.TileIndex = int(rng() % unsigned(tileCount));
            c.Attributes = rng() & 0x7F;
            cells.push_back(c);
        }
    }
    HardwareMap Hardware() const { return BuildHardwareMap(cells, side, side, {&images, &palette}); }

    Palette256 palette = TestPalette();
    ImageList images;
    int side;
    std::vector<MapCell> cells;
};

// What Reload costs before the emulator takes the ROM: the map's hardware
// form and the ROM around it.
void BM_BuildPreviewRom(benchmark::State& state)
{
    const PreviewMap data(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const HardwareMap map = data.Hardware();
        if (!map.warnings.empty()) {
            state.SkipWithError(map.warnings[0].text.c_str());
            break;
        }
        const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), map);
        bytes = rom.size();
        benchmark::DoNotOptimize(rom.data());
    }
    state.counters["rom_bytes"] = double(bytes);
}
BENCHMARK(BM_BuildPreviewRom)->Arg(64)->Unit(benchmark::kMillisecond);

// One emulated frame of the viewer at its busiest: a map of 16 x 16 tiles
// streamed into its background, scrolled 8 pixels a frame to and fro with
// the collision overlay shown, the frame copied out as the window takes it.
void BM_PreviewFrame(benchmark::State& state)
{
    const PreviewMap data(64, 16);
    const HardwareMap map = data.Hardware();
    if (!map.warnings.empty()) {
        state.SkipWithError(map.warnings[0].text.c_str());
        return;
    }
    GbaCore gba;
    std::string why;
    if (!gba.Load(BuildPreviewRom(ViewerProgram(), map), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    gba.SetKeys(GbaCore::KeyStart);
    gba.RunFrame();
    gba.SetKeys(0);
    gba.RunFrame();
    int frame = 0;
    for (auto _ : state) {
        const bool forth = frame++ / 90 % 2 == 0;
        gba.SetKeys(GbaCore::KeyB | (forth ? GbaCore::KeyRight | GbaCore::KeyDown : GbaCore::KeyLeft | GbaCore::KeyUp));
        gba.RunFrame();
        benchmark::DoNotOptimize(gba.Frame());
    }
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMicrosecond);

} // namespace
