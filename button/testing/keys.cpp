// Key names for the test driver: "Tab", "shift+Tab", "space", "Return"...
#include "testing/testing.h"

#include <bouton/runtime.h>

#include <cctype>

namespace bouton::testing::detail {

namespace {

// Names in the tables are lower case, as they are matched against lower-cased input.
struct Named {
    const char* name;
    std::int64_t code;
};

// Several names share one code, such as return and enter, or escape and esc.
constexpr Named kKeys[] = {
    {"tab", platform::kKeyTab},         {"space", platform::kKeySpace},
    {"return", platform::kKeyReturn},   {"enter", platform::kKeyReturn},
    {"kp_enter", platform::kKeyKeypadEnter},
    {"escape", platform::kKeyEscape},   {"esc", platform::kKeyEscape},
    {"backspace", platform::kKeyBackspace}, {"delete", platform::kKeyDelete},
    {"left", platform::kKeyLeft},       {"right", platform::kKeyRight},
    {"up", platform::kKeyUp},           {"down", platform::kKeyDown},
    {"home", platform::kKeyHome},       {"end", platform::kKeyEnd},
    {"page_up", platform::kKeyPageUp},  {"page_down", platform::kKeyPageDown},
    {"menu", platform::kKeyMenu},
    {"f1", platform::kKeyF1},   {"f2", platform::kKeyF2},   {"f3", platform::kKeyF3},   {"f4", platform::kKeyF4},
    {"f5", platform::kKeyF5},   {"f6", platform::kKeyF6},   {"f7", platform::kKeyF7},   {"f8", platform::kKeyF8},
    {"f9", platform::kKeyF9},   {"f10", platform::kKeyF10}, {"f11", platform::kKeyF11}, {"f12", platform::kKeyF12},
};

// Codes are OR'd into the chord, so "ctrl+control+x" is the same as "ctrl+x".
constexpr Named kModifiers[] = {
    {"shift", platform::kKeyShift},
    {"ctrl", platform::kKeyControl},
    {"control", platform::kKeyControl},
    {"alt", platform::kKeyAlt},
};

std::string lower(std::string_view text) {
    std::string out(text);
    // Cast to unsigned char, as std::tolower must not be given a negative char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Status bad(std::string_view word, const std::string& why) {
    return Status::failure(Error::BadArgument,
                           "\"" + std::string(word) + "\" " + why +
                               " (keys: tab, space, return, kp_enter, escape, backspace, delete, left, right, up, "
                               "down, home, end, page_up, page_down, menu, f1 to f12 or one character; modifiers shift, ctrl, alt "
                               "joined with '+')");
}

}  // namespace

Result<std::vector<Chord>> parse_keys(std::string_view keys) {
    std::vector<Chord> out;
    std::size_t i = 0;
    // Words are split on spaces and tabs; runs of blanks are skipped.
    while (i < keys.size()) {
        if (keys[i] == ' ' || keys[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < keys.size() && keys[end] != ' ' && keys[end] != '\t') ++end;
        const std::string_view word = keys.substr(i, end - i);
        i = end;
        Chord chord;
        std::string_view rest = word;
        // Modifiers before the last '+' (a lone "+" is the plus key).
        for (std::size_t plus; rest.size() > 1 && (plus = rest.find('+', 1)) != std::string_view::npos;) {
            const std::string mod = lower(rest.substr(0, plus));
            bool known = false;
            for (const Named& m : kModifiers)
                if (mod == m.name) chord.modifiers |= m.code, known = true;
            if (!known) return bad(word, "has an unknown modifier \"" + mod + "\"");
            rest.remove_prefix(plus + 1);
        }
        const std::string name = lower(rest);
        for (const Named& k : kKeys)
            if (name == k.name) chord.key = k.code;
        // Any other single printable ASCII character is its own code, after lowering: "A" gives
        // 'a', 97.
        if (chord.key == 0 && name.size() == 1 && static_cast<unsigned char>(name[0]) > ' ' &&
            static_cast<unsigned char>(name[0]) < 0x7F)
            chord.key = static_cast<unsigned char>(name[0]);
        if (chord.key == 0) return bad(word, rest.empty() ? "names no key" : "is not a key name");
        out.push_back(chord);
    }
    // Empty or blank-only input is an error that quotes the whole input.
    if (out.empty()) return bad(keys, "holds no key");
    return out;
}

}  // namespace bouton::testing::detail
