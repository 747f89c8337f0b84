#include "model/PaletteBanks.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace {

using Outcome = PaletteBankArrangement::Outcome;

/// A palette of distinct colours: entry i is (i, 255 - i, 7 i).
Palette256 DistinctPalette()
{
    Palette256 p{};
    for (int i = 0; i < 256; ++i)
        p[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(7 * i), 0};
    return p;
}

/// 8 x 8 tiles, tile k drawn with the palette indices of colours[k] in turn.
std::vector<uint8_t> Tiles(const std::vector<std::vector<int>>& colours)
{
    std::vector<uint8_t> pixels;
    for (const auto& c : colours)
        for (int i = 0; i < 64; ++i)
            pixels.push_back(uint8_t(c[size_t(i) % c.size()]));
    return pixels;
}

std::vector<MapCell> Layout(size_t count)
{
    std::vector<MapCell> cells;
    for (size_t k = 0; k < count; ++k)
        cells.push_back({int32_t(k), 0});
    return cells;
}

uint32_t Rgb(const PaletteEntry& e) { return uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue; }

/// The least number of banks, found by trying every partition of the tiles.
int BruteForceBanks(const std::vector<std::set<uint32_t>>& tiles)
{
    const size_t n = tiles.size();
    std::vector<int> bankOf(n, 0);
    int best = int(n) + 1;
    // Restricted growth strings: tile i goes to a bank at most one past the
    // largest bank used before it.
    std::function<void(size_t, int)> visit = [&](size_t i, int used) {
        if (used >= best)
            return;
        if (i == n) {
            std::vector<std::set<uint32_t>> banks{size_t(used)};
            for (size_t t = 0; t < n; ++t)
                banks[size_t(bankOf[t])].insert(tiles[t].begin(), tiles[t].end());
            for (const auto& b : banks)
                if (b.size() > size_t(BankColours))
                    return;
            best = used;
            return;
        }
        for (int b = 0; b <= used; ++b) {
            bankOf[i] = b;
            visit(i + 1, std::max(used, b + 1));
        }
    };
    visit(0, 0);
    return best;
}

/// Every pixel shows the colour it showed before and lies in its tile's bank.
void ExpectSamePicture(const Palette256& before, const std::vector<uint8_t>& pixels,
                       const PaletteBankArrangement& a, const std::string& what)
{
    ASSERT_EQ(a.Pixels.size(), pixels.size()) << what;
    for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(Rgb(a.Palette[a.Pixels[i]]), Rgb(before[pixels[i]])) << what << ", pixel " << i;
        ASSERT_EQ(a.Pixels[i] / 16, a.Bank[i / 64]) << what << ", pixel " << i;
        ASSERT_EQ(a.Pixels[i] % 16 == 0, pixels[i] == 0) << what << ", pixel " << i;
    }
}

} // namespace

// Random tile sets of up to 8 tiles whose colours overlap: the arrangement
// reaches the least bank count an exhaustive search over every assignment
// of tiles to banks finds, and the picture stays as it was.
TEST(PaletteBanks, ReachesTheKnownOptimumOnSmallTileSets)
{
    std::mt19937 rng(11);
    const Palette256 palette = DistinctPalette();
    for (int round = 0; round < 120; ++round) {
        const size_t tiles = 1 + rng() % 8;
        const int pool = 16 + int(rng() % 30); // colours 1..pool
        std::vector<std::vector<int>> colours(tiles);
        std::vector<std::set<uint32_t>> sets(tiles);
        for (size_t k = 0; k < tiles; ++k) {
            const size_t n = 1 + rng() % 15;
            while (colours[k].size() < n) {
                const int c = 1 + int(rng() % uint32_t(pool));
                if (std::find(colours[k].begin(), colours[k].end(), c) == colours[k].end())
                    colours[k].push_back(c);
            }
            if (rng() % 3 == 0)
                colours[k].push_back(0); // transparent pixels too
            for (int c : colours[k])
                if (c != 0)
                    sets[k].insert(Rgb(palette[size_t(c)]));
        }
        const std::vector<uint8_t> pixels = Tiles(colours);
        const PaletteBankArrangement a = ArrangePaletteBanks(palette, pixels, 64, Layout(tiles), 4);
        const std::string what = "round " + std::to_string(round);
        if (a.Result == Outcome::AlreadyInRows) {
            for (size_t k = 0; k < tiles; ++k)
                for (int c : colours[k])
                    if (c != 0)
                        EXPECT_EQ(c / 16, colours[k][0] / 16) << what;
            continue;
        }
        ASSERT_EQ(a.Result, Outcome::Arranged) << what;
        EXPECT_TRUE(a.Minimal) << what;
        EXPECT_EQ(a.Banks, BruteForceBanks(sets)) << what;
        ExpectSamePicture(palette, pixels, a, what);
    }
}

