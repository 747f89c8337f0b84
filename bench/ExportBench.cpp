#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/TextFileWriter.h"
#include "files/TileExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

const FramingDates kDates{"12/21/26", "Dec 21 2026"};

/// n 8 x 8 images of random pixels and a full palette.
struct TileSetData {
    explicit TileSetData(int n) : images(8, 8)
    {
        std::mt19937 random(42);
        std::vector<uint8_t> pixels(64);
        images.Reserve(n);
        for (int k = 0; k < n; ++k) {
            for (uint8_t& p : pixels)
                p = uint8_t(random());
            images.AddPixels(pixels.data());
        }
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
    }
    ImageList images;
    Palette256 palette{};
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Export(const TileSetData& set, const std::string& source, const std::string& header)
{
    const TileExportText text = BuildTileExport("bench", set.images, set.palette, source, header, kDates);
    const OutputFile files[] = {{source, text.source}, {header, text.header}};
    if (!WriteTextFiles(files).ok)
        std::abort();
}

void Framing(FILE* file, const std::string& path, FramingPosition position, ExportRole role)
{
    std::string text;
    WriteExportFraming(text, path, ExportKind::Tiles, position, role, kDates);
    std::fputs(text.c_str(), file);
}

// The same two files made the classic way, with one fprintf per value.
void ExportFprintf(const TileSetData& set, const std::string& source, const std::string& header)
{
    const std::string id = CIdentifier("bench");
    const char* name = id.c_str();
    const ImageList& images = set.images;
    const int perImage = (images.Height() / 8) * (images.Width() / 8);
    const int tiles = HardwareTileCount(images);
    const char* separator = "//--------------------------------------------------------------------//\n";

    FILE* file = std::fopen(source.c_str(), "w");
    Framing(file, source, FramingPosition::Opening, ExportRole::Source);
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned short\tg_puhTileCount_%s = %d;\n\n", name, tiles);
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned short\tg_puhTilePal_%s[%d]={\n\n\t", name, 256);
    for (int i = 0; i < 256; ++i) {
        const char* format = i == 255 ? "0x%04x\n" : (i + 1) % 8 == 0 ? "0x%04x,\n\t" : "0x%04x,";
        std::fprintf(file, format, Bgr555(set.palette[size_t(i)]));
    }
    std::fprintf(file, "\n};\n\n");
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned char\tg_pubTileData_%s[%d]={\n\n\t", name, 64 * tiles);
    for (int k = 0; k < images.Count(); ++k) {
        std::fprintf(file, "\t// Sprite %d Tile %d\n\t", k, k * perImage);
        const uint8_t* pixels = images.Pixels(k);
        for (int ty = 0; ty < images.Height() / 8; ++ty)
            for (int tx = 0; tx < images.Width() / 8; ++tx)
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        std::fprintf(file, x == 7 ? "0x%02x,\n\t" : "0x%02x,",
                                     pixels[(ty * 8 + y) * images.Width() + tx * 8 + x]);
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n};\n\n");
    Framing(file, source, FramingPosition::Closing, ExportRole::Source);
    std::fclose(file);

    file = std::fopen(header.c_str(), "w");
    Framing(file, header, FramingPosition::Opening, ExportRole::Header);
    std::fprintf(file, "extern unsigned short\tg_puhTileCount_%s;\n", name);
    std::fprintf(file, "extern unsigned short\tg_puhTilePal_%s[%d];\n", name, 256);
    std::fprintf(file, "extern unsigned char\tg_pubTileData_%s[%d];\n\n", name, 64 * tiles);
    Framing(file, header, FramingPosition::Closing, ExportRole::Header);
    std::fclose(file);
}

// Both ways must give the same bytes, or the comparison means nothing.
bool SameOutput(const TileSetData& set, const std::filesystem::path& dir)
{
    Export(set, (dir / "a.c").string(), (dir / "a.h").string());
    ExportFprintf(set, (dir / "b.c").string(), (dir / "b.h").string());
    std::string a = ReadText((dir / "a.c").string()), b = ReadText((dir / "b.c").string());
    const size_t at = b.find("b.c");
    if (at != std::string::npos)
        b.replace(at, 3, "a.c");
    return a == b;
}

} // namespace

// The whole tile export of state.range(0) 8 x 8 tiles, written to files.
static void BM_ExportTiles(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    if (!SameOutput(set, root))
        state.SkipWithError("the two exports differ");
    const std::string source = (root / "tiles.c").string(), header = (root / "tiles.h").string();
    for (auto _ : state)
        Export(set, source, header);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
BENCHMARK(BM_ExportTiles)->Arg(16384)->Unit(benchmark::kMillisecond);

// Baseline: the same files with one fprintf per value.
static void BM_ExportTilesFprintf(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::string source = (root / "tiles.c").string(), header = (root / "tiles.h").string();
    for (auto _ : state)
        ExportFprintf(set, source, header);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(source)));
}
BENCHMARK(BM_ExportTilesFprintf)->Arg(16384)->Unit(benchmark::kMillisecond);
// The text alone, without the files: what the formatting costs.
static void BM_TileExportText(benchmark::State& state)
{
    const TileSetData set(int(state.range(0)));
    for (auto _ : state) {
        const TileExportText text = BuildTileExport("bench", set.images, set.palette, "/gba/a.c", "/gba/a.h", kDates);
        benchmark::DoNotOptimize(text.source.data());
    }
}
BENCHMARK(BM_TileExportText)->Arg(16384)->Unit(benchmark::kMillisecond);
