#include "files/CIdentifier.h"

namespace {

// Plain ASCII tests: the name is 8-bit text and locale rules must not let
// an accented letter through into C source.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_'; }

} // namespace

std::string CIdentifier(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 1);
    if (name.empty() || IsDigit(name.front()))
        out += '_';
    for (const char c : name)
        out += IsIdentChar(c) ? c : '_';
    return out;
}
