/*
 * Makes a uniquely named directory with mkdtemp, which replaces the X's in place; path_ stays
 * empty on failure, and the destructor then removes nothing.
 */
#include "support/ScratchDir.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::error_code error;
    std::string name = (fs::temp_directory_path(error) / "karo-test-XXXXXX").string();
    if (!error && mkdtemp(name.data()))
        path_ = name;
}

ScratchDir::~ScratchDir()
{
    if (path_.empty())
        return;
    std::error_code error;
    fs::remove_all(path_, error);
}
