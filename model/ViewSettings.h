#pragma once

#include <istream>
#include <string>

/// The View menu's options that the settings file keeps across runs. They
/// are stored as "@Name=value" lines, which the recent-project reader skips
/// as it skips every line that does not begin with "+".
struct ViewSettings {
    int Zoom = 3;
    bool MapGuide = true;
    bool MapGrid = false;
    bool MapBorder = true;
    bool CollisionVisible = true;
    bool ShowDuplicateTiles = false;
    bool BrushViewScaled = true;

    bool operator==(const ViewSettings&) const = default;
};

/// The view options named by the "@" lines of a settings text. An option
/// without a line, an unknown name and a value out of range (a zoom outside
/// 1 to 8, a switch other than 0 or 1) leave the option as it starts.
ViewSettings ParseViewSettings(std::istream& in);
/// The "@" lines of view, one per option.
std::string FormatViewSettings(const ViewSettings& view);
