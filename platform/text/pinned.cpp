// Pinned faces (pinned.h): a fontconfig configuration built from one
// directory alone, and unhinted glyphs.
#include "text/pinned.h"
#include "internal.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace bouton::platform::detail {

namespace {
std::string& directory() {
    static std::string d;
    return d;
}

// A configuration of the directory's faces only: no configuration files, so
// no aliases, substitutions or rendering preferences of the machine's. The
// files are added one by one: a directory would be cached, and such a
// configuration has nowhere to write caches.
FcConfig* config_of(const std::string& dir, int* faces) {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));  // not a face: skipped
    FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    if (faces) *faces = set ? set->nfont : 0;
    return config;
}
}  // namespace

bool pin_fonts(std::string_view dir, std::string* reason) {
    const std::string wanted(dir);
    if (!wanted.empty()) {
        int faces = 0;
        FcConfig* config = config_of(wanted, &faces);
        if (config) FcConfigDestroy(config);
        if (!config || faces == 0) {
            if (reason) *reason = "no font file could be read in \"" + wanted + "\"";
            return false;
        }
    }
    if (wanted == directory()) return true;
    directory() = wanted;
    shutdown_fonts();  // faces, glyphs and lines of the previous faces go
    return true;
}

const std::string& pinned_fonts() { return directory(); }

namespace text {
bool hinted() { return directory().empty(); }
FcConfig* pinned_config() { return directory().empty() ? nullptr : config_of(directory(), nullptr); }
}  // namespace text

}  // namespace bouton::platform::detail
