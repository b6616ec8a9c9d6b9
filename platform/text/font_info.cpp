// What stands behind a loaded font: the family name of its file, as
// fontconfig reads it from the file itself.
#include <bouton/runtime.h>

#include <fontconfig/fontconfig.h>

namespace bouton::platform {

std::string font_family(Number font) {
    const std::string file = font_file(font);
    if (file.empty()) return {};
    int count = 0;
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (!pattern) return {};
    std::string family;
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace bouton::platform
