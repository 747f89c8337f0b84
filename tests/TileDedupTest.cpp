/*
 * Tests the scan that removes repeated and mirrored tiles from an image list and redirects their
 * cells to the tile that is kept. Small tiles are built as byte vectors, mirrored by the helpers
 * and loaded into a TileSet, whose cells and images the scan rewrites in place. Results are
 * checked against cells written by hand and against a pairwise scan run on a copy of the same set.
 * Because a scan changes its input, a comparison of two scans or two modes has to copy the set
 * first.
 */
#include "model/TileDedup.h"

#include "support/PairwiseDedup.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Tile = std::vector<uint8_t>;

struct Size {
    int w;
    int h;
};

// Column x goes to column w - 1 - x of the same row, so in an 8 x 8 tile byte 0 lands on 7 and
// byte 8 on 15. Rows are w bytes long, which keeps this right for oblong tiles.
Tile MirrorLeftRight(const Tile& t, Size s)
{
    Tile m(t.size());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            m[size_t(y * s.w + (s.w - 1 - x))] = t[size_t(y * s.w + x)];
    return m;
}

Tile MirrorTopBottom(const Tile& t, Size s)
{
    Tile m(t.size());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            m[size_t((s.h - 1 - y) * s.w + x)] = t[size_t(y * s.w + x)];
    return m;
}

// The two mirrors together reverse the whole byte order: in an 8 x 8 tile byte 0 ends at 63 and
// byte 1 at 62.
Tile Rotate180(const Tile& t, Size s) { return MirrorTopBottom(MirrorLeftRight(t, s), s); }

/// A tile with no symmetry: a ramp that differs from each of its mirrors.
Tile Ramp(Size s, int seed)
{
    Tile t(size_t(s.w * s.h));
    // Bytes wrap at 256, so in a tile of up to 256 pixels no value occurs twice, which rules out
    // symmetry. In an 8 x 8 tile seed 1 gives 31 to 94 and seed 2 gives 62 to 125.
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t(seed * 31 + int(i));
    return t;
}

/// A tile set as NewTileSet leaves it before the scan: position p names image p.
struct TileSet {
    Size size;
    ImageList images;
    std::vector<MapCell> cells;
    Palette256 palette{};

    TileSet(Size s, const std::vector<Tile>& tiles) : size(s), images(s.w, s.h)
    {
        // One image and one unmarked cell are added per tile, so the two lists start in step. An
        // empty list of tiles gives an empty set that the caller can fill.
        for (size_t p = 0; p < tiles.size(); ++p) {
            images.AddPixels(tiles[p].data());
            cells.push_back({int32_t(p), 0});
        }
    }

    Tile Image(int k) const
    {
        const uint8_t* p = images.Pixels(k);
        // A null from Pixels becomes an empty tile, so a missing image shows up as a mismatch
        // instead of a read through null.
        return p ? Tile(p, p + images.ImageBytes()) : Tile();
    }
};

/// Runs the fast scan and the pairwise oracle on copies of set and checks
/// that they agree on the count, every cell bit and every image.
void ExpectSameAsPairwise(const TileSet& set, const std::string& what, bool mergeHalfTurns = false)
{
    // set itself stays unscanned, and callers rely on that to run the scan on it afterwards.
    TileSet fast = set;
    TileSet slow = set;
    const int fastRemoved = RemoveDuplicateTiles(fast.cells, fast.images, mergeHalfTurns);
    const int slowRemoved = PairwiseRemoveDuplicates(slow.cells, slow.images, slow.palette, mergeHalfTurns);
    // A failed ASSERT leaves this helper only; the calling test goes on. The image counts must
    // agree before the last loop reads both lists with the same k.
    ASSERT_EQ(fastRemoved, slowRemoved) << what;
    ASSERT_EQ(fast.images.Count(), slow.images.Count()) << what;
    for (size_t p = 0; p < fast.cells.size(); ++p) {
        ASSERT_EQ(fast.cells[p].TileIndex, slow.cells[p].TileIndex) << what << ", position " << p;
        ASSERT_EQ(fast.cells[p].Attributes, slow.cells[p].Attributes) << what << ", position " << p;
    }
    for (int k = 0; k < fast.images.Count(); ++k)
        ASSERT_EQ(fast.Image(k), slow.Image(k)) << what << ", image " << k;
}

constexpr Size Eight{8, 8};

} // namespace

