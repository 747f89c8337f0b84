/*
 * Shortens names to a byte limit without splitting a UTF-8 character, and numbers a name until the
 * caller's predicate stops reporting it taken.
 */
#include "model/Names.h"

size_t CutNameLength(std::string_view name, size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return name.size();
    // Step back over continuation bytes to the start of the cut sequence.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

std::string CutName(std::string_view name, size_t maxBytes)
{
    return std::string(name.substr(0, CutNameLength(name, maxBytes)));
}

std::string FreeName(std::string_view name, size_t maxBytes, const std::function<bool(std::string_view)>& taken)
{
    std::string candidate = CutName(name, maxBytes);
    for (unsigned n = 2; taken(candidate); ++n) {
        const std::string suffix = " " + std::to_string(n);
        // Each try cuts the original name, so numbers do not pile up: "Mountain" with maxBytes 8
        // gives "Mounta 2", then "Mounta 3".
        candidate = CutName(name, maxBytes > suffix.size() ? maxBytes - suffix.size() : 0) + suffix;
    }
    return candidate;
}
