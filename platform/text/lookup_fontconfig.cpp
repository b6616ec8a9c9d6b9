// Font lookup through fontconfig: FcFontMatch picks the face a name stands
// for, FcFontSort gives the faces that stand in for the characters it lacks
// (best first, each with its character set), FcFreeTypeQuery reads a file's
// own family name.
#include "lookup.h"

#include <fontconfig/fontconfig.h>

namespace bouton::platform::detail::lookup {
namespace {

// Fallback faces considered after the font's own.
constexpr std::size_t kMaxFallbacks = 32;

// The configuration every lookup here shares: loaded on first need by config(), destroyed by
// release(), and nullptr before the first lookup, after a release, or when loading failed.
FcConfig* g_config = nullptr;
// Set when loading failed, so later lookups return at once instead of trying to load again;
// release() clears it, so the lookup after a release tries once more.
bool g_config_failed = false;

FcConfig* config() {
    if (g_config || g_config_failed) return g_config;
    g_config = FcInitLoadConfigAndFonts();
    if (!g_config) g_config_failed = true;
    return g_config;
}

// The pattern fontconfig matches and sorts for a request; nullptr when out
// of memory.
FcPattern* request_pattern(FcConfig* config, std::string_view family, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    // Copied because a string_view need not end in a NUL, and fontconfig reads a C string.
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Weight and slant are added only when wanted; otherwise FcDefaultSubstitute below fills in
    // regular and roman.
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration rules such as aliases for generic names must run before FcDefaultSubstitute
    // fills the gaps; FcFontMatch and FcFontSort both expect a pattern that went through the two
    // steps.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Takes a reference on each face's character set, so covers() keeps working after the FcFontSet it
// came from is destroyed.
class FcFallbacks final : public Fallbacks {
public:
    ~FcFallbacks() override {
        for (FcCharSet* c : charsets_) FcCharSetDestroy(c);
    }
    // No bounds check: i must be below size().
    bool covers(std::size_t i, std::uint32_t cp) const override { return FcCharSetHasChar(charsets_[i], cp); }

    // faces_ and charsets_ grow together, so index i names the same face in both; the
    // FcCharSetCopy reference is dropped in the destructor.
    void add(Match m, FcCharSet* charset) {
        faces_.push_back(std::move(m));
        charsets_.push_back(FcCharSetCopy(charset));
    }

private:
    std::vector<FcCharSet*> charsets_;  // owned, one per face
};

}  // namespace

// Returns a Match with found false when the configuration cannot load, the pattern cannot be made,
// or the match has no file path.
Match find_face(std::string_view family, bool bold, bool italic) {
    Match r;
    FcConfig* fc = config();
    if (!fc) return r;
    FcPattern* pattern = request_pattern(fc, family, bold, italic);
    if (!pattern) return r;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(fc, pattern, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to match, so it is copied into r before FcPatternDestroy below.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file) {
            r.found = true;
            r.file = reinterpret_cast<const char*>(file);
            int index = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) r.index = index;
            int weight = FC_WEIGHT_REGULAR;
            if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
                r.bold = weight >= FC_WEIGHT_DEMIBOLD;
            int slant = FC_SLANT_ROMAN;
            // Any slant but roman, oblique included, counts as italic; a pattern without FC_SLANT
            // leaves italic false.
            if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) r.italic = slant != FC_SLANT_ROMAN;
            // fontconfig's own synthetic styles (90-synthetic.conf) report
            // an upright or regular face as oblique or bold and ask the
            // renderer to fake it: embolden = true, a shearing matrix.
            FcBool embolden = FcFalse;
            // Clearing bold tells the caller the file lacks the weight, so it synthesises it
            // instead of trusting the face.
            if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden) r.bold = false;
            FcMatrix* matrix = nullptr;
            // A nonzero xy term is the shear fontconfig asks for, so the file itself is upright.
            if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0)
                r.italic = false;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return r;
}

// Never null: every failure returns the chain built so far, possibly empty.
std::shared_ptr<const Fallbacks> fallbacks(std::string_view family, bool bold, bool italic, const Match& matched) {
    auto chain = std::make_shared<FcFallbacks>();
    FcConfig* fc = config();
    if (!fc) return chain;
    FcPattern* pattern = request_pattern(fc, family, bold, italic);
    if (!pattern) return chain;
    FcResult result = FcResultNoMatch;
    // With trim set, FcFontSort drops faces that add no characters beyond those sorted ahead of
    // them; the request pattern is not needed after the sort.
    FcFontSet* set = FcFontSort(fc, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set) return chain;
    // kMaxFallbacks limits the faces kept, not the patterns examined.
    for (int i = 0; i < set->nfont && chain->size() < kMaxFallbacks; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file || !*file) continue;
        int index = 0;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        // The face find_face already chose (same file and index) would only repeat what the font
        // itself covers.
        if (matched.found && matched.file == reinterpret_cast<const char*>(file) && matched.index == index) continue;
        FcCharSet* charset = nullptr;
        // A face without a character set is skipped, since covers() has nothing to answer from.
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
        FcBool scalable = FcTrue;
        // A pattern without FC_SCALABLE stays true and is kept.
        FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
        if (!scalable) continue;
        Match f;
        f.found = true;
        f.file = reinterpret_cast<const char*>(file);
        f.index = index;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetInteger(p, FC_WEIGHT, 0, &weight) == FcResultMatch) f.bold = weight >= FC_WEIGHT_DEMIBOLD;
        if (FcPatternGetInteger(p, FC_SLANT, 0, &slant) == FcResultMatch) f.italic = slant != FC_SLANT_ROMAN;
        chain->add(std::move(f), charset);
    }
    // Frees every sorted pattern; the kept faces hold copied paths and their own character set
    // references.
    FcFontSetDestroy(set);
    return chain;
}

// FcFreeTypeQuery reads face 0 of the file directly, without the configuration, and the first
// FC_FAMILY value is the answer.
std::string family_of_file(const std::string& file) {
    if (file.empty()) return {};
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (!pattern) return {};
    std::string family;
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(pattern);
    return family;
}

// Lookups after this load the configuration again; matches already returned hold only strings, and
// fallback lists hold their own character set references.
void release() {
    if (g_config) FcConfigDestroy(g_config);
    g_config = nullptr;
    g_config_failed = false;
}

const char* no_font_hint() {
    return "fontconfig found no usable file for the default \"sans-serif\" face; install one, e.g. "
           "fonts-dejavu-core, or check the fontconfig configuration";
}

}  // namespace bouton::platform::detail::lookup
