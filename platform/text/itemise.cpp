// Itemising: code points, bidi levels and scripts, and the visual order of runs.
#include "engine.h"

extern "C" {
#include <fribidi.h>
}
#include <hb.h>

#include <algorithm>

namespace bouton::platform::detail::text {

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its size; for example U+00E9 becomes C3
// A9 (0xC0 | 0xE9 >> 6, then 0x80 | 0xE9 & 0x3F).
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one code point at byte `at`, which must be below s.size(), and moves `at` past it. On a
// bad lead byte, a truncated or malformed sequence, an overlong form, a surrogate or a value above
// U+10FFFF, it yields U+FFFD, moves one byte only and returns false. For example, E2 82 AC gives
// 0x20AC.
bool next_utf8(std::string_view s, std::size_t& at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) {
        c = lead;
        ++at;
        return true;
    }
    int len = 0;
    char32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) len = 2, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) len = 3, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) len = 4, cp = lead & 0x07, min = 0x10000;
    // A sequence that would run past the end of `s` fails here, before any continuation byte is
    // read.
    bool ok = len > 0 && at + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The `min` check rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it
    // becomes U+FFFD.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        c = 0xFFFD;
        ++at;
        return false;
    }
    c = cp;
    at += static_cast<std::size_t>(len);
    return true;
}

// Each invalid byte adds its own U+FFFD, so the output never has more entries than `s` has bytes,
// which is why reserving s.size() is enough.
void decode_utf8(std::string_view s, std::vector<std::uint32_t>& out) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        next_utf8(s, i, c);
        out.push_back(c);
    }
}

// Fills one embedding level per code point; an even level is left to right and an odd level is
// right to left.
void bidi_levels(const std::vector<std::uint32_t>& cps, std::vector<std::uint8_t>& levels) {
    const std::size_t n = cps.size();
    levels.assign(n, 0);
    // Left-to-right only text needs no bidi pass: every level is 0.
    bool any_rtl = false;
    for (const std::uint32_t cp : cps) {
        const FriBidiCharType t = fribidi_get_bidi_type(cp);
        if (FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t)) {
            any_rtl = true;
            break;
        }
    }
    if (!any_rtl) return;
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> out(n);
    // Hands the code points to FriBidi in place, relying on FriBidiChar having the same layout as
    // std::uint32_t.
    const auto* chars = reinterpret_cast<const FriBidiChar*>(cps.data());
    fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character
    // On success, `direction` is overwritten with the resolved paragraph direction, which the
    // trailing-space step below uses.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                            &direction, out.data()) == 0)
        return;  // out of memory: left to right
    // Trailing white space goes to the paragraph level (rule L1).
    const FriBidiLevel base = FRIBIDI_DIR_TO_LEVEL(direction);
    // Walks back from the end and stops at the first character that is neither space nor white
    // space.
    for (std::size_t i = n; i-- > 0;) {
        if (!FRIBIDI_IS_SPACE(types[i]) && types[i] != FRIBIDI_TYPE_WS) break;
        out[i] = base;
    }
    for (std::size_t i = 0; i < n; ++i) levels[i] = static_cast<std::uint8_t>(out[i]);
}

// The default Unicode functions are looked up once and kept for every later call.
std::uint32_t script_of(std::uint32_t cp) {
    static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return static_cast<std::uint32_t>(hb_unicode_script(funcs, cp));
}

bool is_common_script(std::uint32_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Reorders `runs` from logical to visual order. lv[i] is read as the level of runs[i], so `levels`
// needs at least one entry per run.
void visual_order(std::vector<Run>& runs, const std::vector<std::uint8_t>& levels) {
    if (runs.size() < 2) return;
    std::uint8_t highest = 0, lowest_odd = 255;
    for (const std::uint8_t l : levels) {
        highest = std::max(highest, l);
        if (l & 1) lowest_odd = std::min(lowest_odd, l);
    }
    // With no level above 0, everything is left to right and the order stays as it is.
    if (highest == 0) return;
    std::vector<std::uint8_t> lv = levels;
    // From the highest level down to the lowest odd one, reverse every
    // sequence of runs at that level or above.
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (lv[i] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && lv[j] >= level) ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            // The levels are reversed along with the runs so that passes at lower levels still
            // pair each run with its own level.
            std::reverse(lv.begin() + static_cast<std::ptrdiff_t>(i), lv.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace bouton::platform::detail::text
