#pragma once

#include <QIcon>

/// The tool bar glyph for a button, by the button's name.
QIcon Glyph(const char* buttonName);
/// The program's icon: a small tile map.
QIcon ProgramIcon();
