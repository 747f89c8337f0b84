#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <string>

/// How a run of the built karo-export ended.
struct ExportToolRun {
    bool started = false;
    /// The exit code, or -1 when the program crashed or did not finish.
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs the built karo-export with args in workDir and waits up to a minute
/// for it. Its environment is the test's without DISPLAY, WAYLAND_DISPLAY,
/// QT_QPA_PLATFORM and SOURCE_DATE_EPOCH, so that it runs as on a build
/// machine with no display; extra adds variables (an empty value sets one
/// empty).
ExportToolRun RunExportTool(const QStringList& args, const QString& workDir,
                            const std::map<QString, QString>& extra = {});
