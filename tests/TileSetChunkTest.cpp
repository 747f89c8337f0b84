/*
 * Builds tile set chunks in memory with MakeTileSetChunk and checks what DecodeTileSetChunk reads
 * from them or why it refuses them. A chunk here is a fixed part of 1120 bytes, then 8 bytes per
 * layout position, then the pixel blocks. Positions carrying DuplicateBit take no block, so the
 * number of blocks read is the number of unmarked positions. Tests change either the ChunkSpec
 * before it is built or single bytes of the result afterwards. The decoded view points into the
 * caller's bytes for its pixels, so the buffer has to stay alive and unmoved while they are read.
 */
#include "files/TileSetChunk.h"

#include "support/TileChunkFixture.h"

#include <gtest/gtest.h>

namespace {

// One 8 x 8 image at a byte per pixel, filled with a single value, so that any one of its bytes
// tells which block it is.
std::vector<uint8_t> Block(uint8_t value) { return std::vector<uint8_t>(64, value); }

/// 5 x 4 positions, 8 x 8 tiles, positions 3, 9 and 19 marked: 17 images.
ChunkSpec TwentyWithThreeMarked()
{
    ChunkSpec fields;
    fields.across = 5;
    fields.down = 4;
    fields.name = "Forest";
    fields.palette[1] = {10, 20, 30, 40};
    int32_t next = 0;
    for (int p = 0; p < 20; ++p) {
        // A marked position names image 0 and leaves next alone, so image numbers fall behind
        // positions: position 4 names image 3, position 10 image 8 and position 18 image 16.
        if (p == 3 || p == 9 || p == 19)
            fields.cells.push_back({0, MapCell::DuplicateBit | MapCell::YFlipBit});
        else
            fields.cells.push_back({next++, uint32_t(p) << 2 & MapCell::CodeMask});
    }
    // Twenty blocks, three more than the unmarked positions need. A decoder that wrongly took a
    // block for each position would find enough data here, and only the counts and pixel values
    // would show it.
    for (int k = 0; k < 20; ++k)
        fields.blocks.push_back(Block(uint8_t(k)));
    return fields;
}

} // namespace

TEST(TileSetChunk, MarkedPositionsTakeNoBlock)
{
    const ChunkSpec fields = TwentyWithThreeMarked();
    const std::vector<uint8_t> bytes = MakeTileSetChunk(fields);
    // All 20 blocks are in the buffer, 2560 bytes in all, although only the first 17 are to be
    // counted.
    ASSERT_EQ(bytes.size(), 1120u + 20 * (8 + 64));
    TileSetChunkView view;
    std::string error;
    ASSERT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_EQ(view.TileWidth, 8);
    EXPECT_EQ(view.TilesAcross, 5);
    EXPECT_EQ(view.TilesDown, 4);
    EXPECT_EQ(view.Name, "Forest");
    EXPECT_EQ(view.Palette[1], (PaletteEntry{10, 20, 30, 40}));
    EXPECT_EQ(view.Cells, fields.cells);
    EXPECT_EQ(view.BlockCount, 17);
    // The pixels are not copied: the pointer is the chunk's own start plus the fixed part and 20
    // cells of 8 bytes.
    EXPECT_EQ(view.Pixels, bytes.data() + 1120 + 160);
    EXPECT_EQ(view.Pixels[16 * 64], 16); // the 17th block is block 16
}

// Another writer's cells may name images out of block order, or past the
// last one: the blocks still go to the unmarked positions in order, each
// cell keeps what it names and the first such cell is noted. The blocks'
// bounds are still checked.
TEST(TileSetChunk, CellsNamingOtherImagesKeepThemAndTheBlocksStayInOrder)
{
    ChunkSpec fields = TwentyWithThreeMarked();
    // Guards the premise of the expected message: position 3 is marked, so position 4 takes the
    // block of image 3.
    EXPECT_EQ(fields.cells[4].TileIndex, 3);
    fields.cells[4].TileIndex = 7;
    fields.cells[5].TileIndex = 1000;
    // Ends the chunk right after the last block read, at 1120 + 160 + 17 * 64 = 2368 bytes, so
    // that dropping one byte already cuts a needed block.
    fields.blocksWritten = 17;
    std::vector<uint8_t> bytes = MakeTileSetChunk(fields);
    TileSetChunkView view;
    std::string error;
    ASSERT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_EQ(view.Cells, fields.cells);
    EXPECT_EQ(view.BlockCount, 17);
    EXPECT_EQ(view.Pixels[3 * 64], 3);
    EXPECT_EQ(view.Mismatch, "its positions do not name their pixel blocks in order (position 4 names image 7, its "
                             "block is image 3); the images are kept in block order and each position shows the "
                             "image it names.");

    EXPECT_FALSE(DecodeTileSetChunk(bytes.data(), bytes.size() - 1, view, error));
    EXPECT_EQ(error, "Tile set chunk refused: its 17 pixel blocks run past its end.");

    // The view has been through other chunks by now, so an empty Mismatch also shows that no
    // earlier note is left in it.
    const std::vector<uint8_t> plain = MakeTileSetChunk(TwentyWithThreeMarked());
    ASSERT_TRUE(DecodeTileSetChunk(plain.data(), plain.size(), view, error));
    EXPECT_EQ(view.Mismatch, "");
}

