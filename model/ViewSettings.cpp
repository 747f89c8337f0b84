/*
 * Reads and writes view options as "@Name=value" lines. Both directions walk the same Switches
 * table, so a switch added there is parsed and written alike, while Zoom is handled apart because
 * it takes a range of numbers. Parsing starts from the defaults and overwrites an option only with
 * a valid value, so the last valid line for a name wins.
 */
#include "model/ViewSettings.h"

#include "model/RecentProjects.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

struct Option {
    std::string_view name;
    bool ViewSettings::*flag;
};

// The switches, in the order they are written; the zoom goes first.
constexpr std::array<Option, 6> Switches{{
    {"MapGuide", &ViewSettings::MapGuide},
    {"MapGrid", &ViewSettings::MapGrid},
    {"MapBorder", &ViewSettings::MapBorder},
    {"CollisionVisible", &ViewSettings::CollisionVisible},
    {"ShowDuplicateTiles", &ViewSettings::ShowDuplicateTiles},
    {"BrushViewScaled", &ViewSettings::BrushViewScaled},
}};

constexpr std::string_view ZoomName = "Zoom";

} // namespace

ViewSettings ParseViewSettings(std::istream& in)
{
    ViewSettings view;
    std::string line;
    for (bool kept = true; NextSettingsLine(in, line, kept);) {
        if (!kept || line.empty() || line.front() != '@')
            continue;
        const std::string text = StripLineBreaks(line);
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        // In "@Zoom=3" the equals sign is at 5, so the name is the 4 characters from 1, and the
        // digits start at 6.
        const std::string_view name = std::string_view(text).substr(1, equals - 1);
        const std::string_view digits = std::string_view(text).substr(equals + 1);
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The number must fill the whole value: "3x", "3 " and an empty value are skipped, as is
        // one too large for int.
        if (error != std::errc() || end != digits.data() + digits.size())
            continue;
        if (name == ZoomName) {
            if (value >= 1 && value <= 8)
                view.Zoom = value;
            continue;
        }
        for (const Option& option : Switches)
            if (name == option.name && (value == 0 || value == 1))
                view.*option.flag = value == 1;
    }
    return view;
}

std::string FormatViewSettings(const ViewSettings& view)
{
    std::string text;
    const auto line = [&text](std::string_view name, int value) {
        text += '@';
        text += name;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    };
    line(ZoomName, view.Zoom);
    for (const Option& option : Switches)
        line(option.name, view.*option.flag ? 1 : 0);
    return text;
}