TEST(TileDedup, MirroredCopyKeepsEarliestTileWithFlipBit)
{
    const Tile p = Ramp(Eight, 1);
    const Tile q = Ramp(Eight, 2);
    TileSet set(Eight, {p, q, MirrorLeftRight(p, Eight), p});
    ExpectSameAsPairwise(set, "P Q mirror(P) P");

    // The result is the number of images removed: positions 2 and 3 both repeat P, so two of the
    // four go and P and Q remain.
    EXPECT_EQ(RemoveDuplicateTiles(set.cells, set.images), 2);
    ASSERT_EQ(set.images.Count(), 2);
    EXPECT_EQ(set.Image(0), p);
    EXPECT_EQ(set.Image(1), q);
    const std::vector<MapCell> expected = {{0, 0}, {1, 0}, {0, MapCell::DuplicateBit | MapCell::XFlipBit},
                                           {0, MapCell::DuplicateBit}};
    EXPECT_EQ(set.cells, expected);
}

// Each row: the tiles of a strip and the cells the scan must leave.
TEST(TileDedup, TableOfSmallStrips)
{
    const Tile p = Ramp(Eight, 1);
    const Tile q = Ramp(Eight, 2);
    Tile symmetric = Ramp(Eight, 3);
    // Copies the left half over the right half, column 0 to 7 and column 3 to 4. The tile then
    // equals its own mirror, so a repeat must be marked without XFlip.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            symmetric[size_t(y * 8 + 7 - x)] = symmetric[size_t(y * 8 + x)];
    // A tile that equals its half-turn but neither mirror: its two mirrors are
    // the same tile, which must match by the left-right test alone.
    Tile halfTurn = Ramp(Eight, 4);
    for (int i = 0; i < 32; ++i)
        halfTurn[size_t(63 - i)] = halfTurn[size_t(i)];
    const uint32_t D = MapCell::DuplicateBit, X = MapCell::XFlipBit, Y = MapCell::YFlipBit;

    struct Case {
        const char* name;
        std::vector<Tile> tiles;
        std::vector<MapCell> cells;
    };
    // In the row on the earliest kept tile, the last tile is the top-bottom mirror of image 0 and
    // also the left-right mirror of image 1. Image 0 must win, giving D | Y. In the last row q
    // starts as image 2 and becomes image 1 once the second p is gone, so later cells must name
    // the new number.
    const std::vector<Case> cases = {
        {"half-turn copy stays distinct", {p, Rotate180(p, Eight)}, {{0, 0}, {1, 0}}},
        {"top-bottom copy", {p, q, MirrorTopBottom(p, Eight)}, {{0, 0}, {1, 0}, {0, D | Y}}},
        {"symmetric repeat found by the same-tile test", {symmetric, q, symmetric}, {{0, 0}, {1, 0}, {0, D}}},
        {"mirror of a half-turn tile sets XFlip only", {halfTurn, MirrorLeftRight(halfTurn, Eight)}, {{0, 0}, {0, D | X}}},
        {"repeat only in the last position", {p, q, Rotate180(q, Eight), q}, {{0, 0}, {1, 0}, {2, 0}, {1, D}}},
        {"earliest kept tile wins over a later one matching by an earlier test",
         {p, Rotate180(p, Eight), MirrorTopBottom(p, Eight)},
         {{0, 0}, {1, 0}, {0, D | Y}}},
        {"images behind a removed one move down", {p, p, q, MirrorLeftRight(q, Eight)}, {{0, 0}, {0, D}, {1, 0}, {1, D | X}}},
    };
    for (const Case& c : cases) {
        TileSet set(Eight, c.tiles);
        ExpectSameAsPairwise(set, c.name);
        RemoveDuplicateTiles(set.cells, set.images);
        EXPECT_EQ(set.cells, c.cells) << c.name;
    }
}

TEST(TileDedup, MarkingKeepsCollisionCodeAndHighBits)
{
    const Tile p = Ramp(Eight, 1);
    TileSet set(Eight, {p, MirrorLeftRight(p, Eight)});
    set.cells[1].Attributes = 0x5A00007C; // collision code 0x1F and bits 8-31
    ExpectSameAsPairwise(set, "collision code");
    RemoveDuplicateTiles(set.cells, set.images);
    EXPECT_EQ(set.cells[1].TileIndex, 0);
    // The marks are added to the bits already stored; a scan that assigned Attributes afresh would
    // lose 0x5A00007C.
    EXPECT_EQ(set.cells[1].Attributes, 0x5A00007Cu | MapCell::DuplicateBit | MapCell::XFlipBit);
}

TEST(TileDedup, LargerAndOblongTilesCompareWholeTile)
{
    for (const Size s : {Size{16, 16}, Size{16, 8}, Size{8, 24}}) {
        const Tile p = Ramp(s, 5);
        Tile nearly = p;
        nearly[nearly.size() - 1] = uint8_t(p[p.size() - 1] + 1); // differs from p in the last byte only
        // Position 2 must match image 0 and position 3 image 1. A compare that stopped short of
        // the last byte would merge p with nearly and remove three images instead of two.
        TileSet set(s, {p, nearly, MirrorTopBottom(p, s), MirrorLeftRight(nearly, s)});
        ExpectSameAsPairwise(set, "oblong");
        EXPECT_EQ(RemoveDuplicateTiles(set.cells, set.images), 2) << s.w << "x" << s.h;
        EXPECT_EQ(set.images.Count(), 2);
    }
}

