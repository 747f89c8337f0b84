// The preview ROM in the mGBA emulator library, headless: its frames
// against the editor's renderer drawing the same map one tile pixel per
// screen pixel, in 15-bit colour, as the d-pad scrolls the view.
#include "files/HardwareMap.h"
#include "files/PreviewRom.h"

#include "support/GbaEmulator.h"
#include "support/MapPicture.h"
#include "support/Palette.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t KeyB = 1u << 1;
constexpr uint32_t KeyStart = 1u << 3;
constexpr uint32_t KeyRight = 1u << 4;
constexpr uint32_t KeyLeft = 1u << 5;
constexpr uint32_t KeyUp = 1u << 6;
constexpr uint32_t KeyDown = 1u << 7;
constexpr int W = GbaEmulator::Width;
constexpr int H = GbaEmulator::Height;

/// A map of random tiles and flips, its picture and its preview running.
class Preview {
public:
    /// With bitsPerPixel 4 the tiles lie in random palette banks, and the
    /// picture shows the backdrop where a tile has colour 0 of its bank.
    Preview(int side, int width, int height, int tileCount, bool everyFlip, int bitsPerPixel = 8)
        : rng_(uint32_t(side * 7 + width)), images_(BlockTiles(side, tileCount, rng_)), width_(width),
          height_(height), bitsPerPixel_(bitsPerPixel)
    {
        if (bitsPerPixel == 4)
            images_ = InBanks(images_, rng_);
        cells_.resize(size_t(width * height));
        for (size_t i = 0; i < cells_.size(); ++i) {
            MapCell& cell = cells_[i];
            cell.TileIndex = int(rng_() % unsigned(tileCount));
            // Every flip in turn, or at random.
            const unsigned flips = everyFlip ? unsigned(i % 4) : unsigned(rng_() % 4);
            cell.SetXFlip(flips & 1);
            cell.SetYFlip(flips & 2);
        }
        picture_ = RendererPicture(cells_, width, height, bitsPerPixel == 4 ? BackdropShown(images_) : images_);
    }

    HardwareMap Hardware() const
    {
        const Palette256 palette = TestPalette();
        return BuildHardwareMap(cells_, width_, height_, {&images_, &palette, bitsPerPixel_});
    }

    void Start(PreviewPosition at = {})
    {
        const HardwareMap map = Hardware();
        ASSERT_TRUE(map.warnings.empty()) << map.warnings[0].text;
        std::string why;
        ASSERT_TRUE(gba_.Load(BuildPreviewRom(ViewerProgram(), map, at), why)) << why;
        gba_.RunFrames(10, 0);
    }

    /// Pixels of the frame unlike the picture's view at (x, y), and where
    /// the first is.
    int Wrong(int x, int y, QPoint& first) const
    {
        const std::vector<uint16_t> frame = gba_.Frame15();
        int wrong = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                if (frame[size_t(py * W + px)] != To15(picture_.pixel(x + px, y + py)) && wrong++ == 0)
                    first = QPoint(px, py);
        return wrong;
    }

    int MaxX() const { return picture_.width() - W; }
    int MaxY() const { return picture_.height() - H; }

    std::mt19937 rng_;
    ImageList images_;
    int width_;
    int height_;
    int bitsPerPixel_;
    std::vector<MapCell> cells_;
    QImage picture_;
    mutable GbaEmulator gba_;
};

