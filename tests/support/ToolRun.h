#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

/// How a run of an outside program ended.
struct RunResult {
    bool started = false;
    /// The exit code, or -1 when the program crashed or did not finish.
    int exitCode = -1;
    /// Standard output and standard error together.
    std::string output;
};

/// Runs program with args in workDir and waits up to a minute for it.
RunResult RunTool(const std::string& program, const QStringList& args, const QString& workDir);

/// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
