// The hardware export loaded by a real client: a GBA program built with
// arm-none-eabi-gcc around the exported files, run in the mGBA emulator
// library, its frame compared pixel for pixel with the editor's renderer
// drawing the same map at one tile pixel per screen pixel. mGBA runs without
// a BIOS file, so the LZ77 data goes through its own implementation of the
// BIOS's LZ77UnCompVram and LZ77UnCompWram calls.
#include "files/HardwareExport.h"
#include "files/HardwareMap.h"
#include "files/SaveFiles.h"
#include "render/CellRenderer.h"

#include "support/GbaEmulator.h"
#include "support/MapPicture.h"
#include "support/Palette.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

struct ClientCase {
    const char* name;
    int tileSide;
    int width; // in cells
    int height;
    int tileCount;
    HardwareExportOptions options;
    bool streamed;
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

ImageList FewColourTiles(int side, int count, std::mt19937& rng)
{
    ImageList images(side, side);
    images.SetPalette(TestPalette());
    std::vector<uint8_t> px(size_t(side * side));
    for (int k = 0; k < count; ++k) {
        // Blocks of 4 x 4 pixels in three colours: 8 x 8 parts and their
        // mirrors repeat, so the rescan and the flips are exercised.
        const uint8_t base = uint8_t(rng() % 200);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[size_t(y * side + x)] = (rng() % 8 == 0 || (x / 4 + y / 4 + k) % 3 == 0) ? uint8_t(base + y % 3) : 0;
        images.AddPixels(px.data());
    }
    return images;
}

void WriteFiles(const std::vector<HardwareExportFile>& files)
{
    const SaveResult saved = SaveFiles(FilesToSave(files));
    ASSERT_TRUE(saved.ok) << saved.message;
}

class GbaClient : public testing::TestWithParam<ClientCase> {};

TEST_P(GbaClient, FrameEqualsTheEditorsPictureAtEveryCorner)
{
    const ClientCase& c = GetParam();
    std::mt19937 rng(uint32_t(c.width * 131 + c.tileSide));
    const ImageList few = FewColourTiles(c.tileSide, c.tileCount, rng);
    const ImageList images = c.options.fourBpp ? InBanks(few, rng) : few;
    std::vector<MapCell> cells(size_t(c.width * c.height));
    for (MapCell& cell : cells) {
        cell.TileIndex = int(rng() % unsigned(c.tileCount));
        cell.SetXFlip(rng() & 1);
        cell.SetYFlip(rng() & 2);
    }
    const Palette256 palette = TestPalette();
    const HardwareMap map =
        BuildHardwareMap(cells, c.width, c.height, {&images, &palette, c.options.fourBpp ? 4 : 8});
    ASSERT_TRUE(map.warnings.empty()) << map.warnings[0].text;
    if (c.options.fourBpp) {
        EXPECT_EQ(map.bitsPerPixel, 4);
        // TestPalette's colour 0 of each bank differs from entry 0.
        EXPECT_EQ(map.notices.size(), 1u);
    }
    ASSERT_EQ(map.streamed, c.streamed);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string out = dir.path().toStdString();
    WriteFiles(BuildHardwareExport(map, "map", out + "/map.h", c.options));
    std::vector<std::string> sources = {std::string(KARO_GBA_DIR) + "/MapShow.c"};
    std::vector<std::string> defines;
    if (c.options.form == HardwareForm::CArrays) {
        sources.push_back(out + "/map.c");
    } else {
        // The .bin files linked in as a game build does it.
        std::ofstream data(out + "/data.s");
        data << "\t.section .rodata\n";
        for (const char* part : {"palette", "tiles", "map", "collision"})
            data << "\t.align 2\n\t.global map_" << part << "\nmap_" << part << ":\n\t.incbin \"" << out << "/map_"
                 << part << ".bin\"\n";
        data.close();
        sources.push_back(out + "/data.s");
        defines.push_back("MAP_BINARY");
    }
    std::string why;
    std::vector<uint8_t> rom = BuildGbaProgram(sources, out, defines, out, why);
    ASSERT_FALSE(rom.empty()) << why;

    GbaEmulator gba;
    ASSERT_TRUE(gba.Load(std::move(rom), why)) << why;
    // The editor shows colour 0 of a bank in its palette colour; the
    // hardware shows the backdrop there, as the export's notice says.
    const QImage picture = RendererPicture(cells, c.width, c.height, c.options.fourBpp ? BackdropShown(images) : images);
    if (c.options.fourBpp)
        EXPECT_NE(picture, RendererPicture(cells, c.width, c.height, images));
    const int maxX = picture.width() - GbaEmulator::Width;
    const int maxY = picture.height() - GbaEmulator::Height;
    ASSERT_GE(maxX, 0);
    ASSERT_GE(maxY, 0);
    for (uint32_t keys : {0u, GbaEmulator::KeyA, GbaEmulator::KeyB, GbaEmulator::KeyA | GbaEmulator::KeyB}) {
        gba.RunFrames(keys == 0 ? 12 : 4, keys);
        const std::vector<uint16_t> frame = gba.Frame15();
        const int cx = keys & GbaEmulator::KeyA ? maxX : 0;
        const int cy = keys & GbaEmulator::KeyB ? maxY : 0;
        int wrong = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < GbaEmulator::Height; ++y)
            for (int x = 0; x < GbaEmulator::Width; ++x) {
                if (frame[size_t(y * GbaEmulator::Width + x)] != To15(picture.pixel(cx + x, cy + y)) && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(wrong, 0) << "view at (" << cx << ", " << cy << "): first wrong pixel (" << firstX << ", " << firstY
                            << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, GbaClient,
    testing::Values(
        ClientCase{"Tiles16x16", 16, 20, 12, 30, {HardwareForm::CArrays, false}, false},
        ClientCase{"Tiles16x16Lz77Binary", 16, 20, 12, 30, {HardwareForm::Binary, true}, false},
        ClientCase{"Map64x64", 8, 64, 64, 200, {HardwareForm::CArrays, false}, false},
        ClientCase{"Map64x64Lz77", 8, 64, 64, 200, {HardwareForm::CArrays, true}, false},
        ClientCase{"Map64x64Tiles16x16Streamed", 16, 64, 64, 60, {HardwareForm::CArrays, false}, true},
        ClientCase{"Map64x64Tiles16x16StreamedLz77Binary", 16, 64, 64, 60, {HardwareForm::Binary, true}, true},
        ClientCase{"FourBpp16x16", 16, 20, 12, 30, {HardwareForm::CArrays, false, true}, false},
        ClientCase{"FourBpp64x64Lz77Binary", 8, 64, 64, 200, {HardwareForm::Binary, true, true}, false},
        ClientCase{"FourBppStreamed", 16, 64, 64, 60, {HardwareForm::CArrays, false, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
