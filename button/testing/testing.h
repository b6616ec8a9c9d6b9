// What the test driver's files share: key names read as chords (keys.cpp,
// for driver.cpp). Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace bouton::testing::detail {

// One key with its modifiers: a runtime key code and kKeyShift, kKeyControl,
// kKeyAlt flags.
struct Chord {
    std::int64_t key = 0;
    std::int64_t modifiers = 0;
};
// "Tab shift+Tab space" as chords; BadArgument naming the first word that is
// not a key.
Result<std::vector<Chord>> parse_keys(std::string_view keys);

}  // namespace bouton::testing::detail
