// The style sheet tokenizer: the input decoded to code points, then cut
// into tokens as CSS Syntax Level 3 (section 4) describes. Every loop
// consumes at least one code point, so the work is linear in the input.
#include "css.h"
#include "runtime_internal.h"

#include <algorithm>
#include <cmath>

namespace bouton::css {

using platform::detail::text::append_utf8;
using platform::detail::text::next_utf8;

// Builds the code-point text and a table of line starts. CR, CRLF and form feed each become one
// newline, and NUL becomes U+FFFD. Bad UTF-8 is replaced, counted, and its first position is
// recorded as an offset into the text, not into the bytes. Example: bytes "a\r\nb" give text
// "a\nb" and line_starts {0, 2}.
Input decode(std::string_view bytes) {
    Input in;
    // Each byte yields at most one code point, so this reservation is never outgrown.
    in.text.reserve(bytes.size());
    in.line_starts.push_back(0);
    constexpr char32_t kReplacement = 0xFFFD;
    auto bad = [&] {
        // The post-increment makes this true only on the first bad sequence, so first_invalid
        // keeps the earliest position.
        if (in.invalid_utf8++ == 0) in.first_invalid = in.text.size();
        in.text += kReplacement;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // A byte order mark at the start is not content.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            if (b == '\r') {
                // CRLF counts as a single newline, so it adds a single line start.
                if (i < n && p[i] == '\n') ++i;
                in.text += U'\n';
            } else if (b == '\f') {
                in.text += U'\n';
            } else if (b == 0) {
                in.text += kReplacement;
            } else {
                in.text += static_cast<char32_t>(b);
            }
            // Every newline pushes the offset just past it. After the mapping above, this one
            // check covers CR, CRLF, LF and form feed. Non-ASCII code points never start a line.
            if (in.text.back() == U'\n') in.line_starts.push_back(in.text.size());
            continue;
        }
        // Other bytes: a byte that starts no code point is replaced.
        char32_t c = 0;
        if (!next_utf8(bytes, i, c)) {
            bad();
            continue;
        }
        in.text += c;
    }
    return in;
}

// Returns a 1-based line and column. upper_bound finds the first start beyond at, and its index is
// the line number because line_starts[0] is 0. Example: with starts {0, 2} and at 3, the iterator
// lands at index 2, so the line is 2 and the column is 3 - 2 + 1 = 2.
std::pair<std::size_t, std::size_t> where(const Input& input, std::size_t at) {
    const auto it = std::upper_bound(input.line_starts.begin(), input.line_starts.end(), at);
    const std::size_t line = static_cast<std::size_t>(it - input.line_starts.begin());
    return {line, at - input.line_starts[line - 1] + 1};
}

