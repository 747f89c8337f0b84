// The seed corpus of the karo-export fuzzer, with the reproducers of the
// faults it found, replayed through the same checks as the fuzzer makes.

#include "support/ExportFuzzCase.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

TEST(ExportFuzzCorpus, EverySeedReportsInWholeLinesAndLeavesNothingWhenItFails)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KARO_TEST_DATA) / "fuzz" / "export"))
        if (entry.path().extension() == ".case")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const std::optional<ExportFuzzCase> input = ParseExportFuzzCase(bytes);
        ASSERT_TRUE(input) << file;
        EXPECT_EQ(CheckExportFuzzCase(*input, dir.path().toStdString()), "") << file;
    }
}
