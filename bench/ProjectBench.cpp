#include "files/ProjectFile.h"

#include "app/KaroForm.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "widgets/Ui.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <random>

namespace {

/// 64 maps of 64 x 64, 8 brushes of 8 x 8 and a tile set of 128 x 128
/// positions of 8 x 8 tiles, all distinct: 3,304,464 bytes as a file.
struct LargeProject {
    LargeProject()
    {
#ifdef __GLIBC__
        // Freed memory stays with the process, as it does in an editor after
        // its first load. Otherwise glibc hands the decoded records' pages
        // back after each iteration, and the next one measures the kernel
        // zeroing some 800 fresh pages rather than the decoder; whether it
        // does depends on which benchmarks ran before.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
        std::mt19937 rng(12);
        auto grid = [&](int side) {
            ProjectGrid g{"Grid " + std::to_string(rng() % 1000), side, side, {}};
            g.Cells.resize(size_t(side) * size_t(side));
            for (MapCell& c : g.Cells)
                c = {int32_t(rng() % 16384), uint32_t(rng()) & 0x7F};
            return g;
        };
        for (int i = 0; i < 64; ++i)
            maps.push_back(grid(64));
        for (int i = 0; i < 8; ++i)
            brushes.push_back(grid(8));
        tiles.Name = "Tiles";
        tiles.TileWidth = tiles.TileHeight = 8;
        tiles.TilesAcross = tiles.TilesDown = 128;
        for (int p = 0; p < 16384; ++p)
            tiles.Cells.push_back({p, uint32_t(p % 32) << 2});
        tiles.Pixels.resize(16384 * 64);
        for (uint8_t& v : tiles.Pixels)
            v = uint8_t(rng());
        for (const ProjectGrid& m : maps)
            mapViews.push_back(ViewOf(m));
        for (const ProjectGrid& b : brushes)
            brushViews.push_back(ViewOf(b));
        tileViews.push_back(ViewOf(tiles));
        image = BuildProjectImage(View());
    }
    ProjectView View() const { return {mapViews, brushViews, tileViews}; }

    std::vector<ProjectGrid> maps;
    std::vector<ProjectGrid> brushes;
    ProjectTileSet tiles;
    std::vector<ProjectGridView> mapViews;
    std::vector<ProjectGridView> brushViews;
    std::vector<ProjectTileSetView> tileViews;
    std::vector<uint8_t> image;
};

const LargeProject& Large()
{
    static const LargeProject project;
    return project;
}

// The baseline: copying the file's bytes once into a buffer that exists.
void BM_CopyProjectBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& source = Large().image;
    std::vector<uint8_t> copy(source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CopyProjectBytes)->Unit(benchmark::kMicrosecond);

// Both passes and the allocation of the image, as a save does them.
void BM_BuildProjectImage(benchmark::State& state)
{
    const LargeProject& project = Large();
    const ProjectView view = project.View();
    for (auto _ : state) {
        std::vector<uint8_t> image = BuildProjectImage(view);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(project.image.size()));
}
BENCHMARK(BM_BuildProjectImage)->Unit(benchmark::kMicrosecond);

// The walk into owned records: every map's cells, brush and tile image.
void BM_DecodeProject(benchmark::State& state)
{
    const std::vector<uint8_t>& image = Large().image;
    for (auto _ : state) {
        ProjectDecodeResult result = DecodeProjectImage(image);
        if (!result.Complete)
            state.SkipWithError(result.Damage.c_str());
        benchmark::DoNotOptimize(result.Project.Maps.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_DecodeProject)->Unit(benchmark::kMicrosecond);

/// Answers every file dialog with one path; any other box is a failure of
/// the benchmark.
class OpenUi final : public Ui {
public:
    explicit OpenUi(std::string path) : path_(std::move(path)) { InstallUi(this); }
    ~OpenUi() override { InstallUi(nullptr); }

    MsgResult MessageBox(MsgKind, const std::string& text, MsgButtons) override
    {
        unexpected = text;
        return MsgResult::Cancel;
    }
    ModalResult ShowModal(QDialog&) override { return ModalResult::Cancel; }
    bool OpenFile(FileDialogSpec& request) override
    {
        request.fileName = path_;
        return true;
    }
    bool OpenPicture(FileDialogSpec&) override { return false; }
    bool SaveFile(FileDialogSpec&) override { return false; }
    void Popup(QMenu&, const QPoint&) override {}
    void ShowException(const std::string& message) override { unexpected = message; }

    std::string unexpected;

private:
    std::string path_;
};

// File > Open of the large project from memory-backed storage, in the shown
// main window: reading, decoding, emptying the project opened by the
// previous iteration, every map's tab and cells, the brushes, the tile
// set's images and tab, and the events that lay out and paint what the
// open changed.
void BM_OpenProject(benchmark::State& state)
{
    const std::string dir = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath().toStdString();
    const std::string path = dir + "/karo-bench-open.kro";
    {
        const std::vector<uint8_t>& image = Large().image;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    // The window reads and writes KARO.ini in the current directory, and
    // the opened file would enter its recent list: keep it from the caller's.
    const QString caller = QDir::currentPath();
    const QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    OpenUi ui(path);
    auto form = std::make_unique<TKaroForm>();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 1024);
    form->show();
    QApplication::processEvents();
    for (auto _ : state) {
        form->MenuFileOpen->trigger();
        QApplication::processEvents();
    }
    if (!ui.unexpected.empty())
        state.SkipWithError(ui.unexpected.c_str());
    else if (form->Maps->Count != 64 * int(state.iterations()) || !form->Tiles->Current ||
             form->Tiles->Current->Images.Count() != 16384)
        state.SkipWithError("the project did not load whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Large().image.size()));
    form.reset();
    QDir::setCurrent(caller);
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

} // namespace
