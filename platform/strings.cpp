// Text helpers: lower-casing, field split, number conversions.
#include <bouton/runtime.h>

#include <cstdint>
#include <limits>

namespace bouton::platform {

// Lowers ASCII A-Z and, in UTF-8, the two-byte Latin-1 capitals by adding 0x20 to their second
// byte: C3 89 becomes C3 A9. All other bytes are copied unchanged.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 capitals U+00C0..U+00DE, except U+00D7 (the multiplication sign).
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
            // The second byte is skipped whether or not it changed, so it is never taken as a lead
            // byte.
            ++i;
        }
    }
    return out;
}

// Fields count from 1. Splitting "a,b,,c" on "," gives "" at index 3, "c" at index 4, and "" at
// index 5, the same as an empty field.
std::string string_field(std::string_view text, std::int64_t index, std::string_view delimiter) {
    if (index < 1) return {};
    if (delimiter.empty()) return index == 1 ? std::string(text) : std::string();
    std::size_t start = 0;
    for (std::int64_t field = 1; field < index; ++field) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) return {};
        start = at + delimiter.size();
    }
    const std::size_t end = text.find(delimiter, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// Skips leading blanks and tabs, then takes one sign and the digits up to the first non-digit. No
// digits gives 0, and "  -42x" gives -42.
std::int64_t value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Accumulate as a negative number so that INT64_MIN fits; saturate on overflow.
    std::int64_t acc = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // acc * 10 - digit falls below INT64_MIN exactly when acc is below (lowest + digit) / 10,
        // which truncates toward zero. The test itself cannot overflow.
        if (acc < (lowest + digit) / 10) {
            acc = lowest;
            break;
        }
        acc = acc * 10 - digit;
    }
    if (negative) return acc;
    // A positive text that reached INT64_MIN, such as "9223372036854775808", cannot be negated and
    // saturates to INT64_MAX.
    return acc == lowest ? std::numeric_limits<std::int64_t>::max() : -acc;
}

std::string str(std::int64_t number) { return std::to_string(number); }

}  // namespace bouton::platform
