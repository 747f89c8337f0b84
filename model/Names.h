#pragma once

#include <string>
#include <string_view>

/// name cut to at most maxBytes bytes, never inside a UTF-8 sequence: the
/// longest name a fixed-size field of the project file keeps.
std::string CutName(std::string_view name, size_t maxBytes);
