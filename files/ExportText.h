#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// The line that opens and closes every block of an exported file: two
/// slashes, 68 hyphens, two slashes.
inline constexpr std::string_view kExportSeparator =
    "//--------------------------------------------------------------------//\n";

/// Lower-case hex digits, for the exports' own formatter: one fprintf per
/// value is too slow for the data arrays.
inline constexpr char kHexDigits[] = "0123456789abcdef";

/// The two lower-case hex digits of every byte value.
inline constexpr auto kHexPairs = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t v = 0; v < 256; ++v)
        pairs[v] = {kHexDigits[v >> 4], kHexDigits[v & 15]};
    return pairs;
}();

/// Writes v at p as "0x" and four lower-case hex digits, like "0x%04x";
/// returns the end of what it wrote.
inline char* PutHex4(char* p, uint16_t v)
{
    char text[6] = {'0', 'x', kHexPairs[v >> 8][0], kHexPairs[v >> 8][1], kHexPairs[v & 0xFF][0],
                    kHexPairs[v & 0xFF][1]};
    std::memcpy(p, text, sizeof text);
    return p + sizeof text;
}

/// Writes v at p as "0x" and two lower-case hex digits, like "0x%02x";
/// returns the end of what it wrote.
inline char* PutHex2(char* p, uint8_t v)
{
    char text[4] = {'0', 'x', kHexPairs[v][0], kHexPairs[v][1]};
    std::memcpy(p, text, sizeof text);
    return p + sizeof text;
}

/// Appends v as "0x" and four lower-case hex digits, like "0x%04x".
void AppendHex4(std::string& out, uint16_t v);

/// Appends the separator line twice.
void AppendSeparatorTwice(std::string& out);