TEST(TileDedup, FreshlyScannedSetFindsNothingMore)
{
    const Tile p = Ramp(Eight, 1);
    TileSet set(Eight, {p, Ramp(Eight, 2), MirrorLeftRight(p, Eight), p});
    RemoveDuplicateTiles(set.cells, set.images);
    const std::vector<MapCell> before = set.cells;
    // Four cells now share two images, because marked positions hold none. A result of 0 and not
    // -1 shows that such a set still counts as a valid layout.
    EXPECT_EQ(RemoveDuplicateTiles(set.cells, set.images), 0);
    EXPECT_EQ(set.cells, before);
    EXPECT_EQ(set.images.Count(), 2);
}

TEST(TileDedup, CellsThatDoNotFollowTheImagesAreLeftAlone)
{
    const Tile p = Ramp(Eight, 1);
    TileSet set(Eight, {p, p, p});
    set.cells[2].TileIndex = 1; // two unmarked positions naming image 1
    const std::vector<MapCell> before = set.cells;
    // Unmarked positions have to name the images in order, here 0, 1, 2, but the cells say 0, 1,
    // 1. The scan then returns -1, distinct from 0 for nothing found, and changes neither cells
    // nor images.
    EXPECT_FALSE(IsTileLayout(set.cells, set.images));
    EXPECT_EQ(RemoveDuplicateTiles(set.cells, set.images), -1);
    EXPECT_EQ(set.cells, before);
    EXPECT_EQ(set.images.Count(), 3);
}

// Random tile sets with planted copies of every kind, symmetric tiles, and
// positions already marked (pointing at earlier images, flipped, some at no
// image at all) with collision codes: the fast scan must leave exactly what
// the pairwise scan leaves.
TEST(TileDedup, AgreesWithPairwiseScanOnRandomTileSets)
{
    // The fixed seed repeats the same sets on each run, so a failing round can be reproduced by
    // its number. An added or dropped draw changes everything generated after it.
    std::mt19937 rng(20240611);
    const std::vector<Size> sizes = {{8, 8}, {8, 8}, {16, 16}, {16, 8}, {8, 16}, {24, 8}};
    for (int round = 0; round < 400; ++round) {
        const Size s = sizes[size_t(round) % sizes.size()];
        const int positions = 1 + int(rng() % 160);
        const bool premarked = round % 3 == 2;
        const int colours = 2 + int(rng() % 3);
        TileSet set(s, {});
        std::vector<Tile> made;
        for (int p = 0; p < positions; ++p) {
            const int kind = int(rng() % 10);
            if (premarked && kind == 0) {
                // Mostly an image already made. One time in eight, or when there is none yet, it
                // is the next number plus 0 to 4: after 10 images that is 10 to 14, which may be
                // filled later or stay without an image.
                const int32_t target = made.empty() || rng() % 8 == 0 ? int32_t(made.size() + rng() % 5)
                                                                       : int32_t(rng() % made.size());
                // A marked position adds no image, so from here on position numbers run ahead of
                // image numbers.
                set.cells.push_back({target, MapCell::DuplicateBit | uint32_t(rng() % 4)});
                continue;
            }
            Tile t(size_t(s.w * s.h));
            // The first image is always a fresh one, since the other kinds need an earlier tile to
            // copy.
            if (made.empty() || kind < 4) {
                for (uint8_t& v : t)
                    v = uint8_t(rng() % uint32_t(colours));
                if (kind == 1) // symmetric left to right
                    for (int y = 0; y < s.h; ++y)
                        for (int x = 0; x < s.w / 2; ++x)
                            t[size_t(y * s.w + s.w - 1 - x)] = t[size_t(y * s.w + x)];
                if (kind == 2) // symmetric top to bottom
                    for (int y = 0; y < s.h / 2; ++y)
                        std::copy_n(&t[size_t(y * s.w)], s.w, &t[size_t((s.h - 1 - y) * s.w)]);
                if (kind == 3) // equal to its half-turn: both mirrors are one tile
                    for (size_t i = 0; i < t.size() / 2; ++i)
                        t[t.size() - 1 - i] = t[i];
            } else {
                const Tile& earlier = made[rng() % made.size()];
                // Kinds 4 and 8 are plain copies, 5 to 7 the three other orientations, and 9 a
                // copy changed below.
                t = kind == 4 ? earlier
                    : kind == 5 ? MirrorLeftRight(earlier, s)
                    : kind == 6 ? MirrorTopBottom(earlier, s)
                    : kind == 7 ? Rotate180(earlier, s)
                                : earlier;
                // Changes one pixel by its lowest bit, a near copy that differs from its source in
                // a single byte.
                if (kind == 9)
                    t[rng() % t.size()] ^= 1;
            }
            // made.size() is the number the new image is about to get, so the cell must be added
            // before made grows.
            set.cells.push_back({int32_t(made.size()), 0});
            set.images.AddPixels(t.data());
            made.push_back(t);
        }
        // Adds a random code in bits 2 to 6 and sometimes one bit from 8 to 31. The flip and
        // duplicate marks stay as they were, so the layout remains valid.
        for (MapCell& cell : set.cells) {
            if (rng() % 4 == 0)
                cell.Attributes |= (rng() % 32) << 2;
            if (rng() % 16 == 0)
                cell.Attributes |= 0x100u << (rng() % 24);
        }
        // The scan refuses a set that fails this test and leaves it untouched, so without the
        // check a round could compare nothing.
        ASSERT_TRUE(IsTileLayout(set.cells, set.images));
        ExpectSameAsPairwise(set, "round " + std::to_string(round));
        ExpectSameAsPairwise(set, "round " + std::to_string(round) + " with half turns", true);
    }
}

