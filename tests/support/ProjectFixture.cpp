/*
 * Makes project contents for tests, encodes them and edits the encoded bytes. MakeGrid and
 * MakeTileSet give predictable records, while RandomProject draws its records from the caller's
 * generator, so an equal generator state gives an equal project. EncodeProject wraps contents in
 * views and hands them to the file builder. ChainProjects works on finished images instead: it
 * follows each image's chunk links with Get32 and rewrites them with Set32 to form one longer
 * chain. StoredName and ImageCount work out values to compare with what was stored.
 */
#include "support/ProjectFixture.h"

#include <algorithm>

// Hardware points into project itself, so project must outlive the views.
ProjectViews::ProjectViews(const ProjectContents& project)
{
    for (const ProjectGrid& map : project.Maps)
        Maps.push_back(ViewOf(map));
    for (const ProjectGrid& brush : project.Brushes)
        Brushes.push_back(ViewOf(brush));
    for (const ProjectTileSet& tileSet : project.TileSets)
        TileSets.push_back(ViewOf(tileSet));
    if (project.Hardware)
        Hardware = &*project.Hardware;
}

std::vector<uint8_t> EncodeProject(const ProjectContents& project)
{
    // The temporary views last until the end of the full expression, and so until the image is
    // built.
    return BuildProjectImage(ProjectViews(project).View());
}

ProjectGrid MakeGrid(const std::string& name, int32_t width, int32_t height, int32_t seed)
{
    ProjectGrid grid{name, width, height, {}};
    const int32_t count = width * height;
    // The multiplier is odd, so the product, wrapping at 32 bits, differs for each different i.
    for (int32_t i = 0; i < count; ++i)
        grid.Cells.push_back({seed + i, uint32_t(i) * 0x9E3779B9u});
    return grid;
}

ProjectTileSet MakeTileSet(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t across,
                           int32_t down, const std::set<int>& marked)
{
    ProjectTileSet set;
    set.Name = name;
    set.TileWidth = tileWidth;
    set.TileHeight = tileHeight;
    set.TilesAcross = across;
    set.TilesDown = down;
    for (int i = 0; i < 256; ++i)
        set.Palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i ^ 0x5A)};
    std::vector<uint8_t> pixels(size_t(tileWidth) * size_t(tileHeight));
    int32_t images = 0;
    for (int p = 0; p < across * down; ++p) {
        // A marked position needs an earlier image to repeat, so a marked position 0 still gets an
        // image of its own.
        if (marked.count(p) && images > 0) {
            // With four positions and only 2 marked, positions 0 and 1 store images 0 and 1,
            // position 2 repeats image 2 % 2 = 0, and position 3 stores image 2. The collision
            // code sits from bit 2 up, running through 0 to 31.
            set.Cells.push_back({p % images, MapCell::DuplicateBit | MapCell::XFlipBit | uint32_t(p % 32) << 2});
            continue;
        }
        set.Cells.push_back({images, uint32_t(p % 32) << 2});
        // The buffer is reused, so the fill also clears the previous image's row numbers. The
        // value wraps to 0 at the 256th image.
        std::fill(pixels.begin(), pixels.end(), uint8_t(images + 1));
        for (int32_t y = 0; y < tileHeight; ++y)
            pixels[size_t(y) * size_t(tileWidth)] = uint8_t(y);
        set.Pixels.insert(set.Pixels.end(), pixels.begin(), pixels.end());
        ++images;
    }
    return set;
}

