#pragma once

#include "files/ProjectFile.h"

#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

/// Views of every record of a project, in order, to encode it.
struct ProjectViews {
    explicit ProjectViews(const ProjectContents& project);
    ProjectView View() const { return {Maps, Brushes, TileSets, Hardware}; }

    std::vector<ProjectGridView> Maps;
    std::vector<ProjectGridView> Brushes;
    std::vector<ProjectTileSetView> TileSets;
    const ProjectHardware* Hardware = nullptr;
};

/// The project file of project.
std::vector<uint8_t> EncodeProject(const ProjectContents& project);

/// A map or brush of width x height cells, each different: tile index
/// seed + i, every attribute bit used across the cells.
ProjectGrid MakeGrid(const std::string& name, int32_t width, int32_t height, int32_t seed = 0);

/// A tile set of across x down positions of tileWidth x tileHeight tiles.
/// The positions in marked repeat an earlier position's image (mirrored, with
/// a collision code); the others are the images in order, image k filled
/// with pixel value k + 1 and its row number in the first byte of each row.
/// Palette entry i is (i, 255 - i, i / 2, i ^ 0x5A).
ProjectTileSet MakeTileSet(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t across,
                           int32_t down, const std::set<int>& marked = {});

/// A project of random maps, brushes and tile sets with random names
/// (multi-byte UTF-8 included, some longer than a name field holds), cells
/// with random tile indices and attribute words, marked positions and
/// random pixels.
ProjectContents RandomProject(std::mt19937& rng);

/// The number of images whose pixel blocks tileSet holds.
size_t ImageCount(const ProjectTileSet& tileSet);

/// name as a chunk stores it: the longest run of whole UTF-8 characters of
/// at most 63 bytes, up to the first NUL.
std::string StoredName(const std::string& name);

/// One project file of the chunks of images (project files), in that order:
/// records of any kind in any order, as another writer may store them.
std::vector<uint8_t> ChainProjects(std::span<const std::vector<uint8_t>> images);

uint32_t Get32(std::span<const uint8_t> bytes, size_t at);
void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
