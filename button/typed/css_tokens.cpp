// The style sheet tokenizer: the input decoded to code points, then cut
// into tokens as CSS Syntax Level 3 (section 4) describes. Every loop
// consumes at least one code point, so the work is linear in the input.
#include "css.h"
#include "text/engine.h"

#include <algorithm>
#include <cmath>

namespace bouton::css {

using platform::detail::text::append_utf8;
using platform::detail::text::next_utf8;

Input decode(std::string_view bytes) {
    Input in;
    in.text.reserve(bytes.size());
    in.line_starts.push_back(0);
    constexpr char32_t kReplacement = 0xFFFD;
    auto bad = [&] {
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
                if (i < n && p[i] == '\n') ++i;
                in.text += U'\n';
            } else if (b == '\f') {
                in.text += U'\n';
            } else if (b == 0) {
                in.text += kReplacement;
            } else {
                in.text += static_cast<char32_t>(b);
            }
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

std::pair<std::size_t, std::size_t> where(const Input& input, std::size_t at) {
    const auto it = std::upper_bound(input.line_starts.begin(), input.line_starts.end(), at);
    const std::size_t line = static_cast<std::size_t>(it - input.line_starts.begin());
    return {line, at - input.line_starts[line - 1] + 1};
}

namespace {

constexpr char32_t kEof = 0xFFFFFFFF;
constexpr double kHugeNumber = 1e30;  // numbers beyond are clamped here

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsHex(char32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char32_t c) { return IsDigit(c) ? int(c - '0') : int((c | 0x20) - 'a' + 10); }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameStart(char32_t c) { return IsLetter(c) || (c >= 0x80 && c != kEof) || c == '_'; }
bool IsName(char32_t c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
bool IsNonPrintable(char32_t c) { return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F; }
bool IsSpace(char32_t c) { return c == '\n' || c == '\t' || c == ' '; }

class Tokenizer {
public:
    Tokenizer(const std::u32string& s, std::size_t& i) : s_(s), i_(i) {}


    char32_t At(std::size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : kEof; }
    char32_t Take() { return i_ < s_.size() ? s_[i_++] : (++i_, kEof); }

    static bool ValidEscape(char32_t a, char32_t b) { return a == '\\' && b != '\n'; }
    bool StartsIdent(std::size_t k = 0) const {
        const char32_t a = At(k), b = At(k + 1);
        if (a == '-') return IsNameStart(b) || b == '-' || ValidEscape(b, At(k + 2));
        if (IsNameStart(a)) return true;
        return ValidEscape(a, b);
    }
    bool StartsNumber() const {
        const char32_t a = At(0), b = At(1);
        if (a == '+' || a == '-') return IsDigit(b) || (b == '.' && IsDigit(At(2)));
        if (a == '.') return IsDigit(b);
        return IsDigit(a);
    }

    Token Make(Tok type, std::size_t at) {
        Token t;
        t.type = type;
        t.at = at;
        return t;
    }

    // The backslash has been consumed.
    char32_t Escape() {
        const char32_t c = Take();
        if (c == kEof) return 0xFFFD;
        if (!IsHex(c)) return c;
        char32_t v = static_cast<char32_t>(HexValue(c));
        for (int k = 0; k < 5 && IsHex(At(0)); ++k) v = v * 16 + static_cast<char32_t>(HexValue(Take()));
        if (IsSpace(At(0))) Take();
        if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
        return v;
    }

    std::string Name() {
        std::string out;
        for (;;) {
            const char32_t c = At(0);
            if (IsName(c)) {
                append_utf8(out, Take());
            } else if (ValidEscape(c, At(1))) {
                Take();
                append_utf8(out, Escape());
            } else {
                return out;
            }
        }
    }

    // Reads a number by hand: digits beyond what a double holds only move
    // the exponent, so a thousand-digit number is as cheap as a short one.
    void Number(Token& t) {
        double sign = 1;
        if (At(0) == '+' || At(0) == '-') sign = Take() == '-' ? -1 : 1;
        double value = 0;
        long exponent = 0;
        int digits = 0;
        t.integer = true;
        auto digit = [&](char32_t c, bool fraction) {
            if (digits < 17) {
                value = value * 10 + (c - '0');
                if (value != 0) ++digits;
                if (fraction) --exponent;
            } else if (!fraction) {
                ++exponent;
            }
        };
        while (IsDigit(At(0))) digit(Take(), false);
        if (At(0) == '.' && IsDigit(At(1))) {
            t.integer = false;
            Take();
            while (IsDigit(At(0))) digit(Take(), true);
        }
        if ((At(0) == 'e' || At(0) == 'E') &&
            (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
            t.integer = false;
            Take();
            long e = 0, es = 1;
            if (At(0) == '+' || At(0) == '-') es = Take() == '-' ? -1 : 1;
            while (IsDigit(At(0))) {
                const char32_t c = Take();
                if (e < 100000) e = e * 10 + (c - '0');
            }
            exponent += es * e;
        }
        double result = value;
        if (value != 0) {
            // From digits and a power of ten, as strtod would (the digits
            // are exact in a double, so one rounding step).
            if (exponent > 400) result = kHugeNumber;
            else if (exponent < -400) result = 0;
            else result = value * std::pow(10.0, static_cast<double>(exponent));
        }
        t.number = sign * std::min(result, kHugeNumber);
    }

    Token Numeric(std::size_t at) {
        Token t = Make(Tok::Number, at);
        Number(t);
        if (StartsIdent()) {
            t.type = Tok::Dimension;
            t.text = Name();
        } else if (At(0) == '%') {
            Take();
            t.type = Tok::Percentage;
        }
        return t;
    }

    Token String(std::size_t at, char32_t quote) {
        Token t = Make(Tok::String, at);
        for (;;) {
            const char32_t c = Take();
            if (c == quote) return t;
            if (c == kEof) {
                // An unterminated string at the end: CSS keeps it, we say so.
                t.type = Tok::BadString;
                return t;
            }
            if (c == '\n') {
                --i_;  // the newline is the next token's
                t.type = Tok::BadString;
                return t;
            }
            if (c == '\\') {
                if (At(0) == kEof) continue;
                if (At(0) == '\n') {
                    Take();
                    continue;
                }
                append_utf8(t.text, Escape());
                continue;
            }
            append_utf8(t.text, c);
        }
    }

    void BadUrlRemnants() {
        for (;;) {
            const char32_t c = Take();
            if (c == ')' || c == kEof) return;
            if (ValidEscape(c, At(0))) Escape();
        }
    }

    Token Url(std::size_t at) {
        Token t = Make(Tok::Url, at);
        while (IsSpace(At(0))) Take();
        for (;;) {
            const char32_t c = Take();
            if (c == ')') return t;
            if (c == kEof) {
                t.type = Tok::BadUrl;
                return t;
            }
            if (IsSpace(c)) {
                while (IsSpace(At(0))) Take();
                if (At(0) == ')' || At(0) == kEof) {
                    if (Take() == kEof) t.type = Tok::BadUrl;
                    return t;
                }
                BadUrlRemnants();
                t.type = Tok::BadUrl;
                return t;
            }
            if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) {
                BadUrlRemnants();
                t.type = Tok::BadUrl;
                return t;
            }
            if (c == '\\') {
                if (ValidEscape(c, At(0))) {
                    append_utf8(t.text, Escape());
                    continue;
                }
                BadUrlRemnants();
                t.type = Tok::BadUrl;
                return t;
            }
            append_utf8(t.text, c);
        }
    }

    Token IdentLike(std::size_t at) {
        std::string name = Name();
        if (At(0) == '(') {
            Take();
            std::string lower = name;
            for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            if (lower == "url") {
                while (IsSpace(At(0)) && IsSpace(At(1))) Take();
                const char32_t a = At(0), b = At(1);
                const bool quoted = a == '"' || a == '\'' || (IsSpace(a) && (b == '"' || b == '\''));
                if (!quoted) return Url(at);
            }
            Token t = Make(Tok::Function, at);
            t.text = std::move(name);
            return t;
        }
        Token t = Make(Tok::Ident, at);
        t.text = std::move(name);
        return t;
    }

    Token Next() {
        // Comments: dropped; an unterminated one runs to the end.
        while (At(0) == '/' && At(1) == '*') {
            const std::size_t at = i_;
            i_ += 2;
            for (;;) {
                if (i_ >= s_.size()) return Make(Tok::BadComment, at);
                if (s_[i_] == '*' && At(1) == '/') {
                    i_ += 2;
                    break;
                }
                ++i_;
            }
        }
        const std::size_t at = i_;
        const char32_t c = At(0);
        if (c == kEof) return Make(Tok::End, at);
        if (IsSpace(c)) {
            while (IsSpace(At(0))) Take();
            return Make(Tok::Whitespace, at);
        }
        if (c == '"' || c == '\'') {
            Take();
            return String(at, c);
        }
        if (c == '#') {
            if (IsName(At(1)) || ValidEscape(At(1), At(2))) {
                Take();
                Token t = Make(Tok::Hash, at);
                t.id_hash = StartsIdent();
                t.text = Name();
                return t;
            }
        }
        if (c == '+' || c == '.') {
            if (StartsNumber()) return Numeric(at);
        }
        if (c == '-') {
            if (StartsNumber()) return Numeric(at);
            if (At(1) == '-' && At(2) == '>') {
                i_ += 3;
                return Make(Tok::CDC, at);
            }
            if (StartsIdent()) return IdentLike(at);
        }
        if (c == '<' && At(1) == '!' && At(2) == '-' && At(3) == '-') {
            i_ += 4;
            return Make(Tok::CDO, at);
        }
        if (c == '@' && StartsIdent(1)) {
            Take();
            Token t = Make(Tok::AtKeyword, at);
            t.text = Name();
            return t;
        }
        if (c == '\\') {
            if (ValidEscape(c, At(1))) return IdentLike(at);
        }
        if (IsDigit(c)) return Numeric(at);
        if (IsNameStart(c)) return IdentLike(at);
        Take();
        switch (c) {
        case '(': return Make(Tok::LeftParen, at);
        case ')': return Make(Tok::RightParen, at);
        case '[': return Make(Tok::LeftBracket, at);
        case ']': return Make(Tok::RightBracket, at);
        case '{': return Make(Tok::LeftBrace, at);
        case '}': return Make(Tok::RightBrace, at);
        case ',': return Make(Tok::Comma, at);
        case ':': return Make(Tok::Colon, at);
        case ';': return Make(Tok::Semicolon, at);
        default: break;
        }
        Token t = Make(Tok::Delim, at);
        append_utf8(t.text, c);
        return t;
    }

private:
    const std::u32string& s_;
    std::size_t& i_;
};

}  // namespace

Token next_token(TokenCursor& cursor) { return Tokenizer(*cursor.text, cursor.at).Next(); }

std::vector<Token> tokenize(const Input& input) {
    std::vector<Token> out;
    TokenCursor cursor{&input.text};
    do out.push_back(next_token(cursor));
    while (out.back().type != Tok::End);
    return out;
}

}  // namespace bouton::css
