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

bool AddRecentPath(RecentPaths& paths, int& count, const std::string& path)
{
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
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '+')
            paths.push_back(StripLineBreaks(line).substr(1));
    }
    return paths;
}

std::string FormatSettings(const RecentPaths& paths, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "+" + paths[size_t(i)] + "\n";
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
