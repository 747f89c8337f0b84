#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

/// The length of name cut to at most maxBytes bytes, backed up to the start
/// of a UTF-8 sequence the cut would split.
size_t CutNameLength(std::string_view name, size_t maxBytes);
/// name cut to at most maxBytes bytes, never inside a UTF-8 sequence: the
/// longest name a fixed-size field of the project file keeps.
std::string CutName(std::string_view name, size_t maxBytes);
/// name (cut to maxBytes) when taken says no to it, else the first of
/// "name 2", "name 3", ... that is free, the name cut so that the number
/// always fits in maxBytes.
std::string FreeName(std::string_view name, size_t maxBytes, const std::function<bool(std::string_view)>& taken);
