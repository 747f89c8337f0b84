#include "LargeProject.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <random>
#include <string>

LargeProject::LargeProject()
{
#ifdef __GLIBC__
    // Freed memory stays with the process, as it does in an editor after
    // its first load. Otherwise glibc hands the decoded records' pages
    // back after each iteration, and the next one measures the kernel
    // zeroing some 800 fresh pages rather than the decoder; whether it
    // does depends on which benchmarks ran before.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
    std::mt19937 rng(12);
    // Names differ, so that every map can be exported at once.
    auto grid = [&](const std::string& name, int side) {
        ProjectGrid g{name, side, side, {}};
        g.Cells.resize(size_t(side) * size_t(side));
        for (MapCell& c : g.Cells)
            c = {int32_t(rng() % 16384), uint32_t(rng()) & 0x7F};
        return g;
    };
    for (int i = 0; i < 64; ++i)
        maps.push_back(grid("Map " + std::to_string(i), 64));
    for (int i = 0; i < 8; ++i)
        brushes.push_back(grid("Brush " + std::to_string(i), 8));
    tiles.Name = "Tiles";
    tiles.TileWidth = tiles.TileHeight = 8;
    tiles.TilesAcross = tiles.TilesDown = 128;
    for (int p = 0; p < 16384; ++p)
        tiles.Cells.push_back({p, uint32_t(p % 32) << 2});
    tiles.Pixels.resize(16384 * 64);
    for (uint8_t& v : tiles.Pixels)
        v = uint8_t(rng());
    for (const ProjectGrid& m : maps)
        mapViews.push_back(ViewOf(m));
    for (const ProjectGrid& b : brushes)
        brushViews.push_back(ViewOf(b));
    tileViews.push_back(ViewOf(tiles));
    image = BuildProjectImage(View());
}

const LargeProject& Large()
{
    static const LargeProject project;
    return project;
}
