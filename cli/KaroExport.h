#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

/// The exit statuses of karo-export.
enum KaroExportStatus : int {
    /// Everything asked for was written (or listed, or the help shown).
    ExportSucceeded = 0,
    /// The project cannot be read or is damaged, a name is unknown or
    /// ambiguous, two exports clash or a file cannot be written; the files
    /// of the run are then left as they were.
    ExportFailed = 1,
    /// The command line is not one karo-export takes.
    ExportUsageError = 2,
};

/// What karo-export takes from its environment.
struct ExportEnvironment {
    /// SOURCE_DATE_EPOCH, when set; an empty value counts as unset.
    std::optional<std::string> sourceDateEpoch;
};

/// The whole of karo-export: reads the arguments (without the program's
/// name), then lists the project, shows the help or exports what was asked,
/// all files of the run or none (SaveFiles). The list and the help go to out;
/// an error is one line on err, "karo-export: " and what went wrong, naming
/// the file or the name. Returns the exit status.
int RunKaroExport(std::span<const std::string> args, const ExportEnvironment& environment, std::ostream& out,
                  std::ostream& err);
