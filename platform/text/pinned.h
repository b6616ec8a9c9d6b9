// Pinned faces: text drawn only with the faces of one directory, without
// hinting, so that the same text gives the same pixels on every machine
// whatever fonts it has installed and however its FreeType hints them.
// Tests of pictures use it (bouton/testing.hpp); a program never does.
#pragma once

#include <string>
#include <string_view>

typedef struct _FcConfig FcConfig;

namespace bouton::platform::detail {

// Uses only the faces in `directory` from now on, unhinted; "" goes back to
// the system's faces, hinted. Every face open so far is closed (font
// numbers in use name nothing afterwards): pin before drawing any text.
// False with a reason, changing nothing, when the directory holds no face.
bool pin_fonts(std::string_view directory, std::string* reason = nullptr);
// The pinned directory, "" when the system's faces are used.
const std::string& pinned_fonts();

namespace text {
// Whether glyphs are hinted (not when pinned).
bool hinted();
// A fontconfig configuration that knows only the pinned directory's faces
// and has no substitution rules; nullptr when none is pinned or it fails.
FcConfig* pinned_config();
}  // namespace text

}  // namespace bouton::platform::detail
