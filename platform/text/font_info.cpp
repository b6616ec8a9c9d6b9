// What stands behind a loaded font: the family name of its file, as the
// platform's font lookup reads it from the file itself.
#include <bouton/runtime.h>

#include "lookup.h"

namespace bouton::platform {

std::string font_family(Number font) { return detail::lookup::family_of_file(font_file(font)); }

}  // namespace bouton::platform
