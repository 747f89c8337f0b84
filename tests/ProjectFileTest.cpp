#include "files/ProjectFile.h"

#include "platform/ImageList.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

void ExpectSameGrids(const std::vector<ProjectGrid>& loaded, const std::vector<ProjectGrid>& saved)
{
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(loaded[i].Name, StoredName(saved[i].Name));
        EXPECT_EQ(loaded[i].Width, saved[i].Width);
        EXPECT_EQ(loaded[i].Height, saved[i].Height);
        EXPECT_EQ(loaded[i].Cells, saved[i].Cells);
    }
}

/// Every field, cell and pixel of loaded as saved wrote it.
void ExpectSameProject(const ProjectContents& loaded, const ProjectContents& saved)
{
    {
        SCOPED_TRACE("maps");
        ExpectSameGrids(loaded.Maps, saved.Maps);
    }
    {
        SCOPED_TRACE("brushes");
        ExpectSameGrids(loaded.Brushes, saved.Brushes);
    }
    ASSERT_EQ(loaded.TileSets.size(), saved.TileSets.size());
    for (size_t i = 0; i < saved.TileSets.size(); ++i) {
        SCOPED_TRACE("tile set " + std::to_string(i));
        const ProjectTileSet& l = loaded.TileSets[i];
        const ProjectTileSet& s = saved.TileSets[i];
        EXPECT_EQ(l.Name, StoredName(s.Name));
        EXPECT_EQ(l.TileWidth, s.TileWidth);
        EXPECT_EQ(l.TileHeight, s.TileHeight);
        EXPECT_EQ(l.TilesAcross, s.TilesAcross);
        EXPECT_EQ(l.TilesDown, s.TilesDown);
        EXPECT_EQ(l.Palette, s.Palette);
        EXPECT_EQ(l.Cells, s.Cells);
        EXPECT_EQ(l.Pixels, s.Pixels);
    }
}

ProjectDecodeResult Decode(const std::vector<uint8_t>& image) { return DecodeProjectImage(image); }

/// Bytes [from, to) of bytes are all zero.
void ExpectZeros(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        ASSERT_EQ(bytes[i], 0) << "at byte " << i;
}

} // namespace

TEST(ProjectFile, EmptyProjectIsSixteenZeroBytes)
{
    const std::vector<uint8_t> image = BuildProjectImage({});
    EXPECT_EQ(image, std::vector<uint8_t>(16, 0));
    // Whatever 16 bytes or fewer hold, they are an empty project.
    for (size_t size : {0, 1, 15, 16}) {
        const ProjectDecodeResult r = Decode(std::vector<uint8_t>(size, 0xFF));
        EXPECT_TRUE(r.Complete) << size;
        EXPECT_TRUE(r.Project.Maps.empty() && r.Project.Brushes.empty() && r.Project.TileSets.empty()) << size;
    }
}

TEST(ProjectFile, OneFullMapIsHeaderChunkAndCells)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("World", 64, 64, -7));
    const std::vector<uint8_t> image = EncodeProject(project);
    ASSERT_EQ(image.size(), 16u + 340 + 32768);
    EXPECT_EQ(Get32(image, 16), 0u); // the only chunk is the last
    EXPECT_EQ(image[20], 1);
    EXPECT_EQ(Get32(image, 28), 64u);
    EXPECT_EQ(Get32(image, 32), 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[36]), 6), std::string("World\0", 6));
    EXPECT_EQ(int32_t(Get32(image, 356)), -7);
    EXPECT_EQ(int32_t(Get32(image, image.size() - 8)), 4095 - 7);
    EXPECT_EQ(Get32(image, image.size() - 4), 4095u * 0x9E3779B9u);

    const ProjectDecodeResult r = Decode(image);
    EXPECT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
}

