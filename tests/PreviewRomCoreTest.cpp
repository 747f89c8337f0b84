// The preview ROM's image without an emulator: the data header, where the
// collision overlay goes in VRAM, the cartridge header's checksum.
#include "files/HardwareMap.h"
#include "files/PreviewRom.h"

#include "support/Palette.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the bytes of a built preview ROM by reading them back as little-endian numbers, with no
// emulator involved. SmallMap supplies a valid hardware map, BuildPreviewRom joins it to the
// viewer program, and the tests follow the data header's offsets to each part and compare it with
// the map. The overlay's placement is also tested directly, on bare maps where only the sizes
// count.
uint32_t Read32(const std::vector<uint8_t>& rom, size_t at)
{
    return uint32_t(rom[at]) | uint32_t(rom[at + 1]) << 8 | uint32_t(rom[at + 2]) << 16 | uint32_t(rom[at + 3]) << 24;
}
// The low byte comes first: 0x34, 0x12 reads as 0x1234.
uint16_t Read16(const std::vector<uint8_t>& rom, size_t at) { return uint16_t(rom[at] | rom[at + 1] << 8); }

// A 5 x 3 map of three 16 x 16 tiles in 256 colours. Its parts are small but distinct, so a part
// written in the wrong place or order shows up.
HardwareMap SmallMap()
{
    ImageList images(16, 16);
    images.SetPalette(TestPalette());
    std::vector<uint8_t> px(256);
    // The three images use the colours 0-36, 40-76 and 80-116, so no two have a pixel value in
    // common.
    for (int k = 0; k < 3; ++k) {
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(k * 40 + i % 37);
        images.AddPixels(px.data());
    }
    std::vector<MapCell> cells(5 * 3);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].TileIndex = int(i % 3);
        // The collision byte is the cell's own index, 0 to 14, which makes the order of the cells
        // visible in the ROM.
        cells[i].SetCollisionCode(CollisionCode::FromExportByte(uint8_t(i)));
    }
    const Palette256 palette = TestPalette();
    return BuildHardwareMap(cells, 5, 3, {&images, &palette});
}

TEST(PreviewRomImage, TheDataHeaderSaysWhereEachPartIsAndWhatItHolds)
{
    const HardwareMap map = SmallMap();
    const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), map, {24, 8});
    // The offsets stored in the header count from the header itself, hence the h added to each of
    // them below.
    const size_t h = ViewerDataOffset;
    ASSERT_GT(rom.size(), h + ViewerDataHeaderBytes);
    EXPECT_TRUE(std::equal(ViewerProgram().begin() + 0xC0, ViewerProgram().end(), rom.begin() + 0xC0))
        << "the program after its cartridge header is as built";
    EXPECT_EQ(Read32(rom, h), ViewerDataMagic);
    EXPECT_EQ(Read16(rom, h + 4), 1);
    EXPECT_EQ(Read16(rom, h + 6), 8) << "colour bits";
    EXPECT_EQ(Read16(rom, h + 8), map.controlBits);
    EXPECT_EQ(Read16(rom, h + 10), map.MapScreenblock());
    // The size is in 8 x 8 entries: 5 cells of 2 entries across make 10, and 3 cells of 2 down
    // make 6.
    EXPECT_EQ(Read16(rom, h + 12), 10);
    EXPECT_EQ(Read16(rom, h + 14), 6);
    EXPECT_EQ(Read16(rom, h + 16), 0) << "not streamed";
    EXPECT_EQ(Read16(rom, h + 18), 2) << "entries a cell across";
    EXPECT_EQ(Read16(rom, h + 20), 2);
    EXPECT_EQ(Read16(rom, h + 22), 5);
    EXPECT_EQ(Read16(rom, h + 24), 3);
    EXPECT_EQ(Read16(rom, h + 32), 24) << "start x";
    EXPECT_EQ(Read16(rom, h + 34), 8);
    // Each part at its offset, 4-byte aligned, as the map holds it.
    const uint32_t palette = Read32(rom, h + 36);
    const uint32_t tiles = Read32(rom, h + 44);
    const uint32_t entries = Read32(rom, h + 52);
    const uint32_t collision = Read32(rom, h + 60);
    for (uint32_t at : {palette, tiles, entries, collision, Read32(rom, h + 68), Read32(rom, h + 76)})
        EXPECT_EQ(at % 4, 0u);
    // 256 colours of 2 bytes each; colour 7 is therefore 14 bytes into the palette.
    EXPECT_EQ(Read32(rom, h + 40), 512u);
    EXPECT_EQ(Read16(rom, h + palette + 2 * 7), map.palette[7]);
    // The size is asserted first, since the comparison reads as many bytes from the ROM as the map
    // holds.
    ASSERT_EQ(Read32(rom, h + 48), map.tiles.size());
    EXPECT_TRUE(std::equal(map.tiles.begin(), map.tiles.end(), rom.begin() + long(h + tiles)));
    ASSERT_EQ(Read32(rom, h + 56), map.entries.size() * 2);
    for (size_t i = 0; i < map.entries.size(); ++i)
        ASSERT_EQ(Read16(rom, h + entries + 2 * i), map.entries[i]) << i;
    // One byte for each of the 5 x 3 cells.
    ASSERT_EQ(Read32(rom, h + 64), 15u);
    EXPECT_TRUE(std::equal(map.collision.begin(), map.collision.end(), rom.begin() + long(h + collision)));
    EXPECT_EQ(Read32(rom, h + 72), uint32_t(OverlayTileCount * OverlayTileBytes));
    EXPECT_LE(h + Read32(rom, h + 76) + 32, rom.size()) << "the overlay's 16 colours are inside the ROM";
}

