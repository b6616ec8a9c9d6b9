// State names and the text helpers on arbitrary bytes (invalid UTF-8
// included), checked against plain reference versions.
#include "core/registry.h"
#include <bouton/runtime.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

using namespace bouton;

namespace {

// ASCII capitals, and the second byte of the two-byte forms of U+00C0..U+00DE
// except U+00D7; a 0xC3 byte always pairs with the byte after it.
std::string reference_lower(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        out.push_back(static_cast<char>(c));
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char n = static_cast<unsigned char>(s[++i]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) n = static_cast<unsigned char>(n + 0x20);
            out.push_back(static_cast<char>(n));
        }
    }
    return out;
}

std::int64_t reference_value(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    __int128 v = 0;
    const __int128 cap = static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > cap) v = cap;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int64_t>::max()) v = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string lower = platform::lower_case(text);
    if (lower != reference_lower(text)) std::abort();
    if (platform::lower_case(lower) != lower) std::abort();

    const int state = state_from_name(text);
    const int expected = lower == "normal" ? 0 : lower == "survol\xC3\xA9" ? 1 : lower == "appuy\xC3\xA9" ? 2 : -1;
    if (state != expected) std::abort();

    if (platform::value(text) != reference_value(text)) std::abort();
    // A centring string built from two numbers reads back as those numbers.
    const std::int64_t a = reference_value(text), b = static_cast<std::int64_t>(size) - 7;
    const std::string pair_text = platform::str(a) + "|" + platform::str(b);
    if (platform::value(platform::string_field(pair_text, 1, "|")) != a ||
        platform::value(platform::string_field(pair_text, 2, "|")) != b ||
        !platform::string_field(pair_text, 3, "|").empty())
        std::abort();
    return 0;
}