// The chunk builders fill every byte from 4 on, unused ones with zeros, and
// leave the next field to the caller.
TEST(ProjectFile, MapAndBrushChunksFillEveryByteButNext)
{
    const std::vector<MapCell> one = {{-2, 0x80000001u}};
    const ProjectGridView map{"A", 1, 1, one};
    ASSERT_EQ(PutMapChunk(map, nullptr), 348u);
    std::vector<uint8_t> chunk(348, 0xEE);
    EXPECT_EQ(PutMapChunk(map, chunk.data()), 348u);
    EXPECT_EQ(Get32(chunk, 0), 0xEEEEEEEEu);
    EXPECT_EQ(chunk[4], 1);
    ExpectZeros(chunk, 5, 12);
    EXPECT_EQ(Get32(chunk, 12), 1u);
    EXPECT_EQ(Get32(chunk, 16), 1u);
    EXPECT_EQ(chunk[20], 'A');
    ExpectZeros(chunk, 21, 340);
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 340, chunk.end()),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80}));

    const std::vector<MapCell> two = {{5, 0x7C}, {6, 0xFFFFFF00u}};
    const ProjectGridView brush{"Br", 2, 1, two};
    ASSERT_EQ(PutBrushChunk(brush, nullptr), 84u + 16);
    chunk.assign(100, 0xEE);
    EXPECT_EQ(PutBrushChunk(brush, chunk.data()), 100u);
    EXPECT_EQ(Get32(chunk, 0), 0xEEEEEEEEu);
    EXPECT_EQ(chunk[4], 2);
    ExpectZeros(chunk, 5, 12);
    EXPECT_EQ(Get32(chunk, 12), 2u);
    EXPECT_EQ(Get32(chunk, 16), 1u);
    EXPECT_EQ(chunk[20], 'B');
    EXPECT_EQ(chunk[21], 'r');
    ExpectZeros(chunk, 22, 84);
    EXPECT_EQ(Get32(chunk, 84), 5u);
    EXPECT_EQ(Get32(chunk, 88), 0x7Cu);
    EXPECT_EQ(Get32(chunk, 92), 6u);
    EXPECT_EQ(Get32(chunk, 96), 0xFFFFFF00u);
}

// 8 x 8 tiles of a 128 x 64 bitmap: 16 x 8 = 128 positions.
TEST(ProjectFile, TileSetOfA128By64BitmapIs10336Bytes)
{
    const ProjectTileSet set = MakeTileSet("Forest", 8, 8, 16, 8, {3, 50, 127});
    ASSERT_EQ(ImageCount(set), 125u);
    const ProjectTileSetView view = ViewOf(set);
    ASSERT_EQ(PutTileSetChunk(view, nullptr), 10336u);
    std::vector<uint8_t> chunk(10336, 0xEE);
    EXPECT_EQ(PutTileSetChunk(view, chunk.data()), 10336u);
    EXPECT_EQ(Get32(chunk, 0), 0xEEEEEEEEu);
    EXPECT_EQ(chunk[4], 4);
    ExpectZeros(chunk, 5, 12);
    EXPECT_EQ(Get32(chunk, 12), 8u);
    EXPECT_EQ(Get32(chunk, 16), 8u);
    EXPECT_EQ(Get32(chunk, 20), 16u);
    EXPECT_EQ(Get32(chunk, 24), 8u);
    EXPECT_EQ(Get32(chunk, 28), 128u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[32]), 6), "Forest");
    ExpectZeros(chunk, 38, 96);
    EXPECT_EQ(Get32(chunk, 96 + 4 * 7), 0x5D03F807u); // entry 7: red 7, green 248, blue 3, flags 7 ^ 0x5A
    EXPECT_EQ(Get32(chunk, 1120 + 8 * 3), 0u);       // position 3 repeats image 0
    EXPECT_EQ(Get32(chunk, 1124 + 8 * 3), MapCell::DuplicateBit | MapCell::XFlipBit | 3u << 2);
    EXPECT_EQ(Get32(chunk, 1120 + 8 * 4), 3u); // position 4 is image 3
    const size_t blocks = 1120 + 8 * 128;
    for (int k = 0; k < 125; ++k) {
        ASSERT_EQ(chunk[blocks + 64 * size_t(k) + 1], uint8_t(k + 1)) << k;
        ASSERT_EQ(chunk[blocks + 64 * size_t(k) + 8 * 5], 5) << k; // row 5 starts with its number
    }
    ExpectZeros(chunk, blocks + 64 * 125, chunk.size()); // no image behind the last three blocks
}

