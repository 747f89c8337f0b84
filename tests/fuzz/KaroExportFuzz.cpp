#include "support/ExportFuzzCase.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// Runs karo-export on a command line and a project file from the input
// (the layout is ExportFuzzCase's), in a directory of its own: whatever it
// is given, it ends with a status of its own, reports in whole lines of its
// own that no path or name can split or fill with terminal commands, and
// leaves no file behind when it fails.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Removed with everything in it when the fuzzer ends.
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const std::optional<ExportFuzzCase> input = ParseExportFuzzCase({data, size});
    if (!input)
        return 0;
    const std::string why = CheckExportFuzzCase(*input, dir.path().toStdString());
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
