#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/MapExport.h"
#include "files/SaveFiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

const FramingDates kDates{"12/21/26", "Dec 21 2026"};

/// A square map of random cells: tile indices partly beyond 1023, random
/// flips and collision codes.
struct MapData {
    explicit MapData(int size) : width(size), height(size), cells(size_t(size) * size_t(size))
    {
        std::mt19937 random(42);
        for (MapCell& cell : cells)
            cell = {int32_t(random() % 1100), uint32_t(random() & 0x7F)};
    }
    int width;
    int height;
    std::vector<MapCell> cells;
};

// The files are written to tmpfs where there is one, so that the figures
// measure the export and not the disk.
QTemporaryDir MakeDir()
{
    if (std::filesystem::is_directory("/dev/shm"))
        return QTemporaryDir("/dev/shm/karo-bench-XXXXXX");
    return QTemporaryDir();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Export(const MapData& map, const std::string& source, const std::string& header)
{
    const MapExportText text = BuildMapExport("bench", map.cells, map.width, map.height, source, header, kDates);
    const FileToSave files[] = {WholeFile(source, SaveMode::Text, text.source),
                                WholeFile(header, SaveMode::Text, text.header)};
    if (!SaveFiles(files).ok)
        std::abort();
}

void Framing(FILE* file, const std::string& path, FramingPosition position, ExportRole role)
{
    std::string text;
    WriteExportFraming(text, path, ExportKind::Map, position, role, kDates);
    std::fputs(text.c_str(), file);
}

// The same two files made the classic way, with one fprintf per value.
void ExportFprintf(const MapData& map, const std::string& source, const std::string& header)
{
    const std::string id = CIdentifier("bench");
    const char* name = id.c_str();
    const int n = map.width * map.height;
    const char* separator = "//--------------------------------------------------------------------//\n";

    FILE* file = std::fopen(source.c_str(), "w");
    Framing(file, source, FramingPosition::Opening, ExportRole::Source);
    std::fprintf(file, "%s%s\n", separator, separator);
    std::fprintf(file, "unsigned short\tg_uhMapData_%s_Width = %d;\n", name, map.width);
    std::fprintf(file, "unsigned short\tg_uhMapData_%s_Height = %d;\n\n", name, map.height);
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned short\tg_puhMapData_%s[%d]={\n\n\t", name, n);
    for (int i = 0; i < n; ++i)
        std::fprintf(file, (i + 1) % map.width == 0 ? "0x%04x,\n\t" : "0x%04x,",
                     ScreenEntry::FromCell(map.cells[size_t(i)]).Raw());
    std::fprintf(file, "\n};\n\n");
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned char\tg_pubMapCollision_%s[%d]={\n\n\t", name, n);
    for (int i = 0; i < n; ++i)
        std::fprintf(file, (i + 1) % map.width == 0 ? "0x%02x,\n\t" : "0x%02x,",
                     map.cells[size_t(i)].CollisionCode().ExportByte());
    std::fprintf(file, "\n};\n\n");
    Framing(file, source, FramingPosition::Closing, ExportRole::Source);
    std::fclose(file);

    file = std::fopen(header.c_str(), "w");
    Framing(file, header, FramingPosition::Opening, ExportRole::Header);
    std::fprintf(file, "extern unsigned short\tg_uhMapData_%s_Width;\n", name);
    std::fprintf(file, "extern unsigned short\tg_uhMapData_%s_Height;\n\n", name);
    std::fprintf(file, "extern unsigned short\tg_puhMapData_%s[%d];\n", name, n);
    std::fprintf(file, "extern unsigned char\tg_pubMapCollision_%s[%d];\n\n", name, n);
    Framing(file, header, FramingPosition::Closing, ExportRole::Header);
    std::fclose(file);
}

// Both ways must give the same bytes, or the comparison means nothing.
// Each writes map.c and map.h into a directory of its own; the texts then
// differ only in the directory their FILE lines show.
bool SameOutput(const MapData& map, const std::filesystem::path& dir)
{
    const std::filesystem::path fast = dir / "fast", plain = dir / "plain";
    std::filesystem::create_directory(fast);
    std::filesystem::create_directory(plain);
    Export(map, (fast / "map.c").string(), (fast / "map.h").string());
    ExportFprintf(map, (plain / "map.c").string(), (plain / "map.h").string());
    for (const char* file : {"map.c", "map.h"}) {
        std::string text = ReadText((plain / file).string());
        for (size_t at; (at = text.find(plain.string())) != std::string::npos;)
            text.replace(at, plain.string().size(), fast.string());
        if (text != ReadText((fast / file).string()))
            return false;
    }
    return true;
}

} // namespace

// The whole map export of a state.range(0)-square map: both texts built and
// written through QSaveFile.
static void BM_ExportMap(benchmark::State& state)
{
    const MapData map(int(state.range(0)));
    QTemporaryDir dir = MakeDir();
    const std::filesystem::path root = dir.path().toStdString();
    if (!SameOutput(map, root))
        state.SkipWithError("the two exports differ");
    const std::string source = (root / "map.c").string(), header = (root / "map.h").string();
    for (auto _ : state)
        Export(map, source, header);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
BENCHMARK(BM_ExportMap)->Arg(64)->Unit(benchmark::kMicrosecond);

// Baseline: the same files with one fprintf per value.
static void BM_ExportMapFprintf(benchmark::State& state)
{
    const MapData map(int(state.range(0)));
    QTemporaryDir dir = MakeDir();
    const std::filesystem::path root = dir.path().toStdString();
    const std::string source = (root / "map.c").string(), header = (root / "map.h").string();
    for (auto _ : state)
        ExportFprintf(map, source, header);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
BENCHMARK(BM_ExportMapFprintf)->Arg(64)->Unit(benchmark::kMicrosecond);

// The two texts alone, without the files: what the formatting costs.
static void BM_MapExportText(benchmark::State& state)
{
    const MapData map(int(state.range(0)));
    for (auto _ : state) {
        const MapExportText text =
            BuildMapExport("bench", map.cells, map.width, map.height, "/gba/map.c", "/gba/map.h", kDates);
        benchmark::DoNotOptimize(text.source.data());
    }
}
BENCHMARK(BM_MapExportText)->Arg(64)->Unit(benchmark::kMicrosecond);