TEST(PreviewRomImage, TheHeaderChecksumIsWhatTheBiosChecks)
{
    const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), SmallMap());
    unsigned sum = 0x19;
    // The range includes the checksum byte at 0xBD, which is what brings the low byte of the sum
    // to zero.
    for (size_t i = 0xA0; i <= 0xBD; ++i)
        sum += rom[i];
    EXPECT_EQ(sum & 0xFF, 0u);
    // An empty header but the fixed byte: 0 - 0x96 - 0x19.
    std::vector<uint8_t> blank(0xC0, 0);
    blank[0xB2] = 0x96;
    // 0x96 + 0x19 is 0xAF, and 0x100 - 0xAF is 0x51.
    EXPECT_EQ(HeaderChecksum(blank), 0x51);
    // One byte short of a whole cartridge header is refused.
    EXPECT_THROW(HeaderChecksum(std::vector<uint8_t>(0xBF)), std::invalid_argument);
}

// The overlay's 32 tiles (1 KB) go right after the map, its screenblock at
// the next whole one: 4 KB of VRAM, or no overlay.
TEST(PreviewRomImage, TheOverlayTakesTheVramTheMapLeavesOrNone)
{
    HardwareMap map;
    map.screenblocks = 4;
    // 26 blocks of tiles and 4 screenblocks fill 30 of the 32 blocks of 2 KB. The overlay's tiles
    // start at 61440, which is in charblock 3 at tile 384, and its screenblock is the last one,
    // 31.
    map.tiles.resize(26 * HardwareMap::ScreenblockBytes);
    OverlayPlace place;
    ASSERT_TRUE(PlaceOverlay(map, place));
    EXPECT_EQ(place.charblock, 3);
    EXPECT_EQ(place.firstTile, (30 * 2048 - 3 * 16384) / 32);
    EXPECT_EQ(place.screenblock, 31);
    // One block more and the overlay's screenblock would be number 32, past the end of the 64 KB.
    map.tiles.resize(27 * HardwareMap::ScreenblockBytes);
    EXPECT_FALSE(PlaceOverlay(map, place));
    // 100 bytes still take a whole block, so with the 4 screenblocks the overlay starts at block
    // 5.
    map.tiles.resize(100);
    ASSERT_TRUE(PlaceOverlay(map, place));
    EXPECT_EQ(place.charblock, 0);
    EXPECT_EQ(place.firstTile, 5 * 2048 / 32);
    EXPECT_EQ(place.screenblock, 6);

    // A map without room: the data header says so with 0xFFFF.
    HardwareMap full = SmallMap();
    // With at least one screenblock for the map itself, at most one block is left, and the overlay
    // needs two.
    full.tiles.resize(30 * HardwareMap::ScreenblockBytes);
    const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), full);
    EXPECT_EQ(Read16(rom, ViewerDataOffset + 30), 0xFFFF);
    EXPECT_FALSE(PreviewRomHasOverlay(rom));
    EXPECT_TRUE(PreviewRomHasOverlay(BuildPreviewRom(ViewerProgram(), SmallMap())));
}

TEST(PreviewRomImage, AMapWithWarningsIsRefused)
{
    // The map is valid apart from the added warning, so the warning alone causes the refusal.
    HardwareMap map = SmallMap();
    map.warnings.push_back({HardwareProblem::TooManyTiles, -1, -1, "too many"});
    EXPECT_THROW(BuildPreviewRom(ViewerProgram(), map), std::invalid_argument);
}

} // namespace
