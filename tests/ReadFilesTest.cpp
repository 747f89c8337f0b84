/*
 * Checks ReadWholeFile against real files on disk: each test prepares paths, calls it with a byte
 * limit and looks at the ok, bytes and message of the result. A success carries exactly the bytes
 * that were written. A refusal carries a full sentence with the path and the reason, compared
 * character for character, so a change of wording there has to be made here too.
 */
#include "files/ReadFiles.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ReadFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.IsValid()); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = tmp.File(name);
        // The stream is a temporary destroyed at the end of this statement, so the file is flushed
        // and closed before its path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }

    ScratchDir tmp;
};

TEST_F(ReadFilesTest, ReadsEveryByteOfAFileOfAnySize)
{
    for (size_t size : {size_t(0), size_t(1), size_t(16), size_t(1 << 20) + 3}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        // The step of 7 alone would repeat every 256 bytes. Adding i / 251 breaks that: byte 0 is
        // 0 but byte 256 is 1, so a block read twice or put in the wrong place would show.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 + i / 251);
        const FileReadResult read = ReadWholeFile(Write("f.kro", bytes), size);
        ASSERT_TRUE(read.ok) << read.message;
        EXPECT_EQ(read.bytes, bytes);
        EXPECT_EQ(read.message, "");
    }
}

// Both sides of the limit; the larger file is refused before its bytes are
// held anywhere.
TEST_F(ReadFilesTest, FileLargerThanTheLimitIsRefusedNamingItsSize)
{
    const std::string path = Write("ten.kro", std::vector<uint8_t>(10, 1));
    EXPECT_TRUE(ReadWholeFile(path, 10).ok);
    const FileReadResult read = ReadWholeFile(path, 9);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.message, "Cannot read '" + path + "': its 10 bytes are more than the 9 it may have");
}

TEST_F(ReadFilesTest, WhatIsNoRegularFileIsRefusedNamingItAndWhy)
{
    const std::string dir = tmp.Path().string();
    const std::string missing = dir + "/gone/a.kro";
    const std::string fifo = dir + "/pipe.kro";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        std::string path;
        std::string message;
    };
    const Row rows[] = {
        {missing, "Cannot open '" + missing + "': No such file or directory"},
        {dir, "Cannot open '" + dir + "': it is a directory"},
        // Opening a FIFO would wait for a writer.
        {fifo, "Cannot open '" + fifo + "': it is not a regular file"},
        {"/dev/zero", "Cannot open '/dev/zero': it is not a regular file"},
    };
    for (const Row& row : rows) {
        const FileReadResult read = ReadWholeFile(row.path, 1 << 20);
        EXPECT_FALSE(read.ok) << row.path;
        EXPECT_EQ(read.message, row.message);
    }
}

// A path from the recent list is opened byte for byte, also where its bytes
// are no valid UTF-8.
TEST_F(ReadFilesTest, PathBytesAreTakenAsTheyAre)
{
    // The '-' also ends the hex escape: an 'a' directly after \xfe would be taken as one more hex
    // digit.
    const std::string path = Write("\xff\xfe-a&b.kro", {1, 2, 3});
    const FileReadResult read = ReadWholeFile(path, 3);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.bytes, (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
