/*
 * Keeps a list of up to four recent projects in step with the menu items and the settings file,
 * and words the caption and save messages. ReadSettings notes the current directory and feeds each
 * "+" line to AddRecentProject, which updates recentPaths, recentCount and the menu items
 * together; WriteSettings later writes that list back to the same directory. KaroForm must be set
 * before a project is added, since the menu items come from it. The constructor publishes the
 * object in gProject and the destructor clears it.
 */
#include "model/Project.h"

#include "app/KaroForm.h"
#include "files/SaveFiles.h"

#include <QAction>
#include <algorithm>
#include <filesystem>
#include <fstream>

KRProject* gProject = nullptr;

namespace {

constexpr const char* kSettingsFile = "KARO.ini";

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The four-iterator form also compares lengths, so a path that only begins like the other is
    // not equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::array<QAction*, 4> RecentItems()
{
    return {KaroForm->MenuFileUser1, KaroForm->MenuFileUser2, KaroForm->MenuFileUser3, KaroForm->MenuFileUser4};
}

} // namespace

std::string ProjectCaption(const std::string& path)
{
    return "K.A.R.O - KARO developers" + std::string(28, ' ') + path;
}

std::string StripLineBreaks(std::string_view src)
{
    std::string out;
    out.reserve(src.size());
    for (const char c : src) {
        if (c != '\t' && c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

KRProject::KRProject() { gProject = this; }

KRProject::~KRProject() { gProject = nullptr; }

void KRProject::AddRecentProject(const std::string& path)
{
    // A path already listed returns early, so opening a project again does not move it to the top.
    for (int i = 0; i < recentCount; ++i) {
        if (SameIgnoringCase(recentPaths[size_t(i)], path))
            return;
    }
    const auto items = RecentItems();
    if (recentCount < int(recentPaths.size())) {
        recentPaths[size_t(recentCount)] = path;
        items[size_t(recentCount)]->setVisible(true);
        ++recentCount;
    } else {
        // The ranges overlap, so the shift runs from the back: A B C D plus E becomes E A B C, and
        // D is dropped.
        std::move_backward(recentPaths.begin(), recentPaths.end() - 1, recentPaths.end());
        recentPaths[0] = path;
    }
    // A shift moves every path, so all the items are retitled, not just the one that changed.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->setText(QString::fromStdString(recentPaths[i]));
}

void KRProject::ReadSettings()
{
    settingsDir = std::filesystem::current_path().string();
    std::ifstream in(std::filesystem::path(settingsDir) / kSettingsFile);
    if (!in)
        return;
    // Lines are read whole, however long; only "+" lines name a project.
    for (std::string line; std::getline(in, line);) {
        // Stripping removes the carriage return a CRLF file can leave; the "+" stays first, so
        // substr(1) drops just that.
        if (!line.empty() && line.front() == '+')
            AddRecentProject(StripLineBreaks(line).substr(1));
    }
}

void KRProject::WriteSettings()
{
    // Without a read there is no list to save, and writing would wipe the
    // projects another run left in the file.
    if (settingsDir.empty())
        return;
    std::string text;
    for (int i = 0; i < recentCount; ++i)
        text += "+" + recentPaths[size_t(i)] + "\n";
    const std::string path = (std::filesystem::path(settingsDir) / kSettingsFile).string();
    const FileToSave file{path, SaveMode::Text, [&](ByteStream& out) { out.Write(text); }};
    // A settings file that cannot be written at exit is skipped silently.
    SaveFiles({&file, 1});
}

void KRProject::SetCaption(const std::string& path) { KaroForm->setWindowTitle(QString::fromStdString(ProjectCaption(path))); }

void KRProject::ShowSavedMessage(const std::string& what, const std::string& path)
{
    CurrentUi().MessageBox(MsgKind::Information, "Succesfully Saved " + what + " :\n'" + path + "'.", MsgButtons::Ok);
}

MsgResult KRProject::AskRetryFailedSave(const std::string& what, const std::string& path)
{
    return CurrentUi().MessageBox(MsgKind::Error, "Failed To Saved " + what + " :\n'" + path + "'.",
                                  MsgButtons::AbortRetry);
}
