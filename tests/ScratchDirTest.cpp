#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Whatever a test leaves in its scratch directory goes with it: file names
// that are no UTF-8, folders within folders, links.
TEST(ScratchDir, GoesWithEverythingInIt)
{
    fs::path made;
    {
        const ScratchDir dir;
        ASSERT_TRUE(dir.IsValid());
        made = dir.Path();
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(fs::is_empty(made));
        EXPECT_EQ(made.parent_path(), fs::temp_directory_path());
        std::ofstream(dir.File("\xff\xfe-a&b.kro")) << "x";
        fs::create_directories(made / "a" / "\xc0");
        std::ofstream(made / "a" / "\xc0" / "\x80.c") << "y";
        fs::create_symlink("/", made / "root");
        ASSERT_TRUE(fs::exists(dir.File("\xff\xfe-a&b.kro")));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    EXPECT_TRUE(fs::exists("/")) << "a link is removed, never followed";
}
