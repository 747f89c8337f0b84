#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

/// The code point of the UTF-8 character at text[i] and its length in bytes,
/// or a length of 0 where the bytes there are no character (overlong forms,
/// surrogates and values past U+10FFFF included).
std::pair<char32_t, size_t> DecodeUtf8(std::string_view text, size_t i);

/// Whether c is a character that does not show as itself: a control (C0, DEL,
/// C1), a bidirectional mark, embedding, override or isolate (which make text
/// read differently from how a compiler or a terminal takes it, and which
/// gcc's -Wbidi-chars refuses), a line or paragraph separator, or anything
/// else Unicode does not count as printable.
bool IsHiddenCharacter(char32_t c);