// With half turns merged, a tile turned half round repeats the earlier tile
// with both flip bits; the three mirror tests still come first.
TEST(TileDedup, HalfTurnsMergedOnlyWhenAsked)
{
    const Tile p = Ramp(Eight, 1);
    const Tile q = Ramp(Eight, 2);
    const uint32_t D = MapCell::DuplicateBit, X = MapCell::XFlipBit, Y = MapCell::YFlipBit;
    struct Case {
        const char* name;
        std::vector<Tile> tiles;
        std::vector<MapCell> withHalfTurns;
        std::vector<MapCell> without;
    };
    // In the row with all four orientations, the half turn is also a top-bottom mirror of position
    // 1, but that tile was itself dropped and only kept tiles are matched. Without merging it
    // therefore stays, as image 1. In the last row the second tile is the left-right mirror of the
    // first, so it gets X alone in both modes.
    const std::vector<Case> cases = {
        {"half turn", {p, Rotate180(p, Eight)}, {{0, 0}, {0, D | X | Y}}, {{0, 0}, {1, 0}}},
        {"all four orientations",
         {p, MirrorLeftRight(p, Eight), MirrorTopBottom(p, Eight), Rotate180(p, Eight)},
         {{0, 0}, {0, D | X}, {0, D | Y}, {0, D | X | Y}},
         {{0, 0}, {0, D | X}, {0, D | Y}, {1, 0}}},
        {"earliest tile wins over a half turn of a later one",
         {q, p, Rotate180(q, Eight), Rotate180(p, Eight)},
         {{0, 0}, {1, 0}, {0, D | X | Y}, {1, D | X | Y}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"a mirror match comes before a half-turn match of the same tile",
         {Rotate180(p, Eight), MirrorTopBottom(p, Eight)},
         {{0, 0}, {0, D | X}},
         {{0, 0}, {0, D | X}}},
    };
    for (const Case& c : cases) {
        TileSet on(Eight, c.tiles);
        // Copied before the first scan, so that both modes start from the same cells and images.
        TileSet off = on;
        ExpectSameAsPairwise(on, c.name, true);
        RemoveDuplicateTiles(on.cells, on.images, true);
        RemoveDuplicateTiles(off.cells, off.images);
        EXPECT_EQ(on.cells, c.withHalfTurns) << c.name;
        EXPECT_EQ(off.cells, c.without) << c.name;
    }
}

// A picture of 200 distinct tiles, each standing in its four orientations:
// merging half turns keeps the 200, the mirror tests alone keep 400.
TEST(TileDedup, TwoHundredTilesInFourOrientations)
{
    std::mt19937 rng(7);
    std::vector<Tile> tiles;
    for (int k = 0; k < 200; ++k) {
        Tile t(64);
        for (uint8_t& v : t)
            v = uint8_t(rng());
        tiles.push_back(t);
        tiles.push_back(MirrorLeftRight(t, Eight));
        tiles.push_back(MirrorTopBottom(t, Eight));
        tiles.push_back(Rotate180(t, Eight));
    }
    // The counts below hold for any order, so the test does not depend on how the library
    // shuffles.
    std::shuffle(tiles.begin(), tiles.end(), rng);
    TileSet on(Eight, tiles);
    TileSet off = on;
    // 800 images go in and one per group of four stays, so 600 are removed.
    EXPECT_EQ(RemoveDuplicateTiles(on.cells, on.images, true), 600);
    EXPECT_EQ(on.images.Count(), 200);
    // The first orientation met in a group takes in its two mirrors, and its half turn is kept as
    // a second tile. That leaves two per group, 400 in all.
    EXPECT_EQ(RemoveDuplicateTiles(off.cells, off.images), 400);
    EXPECT_EQ(off.images.Count(), 400);
}
