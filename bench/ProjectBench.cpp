#include "LargeProject.h"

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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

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
    // The two halves: the command (read, decode, replace the project) and
    // the events after it (layout and the one repaint).
    using Clock = std::chrono::steady_clock;
    Clock::duration command{}, events{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        form->MenuFileOpen->trigger();
        const Clock::time_point opened = Clock::now();
        QApplication::processEvents();
        command += opened - start;
        events += Clock::now() - opened;
    }
    const auto perOpenMs = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["command_ms"] = perOpenMs(command);
    state.counters["events_ms"] = perOpenMs(events);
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
