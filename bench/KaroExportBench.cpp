#include "LargeProject.h"
#include "cli/KaroExport.h"
#include "files/SaveFiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// On tmpfs where there is one, so that the figures measure the export and
// not the disk; karo-export's whole process is timed with hyperfine.
QTemporaryDir MakeDir()
{
    if (std::filesystem::is_directory("/dev/shm"))
        return QTemporaryDir("/dev/shm/karo-bench-XXXXXX");
    return QTemporaryDir();
}

/// The benchmark project saved as world.kro in a fresh directory, and the
/// arguments that export all of it into out/ there.
struct ExportRun {
    ExportRun() : dir(MakeDir()), root(dir.path().toStdString())
    {
        std::filesystem::create_directory(root / "out");
        const std::vector<uint8_t>& image = Large().image;
        std::ofstream(root / "world.kro", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        args = {"--all", "--date", "2026-12-21", "-o", (root / "out").string(), (root / "world.kro").string()};
    }

    int Run() const
    {
        std::ostringstream out, err;
        return RunKaroExport(args, {}, out, err);
    }

    QTemporaryDir dir;
    std::filesystem::path root;
    std::vector<std::string> args;
};

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

// karo-export --all on the benchmark project, without starting a process:
// reading and decoding the project, the 64 map and the tile set exports and
// one save of all 130 files.
static void BM_KaroExportAll(benchmark::State& state)
{
    const ExportRun run;
    for (auto _ : state) {
        if (run.Run() != ExportSucceeded)
            state.SkipWithError("the export failed");
    }
    int64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.root / "out"))
        bytes += int64_t(entry.file_size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_KaroExportAll)->Unit(benchmark::kMillisecond);

// The baseline: the same 130 files, their bytes at hand, in one save.
static void BM_SaveExportFiles(benchmark::State& state)
{
    const ExportRun run;
    if (run.Run() != ExportSucceeded)
        state.SkipWithError("the export failed");
    std::vector<std::string> texts;
    std::vector<FileToSave> files;
    for (const auto& entry : std::filesystem::directory_iterator(run.root / "out"))
        texts.push_back(ReadBytes(entry.path()));
    size_t i = 0;
    int64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.root / "out")) {
        files.push_back(WholeFile(entry.path().string(), SaveMode::Text, texts[i++]));
        bytes += int64_t(entry.file_size());
    }
    for (auto _ : state) {
        if (!SaveFiles(files).ok)
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveExportFiles)->Unit(benchmark::kMillisecond);