TEST(TileSetChunk, OnlyTheBlocksReadMustBePresent)
{
    ChunkSpec fields = TwentyWithThreeMarked();
    // The spec holds 20 blocks but 17 are written, which must be enough for 20 positions with
    // three marked.
    fields.blocksWritten = 17;
    std::vector<uint8_t> bytes = MakeTileSetChunk(fields);
    TileSetChunkView view;
    std::string error;
    EXPECT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_FALSE(DecodeTileSetChunk(bytes.data(), bytes.size() - 1, view, error));
    EXPECT_EQ(error, "Tile set chunk refused: its 17 pixel blocks run past its end.");
}

TEST(TileSetChunk, NameStopsAtTerminatorOrFieldEnd)
{
    ChunkSpec fields;
    fields.name = std::string(70, 'n');
    std::vector<uint8_t> bytes = MakeTileSetChunk(fields);
    // The name field is bytes 32 to 95. With all 64 filled, the name read is cut to 63 bytes.
    std::fill(bytes.begin() + 32, bytes.begin() + 96, uint8_t('n')); // no terminator at all
    TileSetChunkView view;
    std::string error;
    ASSERT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_EQ(view.Name, std::string(63, 'n'));

    // 32 two-byte characters fill the field: the 63-byte cut would split the
    // last one, so it goes whole.
    for (size_t i = 0; i < 32; ++i) {
        // C3 A9 is one character in UTF-8. Cutting at 63 bytes would leave 31 whole characters and
        // a lone C3, hence the 62 bytes expected.
        bytes[32 + 2 * i] = 0xC3;
        bytes[33 + 2 * i] = 0xA9;
    }
    ASSERT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_EQ(view.Name.size(), 62u);
    EXPECT_EQ(view.Name.substr(60), "\xC3\xA9");
}

