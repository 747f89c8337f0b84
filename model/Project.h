#pragma once

#include <array>
#include <string>

/// The project object: where the current project lives, whether one is
/// open, and the four most recent projects kept in KARO.ini.
class KRProject {
public:
    KRProject();
    ~KRProject();
    KRProject(const KRProject&) = delete;
    KRProject& operator=(const KRProject&) = delete;

    /// Reads the recent projects from KARO.ini in the current directory.
    void ReadSettings();
    /// Writes the recent projects back to KARO.ini.
    void WriteSettings();

    int newProjectCount = 0;
    int recentCount = 0;
    std::string settingsDir;
    std::array<std::string, 4> recentPaths;
    bool projectOpen = false;
    std::string projectPath;
};

extern KRProject* gProject;
