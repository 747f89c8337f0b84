#include "support/ToolRun.h"

#include <QProcess>
#include <fstream>
#include <sstream>

RunResult RunTool(const std::string& program, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(program), args);
    RunResult result;
    result.started = process.waitForStarted(10000);
    if (result.started) {
        // A run that times out must not pass for a clean exit: the exit
        // status of a process still running reads as normal, code 0.
        const bool finished = process.waitForFinished(60000);
        result.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    result.output = process.readAll().toStdString();
    return result;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
