/*
 * Builds C identifiers byte by byte, so a two-byte UTF-8 letter becomes two underscores, and
 * different names such as "a-b" and "a b" can give the same identifier.
 */
#include "files/CIdentifier.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IsCIdentifierChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_'; }

std::string CIdentifier(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 1);
    if (name.empty() || IsDigit(name.front()))
        out += '_';
    for (const char c : name)
        out += IsCIdentifierChar(c) ? c : '_';
    return out;
}
