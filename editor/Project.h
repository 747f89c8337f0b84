#pragma once

#include "model/RecentProjects.h"
#include "widgets/Ui.h"

#include <array>
#include <string>
#include <string_view>

/// The project object: where the current project lives, whether one is
/// open, the four most recent projects kept in KARO.ini, the window caption
/// and the two boxes that report a save.
class KRProject {
public:
    KRProject();
    ~KRProject();
    KRProject(const KRProject&) = delete;
    KRProject& operator=(const KRProject&) = delete;

    /// Enters path in the recent list unless it is there already (letter
    /// case ignored) or the settings file could not hold it: appended while
    /// the list fills, then put on top with the oldest dropped. Updates
    /// MenuFileUser1 to MenuFileUser4: each keeps its path as its data (the
    /// bytes as they are), tool tip and status tip, and shows it shortened
    /// in its caption.
    void AddRecentProject(const std::string& path);
    /// Reads the "+" lines of KARO.ini in the current directory into the
    /// recent list; runs on every activation of the main window. Silent:
    /// without a current directory it reads where it read last, and it
    /// reads only a regular file.
    void ReadSettings();
    /// Writes the recent list to KARO.ini in the directory of the last read.
    void WriteSettings();

    /// Shows path in the main window's caption.
    void SetCaption(const std::string& path);
    /// The information box after a successful save of what to path.
    void ShowSavedMessage(const std::string& what, const std::string& path);
    /// The error box after a failed save; returns Abort or Retry.
    MsgResult AskRetryFailedSave(const std::string& what, const std::string& path);

    int newProjectCount = 0;
    int recentCount = 0;
    std::string settingsDir;
    RecentPaths recentPaths;
    bool projectOpen = false;
    std::string projectPath;
};

extern KRProject* gProject;
