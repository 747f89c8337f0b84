// karo-export --rom: the preview ROM written by the built program, its
// header checksum as the BIOS checks it, and the ROM run in the emulator.
#include "files/HardwareMap.h"
#include "files/PreviewRom.h"
#include "model/TileSetRecord.h"

#include "support/GbaEmulator.h"
#include "support/KaroExportRun.h"
#include "support/MapPicture.h"
#include "support/ProjectFixture.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Runs the export tool as a separate program on a project written to a temporary directory, then
// checks its exit code, its error text and the ROM file. SetUp makes a valid project in memory, a
// test may spoil it, and Run saves it just before starting the tool. The good ROM is compared with
// one built directly from the same project and with the editor's drawing of the map; a failed run
// must leave no file.
class KaroExportRom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
        ProjectGrid map{"level one", 30, 20, {}};
        // i * 7 % 6 equals i % 6, so the tiles go round in order, while the flips repeat every 3
        // and every 5 cells. Cell 31 gets tile 1, flipped vertically only.
        for (int i = 0; i < map.Width * map.Height; ++i) {
            MapCell c;
            c.TileIndex = (i * 7) % 6;
            c.SetXFlip(i % 3 == 0);
            c.SetYFlip(i % 5 < 2);
            map.Cells.push_back(c);
        }
        project.Maps.push_back(map);
        // 3 x 2 tiles make 6, so the valid numbers are 0 to 5.
        project.TileSets.push_back(MakeTileSet("big", 16, 16, 3, 2));
    }

    // Encodes the project at each call, so changes made by the test are in the file. The temporary
    // stream is closed at the end of its statement, before the tool opens the file.
    ExportToolRun Run(const QStringList& args)
    {
        const std::vector<uint8_t> image = EncodeProject(project);
        std::ofstream((dir / "w.kro").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return RunExportTool(args + QStringList{"w.kro"}, tmp.path());
    }

    // Deletes the directory and the files in it when the test object goes.
    QTemporaryDir tmp;
    fs::path dir;
    ProjectContents project;
};

TEST_F(KaroExportRom, WritesThePreviewRomWithItsHeaderChecksumAndItShowsTheMap)
{
    const ExportToolRun run = Run({"--rom", "level.gba", "--map", "level one"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dir / "level.gba", std::ios::binary);
    const std::vector<uint8_t> rom{std::istreambuf_iterator<char>(in), {}};
    // Guards the fixed header positions read below.
    ASSERT_GT(rom.size(), ViewerDataOffset);

    // The BIOS adds bytes 0xA0 to 0xBD and 0x19: zero in the low byte.
    unsigned sum = 0x19;
    for (size_t i = 0xA0; i <= 0xBD; ++i)
        sum += rom[i];
    EXPECT_EQ(sum & 0xFF, 0u);
    EXPECT_EQ(std::string(rom.begin() + 0xA0, rom.begin() + 0xAC), "KARO PREVIEW");
    EXPECT_EQ(rom[0xB2], 0x96);

    // The same ROM the editor's preview builds, and it shows the map.
    const ProjectTileSet& set = project.TileSets[0];
    const ImageList images = StoredImages(set);
    const ProjectGrid& map = project.Maps[0];
    // Built with default options and no start position, so equality also shows that the tool adds
    // nothing of its own.
    const HardwareMap hardware = BuildHardwareMap(map.Cells, map.Width, map.Height, {&images, &set.Palette});
    EXPECT_EQ(rom, BuildPreviewRom(ViewerProgram(), hardware));
    GbaEmulator gba;
    std::string why;
    ASSERT_TRUE(gba.Load(rom, why)) << why;
    gba.RunFrames(10, 0);
    const QImage picture = RendererPicture(map.Cells, map.Width, map.Height, images);
    const std::vector<uint16_t> frame = gba.Frame15();
    int wrong = 0;
    // The map is 480 x 320 pixels, larger than the screen, so every screen pixel has a counterpart
    // in the picture.
    for (int y = 0; y < GbaEmulator::Height; ++y)
        for (int x = 0; x < GbaEmulator::Width; ++x)
            wrong += frame[size_t(y * GbaEmulator::Width + x)] != To15(picture.pixel(x, y));
    EXPECT_EQ(wrong, 0);
}

TEST_F(KaroExportRom, AMapTheHardwareCannotShowWritesNothing)
{
    // With 30 cells to a row, cell 31 is (1, 1), the position the message must name.
    project.Maps[0].Cells[31].TileIndex = 40;
    const ExportToolRun run = Run({"--rom", "level.gba", "--map", "level one"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "karo-export: 'w.kro': map 'level one' with tile set 'big': cell (1, 1) shows tile 40, past "
                       "the 6 tiles of its tile set. Nothing was written.\n");
    EXPECT_FALSE(fs::exists(dir / "level.gba"));
}

TEST_F(KaroExportRom, AnUnknownMapWritesNothing)
{
    // The project is valid and its only map is 'level one', so the name alone makes the run fail.
    const ExportToolRun run = Run({"--rom", "level.gba", "--map", "level two"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("level two"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "level.gba"));
}

} // namespace
