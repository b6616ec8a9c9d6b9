// UTF-8 in and out, written once for the whole library (itemise.cpp): the
// text engine decodes the text it draws, and the keys' text and the layer
// above encode code points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform::detail::text {

// Reads the code point that starts at byte `at` of UTF-8 text into `c` and
// moves `at` past it: the shortest form only, no surrogates, at most
// U+10FFFF. False, with `at` moved one byte and `c` U+FFFD, where no such
// code point starts (`at` must be inside the text).
bool next_utf8(std::string_view text, std::size_t& at, char32_t& c);
// Decodes UTF-8 (a byte that is not UTF-8 becomes U+FFFD).
void decode_utf8(std::string_view text, std::vector<std::uint32_t>& out);
// Appends one code point (below U+110000) in UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace bouton::platform::detail::text