// Entries of equal colour are one colour: a tile drawn with 20 entries of
// which only 10 colours differ fits a bank.
TEST(PaletteBanks, EqualEntriesAreOneColour)
{
    Palette256 palette = DistinctPalette();
    for (int i = 11; i <= 20; ++i)
        palette[size_t(i)] = palette[size_t(i - 10)];
    std::vector<int> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back(i);
    const std::vector<uint8_t> pixels = Tiles({twenty});
    const PaletteBankArrangement a = ArrangePaletteBanks(palette, pixels, 64, Layout(1), 1);
    ASSERT_EQ(a.Result, Outcome::Arranged);
    EXPECT_EQ(a.Banks, 1);
    ExpectSamePicture(palette, pixels, a, "equal entries");
}

TEST(PaletteBanks, RefusalsAndNothingToDo)
{
    const Palette256 palette = DistinctPalette();
    std::vector<int> sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.push_back(i);

    // A tile of 16 colours at the third position of a 2-wide layout whose
    // second position repeats the first.
    std::vector<MapCell> cells = {{0, 0}, {0, MapCell::DuplicateBit}, {1, 0}};
    PaletteBankArrangement a = ArrangePaletteBanks(palette, Tiles({{1, 2}, sixteen}), 64, cells, 2);
    EXPECT_EQ(a.Result, Outcome::TooManyColours);
    EXPECT_EQ(a.Column, 0);
    EXPECT_EQ(a.Row, 1);
    EXPECT_EQ(a.Colours, 16);
    EXPECT_EQ(PaletteBankMessage(a, "hills"),
              "The tile at column 0, row 1 of 'hills' has 16 colours besides colour 0.\nA 16-colour tile has at most 15.");

    // 17 tiles of 15 colours each, no colour shared: 17 banks.
    std::vector<std::vector<int>> apart;
    for (int k = 0; k < 17; ++k) {
        apart.emplace_back();
        for (int i = 1; i <= 15; ++i)
            apart.back().push_back(15 * k + i);
    }
    a = ArrangePaletteBanks(palette, Tiles(apart), 64, Layout(17), 17);
    EXPECT_EQ(a.Result, Outcome::TooManyBanks);
    EXPECT_EQ(a.Banks, 17);
    EXPECT_EQ(PaletteBankMessage(a, "hills"),
              "The colours of 'hills' need 17 palette banks of 15 colours.\nThe hardware has 16.");

    // Tiles already in rows, colour 0 among them.
    a = ArrangePaletteBanks(palette, Tiles({{0, 1, 2}, {0, 17, 31}, {34}}), 64, Layout(3), 3);
    EXPECT_EQ(a.Result, Outcome::AlreadyInRows);
    EXPECT_EQ(PaletteBankMessage(a, "hills"),
              "The palette of 'hills' is already arranged in rows of 16 colours:\nevery tile uses one row.");

    // Colour 0 beside the colours of row 1 is in rows, as the 16-colour
    // export takes it; so is entry 16 where it shows entry 0's colour. Entry
    // 16 of another colour would show the backdrop there: not in rows.
    Palette256 backdrop = palette;
    backdrop[16] = palette[0];
    EXPECT_EQ(ArrangePaletteBanks(palette, Tiles({{0, 17, 18}}), 64, Layout(1), 1).Result, Outcome::AlreadyInRows);
    EXPECT_EQ(ArrangePaletteBanks(backdrop, Tiles({{16, 33, 34}}), 64, Layout(1), 1).Result, Outcome::AlreadyInRows);
    a = ArrangePaletteBanks(palette, Tiles({{16, 33, 34}}), 64, Layout(1), 1);
    ASSERT_EQ(a.Result, Outcome::Arranged);
    EXPECT_EQ(a.Banks, 1);
    EXPECT_EQ(a.Palette[1], palette[16]);
    EXPECT_EQ(a.Palette[2], palette[33]);
    EXPECT_EQ(a.Palette[3], palette[34]);
}

// An arranged palette is in rows: arranging it again has nothing to do.
TEST(PaletteBanks, ArrangedTileSetIsInRows)
{
    const Palette256 palette = DistinctPalette();
    const std::vector<uint8_t> pixels = Tiles({{5, 90, 200}, {0, 7, 90}, {33, 34, 35, 36}, {0}});
    const PaletteBankArrangement a = ArrangePaletteBanks(palette, pixels, 64, Layout(4), 4);
    ASSERT_EQ(a.Result, Outcome::Arranged);
    EXPECT_EQ(a.Banks, 1);
    ExpectSamePicture(palette, pixels, a, "first");
    EXPECT_EQ(ArrangePaletteBanks(a.Palette, a.Pixels, 64, Layout(4), 4).Result, Outcome::AlreadyInRows);
}
