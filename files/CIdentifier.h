#pragma once

#include <string>
#include <string_view>

/// name as a valid C identifier, for the variable names of the exports:
/// every character outside [A-Za-z0-9_] becomes '_', a leading digit gets a
/// '_' in front and an empty name becomes "_". The editor keeps showing the
/// name as the user typed it.
std::string CIdentifier(std::string_view name);

/// Whether c may stand in a C identifier: an ASCII letter or digit or '_'.
/// Locale rules must not let an accented letter through into C source.
bool IsCIdentifierChar(char c);
