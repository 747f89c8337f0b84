#pragma once

#include "files/ProjectFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The editor's side of the project file: its lists as one project image, and
// decoded records back into its lists and tabs.

/// The project file at projectFile of every map, named brush and tile set
/// the editor holds, each in list order; picture paths relative to
/// projectFile where the pictures lie beside it. Throws as BuildProjectImage
/// does.
std::vector<uint8_t> BuildEditorProjectImage(const std::string& projectFile);

/// Empties the project: every map, every named brush and the user brush,
/// every tile set; the brush combo box is left with "User Brush" alone.
void EmptyProject();

/// Adds the records of a decoded project file to the (emptied) lists: each
/// map with AddMap, each brush through the user brush and AddNamed, each
/// tile set on a tab of its own, every kind in file order. The last of each
/// kind is current; the user brush holds the cells of the last brush. Picture
/// paths are taken relative to projectFile.
void ApplyProjectChunks(ProjectContents&& project, const std::string& projectFile);
