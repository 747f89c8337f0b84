#include "LargeProject.h"

#include <benchmark/benchmark.h>
#include <cstring>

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

} // namespace
