// Writes the benchmark project of the project codec (LargeProject) to the
// file named on the command line, for timing karo-export as a whole process:
//     karo_bench_project /tmp/large.kro
//     hyperfine 'karo-export --all -o /tmp/out /tmp/large.kro'

#include "LargeProject.h"
#include "files/SaveFiles.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: karo_bench_project OUT.kro\n");
        return 2;
    }
    const std::vector<uint8_t>& image = Large().image;
    const FileToSave file =
        WholeFile(argv[1], SaveMode::Binary, {reinterpret_cast<const char*>(image.data()), image.size()});
    const SaveResult saved = SaveFiles({&file, 1});
    if (!saved.ok) {
        std::fprintf(stderr, "karo_bench_project: %s\n", saved.message.c_str());
        return 1;
    }
    return 0;
}
