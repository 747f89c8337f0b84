/*
 * Runs the exporter as a separate process with a controlled environment and gathers its exit code
 * and both output streams, waiting with time limits so that a stuck tool cannot hang the tests.
 */
#include "support/KaroExportRun.h"

#include <QProcess>
#include <QProcessEnvironment>

ExportToolRun RunExportTool(const QStringList& args, const QString& workDir, const std::map<QString, QString>& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SOURCE_DATE_EPOCH"})
        environment.remove(name);
    // Inserted after the removals, so a caller can put one of the removed variables back.
    for (const auto& [name, value] : extra)
        environment.insert(name, value);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir);
    process.start(KARO_EXPORT_TOOL, args);
    ExportToolRun run;
    // If the start fails, exitCode keeps its initial -1.
    run.started = process.waitForStarted(10000);
    if (run.started) {
        // A run that times out must not pass for a clean exit.
        const bool finished = process.waitForFinished(60000);
        run.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}