// Each row: a damaged chunk and why it is refused. Each is handed over in a
// buffer of exactly its size; the decoder must refuse it with the row's
// reason and hand out no cells.
TEST(TileSetChunk, RefusesDamagedChunks)
{
    const std::vector<uint8_t> good = MakeTileSetChunk(TwentyWithThreeMarked());
    // Returns a copy with v written at byte offset at, low byte first. Without b it starts from
    // good; passing the result of another call as b changes two fields in one chunk.
    auto with = [&](size_t at, uint32_t v, std::vector<uint8_t> b = {}) {
        if (b.empty())
            b = good;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    std::vector<uint8_t> otherType = good;
    otherType[4] = 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t size;
        const char* error;
    };
    // Offsets 12 and 16 hold the tile width and height, 20 and 24 the tiles across and down. The
    // "blocks cut" row drops the three unread blocks and one byte more, leaving 2367 of the 2368
    // bytes needed. Sides of 8200 and 2^31 - 8 are multiples of 8, so only the upper limit refuses
    // them. 0x40000000 tiles of 8 pixels make 8589934592, which does not fit in 32 bits, so the
    // size must be worked out in a wider type.
    const std::vector<Case> cases = {
        {"fixed part cut", good, 1119, "its fixed part needs 1120 bytes, only 1119 are left."},
        {"cells cut", good, 1120 + 159, "its 20 cells run past its end."},
        {"blocks cut", good, good.size() - 3 * 64 - 1, "its 17 pixel blocks run past its end."},
        {"other type", otherType, good.size(), "it is of type 1."},
        {"tile width 12", with(12, 12), good.size(), "a tile side of 12 pixels is not a multiple of 8"},
        {"tile height 0", with(16, 0), good.size(), "a tile side of 0 pixels"},
        {"negative across", with(20, uint32_t(-5)), good.size(), "its layout of -5 x 4 tiles is negative."},
        {"tile side past the largest bitmap", with(12, 8200), good.size(),
         "a tile side of 8200 pixels is not a multiple of 8 from 8 to 8192."},
        {"tile side of 2^31 - 8", with(16, 0x7FFFFFF8u), good.size(),
         "a tile side of 2147483640 pixels is not a multiple of 8 from 8 to 8192."},
        {"layout too large for the chunk", with(20, 0x40000000u), good.size(),
         "its layout of 1073741824 x 4 tiles of 8 x 8 pixels covers 8589934592 x 32 pixels, more than the largest "
         "bitmap of 8192 x 8192."},
        {"across past the widest bitmap", with(20, 1025), good.size(),
         "its layout of 1025 x 4 tiles of 8 x 8 pixels covers 8200 x 32 pixels"},
        {"down past the tallest bitmap", with(24, 1025), good.size(),
         "its layout of 5 x 1025 tiles of 8 x 8 pixels covers 40 x 8200 pixels"},
        {"wide tiles past the widest bitmap", with(12, 2048, with(20, 5)), good.size(),
         "its layout of 5 x 4 tiles of 2048 x 8 pixels covers 10240 x 32 pixels"},
        {"tall tiles past the tallest bitmap", with(16, 4096, with(24, 3)), good.size(),
         "its layout of 5 x 3 tiles of 8 x 4096 pixels covers 40 x 12288 pixels"},
        {"huge across, no rows", with(24, 0, with(20, 0x7FFFFFFFu)), good.size(),
         "its layout of 2147483647 x 0 tiles of 8 x 8 pixels covers 17179869176 x 0 pixels"},
        {"some columns, no rows", with(24, 0), good.size(),
         "its layout of 5 x 0 tiles has one side of 0 tiles but not the other."},
        {"no columns, some rows", with(20, 0), good.size(),
         "its layout of 0 x 4 tiles has one side of 0 tiles but not the other."},
    };
    for (const Case& c : cases) {
        // Copying to the exact size matters for the cut rows: in the longer original, a read past
        // c.size would still land on valid bytes and go unnoticed.
        const std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.begin() + ptrdiff_t(c.size));
        TileSetChunkView view;
        std::string error;
        EXPECT_FALSE(DecodeTileSetChunk(exact.data(), exact.size(), view, error)) << c.name;
        // A search rather than a comparison, because the rows leave out the common opening and
        // some give only part of the reason.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(view.Cells.empty()) << c.name;
    }
}

// The largest layouts and tiles a bitmap can give, and the empty layout,
// still decode.
TEST(TileSetChunk, AcceptsLayoutsUpToTheLargestBitmap)
{
    struct Case {
        int across, down;
        int tileWidth = 8, tileHeight = 8;
    };
    // In the rows with tiles, at least one side comes to exactly MaxChunkTileSide pixels, such as
    // MaxChunkTileSide / 16 columns of width 16. The two 0 x 0 rows have no positions, one of them
    // with the largest tile on both sides.
    const Case cases[] = {
        {MaxChunkTileSide / 8, 1},         {1, MaxChunkTileSide / 8},
        {0, 0},                            {MaxChunkTileSide / 16, 2, 16, 32},
        {2, MaxChunkTileSide / 64, 8, 64}, {0, 0, MaxChunkTileSide, MaxChunkTileSide},
        {1, 1, MaxChunkTileSide, 8},
    };
    for (const Case c : cases) {
        ChunkSpec fields;
        fields.across = c.across;
        fields.down = c.down;
        fields.tileWidth = c.tileWidth;
        fields.tileHeight = c.tileHeight;
        // Only position 0 is unmarked, so a single block serves the whole layout however many
        // positions it has.
        for (int p = 0; p < c.across * c.down; ++p)
            fields.cells.push_back({0, p == 0 ? 0u : MapCell::DuplicateBit}); // one image, repeated
        fields.blocks.push_back(std::vector<uint8_t>(size_t(c.tileWidth) * size_t(c.tileHeight), 7));
        fields.blocksWritten = 1;
        const std::vector<uint8_t> bytes = MakeTileSetChunk(fields);
        TileSetChunkView view;
        std::string error;
        ASSERT_TRUE(DecodeTileSetChunk(bytes.data(), bytes.size(), view, error)) << c.across << " x " << c.down << ": "
                                                                                  << error;
        EXPECT_EQ(view.TilesAcross, c.across);
        EXPECT_EQ(view.TilesDown, c.down);
        // An empty layout has no unmarked position, so its count is 0 even though the spec holds a
        // block.
        EXPECT_EQ(view.BlockCount, c.across * c.down == 0 ? 0 : 1);
    }
}
