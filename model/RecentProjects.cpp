/*
 * Turns settings text into recent project paths and back, and maintains the short list that holds
 * them. ParseSettings pulls lines through NextSettingsLine and takes the "+" ones; AddRecentPath
 * enters a path and FormatSettings writes the list out, both leaving out what StorableRecentPath
 * refuses. The caller owns the array and its count.
 */
#include "model/RecentProjects.h"

#include <algorithm>

namespace {

// ASCII letters only: a path's other bytes are compared as they are.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

bool NextSettingsLine(std::istream& in, std::string& line, bool& kept)
{
    std::streambuf* buffer = in.rdbuf();
    line.clear();
    kept = true;
    int c = buffer->sbumpc();
    // Only an end before the first character ends the text: an empty line returns true, and a last
    // line without a line feed is still delivered.
    if (c == std::char_traits<char>::eof())
        return false;
    for (; c != std::char_traits<char>::eof() && c != '\n'; c = buffer->sbumpc()) {
        // Characters past the limit are still consumed, so the next call begins at a true line
        // start and not midway, where a "+" could pass for a path.
        if (line.size() < MaxSettingsLine)
            line += char(c);
        else
            kept = false;
    }
    return true;
}

bool StorableRecentPath(const std::string& path)
{
    // Strictly less, because the "+" takes one byte: a path of 8191 bytes makes a line of 8192,
    // the longest kept.
    return path.size() < MaxSettingsLine && path.find_first_of("\r\n") == std::string::npos;
}

bool AddRecentPath(RecentPaths& paths, int& count, const std::string& path)
{
    if (!StorableRecentPath(path))
        return false;
    for (int i = 0; i < count; ++i) {
        if (SameIgnoringCase(paths[size_t(i)], path))
            return false;
    }
    if (count < int(paths.size())) {
        paths[size_t(count)] = path;
        ++count;
    } else {
        std::move_backward(paths.begin(), paths.end() - 1, paths.end());
        paths[0] = path;
    }
    return true;
}

std::vector<std::string> ParseSettings(std::istream& in)
{
    std::vector<std::string> paths;
    std::string line;
    for (bool kept = true; NextSettingsLine(in, line, kept);) {
        if (kept && !line.empty() && line.front() == '+')
            paths.push_back(StripLineBreaks(line).substr(1));
    }
    return paths;
}

std::string FormatSettings(const RecentPaths& paths, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (StorableRecentPath(paths[size_t(i)]))
            text += "+" + paths[size_t(i)] + "\n";
    }
    return text;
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

std::string ProjectCaption(const std::string& path)
{
    return "K.A.R.O - KARO developers" + std::string(28, ' ') + path;
}
