#include "files/ProjectFile.h"

#include <cstdlib>
#include <vector>

namespace {

// Re-encoding writes every tile position's block; a small file may describe
// tile sets whose blocks would take gigabytes. Those are not written again.
constexpr size_t MaxRewrite = 16 << 20;

std::vector<uint8_t> Encode(const ProjectContents& project)
{
    std::vector<ProjectGridView> maps, brushes;
    std::vector<ProjectTileSetView> tileSets;
    for (const ProjectGrid& map : project.Maps)
        maps.push_back(ViewOf(map));
    for (const ProjectGrid& brush : project.Brushes)
        brushes.push_back(ViewOf(brush));
    for (const ProjectTileSet& tileSet : project.TileSets)
        tileSets.push_back(ViewOf(tileSet));
    size_t size = ProjectHeaderSize;
    auto add = [&](size_t chunk) { size = chunk > MaxRewrite - size ? MaxRewrite + 1 : size + chunk; };
    for (const ProjectGridView& map : maps)
        add(PutMapChunk(map, nullptr));
    for (const ProjectGridView& brush : brushes)
        add(PutBrushChunk(brush, nullptr));
    for (const ProjectTileSetView& tileSet : tileSets)
        add(PutTileSetChunk(tileSet, nullptr));
    if (size > MaxRewrite)
        return {};
    return BuildProjectImage({maps, brushes, tileSets});
}

} // namespace

// Decodes any bytes as a project file; nothing outside them may be read.
// What was read is written again: that file must read back whole and write
// the same bytes once more.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProjectDecodeResult first = DecodeProjectImage({data, size});
    if (first.Complete != first.Damage.empty())
        std::abort();
    const std::vector<uint8_t> written = Encode(first.Project);
    if (written.empty())
        return 0;
    const ProjectDecodeResult second = DecodeProjectImage(written);
    if (!second.Complete || Encode(second.Project) != written)
        std::abort();
    return 0;
}
