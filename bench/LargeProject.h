#pragma once

#include "files/ProjectFile.h"

#include <cstdint>
#include <vector>

/// The benchmark project of the project codec: 64 maps of 64 x 64, 8
/// brushes of 8 x 8 and a tile set of 128 x 128 positions of 8 x 8 tiles, all
/// distinct, every map and brush named apart ("Map 0" to "Map 63", "Brush 0"
/// to "Brush 7"): 3,304,464 bytes as a file.
struct LargeProject {
    LargeProject();
    ProjectView View() const { return {mapViews, brushViews, tileViews}; }

    std::vector<ProjectGrid> maps;
    std::vector<ProjectGrid> brushes;
    ProjectTileSet tiles;
    std::vector<ProjectGridView> mapViews;
    std::vector<ProjectGridView> brushViews;
    std::vector<ProjectTileSetView> tileViews;
    /// The project file.
    std::vector<uint8_t> image;
};

/// The one large project of a run, made on first use.
const LargeProject& Large();
