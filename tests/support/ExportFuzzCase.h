#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// One input of the karo-export fuzz target: a command line and a project
/// file. Its bytes: the number of arguments (the first byte, taken modulo
/// 8), each argument ended by a NUL, then the project file to the end.
struct ExportFuzzCase {
    std::vector<std::string> args;
    std::vector<uint8_t> project;
};

/// The case data holds; none when it ends inside the arguments.
std::optional<ExportFuzzCase> ParseExportFuzzCase(std::span<const uint8_t> data);

/// Runs karo-export (RunKaroExport) on the case in dir, which must be empty:
/// the project is written there as "p.kro" and given as the last argument,
/// the run's current directory is dir. Returns what went wrong, "" when
/// nothing did: an exit status other than 0, 1 and 2; standard error not
/// made of whole lines that start with "karo-export: " and hold no control
/// character; a failed run that left a file behind. dir is emptied again
/// afterwards. A case whose arguments could reach outside dir (a '/' or a
/// "..") is not run.
std::string CheckExportFuzzCase(const ExportFuzzCase& input, const std::filesystem::path& dir);
