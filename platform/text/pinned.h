// Pinned faces: text drawn only with the faces of one directory, without
// hinting, so that the same text gives the same pixels on every machine
// whatever fonts it has installed, however its font configuration matches
// names and however its FreeType hints. Tests of pictures use it
// (bouton/testing.hpp); a program never does.
//
// The directory's faces are matched here, the same way on every platform,
// instead of by the system's font lookup (lookup.h): a family name that one
// of them has picks among that family's faces, any other name among the
// faces of the first family (files in name order); the nearest weight, then
// the nearest slant wins. The other faces are the fallbacks.
#pragma once

#include "lookup.h"

#include <memory>
#include <string>
#include <string_view>

namespace bouton::platform::detail {

// The pinned directory, chosen by pin_fonts() (inside.h); "" when
// the system's faces are used.
const std::string& pinned_fonts();

namespace text {
// Whether glyphs are hinted (not when pinned).
bool hinted();
}  // namespace text

// The lookup among the pinned faces (see above).
namespace pinned {
lookup::Match find_face(std::string_view family, bool bold, bool italic);
std::shared_ptr<const lookup::Fallbacks> fallbacks(std::string_view family, bool bold, bool italic,
                                                   const lookup::Match& matched);
}  // namespace pinned

}  // namespace bouton::platform::detail
