/*
 * Decodes UTF-8 one character at a time and tells which code points count as hidden. A returned
 * length of 0 marks a malformed sequence, while a real NUL byte gives {0, 1}; i must lie inside
 * text.
 */
#include "files/TextChars.h"

#include "NonPrintableRanges.h"

#include <algorithm>
#include <cstdint>

std::pair<char32_t, size_t> DecodeUtf8(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || i + length > text.size())
        return {0, 0};
    // Keeps the lead byte's payload bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    // Smallest value for each length, so an overlong form such as E0 80 80, which decodes to 0, is
    // refused.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, 0};
    return {c, length};
}

bool IsHiddenCharacter(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C ||
        c == 0x2028 || c == 0x2029)
        return true;
    if (c < 0x80)
        return false;
    // The ranges are sorted and apart: the one that could hold c is the last
    // that starts at or before it.
    const auto after = std::upper_bound(std::begin(NonPrintableRanges), std::end(NonPrintableRanges), c,
                                        [](char32_t value, const NonPrintableRange& range) { return value < range.first; });
    // When c lies before the first range there is no earlier one to step back to.
    return after != std::begin(NonPrintableRanges) && c <= std::prev(after)->last;
}