TEST(ProjectFile, ChunksComeMapsThenBrushesThenTileSetsEachPointingAtTheNext)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("First map", 2, 3));
    project.Maps.push_back(MakeGrid("Second", 1, 1, 100));
    project.Brushes.push_back(MakeGrid("Brush", 2, 2, 200));
    project.TileSets.push_back(MakeTileSet("Tiles", 8, 8, 2, 1));
    const std::vector<uint8_t> image = EncodeProject(project);

    struct Chunk {
        size_t offset;
        size_t size;
        uint8_t type;
        size_t nameAt; ///< name field, from the chunk's start
        size_t nameField;
    };
    const std::vector<Chunk> chunks = {
        {16, 340 + 48, 1, 20, 320},
        {404, 348, 1, 20, 320},
        {752, 84 + 32, 2, 20, 64},
        {868, 1120 + 2 * 72, 4, 32, 64},
    };
    ASSERT_EQ(image.size(), 868u + 1264);
    ExpectZeros(image, 0, 16);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        SCOPED_TRACE("chunk at " + std::to_string(c.offset));
        const bool last = i + 1 == chunks.size();
        EXPECT_EQ(Get32(image, c.offset), last ? 0u : uint32_t(c.offset + c.size));
        EXPECT_EQ(image[c.offset + 4], c.type);
        ExpectZeros(image, c.offset + 5, c.offset + 12);
        const size_t nameLength = std::string(reinterpret_cast<const char*>(&image[c.offset + c.nameAt])).size();
        EXPECT_GT(nameLength, 0u);
        ExpectZeros(image, c.offset + c.nameAt + nameLength, c.offset + c.nameAt + c.nameField);
    }

    const ProjectDecodeResult r = Decode(image);
    EXPECT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
}

// 5 x 4 positions, three of them marked: 17 images, each from the block of
// its own index; the chunk still carries 20 blocks.
TEST(ProjectFile, MarkedPositionsRebuildExactlyTheUnmarkedImages)
{
    ProjectContents project;
    project.TileSets.push_back(MakeTileSet("Marked", 8, 8, 5, 4, {3, 9, 19}));
    const std::vector<uint8_t> image = EncodeProject(project);
    ASSERT_EQ(image.size(), 16u + 1120 + 20 * 72);
    ExpectZeros(image, image.size() - 3 * 64, image.size());

    const ProjectDecodeResult r = Decode(image);
    ASSERT_TRUE(r.Complete) << r.Damage;
    ASSERT_EQ(r.Project.TileSets.size(), 1u);
    const ProjectTileSet& set = r.Project.TileSets[0];
    ASSERT_EQ(ImageCount(set), 17u);
    for (size_t k = 0; k < 17; ++k)
        EXPECT_EQ(set.Pixels[64 * k + 1], uint8_t(k + 1)) << k;
    ExpectSameProject(r.Project, project);
}

TEST(ProjectFile, ChunkOfUnknownTypeIsSkipped)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("Before", 2, 2));
    project.Maps.push_back(MakeGrid("After", 3, 1));
    const std::vector<uint8_t> plain = EncodeProject(project);
    const size_t second = Get32(plain, 16);

    // A 40-byte chunk of type 3 between the two maps.
    std::vector<uint8_t> image(plain.begin(), plain.begin() + ptrdiff_t(second));
    std::vector<uint8_t> other(40, 0xA5);
    Set32(other, 0, uint32_t(second + 40));
    other[4] = 3;
    image.insert(image.end(), other.begin(), other.end());
    image.insert(image.end(), plain.begin() + ptrdiff_t(second), plain.end());
    Set32(image, 16, uint32_t(second));

    ProjectDecodeResult r = Decode(image);
    EXPECT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);

    // Last in the file, it takes every byte to the end.
    image = plain;
    Set32(image, second, uint32_t(image.size()));
    other.assign(13, 0xA5);
    Set32(other, 0, 0);
    other[4] = 200;
    image.insert(image.end(), other.begin(), other.end());
    r = Decode(image);
    EXPECT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
}

TEST(ProjectFile, MapWithoutWidthOrHeightIsSkipped)
{
    ProjectContents written;
    written.Maps = {{"no width", 0, 5, {}}, {"no height", 3, 0, {}}, MakeGrid("kept", 1, 1)};
    written.Brushes = {{"empty brush", 0, 0, {}}};
    const ProjectDecodeResult r = Decode(EncodeProject(written));
    EXPECT_TRUE(r.Complete) << r.Damage;
    ProjectContents expected;
    expected.Maps = {written.Maps[2]};
    expected.Brushes = written.Brushes; // the user brush's empty state is a brush like any
    ExpectSameProject(r.Project, expected);
}

