// What karo-export writes, in the compilers of a GBA build: with and
// without --const, compiled strictly by the host C compiler and run, and by
// arm-none-eabi-gcc, every array in the section its qualifier puts it in.

#include "support/CheckProgram.h"
#include "support/EditorProject.h"
#include "support/KaroExportRun.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

/// A 5 x 3 map named "1st level" and a tile set named "forest" of two 8 x 8
/// images, exported by karo-export --all into a directory whose name holds
/// a space, with a check program that includes both headers twice and
/// checks the sizes they promise and a few values. The parameter is --const.
class KaroExportCompile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString()) / "gba game";
        fs::create_directories(dir / "gen");

        EditorProject project;
        // Cell i names tile i + 40 but for the cells the check looks at.
        std::vector<MapCell> cells(15);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = {int32_t(i + 40), 0};
        cells[1] = {3, MapCell::XFlipBit};
        cells[7] = {1, 0x7B};
        cells[14] = {1024, MapCell::YFlipBit | 0x14};
        project.AddMap("1st level", 5, 3, cells);
        // Two different tiles side by side. Palette entry i is (i, 255 - i,
        // 7 i): entry 1 is 0x03e0 in 15-bit colour.
        const auto pixel = [](int x, int y) { return uint8_t(x / 8 * 100 + y * 8 + x % 8); };
        project.AddTileSet("forest", MakeBitmap(16, 8, pixel), 8, 8);
        project.Save((dir / "world.kro").string());

        QStringList args{"--all", "-o", "gen", "world.kro"};
        if (GetParam())
            args.prepend("--const");
        const ExportToolRun run = RunExportTool(args, Dir());
        ASSERT_EQ(run.exitCode, 0) << run.err;

        std::ofstream(dir / "gen" / "check.c") << MapAndTilesCheckProgram("_1st_level.h", "forest.h", 0x03e0);
    }

    QString Dir() const { return QString::fromStdString(dir.string()); }
    QString Gen() const { return QString::fromStdString((dir / "gen").string()); }

    QTemporaryDir tmp;
    fs::path dir;
};

const QStringList kStrictC{"-std=c99", "-Wall", "-Wextra", "-Werror"};
const QStringList kArm{"-mthumb", "-mcpu=arm7tdmi", "-c"};

/// Section and size of each symbol of an object file, from objdump -t:
/// "00000000 g     O .rodata	00000002 g_uhMapData__1st_level_Width".
struct Symbol {
    std::string section;
    unsigned long size = 0;
};

std::map<std::string, Symbol> Symbols(const std::string& table)
{
    std::map<std::string, Symbol> symbols;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find(" O ") == std::string::npos)
            continue;
        const size_t sectionStart = line.find(" O ") + 3;
        std::istringstream rest(line.substr(tab + 1));
        std::string size, name;
        rest >> size >> name;
        symbols[name] = {line.substr(sectionStart, tab - sectionStart), std::stoul(size, nullptr, 16)};
    }
    return symbols;
}

} // namespace

TEST_P(KaroExportCompile, HostCompilerBuildsAndRunsBothStrictly)
{
    const RunResult build =
        RunTool(KARO_HOST_CC, kStrictC + QStringList{"_1st_level.c", "forest.c", "check.c", "-o", "check"}, Gen());
    ASSERT_TRUE(build.started) << "host C compiler not found: " << KARO_HOST_CC;
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const RunResult check = RunTool((dir / "gen" / "check").string(), {}, Gen());
    ASSERT_TRUE(check.started);
    EXPECT_EQ(check.exitCode, 0) << "the exported values differ from the map or the tile set";
}

TEST_P(KaroExportCompile, ArmCompilerPutsEveryArrayInTheSectionOfItsQualifier)
{
    for (const auto& [source, object] :
         {std::pair{"_1st_level.c", "map.o"}, {"forest.c", "tiles.o"}, {"check.c", "check.o"}}) {
        const RunResult build = RunTool(KARO_ARM_GCC, kArm + kStrictC + QStringList{source, "-o", object}, Gen());
        ASSERT_TRUE(build.started) << "arm-none-eabi-gcc not found: " << KARO_ARM_GCC;
        ASSERT_EQ(build.exitCode, 0) << source << ":\n" << build.output;
    }
    // Initialised data goes to .data, in the GBA's work RAM; const data to
    // .rodata, which stays in ROM.
    const std::string section = GetParam() ? ".rodata" : ".data";
    const std::pair<const char*, std::map<std::string, unsigned long>> objects[] = {
        {"map.o",
         {{"g_uhMapData__1st_level_Width", 2},
          {"g_uhMapData__1st_level_Height", 2},
          {"g_puhMapData__1st_level", 30},
          {"g_pubMapCollision__1st_level", 15}}},
        {"tiles.o", {{"g_puhTileCount_forest", 2}, {"g_puhTilePal_forest", 512}, {"g_pubTileData_forest", 128}}},
    };
    for (const auto& [object, expected] : objects) {
        const RunResult table = RunTool(KARO_ARM_OBJDUMP, {"-t", object}, Gen());
        ASSERT_TRUE(table.started) << "arm-none-eabi-objdump not found: " << KARO_ARM_OBJDUMP;
        ASSERT_EQ(table.exitCode, 0) << table.output;
        const std::map<std::string, Symbol> symbols = Symbols(table.output);
        EXPECT_EQ(symbols.size(), expected.size()) << table.output;
        for (const auto& [name, size] : expected) {
            ASSERT_TRUE(symbols.contains(name)) << name << "\n" << table.output;
            EXPECT_EQ(symbols.at(name).size, size) << name;
            EXPECT_EQ(symbols.at(name).section, section) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ConstOption, KaroExportCompile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Const" : "Plain"; });
