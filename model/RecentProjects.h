#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

/// The most recent project paths, entry 0 shown first in the File menu.
using RecentPaths = std::array<std::string, 4>;

/// The longest settings line read, in bytes without its line break: room
/// for any path a file system gives (a few thousand bytes) after the "+".
constexpr size_t MaxSettingsLine = 8192;

/// Whether path can stand in the settings file and come back as it was: it
/// holds no line break and its line fits MaxSettingsLine.
bool StorableRecentPath(const std::string& path);
/// Enters path in the first count entries of paths: while fewer than four
/// are held it is appended, then it goes on top and the oldest is dropped.
/// A path already held, compared ignoring letter case, changes nothing, not
/// even the order: false then. So does a path the settings file could not
/// hold (StorableRecentPath).
bool AddRecentPath(RecentPaths& paths, int& count, const std::string& path);

/// The next line of a settings text, without its line feed, into line;
/// false at the end. A line longer than MaxSettingsLine is read to its end
/// but not kept: kept is false then and line holds only its start.
bool NextSettingsLine(std::istream& in, std::string& line, bool& kept);
/// The paths named by a settings text: one per line whose first character
/// is "+", the rest of that line without its tab, carriage-return and
/// line-feed characters. Every other line is ignored, the "@" lines of the
/// view options (ViewSettings.h) among them, and so is a line longer than
/// MaxSettingsLine, which is read past without being kept.
std::vector<std::string> ParseSettings(std::istream& in);
/// The settings text of the first count paths: "+path" lines in order,
/// leaving out any path the file cannot hold.
std::string FormatSettings(const RecentPaths& paths, int count);

/// src without its tab, carriage-return and line-feed characters.
std::string StripLineBreaks(std::string_view src);
/// The main window's caption for a project at path.
std::string ProjectCaption(const std::string& path);
