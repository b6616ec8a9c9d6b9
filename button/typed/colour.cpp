// Colours from their text as on the web ("#RRGGBB" or "#RGB", the '#'
// optional), and back to "#RRGGBB".
#include <bouton/button.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bouton {

namespace {
// Gives the value 0..15 of one hex digit in either case, or -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// A null pointer is read as empty text, which then takes the invalid path.
Colour::Colour(const char* text) : Colour(std::string_view(text ? text : "")) {}

Colour::Colour(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    std::uint32_t value = 0;
    // Any length other than three or six digits fails here, so the loop breaks on its first digit.
    bool ok = digits.size() == 6 || digits.size() == 3;
    for (const char c : digits) {
        const int d = hex_digit(c);
        if (d < 0) ok = false;
        if (!ok) break;
        value = value * 16 + static_cast<std::uint32_t>(d);
        if (digits.size() == 3) value = value * 16 + static_cast<std::uint32_t>(d);  // #abc is #aabbcc
    }
    if (ok) {
        rgb_ = value;
        return;
    }
    // This constructor does not set rgb_ on failure; the text is kept in bad_, cut to fit with its
    // terminating NUL.
    valid_ = false;
    const std::size_t n = std::min(text.size(), sizeof bad_ - 1);
    std::memcpy(bad_, text.data(), n);
    bad_[n] = '\0';
}

std::string Colour::to_string() const {
    char out[8];
    // %06X pads to six upper-case digits, so 0xFF gives "#0000FF": seven characters plus NUL fill
    // out.
    std::snprintf(out, sizeof out, "#%06X", static_cast<unsigned>(rgb_));
    return out;
}

}  // namespace bouton