namespace {

std::string RandomName(std::mt19937& rng)
{
    static const char* const pieces[] = {"a", "Z", "_", " ", "7", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string name;
    // Up to 39 pieces of 1 to 4 bytes each, so a name can run well past the 63 bytes StoredName
    // keeps.
    const int length = int(rng() % 40);
    for (int i = 0; i < length; ++i)
        name += pieces[rng() % std::size(pieces)];
    return name;
}

ProjectGrid RandomGrid(std::mt19937& rng, int32_t maxSide, bool mayBeEmpty)
{
    ProjectGrid grid;
    grid.Name = RandomName(rng);
    const int32_t low = mayBeEmpty ? 0 : 1;
    // With low 0 and maxSide 8 the width is 0 to 8; with low 1 and maxSide 64 it is 1 to 64. Width
    // 0 forces height 0, so an empty grid is 0 x 0.
    grid.Width = low + int32_t(rng() % uint32_t(maxSide - low + 1));
    grid.Height = grid.Width == 0 ? 0 : 1 + int32_t(rng() % uint32_t(maxSide));
    grid.Cells.resize(size_t(grid.Width) * size_t(grid.Height));
    for (MapCell& cell : grid.Cells)
        cell = {int32_t(rng()), uint32_t(rng())};
    return grid;
}

ProjectTileSet RandomTileSet(std::mt19937& rng)
{
    ProjectTileSet set;
    set.Name = RandomName(rng);
    set.TileWidth = 8 * int32_t(1 + rng() % 3);
    set.TileHeight = 8 * int32_t(1 + rng() % 3);
    // Now and then a bitmap smaller than one tile: no positions at all.
    const bool none = rng() % 8 == 0;
    set.TilesAcross = none ? 0 : int32_t(1 + rng() % 6);
    set.TilesDown = none ? 0 : int32_t(1 + rng() % 6);
    // A braced list is evaluated left to right, which fixes the order of the draws.
    for (PaletteEntry& e : set.Palette)
        e = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    const size_t blockBytes = size_t(set.TileWidth) * size_t(set.TileHeight);
    int32_t images = 0;
    for (int32_t p = 0; p < set.TilesAcross * set.TilesDown; ++p) {
        // Any bit but the duplicate mark: flips, collision code, bits 8-31.
        const uint32_t bits = uint32_t(rng()) & ~MapCell::DuplicateBit;
        // The first position always stores an image, so a duplicate's index, taken modulo images,
        // names a block already stored.
        if (images > 0 && rng() % 3 == 0) {
            set.Cells.push_back({int32_t(rng() % uint32_t(images)), bits | MapCell::DuplicateBit});
            continue;
        }
        set.Cells.push_back({images++, bits});
        for (size_t i = 0; i < blockBytes; ++i)
            set.Pixels.push_back(uint8_t(rng()));
    }
    return set;
}

} // namespace

ProjectContents RandomProject(std::mt19937& rng)
{
    ProjectContents project;
    // The count is drawn once, before the loop: 0 to 4 maps, and below 0 to 3 brushes and 0 to 2
    // tile sets.
    for (uint32_t n = rng() % 5; n > 0; --n)
        project.Maps.push_back(RandomGrid(rng, 64, false));
    for (uint32_t n = rng() % 4; n > 0; --n)
        project.Brushes.push_back(RandomGrid(rng, 8, true));
    for (uint32_t n = rng() % 3; n > 0; --n)
        project.TileSets.push_back(RandomTileSet(rng));
    return project;
}

size_t ImageCount(const ProjectTileSet& tileSet)
{
    // Needs a tile size above zero; the pixel blocks lie end to end, one per image.
    return tileSet.Pixels.size() / (size_t(tileSet.TileWidth) * size_t(tileSet.TileHeight));
}

std::string StoredName(const std::string& name)
{
    std::string stored;
    for (size_t i = 0; i < name.size() && name[i] != '\0';) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the character's length, which holds only for valid UTF-8. After 62
        // ASCII bytes a 2-byte character would make 64, so copying stops at 62 rather than split
        // it.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (stored.size() + length > 63)
            break;
        stored += name.substr(i, length);
        i += length;
    }
    return stored;
}

uint32_t Get32(std::span<const uint8_t> bytes, size_t at)
{
    // Lowest byte first, as Set32 writes it. The caller must see that four bytes exist at at.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> ChainProjects(std::span<const std::vector<uint8_t>> images)
{
    std::vector<uint8_t> chain(ProjectHeaderSize, 0);
    // Start of the chunk copied last. 0 means none yet, as chunks start after the header.
    size_t last = 0;
    for (const std::vector<uint8_t>& image : images) {
        // Each image's chunks, moved to their new place.
        for (size_t at = ProjectHeaderSize; at < image.size();) {
            // A chunk begins with the offset of the next one, 0 in the last, whose data then runs
            // to the end of the image.
            const size_t next = Get32(image, at);
            const size_t end = next == 0 ? image.size() : next;
            // The previous chunk, perhaps from another image, is linked to the place where this
            // one is about to go.
            if (last != 0)
                Set32(chain, last, uint32_t(chain.size()));
            last = chain.size();
            chain.insert(chain.end(), image.begin() + ptrdiff_t(at), image.begin() + ptrdiff_t(end));
            // The copied link is still an offset in the old image; it is cleared so that the final
            // chunk ends the chain.
            Set32(chain, last, 0);
            at = end;
        }
    }
    return chain;
}
