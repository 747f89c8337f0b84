#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

/// The most recent project paths, entry 0 shown first in the File menu.
using RecentPaths = std::array<std::string, 4>;

/// Enters path in the first count entries of paths: while fewer than four
/// are held it is appended, then it goes on top and the oldest is dropped.
/// A path already held, compared ignoring letter case, changes nothing, not
/// even the order: false then.
bool AddRecentPath(RecentPaths& paths, int& count, const std::string& path);

/// The paths named by a settings text: one per line whose first character
/// is "+", the rest of that line without its tab, carriage-return and
/// line-feed characters. Every other line is ignored. Lines of any length.
std::vector<std::string> ParseSettings(std::istream& in);
/// The settings text of the first count paths: "+path" lines in order.
std::string FormatSettings(const RecentPaths& paths, int count);

/// src without its tab, carriage-return and line-feed characters.
std::string StripLineBreaks(std::string_view src);
/// The main window's caption for a project at path.
std::string ProjectCaption(const std::string& path);