// A next field past the chunk's own end leaves a gap that is not read.
TEST(ProjectFile, GapBeforeTheNextChunkIsNotRead)
{
    ProjectContents project;
    project.Maps = {MakeGrid("One", 2, 2), MakeGrid("Two", 1, 2)};
    const std::vector<uint8_t> plain = EncodeProject(project);
    const size_t second = Get32(plain, 16);
    std::vector<uint8_t> image(plain.begin(), plain.begin() + ptrdiff_t(second));
    image.resize(second + 100, 0xCC);
    image.insert(image.end(), plain.begin() + ptrdiff_t(second), plain.end());
    Set32(image, 16, uint32_t(second + 100));
    const ProjectDecodeResult r = Decode(image);
    EXPECT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
}

// Names longer than 63 bytes are cut to whole UTF-8 characters.
TEST(ProjectFile, NamesAreCutTo63BytesOfWholeCharacters)
{
    const std::string e = "\xC3\xA9";          // 2 bytes
    const std::string euro = "\xE2\x82\xAC";   // 3 bytes
    const std::string smile = "\xF0\x9F\x98\x80"; // 4 bytes
    const std::string a60(60, 'a');
    struct Case {
        std::string name;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {std::string(63, 'x'), std::string(63, 'x')},
        {std::string(64, 'x'), std::string(63, 'x')},
        {std::string(400, 'x'), std::string(63, 'x')},
        {"a" + a60 + e, "a" + a60 + e},          // 63 bytes
        {"aa" + a60 + e, "aa" + a60},            // the 2-byte character would end at 64
        {"a" + a60 + euro, "a" + a60},           // 64 bytes
        {"aa" + a60 + euro, "aa" + a60},         // 65 bytes
        {a60 + smile, a60},
        {"ab" + std::string(1, '\0') + "cd", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name of " + std::to_string(c.name.size()) + " bytes");
        ASSERT_EQ(StoredName(c.name), c.stored);
        ProjectContents project;
        project.Maps = {MakeGrid(c.name, 1, 1)};
        project.Brushes = {MakeGrid(c.name, 1, 1)};
        project.TileSets.push_back(MakeTileSet(c.name, 8, 8, 1, 1));
        const std::vector<uint8_t> image = EncodeProject(project);
        const ProjectDecodeResult r = Decode(image);
        ASSERT_TRUE(r.Complete) << r.Damage;
        EXPECT_EQ(r.Project.Maps[0].Name, c.stored);
        EXPECT_EQ(r.Project.Brushes[0].Name, c.stored);
        EXPECT_EQ(r.Project.TileSets[0].Name, c.stored);
        // Nothing after the stored name, even what followed a NUL.
        ExpectZeros(image, 36 + c.stored.size(), 36 + 320);
        ExpectZeros(image, 16 + 348 + 20 + c.stored.size(), 16 + 348 + 84);
        ExpectZeros(image, 16 + 348 + 92 + 32 + c.stored.size(), 16 + 348 + 92 + 96);
    }
}

// A name field without a NUL ends at the field's end; what is read is cut
// like a written name.
TEST(ProjectFile, NameWithoutTerminatorEndsAtItsField)
{
    ProjectContents project;
    project.Maps = {MakeGrid("m", 1, 1)};
    project.Brushes = {MakeGrid("b", 1, 1)};
    std::vector<uint8_t> image = EncodeProject(project);
    std::fill(image.begin() + 36, image.begin() + 356, uint8_t('m'));
    std::fill(image.begin() + 384, image.begin() + 448, uint8_t('b'));
    const ProjectDecodeResult r = Decode(image);
    ASSERT_TRUE(r.Complete) << r.Damage;
    EXPECT_EQ(r.Project.Maps[0].Name, std::string(63, 'm'));
    EXPECT_EQ(r.Project.Brushes[0].Name, std::string(63, 'b'));
    EXPECT_EQ(r.Project.Maps[0].Cells, project.Maps[0].Cells);
}

// What a view lacks is written as zeros; nothing past a span is read.
TEST(ProjectFile, MissingCellsPaletteAndPixelsAreWrittenAsZeros)
{
    const std::vector<MapCell> cells = {{7, 0xFF}};
    std::vector<uint8_t> chunk(340 + 32, 0xEE);
    ASSERT_EQ(PutMapChunk({"m", 2, 2, cells}, chunk.data()), chunk.size());
    EXPECT_EQ(Get32(chunk, 340), 7u);
    ExpectZeros(chunk, 348, chunk.size());

    const std::vector<PaletteEntry> palette = {{1, 2, 3, 4}};
    const std::vector<MapCell> layout = {{0, 0}, {1, 0}};
    const std::vector<uint8_t> pixels(64 + 10, 9);
    chunk.assign(1120 + 2 * 72, 0xEE);
    ASSERT_EQ(PutTileSetChunk({"t", 8, 8, 2, 1, palette, layout, pixels}, chunk.data()), chunk.size());
    EXPECT_EQ(Get32(chunk, 96), 0x04030201u);
    ExpectZeros(chunk, 100, 1120);
    EXPECT_EQ(chunk[1136 + 73], 9);
    ExpectZeros(chunk, 1136 + 74, chunk.size());
}

TEST(ProjectFile, ProjectBeyondThe32BitOffsetsIsRefusedBeforeAllocating)
{
    const ProjectGridView huge{"huge", 0x7FFFFFFF, 0x7FFFFFFF, {}};
    EXPECT_EQ(PutMapChunk(huge, nullptr), SIZE_MAX);
    const ProjectGridView big{"big", 30000, 30000, {}}; // 7.2 GB of cells
    for (const ProjectGridView& map : {huge, big}) {
        const ProjectView project{std::span(&map, 1), {}, {}};
        EXPECT_THROW(BuildProjectImage(project), std::length_error) << map.Name;
    }
    const ProjectTileSetView tiles{"t", 0x7FFFFFF8, 0x7FFFFFF8, 0x7FFFFFFF, 0x7FFFFFFF, {}, {}, {}};
    EXPECT_EQ(PutTileSetChunk(tiles, nullptr), SIZE_MAX);
}

// An image list's images are one block, as a tile-set view takes them.
TEST(ProjectFile, ImageBlocksAreTheListsImagesInOrder)
{
    ImageList images(8, 16);
    EXPECT_TRUE(ImageBlocks(images).empty());
    std::vector<uint8_t> expected;
    for (uint8_t k = 0; k < 3; ++k) {
        const std::vector<uint8_t> image(128, uint8_t(k + 1));
        images.AddPixels(image.data());
        expected.insert(expected.end(), image.begin(), image.end());
    }
    const std::span<const uint8_t> blocks = ImageBlocks(images);
    EXPECT_EQ(std::vector<uint8_t>(blocks.begin(), blocks.end()), expected);
}

// Random projects survive a save and a load field by field, and saving the
// loaded project gives the same bytes.
// Brushes are not bound by the map's 64 cells: one grabbed across a wide tile
// strip, or from a block of the map that takes in its numbered border, comes
// back whole and so does everything after it.
TEST(ProjectFile, BrushesLargerThanAMapRoundTrip)
{
    std::mt19937 rng(7);
    for (const auto [w, h] : {std::pair{1024, 1}, {100, 3}, {65, 65}, {1, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ProjectContents project = RandomProject(rng);
        ProjectGrid wide{"wide", w, h, {}};
        for (int i = 0; i < w * h; ++i)
            wide.Cells.push_back({i, uint32_t(i * 7)});
        project.Brushes.insert(project.Brushes.begin(), wide);
        const std::vector<uint8_t> image = EncodeProject(project);
        const ProjectDecodeResult r = Decode(image);
        ASSERT_TRUE(r.Complete) << r.Damage;
        ExpectSameProject(r.Project, project);
    }
}

TEST(ProjectFile, RandomProjectsRoundTrip)
{
    std::mt19937 rng(20240612);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ProjectContents project = RandomProject(rng);
        const std::vector<uint8_t> image = EncodeProject(project);
        const ProjectDecodeResult r = Decode(image);
        ASSERT_TRUE(r.Complete) << r.Damage;
        ExpectSameProject(r.Project, project);
        ASSERT_EQ(EncodeProject(r.Project), image);
    }
}

// Maps up to 1024 cells a side load as stored; New Map makes at most 64,
// another writer or an older file may hold more.
TEST(ProjectFile, MapsUpTo1024ASideLoadAsStored)
{
    const std::pair<int32_t, int32_t> sizes[] = {{65, 3}, {3, 1000}, {1024, 1024}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ProjectContents project;
        project.Maps = {MakeGrid("large", width, height, 9)};
        project.TileSets = {MakeTileSet("after it", 8, 8, 2, 1)};
        const ProjectDecodeResult r = Decode(EncodeProject(project));
        EXPECT_TRUE(r.Complete) << r.Damage;
        ExpectSameProject(r.Project, project);
    }
}

// Records of every kind in any order, as another writer may store them:
// FileOrder gives them as the chunks came.
TEST(ProjectFile, FileOrderNamesEveryRecordInTheOrderOfItsChunk)
{
    const auto one = [](ProjectContents project) { return EncodeProject(project); };
    ProjectContents tiles, map1, brush, map2;
    tiles.TileSets = {MakeTileSet("tiles", 8, 8, 2, 1)};
    map1.Maps = {MakeGrid("first", 2, 2)};
    brush.Brushes = {MakeGrid("brush", 1, 1)};
    map2.Maps = {MakeGrid("second", 1, 3)};
    const std::vector<uint8_t> images[] = {one(tiles), one(map1), one(brush), one(map2)};
    const ProjectDecodeResult r = Decode(ChainProjects(images));
    ASSERT_TRUE(r.Complete) << r.Damage;
    const std::vector<ProjectRecordRef> expected = {
        {TileSetChunkType, 0}, {MapChunkType, 0}, {BrushChunkType, 0}, {MapChunkType, 1}};
    EXPECT_EQ(r.Project.FileOrder, expected);
    EXPECT_EQ(r.Project.Maps[1].Name, "second");
}

// Each row: what follows the end of the last chunk. Bytes past a chunk of a
// known type are not read and said; a chunk of an unknown type owns the
// rest of the file, and a tile set may lack the blocks that are never read.
TEST(ProjectFile, BytesAfterTheLastChunkAreNotReadAndSaid)
{
    ProjectContents maps;
    maps.Maps = {MakeGrid("one", 2, 2), MakeGrid("two", 3, 1)};
    const std::vector<uint8_t> plainMaps = EncodeProject(maps);
    const size_t lastMap = Get32(plainMaps, 16);
    ProjectContents tiles;
    tiles.TileSets = {MakeTileSet("marked", 8, 8, 3, 1, {1})};
    const std::vector<uint8_t> plainTiles = EncodeProject(tiles);
    ProjectContents hardware = maps;
    hardware.Hardware = ProjectHardware{0, false, {{"", "a"}}};
    const std::vector<uint8_t> plainHardware = EncodeProject(hardware);
    std::vector<uint8_t> unknown = plainMaps;
    Set32(unknown, lastMap, uint32_t(unknown.size()));
    unknown.resize(unknown.size() + 40, 0);
    unknown[plainMaps.size() + 4] = 3;
    const auto plus = [](std::vector<uint8_t> image, size_t extra) {
        image.resize(image.size() + extra, 0xEE);
        return image;
    };
    const auto cut = [](std::vector<uint8_t> image, size_t fewer) {
        image.resize(image.size() - fewer);
        return image;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        std::vector<std::string> warnings;
        size_t records;
    };
    const Case cases[] = {
        {"as written", plainMaps, {}, 2},
        {"one byte after a map", plus(plainMaps, 1),
         {"1 bytes after the last chunk at byte " + std::to_string(lastMap) + " were not read."}, 2},
        {"a block after a tile set", plus(plainTiles, 64), {"64 bytes after the last chunk at byte 16 were not read."},
         1},
        {"a tile set without its unused block", cut(plainTiles, 64), {}, 1},
        {"two bytes after the hardware chunk", plus(plainHardware, 2),
         {"2 bytes after the last chunk at byte " + std::to_string(plainHardware.size() - 160) + " were not read."}, 2},
        {"the hardware chunk as written", plainHardware, {}, 2},
        {"a chunk of unknown type", unknown, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectDecodeResult r = Decode(c.image);
        EXPECT_TRUE(r.Complete) << r.Damage;
        EXPECT_EQ(r.Warnings, c.warnings);
        EXPECT_EQ(r.Project.Maps.size() + r.Project.TileSets.size(), c.records);
    }
}

// A tile set whose cells name other images than their blocks' ranks loads:
// the blocks are its images in order, each cell keeps what it names, one
// warning names the tile set and the chunks after it still load.
TEST(ProjectFile, TileSetNamingOtherImagesLoadsWithOneWarning)
{
    ProjectContents project;
    project.TileSets = {MakeTileSet("odd", 8, 8, 4, 1), MakeTileSet("plain", 8, 8, 1, 1)};
    project.TileSets[0].Cells[1].TileIndex = 3;
    project.TileSets[0].Cells[2].TileIndex = 40;
    project.Maps = {MakeGrid("map", 2, 2)};
    std::vector<uint8_t> image = EncodeProject(project);
    const ProjectDecodeResult r = Decode(image);
    ASSERT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
    EXPECT_EQ(r.Warnings, std::vector<std::string>{
                              "Tile set 'odd': its positions do not name their pixel blocks in order (position 1 "
                              "names image 3, its block is image 1); the images are kept in block order and each "
                              "position shows the image it names."});
}

TEST(ProjectFile, HardwareChunkComesLastAndRoundTrips)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("A", 2, 2));
    project.Maps.push_back(MakeGrid("B", 1, 1));
    project.TileSets.push_back(MakeTileSet("Forest", 8, 8, 2, 1));
    project.Hardware = ProjectHardware{1, true, {{"Forest", "level_a"}, {"", ""}}};
    const std::vector<uint8_t> image = EncodeProject(project);
    // 32 bytes and two entries of two 64-byte names, at the end.
    const size_t at = image.size() - (32 + 2 * 128);
    EXPECT_EQ(image[at + 4], HardwareChunkType);
    EXPECT_EQ(Get32(image, at), 0u);
    EXPECT_EQ(image[at + 12], 1);
    EXPECT_EQ(image[at + 13], 1);
    EXPECT_EQ(Get32(image, at + 16), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[at + 32])), "Forest");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[at + 96])), "level_a");
    ExpectZeros(image, at + 5, at + 12);
    ExpectZeros(image, at + 20, at + 32);

    ProjectDecodeResult r = Decode(image);
    ASSERT_TRUE(r.Complete) << r.Damage;
    ExpectSameProject(r.Project, project);
    EXPECT_EQ(r.Project.Hardware, project.Hardware);

    // Without it the file is the plain format's, and reads with none.
    project.Hardware.reset();
    r = Decode(EncodeProject(project));
    EXPECT_FALSE(r.Project.Hardware);

    // Entries that do not fit stop the walk there; the maps before stay.
    std::vector<uint8_t> damaged = image;
    Set32(damaged, at + 16, 3);
    r = Decode(damaged);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(r.DamageOffset, at);
    EXPECT_EQ(r.Damage, "Hardware chunk refused: its 3 map entries do not fit in it.");
    EXPECT_EQ(r.Project.Maps.size(), 2u);

    // Cut inside its fixed part.
    damaged.assign(image.begin(), image.begin() + ptrdiff_t(at + 20));
    r = Decode(damaged);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(r.Damage, "Hardware chunk refused: its fixed part needs 32 bytes, only 20 are left.");

    // A form the reader does not know reads as C arrays; flag bits past
    // bit 1 are not looked at.
    damaged = image;
    damaged[at + 12] = 7;
    damaged[at + 13] = 0xFC;
    r = Decode(damaged);
    ASSERT_TRUE(r.Complete) << r.Damage;
    EXPECT_EQ(r.Project.Hardware->Form, 0);
    EXPECT_FALSE(r.Project.Hardware->Lz77);
    EXPECT_FALSE(r.Project.Hardware->FourBpp);
}

TEST(ProjectFile, HardwareChunkKeepsSixteenColourTilesInFlagBitOne)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("A", 1, 1));
    const struct {
        bool lz77;
        bool fourBpp;
        uint8_t flags;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
    for (const auto& c : cases) {
        project.Hardware = ProjectHardware{0, c.lz77, {{"", ""}}, c.fourBpp};
        const std::vector<uint8_t> image = EncodeProject(project);
        const size_t at = image.size() - (32 + 128);
        EXPECT_EQ(image[at + 13], c.flags);
        const ProjectDecodeResult r = Decode(image);
        ASSERT_TRUE(r.Complete) << r.Damage;
        EXPECT_EQ(r.Project.Hardware, project.Hardware);
    }
    // A chunk from before the option has bit 1 clear: 8 bits per pixel.
    project.Hardware = ProjectHardware{1, true, {{"", ""}}};
    EXPECT_FALSE(Decode(EncodeProject(project)).Project.Hardware->FourBpp);
}
