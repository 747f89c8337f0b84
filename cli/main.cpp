// karo-export: the exports of the editor's Export menu from the command
// line, for build scripts. Everything but reading argv and the environment
// lives in RunKaroExport.

#include "cli/KaroExport.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    ExportEnvironment environment;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        environment.sourceDateEpoch = epoch;
    return RunKaroExport(args, environment, std::cout, std::cerr);
}
