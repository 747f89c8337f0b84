/*
 * Checks how a map cell packs its flips, collision code and duplicate mark into the low byte of
 * one 32-bit word, beside the tile index in another. Raw words are first compared with what the
 * accessors read from them, then the writing calls are shown to stay inside their own bits. Bits 8
 * to 31 belong to no field tested here, yet the setters and Clear must carry them through.
 */
#include "model/MapCell.h"

#include <cstring>
#include <gtest/gtest.h>

// Copying the raw bytes pins the order of the two words and the order of bytes within each: the
// tile index comes first, and 0x01020304 has to start with 04.
TEST(MapCell, IsTwoLittleEndianWords)
{
    MapCell cell{0x01020304, 0xA0B0C0D0u};
    unsigned char bytes[8];
    std::memcpy(bytes, &cell, 8);
    const unsigned char expected[8] = {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
}

// One attribute word and what each accessor must read from it. Take 0x78, binary 0111 1000: bits
// 2-3 give left 2, bits 4-5 give right 3, bit 6 is the up flag, and those five bits together are
// code 0x1E.
struct DecodeCase {
    uint32_t attributes;
    bool xflip, yflip;
    int left, right;
    bool up, duplicate;
    uint8_t code;
};

class MapCellDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MapCellDecode, ReadsEveryField)
{
    const DecodeCase& c = GetParam();
    const MapCell cell{7, c.attributes};
    EXPECT_EQ(cell.XFlip(), c.xflip);
    EXPECT_EQ(cell.YFlip(), c.yflip);
    EXPECT_EQ(cell.LeftLevel(), c.left);
    EXPECT_EQ(cell.RightLevel(), c.right);
    EXPECT_EQ(cell.UpFlag(), c.up);
    EXPECT_EQ(cell.Duplicate(), c.duplicate);
    EXPECT_EQ(cell.CollisionCode().Raw(), c.code);
}

INSTANTIATE_TEST_SUITE_P(Words, MapCellDecode,
                         ::testing::Values(DecodeCase{0x00, false, false, 0, 0, false, false, 0x00},
                                           DecodeCase{0x7C, false, false, 3, 3, true, false, 0x1F},
                                           DecodeCase{0x03, true, true, 0, 0, false, false, 0x00},
                                           DecodeCase{0x14, false, false, 1, 1, false, false, 0x05},
                                           DecodeCase{0x78, false, false, 2, 3, true, false, 0x1E},
                                           DecodeCase{0x80, false, false, 0, 0, false, true, 0x00},
                                           DecodeCase{0xFFFFFF01u, true, false, 0, 0, false, false, 0x00},
                                           DecodeCase{0xFFFFFFFFu, true, true, 3, 3, true, true, 0x1F}));

TEST(MapCell, DoubleTogglesGiveBackTheWord)
{
    // The word must differ after the first toggle, otherwise a toggle that does nothing would pass
    // as well.
    for (uint32_t word : {0x00000000u, 0x0000007Cu, 0x000000FFu, 0xFFFFFFFFu, 0x12345681u}) {
        MapCell cell{3, word};
        cell.ToggleXFlip();
        EXPECT_NE(cell.Attributes, word);
        cell.ToggleXFlip();
        EXPECT_EQ(cell.Attributes, word);
        cell.ToggleYFlip();
        EXPECT_NE(cell.Attributes, word);
        cell.ToggleYFlip();
        EXPECT_EQ(cell.Attributes, word);
    }
}

// Every write touches only its own field: the other low bits and bits 8-31
// come through unchanged.
TEST(MapCell, WritesKeepEveryOtherBit)
{
    struct Op {
        const char* name;
        void (*apply)(MapCell&);
        uint32_t field;
    };
    const Op ops[] = {
        {"SetXFlip off", [](MapCell& c) { c.SetXFlip(false); }, 0x01},
        {"SetYFlip off", [](MapCell& c) { c.SetYFlip(false); }, 0x02},
        {"SetLeftLevel 2", [](MapCell& c) { c.SetLeftLevel(2); }, 0x0C},
        {"SetRightLevel 1", [](MapCell& c) { c.SetRightLevel(1); }, 0x30},
        {"SetUpFlag off", [](MapCell& c) { c.SetUpFlag(false); }, 0x40},
        {"SetCollisionCode 0x13", [](MapCell& c) { c.SetCollisionCode(CollisionCode(0x13)); }, 0x7C},
        {"SetDuplicate off", [](MapCell& c) { c.SetDuplicate(false); }, 0x80},
    };
    for (const Op& op : ops) {
        // Starting from all ones makes a stray clear visible. A setter may clear bits of its own
        // field, and OR-ing that field back must give all ones again: SetLeftLevel(2) clears bit
        // 2, which 0x0C restores.
        MapCell cell{9, 0xFFFFFFFFu};
        op.apply(cell);
        EXPECT_EQ(cell.Attributes | op.field, 0xFFFFFFFFu) << op.name;
        EXPECT_EQ(cell.TileIndex, 9) << op.name;
    }
}

TEST(MapCell, CollisionCodeWritesBitsTwoToSix)
{
    MapCell cell{0, 0x83};
    // 0x13 << 2 is 0x4C, so the word becomes 0xCF. The three single writes below then build the
    // code piece by piece: left 1, right 2 and no up flag make 1 | 2 << 2, which is 0x09.
    cell.SetCollisionCode(CollisionCode(0x13));
    EXPECT_EQ(cell.Attributes, 0x83u | (0x13u << 2));
    EXPECT_EQ(cell.CollisionCode().Raw(), 0x13);
    cell.SetLeftLevel(1);
    cell.SetRightLevel(2);
    cell.SetUpFlag(false);
    EXPECT_EQ(cell.CollisionCode().Raw(), 0x09);
    EXPECT_EQ(cell.Attributes & 0x83u, 0x83u);
}

TEST(MapCell, ClearKeepsBitsEightToThirtyOne)
{
    MapCell cell{1234, 0xFFFFFFFFu};
    cell.Clear();
    EXPECT_EQ(cell.TileIndex, 0);
    EXPECT_EQ(cell.Attributes, 0xFFFFFF00u);
}