namespace {

// A value above any Unicode code point, returned by ahead() and take() past the end. is_name_start
// must exclude it explicitly, since it is >= 0x80.
constexpr char32_t kEof = 0xFFFFFFFF;
constexpr double kHugeNumber = 1e30;  // numbers beyond are clamped here

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_hex(char32_t c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only meaningful after is_hex. OR-ing 0x20 lowercases 'A' to 'F', so both cases map to 10 to 15.
int hex_value(char32_t c) { return is_digit(c) ? int(c - '0') : int((c | 0x20) - 'a' + 10); }
bool is_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Every non-ASCII code point counts as a name start.
bool is_name_start(char32_t c) { return is_letter(c) || (c >= 0x80 && c != kEof) || c == '_'; }
bool is_name(char32_t c) { return is_name_start(c) || is_digit(c) || c == '-'; }
// Control characters other than tab, newline, form feed and CR. consume_url rejects these.
bool is_non_printable(char32_t c) { return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F; }
// Only three are needed because decode has already turned CR and form feed into '\n'.
bool is_space(char32_t c) { return c == '\n' || c == '\t' || c == ' '; }

// A short-lived view over the text and the caller's position. Each next() consumes exactly one
// token and leaves i_ just past it, which advances the caller's cursor directly through the
// reference.
class Tokenizer {
public:
    Tokenizer(const std::u32string& s, std::size_t& i) : s_(s), i_(i) {}


    char32_t ahead(std::size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : kEof; }
    // Past the end it still increments i_ and returns kEof, so i_ may exceed the size. next()
    // therefore detects the end through ahead(), and the comment loop compares with >=.
    char32_t take() { return i_ < s_.size() ? s_[i_++] : (++i_, kEof); }

    // Any backslash not followed by a newline is an escape, including one at the end, where
    // consume_escape yields U+FFFD.
    static bool valid_escape(char32_t a, char32_t b) { return a == '\\' && b != '\n'; }
    // Tests whether the code points at offset k would start an identifier. "-x" and "--" do; "-5"
    // does not, and next() tries numbers first anyway.
    bool starts_ident(std::size_t k = 0) const {
        const char32_t a = ahead(k), b = ahead(k + 1);
        if (a == '-') return is_name_start(b) || b == '-' || valid_escape(b, ahead(k + 2));
        if (is_name_start(a)) return true;
        return valid_escape(a, b);
    }
    // A sign must be followed by a digit or by '.' and a digit. "+.5" starts a number; "+." does
    // not.
    bool starts_number() const {
        const char32_t a = ahead(0), b = ahead(1);
        if (a == '+' || a == '-') return is_digit(b) || (b == '.' && is_digit(ahead(2)));
        if (a == '.') return is_digit(b);
        return is_digit(a);
    }

    Token make(Tok type, std::size_t at) {
        Token t;
        t.type = type;
        t.at = at;
        return t;
    }

    // The backslash has been consumed.
    char32_t consume_escape() {
        // A non-hex character stands for itself, so "\;" gives ';'.
        const char32_t c = take();
        if (c == kEof) return 0xFFFD;
        if (!is_hex(c)) return c;
        char32_t v = static_cast<char32_t>(hex_value(c));
        // Reads up to six hex digits in all, then swallows one following space. Example: "\41 x"
        // gives 'A' and leaves the position at 'x'.
        for (int k = 0; k < 5 && is_hex(ahead(0)); ++k) v = v * 16 + static_cast<char32_t>(hex_value(take()));
        if (is_space(ahead(0))) take();
        // Zero, values above the Unicode range, and surrogates all become U+FFFD.
        if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
        return v;
    }

    // Appends name code points and escapes as UTF-8 until neither follows. It returns an empty
    // string if called at a non-name, so callers check starts_ident or is_name first.
    std::string consume_name() {
        std::string out;
        for (;;) {
            const char32_t c = ahead(0);
            if (is_name(c)) {
                append_utf8(out, take());
            } else if (valid_escape(c, ahead(1))) {
                take();
                append_utf8(out, consume_escape());
            } else {
                return out;
            }
        }
    }

    // Reads a number by hand: digits beyond what a double holds only move
    // the exponent, so a thousand-digit number is as cheap as a short one.
    void consume_number(Token& t) {
        double sign = 1;
        if (ahead(0) == '+' || ahead(0) == '-') sign = take() == '-' ? -1 : 1;
        double value = 0;
        long exponent = 0;
        int digits = 0;
        t.integer = true;
        auto digit = [&](char32_t c, bool fraction) {
            // Only the first 17 significant digits enter value. Leading zeros do not count, since
            // digits grows only once value is nonzero. Extra integer digits raise the exponent and
            // extra fraction digits are dropped. Example: "0.000123" gives value 123 with exponent
            // -6.
            if (digits < 17) {
                value = value * 10 + (c - '0');
                if (value != 0) ++digits;
                if (fraction) --exponent;
            } else if (!fraction) {
                ++exponent;
            }
        };
        while (is_digit(ahead(0))) digit(take(), false);
        // A dot belongs to the number only if a digit follows, so "5." gives the number 5 and then
        // a '.' delimiter.
        if (ahead(0) == '.' && is_digit(ahead(1))) {
            t.integer = false;
            take();
            while (is_digit(ahead(0))) digit(take(), true);
        }
        // An 'e' is an exponent only before a digit or a signed digit, so "5em" stays a number
        // followed by the unit "em".
        if ((ahead(0) == 'e' || ahead(0) == 'E') &&
            (is_digit(ahead(1)) || ((ahead(1) == '+' || ahead(1) == '-') && is_digit(ahead(2))))) {
            t.integer = false;
            take();
            long e = 0, es = 1;
            if (ahead(0) == '+' || ahead(0) == '-') es = take() == '-' ? -1 : 1;
            while (is_digit(ahead(0))) {
                const char32_t c = take();
                // Exponent digits stop accumulating at 100000. Anything past 400 is clamped
                // anyway, so long exponents stay cheap.
                if (e < 100000) e = e * 10 + (c - '0');
            }
            exponent += es * e;
        }
        double result = value;
        // A zero mantissa stays zero whatever the exponent, so "0e999" is 0.
        if (value != 0) {
            // From digits and a power of ten, as strtod would (the digits
            // are exact in a double, so one rounding step).
            if (exponent > 400) result = kHugeNumber;
            else if (exponent < -400) result = 0;
            else result = value * std::pow(10.0, static_cast<double>(exponent));
        }
        // The clamp applies before the sign, so negative results stop at -kHugeNumber. integer
        // stays true for a long digit string that was clamped.
        t.number = sign * std::min(result, kHugeNumber);
    }

    // A number directly followed by an identifier start becomes a Dimension with the unit in text,
    // and '%' makes a Percentage. "10px" is Dimension 10 "px", while "10 px" is a Number followed
    // by Whitespace.
    Token consume_numeric(std::size_t at) {
        Token t = make(Tok::Number, at);
        consume_number(t);
        if (starts_ident()) {
            t.type = Tok::Dimension;
            t.text = consume_name();
        } else if (ahead(0) == '%') {
            take();
            t.type = Tok::Percentage;
        }
        return t;
    }

    // The opening quote has already been taken, and the other quote character is ordinary text. A
    // backslash before a newline continues the string without adding anything, and a backslash at
    // the end is dropped.
    Token consume_string(std::size_t at, char32_t quote) {
        Token t = make(Tok::String, at);
        for (;;) {
            const char32_t c = take();
            if (c == quote) return t;
            if (c == kEof) {
                // An unterminated string at the end: CSS keeps it, we say so.
                t.type = Tok::BadString;
                return t;
            }
            if (c == '\n') {
                // Un-taking the newline lets the next call return it as Whitespace. The text
                // gathered so far stays in the bad string.
                --i_;  // the newline is the next token's
                t.type = Tok::BadString;
                return t;
            }
            if (c == '\\') {
                if (ahead(0) == kEof) continue;
                if (ahead(0) == '\n') {
                    take();
                    continue;
                }
                append_utf8(t.text, consume_escape());
                continue;
            }
            append_utf8(t.text, c);
        }
    }

    // Skips to ')' or the end. Escapes are consumed whole, so "\)" does not end the remnant.
    void consume_bad_url_remnants() {
        for (;;) {
            const char32_t c = take();
            if (c == ')' || c == kEof) return;
            if (valid_escape(c, ahead(0))) consume_escape();
        }
    }

    // "url(" has already been consumed. Whitespace is allowed only before and after the address;
    // any inside makes a BadUrl.
    Token consume_url(std::size_t at) {
        Token t = make(Tok::Url, at);
        while (is_space(ahead(0))) take();
        for (;;) {
            const char32_t c = take();
            if (c == ')') return t;
            if (c == kEof) {
                t.type = Tok::BadUrl;
                return t;
            }
            if (is_space(c)) {
                while (is_space(ahead(0))) take();
                if (ahead(0) == ')' || ahead(0) == kEof) {
                    // Trailing whitespace before ')' still gives a Url, but trailing whitespace
                    // that runs into the end gives BadUrl.
                    if (take() == kEof) t.type = Tok::BadUrl;
                    return t;
                }
                consume_bad_url_remnants();
                t.type = Tok::BadUrl;
                return t;
            }
            if (c == '"' || c == '\'' || c == '(' || is_non_printable(c)) {
                consume_bad_url_remnants();
                t.type = Tok::BadUrl;
                return t;
            }
            if (c == '\\') {
                // A backslash before a newline is not an escape here, so it spoils the URL.
                if (valid_escape(c, ahead(0))) {
                    append_utf8(t.text, consume_escape());
                    continue;
                }
                consume_bad_url_remnants();
                t.type = Tok::BadUrl;
                return t;
            }
            append_utf8(t.text, c);
        }
    }

    Token consume_ident_like(std::size_t at) {
        std::string name = consume_name();
        if (ahead(0) == '(') {
            take();
            std::string lower = name;
            // Lowercases ASCII only, byte by byte over the UTF-8 name, so "URL(" and "Url(" also
            // match.
            for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            if (lower == "url") {
                while (is_space(ahead(0)) && is_space(ahead(1))) take();
                const char32_t a = ahead(0), b = ahead(1);
                const bool quoted = a == '"' || a == '\'' || (is_space(a) && (b == '"' || b == '\''));
                if (!quoted) return consume_url(at);
            }
            Token t = make(Tok::Function, at);
            t.text = std::move(name);
            return t;
        }
        Token t = make(Tok::Ident, at);
        t.text = std::move(name);
        return t;
    }

    Token next() {
        // Comments: dropped; an unterminated one runs to the end.
        while (ahead(0) == '/' && ahead(1) == '*') {
            const std::size_t at = i_;
            i_ += 2;
            for (;;) {
                // An unterminated comment returns BadComment at its own start with i_ at the end,
                // so the following call returns End.
                if (i_ >= s_.size()) return make(Tok::BadComment, at);
                if (s_[i_] == '*' && ahead(1) == '/') {
                    i_ += 2;
                    break;
                }
                ++i_;
            }
        }
        const std::size_t at = i_;
        const char32_t c = ahead(0);
        if (c == kEof) return make(Tok::End, at);
        if (is_space(c)) {
            while (is_space(ahead(0))) take();
            return make(Tok::Whitespace, at);
        }
        if (c == '"' || c == '\'') {
            take();
            return consume_string(at, c);
        }
        if (c == '#') {
            // '#' needs a name code point or an escape after it, otherwise it falls through to
            // Delim. id_hash records whether the name could start an identifier: "#a1" yes, "#1a"
            // no.
            if (is_name(ahead(1)) || valid_escape(ahead(1), ahead(2))) {
                take();
                Token t = make(Tok::Hash, at);
                t.id_hash = starts_ident();
                t.text = consume_name();
                return t;
            }
        }
        if (c == '+' || c == '.') {
            if (starts_number()) return consume_numeric(at);
        }
        // The order decides overlaps: "-5" is a number, "-->" is CDC, "-foo" is an identifier, and
        // anything else becomes a '-' Delim.
        if (c == '-') {
            if (starts_number()) return consume_numeric(at);
            if (ahead(1) == '-' && ahead(2) == '>') {
                i_ += 3;
                return make(Tok::CDC, at);
            }
            if (starts_ident()) return consume_ident_like(at);
        }
        if (c == '<' && ahead(1) == '!' && ahead(2) == '-' && ahead(3) == '-') {
            i_ += 4;
            return make(Tok::CDO, at);
        }
        if (c == '@' && starts_ident(1)) {
            take();
            Token t = make(Tok::AtKeyword, at);
            t.text = consume_name();
            return t;
        }
        // A backslash before a newline is no escape, so it ends up as a Delim.
        if (c == '\\') {
            if (valid_escape(c, ahead(1))) return consume_ident_like(at);
        }
        if (is_digit(c)) return consume_numeric(at);
        if (is_name_start(c)) return consume_ident_like(at);
        // Every remaining case consumes exactly one code point, which keeps each call making
        // progress.
        take();
        switch (c) {
        case '(': return make(Tok::LeftParen, at);
        case ')': return make(Tok::RightParen, at);
        case '[': return make(Tok::LeftBracket, at);
        case ']': return make(Tok::RightBracket, at);
        case '{': return make(Tok::LeftBrace, at);
        case '}': return make(Tok::RightBrace, at);
        case ',': return make(Tok::Comma, at);
        case ':': return make(Tok::Colon, at);
        case ';': return make(Tok::Semicolon, at);
        default: break;
        }
        Token t = make(Tok::Delim, at);
        append_utf8(t.text, c);
        return t;
    }

private:
    const std::u32string& s_;
    std::size_t& i_;
};

}  // namespace

// A fresh Tokenizer shares the cursor's text and position, so cursor.at ends just past the
// returned token.
Token next_token(TokenCursor& cursor) { return Tokenizer(*cursor.text, cursor.at).next(); }

// Always returns at least one token, with End as the last.
std::vector<Token> tokenize(const Input& input) {
    std::vector<Token> out;
    TokenCursor cursor{&input.text};
    do out.push_back(next_token(cursor));
    while (out.back().type != Tok::End);
    return out;
}

}  // namespace bouton::css