struct ViewCase {
    const char* name;
    int side;
    int width;
    int height;
    int tileCount;
    bool everyFlip;
    bool streamed;
    int bitsPerPixel = 8;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class PreviewView : public testing::TestWithParam<ViewCase> {};

// The view starts at the top-left; the d-pad (with B, 8 pixels a frame)
// takes it to the top-right, bottom-right, bottom-left and back, the
// streamed map coming in by columns and rows on the way.
TEST_P(PreviewView, FrameEqualsTheRendererAtEveryCornerTheDpadReaches)
{
    const ViewCase& c = GetParam();
    Preview p(c.side, c.width, c.height, c.tileCount, c.everyFlip, c.bitsPerPixel);
    ASSERT_EQ(p.Hardware().streamed, c.streamed);
    ASSERT_EQ(p.Hardware().bitsPerPixel, c.bitsPerPixel);
    p.Start();
    QPoint first;
    EXPECT_EQ(p.Wrong(0, 0, first), 0) << "top-left, first at " << first.x() << ", " << first.y();
    struct Step {
        uint32_t key;
        bool right;
        bool bottom;
    };
    const int frames = std::max(p.MaxX(), p.MaxY()) / 8 + 2;
    for (const Step& s : {Step{KeyRight, true, false}, Step{KeyDown, true, true}, Step{KeyLeft, false, true},
                          Step{KeyUp, false, false}}) {
        p.gba_.RunFrames(frames, s.key | KeyB);
        p.gba_.RunFrames(2, 0);
        const int x = s.right ? p.MaxX() : 0;
        const int y = s.bottom ? p.MaxY() : 0;
        EXPECT_EQ(p.Wrong(x, y, first), 0) << "view at (" << x << ", " << y << "), first at " << first.x() << ", " << first.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, PreviewView,
                         testing::Values(ViewCase{"Tiles8x8Map32x32", 8, 32, 32, 300, false, false},
                                         ViewCase{"Tiles16x16EveryFlip", 16, 20, 12, 40, true, false},
                                         ViewCase{"Map64x64", 8, 64, 64, 500, false, false},
                                         ViewCase{"Map64x64Tiles16x16Streamed", 16, 64, 64, 60, false, true},
                                         ViewCase{"FourBppBanks", 8, 40, 30, 200, true, false, 4},
                                         ViewCase{"FourBppBanksStreamed", 16, 64, 64, 60, true, true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without B the d-pad moves 2 pixels a frame, so a view between the tiles
// shows too; the streamed map scrolled by single steps.
TEST(PreviewRom, SlowScrollStopsBetweenTiles)
{
    Preview p(16, 40, 40, 30, false);
    p.Start();
    p.gba_.RunFrames(37, KeyRight | KeyDown);
    p.gba_.RunFrames(2, 0);
    QPoint first;
    EXPECT_EQ(p.Wrong(74, 74, first), 0) << "first at " << first.x() << ", " << first.y();
}

// A rebuilt ROM starts where the last one's view was.
TEST(PreviewRom, StartsAtTheGivenPosition)
{
    Preview p(8, 64, 64, 200, false);
    p.Start({100, 60});
    QPoint first;
    EXPECT_EQ(p.Wrong(100, 60, first), 0) << "first at " << first.x() << ", " << first.y();
}

// Start shows the collision bytes over the map and hides them again; the
// map's own colours come back whole.
TEST(PreviewRom, StartTogglesTheCollisionOverlay)
{
    Preview p(8, 32, 32, 100, false);
    for (MapCell& cell : p.cells_)
        cell.SetCollisionCode(CollisionCode::FromExportByte(0));
    p.cells_[0].SetCollisionCode(CollisionCode::FromExportByte(0x1F));
    p.Start();
    p.gba_.RunFrames(1, KeyStart);
    p.gba_.RunFrames(2, 0);
    std::vector<uint16_t> frame = p.gba_.Frame15();
    EXPECT_EQ(frame[0], 0x7FFF) << "the frame of cell (0, 0)'s overlay tile is white";
    EXPECT_EQ(frame[size_t(3 * W + 2)], 0x001F) << "its left level 3 is red";
    EXPECT_EQ(frame[size_t(1 * W + 5)], 0x03FF) << "its up flag is yellow";
    EXPECT_EQ(frame[size_t(W * 4 + 12)], To15(p.picture_.pixel(12, 4))) << "cell (1, 0) has no collision";
    p.gba_.RunFrames(1, KeyStart);
    p.gba_.RunFrames(2, 0);
    QPoint first;
    EXPECT_EQ(p.Wrong(0, 0, first), 0) << "first at " << first.x() << ", " << first.y();
}

/// A map of 4-bit tiles in several palette banks, made by hand as a 4 bpp
/// hardware form would be: entries carrying their bank in bits 12-15, 32
/// bytes a tile, the control word without the 256-colour bit.
HardwareMap FourBitMap(int widthEntries, int heightEntries, std::mt19937& rng)
{
    HardwareMap map;
    for (size_t i = 0; i < 256; ++i)
        map.palette[i] = uint16_t((i * 0x0421u + i / 16 * 0x1234u) & 0x7FFF);
    map.tileCount = 40;
    map.tiles.resize(size_t(map.tileCount) * 32);
    for (uint8_t& b : map.tiles)
        b = uint8_t(rng());
    map.cellsWidth = map.widthEntries = widthEntries;
    map.cellsHeight = map.heightEntries = heightEntries;
    map.streamed = !RegularBackgroundSize(widthEntries, heightEntries, map.backgroundWidth, map.backgroundHeight);
    if (map.streamed)
        map.backgroundWidth = map.backgroundHeight = 64;
    map.sizeCode = (map.backgroundWidth == 64 ? 1 : 0) | (map.backgroundHeight == 64 ? 2 : 0);
    map.controlBits = uint16_t(map.sizeCode << 14);
    map.screenblocks = map.backgroundWidth / 32 * (map.backgroundHeight / 32);
    map.entries.assign(map.streamed ? size_t(widthEntries * heightEntries)
                                    : size_t(map.backgroundWidth * map.backgroundHeight),
                       0);
    for (int y = 0; y < heightEntries; ++y)
        for (int x = 0; x < widthEntries; ++x) {
            const uint16_t entry = uint16_t(rng() % unsigned(map.tileCount) | (rng() & 0x0C00) | (rng() % 16) << 12);
            map.entries[map.streamed ? size_t(y * widthEntries + x) : ScreenblockOffset(x, y, map.backgroundWidth)] =
                entry;
        }
    map.collision.assign(size_t(widthEntries * heightEntries), 0);
    return map;
}

/// Pixel (x, y) of a 4 bpp map as the hardware draws it.
uint16_t FourBitPixel(const HardwareMap& map, int x, int y)
{
    const int ex = x / 8;
    const int ey = y / 8;
    const uint16_t entry =
        map.entries[map.streamed ? size_t(ey * map.widthEntries + ex) : ScreenblockOffset(ex, ey, map.backgroundWidth)];
    const int px = entry & 0x0400 ? 7 - x % 8 : x % 8;
    const int py = entry & 0x0800 ? 7 - y % 8 : y % 8;
    const uint8_t pair = map.tiles[size_t(entry & 0x3FF) * 32 + size_t(py * 4 + px / 2)];
    const int nibble = px % 2 ? pair >> 4 : pair & 15;
    return map.palette[nibble ? size_t((entry >> 12) * 16 + nibble) : 0];
}

// The data header's colour depth and the banks in the entries: a map of
// 4-bit tiles shows as the hardware draws it, regular and streamed.
TEST(PreviewRom, FourBitTilesShowInTheirBanks)
{
    std::mt19937 rng(4);
    for (const auto& [w, h] : {std::pair{40, 30}, std::pair{100, 70}}) {
        const HardwareMap map = FourBitMap(w, h, rng);
        GbaEmulator gba;
        std::string why;
        const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), map);
        EXPECT_EQ(rom[ViewerDataOffset + 6], 4) << "colour bits";
        ASSERT_TRUE(gba.Load(rom, why)) << why;
        gba.RunFrames(10, 0);
        for (const bool corner : {false, true}) {
            if (corner) {
                gba.RunFrames(100, KeyRight | KeyDown | KeyB);
                gba.RunFrames(2, 0);
            }
            const int vx = corner ? w * 8 - W : 0;
            const int vy = corner ? h * 8 - H : 0;
            const std::vector<uint16_t> frame = gba.Frame15();
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    wrong += frame[size_t(y * W + x)] != FourBitPixel(map, vx + x, vy + y);
            EXPECT_EQ(wrong, 0) << w << " x " << h << " at (" << vx << ", " << vy << ")";
        }
    }
}

} // namespace
