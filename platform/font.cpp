// Fonts: numbered fonts over shared faces, text measuring and drawing.
//
// Face names resolve through fontconfig; faces are opened with SDL2_ttf at a
// fixed 96 dpi. Each rendered glyph is kept as an 8-bit coverage bitmap with
// its placement, per face, so a repeated draw allocates nothing and is a
// plain blend loop.
//
// Sharing: a face is a (file, face index, points, synthetic bold, synthetic
// italic) combination. Font numbers hold a reference on their face; a face
// nobody uses stays open in a small pool of idle faces (kMaxIdleFaces, the
// least recently released goes first) so that programs that load and free
// the same font repeatedly keep their glyph cache. shutdown_fonts() closes
// everything.
//
// Synthetic styles: when fontconfig cannot find a real bold face, SDL2_ttf's
// TTF_STYLE_BOLD emboldens the glyphs. When it cannot find a real italic or
// oblique face, the glyphs are slanted here (the same 0.2126 shear that
// TTF_STYLE_ITALIC applies): SDL2_ttf 2.20's glyph metrics do not describe
// where TTF_STYLE_ITALIC places a glyph's pixels in TTF_RenderGlyph32_*
// surfaces (descenders slanted to the left of the reported minx shift the
// surface origin by an amount that cannot be recovered), so slanting the
// upright coverage ourselves is the only way to place those glyphs exactly.
#include "internal.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace bouton::platform {
namespace detail {
namespace {

using i128 = __int128;

// Sizes are clamped to 1..1000 points: 1000 points is 1333 pixels, glyphs of
// at most a few megabytes each, and every int64 argument maps into that range
// without overflow.
constexpr std::int64_t kMinPoints = 1;
constexpr std::int64_t kMaxPoints = 1000;
constexpr std::int64_t kDefaultPoints = 9;
constexpr const char* kDefaultFamily = "sans-serif";
constexpr int kDpi = 96;
constexpr std::size_t kMaxIdleFaces = 8;
// Glyphs beyond Latin-1 are kept in a map; past this many it starts over.
constexpr std::size_t kMaxMappedGlyphs = 4096;
constexpr std::size_t kMaxResolved = 256;
// Shear of a synthetic italic (the factor SDL2_ttf uses: 0x0366A / 0x10000).
constexpr double kItalicShear = 0x0366A / 65536.0;
constexpr std::int16_t kKerningUnknown = INT16_MIN;

struct Glyph {
    // Metrics, always known.
    std::uint32_t used = 0;  // the code point drawn: the one asked for, U+FFFD or '?'
    int advance = 0;
    int maxx = 0;  // right edge of the ink relative to the pen (for the italic overhang)
    // Coverage, filled on first draw.
    bool rendered = false;
    int ox = 0, oy = 0;  // bitmap top-left relative to (pen, cell top)
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;  // w * h
};

struct FaceKey {
    std::string file;
    long index = 0;
    std::int64_t points = 0;
    bool synth_bold = false;
    bool synth_italic = false;
};

// A face key that borrows its file name: looking a face up (every load_font)
// then copies no string.
struct FaceKeyView {
    std::string_view file;
    long index = 0;
    std::int64_t points = 0;
    bool synth_bold = false;
    bool synth_italic = false;
    FaceKeyView(std::string_view f, long i, std::int64_t p, bool b, bool it)
        : file(f), index(i), points(p), synth_bold(b), synth_italic(it) {}
    FaceKeyView(const FaceKey& k) : FaceKeyView(k.file, k.index, k.points, k.synth_bold, k.synth_italic) {}
};

struct FaceKeyLess {
    using is_transparent = void;
    bool operator()(const FaceKeyView& a, const FaceKeyView& b) const {
        return std::tie(a.file, a.index, a.points, a.synth_bold, a.synth_italic) <
               std::tie(b.file, b.index, b.points, b.synth_bold, b.synth_italic);
    }
};

struct Face {
    FaceKey key;
    TTF_Font* font = nullptr;
    bool italic = false;  // real italic face or synthetic slant: measure adds the overhang
    int height = 0;
    int ascent = 0;
    std::int64_t refs = 0;
    std::uint64_t released_at = 0;  // for the idle pool
    std::array<std::unique_ptr<Glyph>, 256> latin{};
    std::unordered_map<std::uint32_t, std::unique_ptr<Glyph>> others;
    std::unique_ptr<std::int16_t[]> kerning;  // 256 x 256, for Latin-1 pairs
};

struct Resolved {
    bool found = false;
    std::string file;
    long index = 0;
    bool bold = false;    // the file is really bold
    bool italic = false;  // the file is really italic or oblique
};

struct FontRecord {
    Face* face = nullptr;
    bool underline = false;
    bool strike = false;
};

using FontMap = std::unordered_map<Number, FontRecord>;

// Resolved face names by (family, bold, italic), looked up without copying
// the family.
struct ResolvedKey {
    std::string family;
    bool bold = false, italic = false;
};
struct ResolvedKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::make_tuple(family_of(a), a.bold, a.italic) < std::make_tuple(family_of(b), b.bold, b.italic);
    }
    struct View {
        std::string_view family;
        bool bold = false, italic = false;
    };
    static std::string_view family_of(const ResolvedKey& k) { return k.family; }
    static std::string_view family_of(const View& k) { return k.family; }
};

// A laid-out line of text as one coverage mask, kept for the lines a program
// draws again and again (a button's text on every render of its state):
// drawing it then is one blend over the line instead of a layout and a blend
// per glyph. Glyph coverages that overlap (kerned pairs, italics) are blended
// one after the other, which a single mask cannot reproduce exactly, so such
// a line keeps only its width and is drawn glyph by glyph.
struct LineMask {
    const Face* face = nullptr;  // nullptr: unused
    std::string text;
    std::uint64_t used_at = 0;
    std::int64_t width = 0;  // as measure_width gives it
    bool merged = false;     // `coverage` holds the whole line
    // Placement of the mask relative to (pen start, cell top), and its size.
    std::int64_t x = 0, y = 0;
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;  // w * 3 bytes a row: each coverage once per channel
};

constexpr std::size_t kMaxSpareFonts = 16;
constexpr std::size_t kLineMasks = 16;
// Lines whose mask would be larger are drawn glyph by glyph.
constexpr std::int64_t kMaxLineMaskBytes = std::int64_t{1} << 16;

struct State {
    bool ttf_started = false;
    bool ttf_failed = false;
    FcConfig* config = nullptr;
    bool config_failed = false;
    std::map<ResolvedKey, Resolved, ResolvedKeyLess> resolved;
    std::map<FaceKey, std::unique_ptr<Face>, FaceKeyLess> faces;
    FontMap fonts;
    // Nodes of freed font numbers, reused by the next loads: a program that
    // loads and frees a font per render allocates nothing for it.
    std::vector<FontMap::node_type> spare_fonts;
    std::array<LineMask, kLineMasks> lines;
    std::uint64_t line_clock = 0;
    Face* default_face = nullptr;  // holds one reference
    bool default_tried = false;
    std::uint64_t clock = 0;

    ~State() { close_all(); }

    void close_all() {
        fonts.clear();
        spare_fonts.clear();
        for (LineMask& line : lines) line.face = nullptr;
        default_face = nullptr;
        default_tried = false;
        for (auto& [key, face] : faces) {
            if (face->font) TTF_CloseFont(face->font);
            face->font = nullptr;
        }
        faces.clear();
        resolved.clear();
        if (config) FcConfigDestroy(config);
        config = nullptr;
        config_failed = false;
        if (ttf_started) TTF_Quit();
        ttf_started = false;
        ttf_failed = false;
    }
};

// Numbers are never reused, even across shutdowns; the warning about missing
// fonts is written once per process.
Number g_next_font = 1;
bool g_warned_no_font = false;

State& state() {
    static State s;
    return s;
}

// ------------------------------------------------------------------ UTF-8

// Decodes one code point at `i` and advances past it. Invalid or truncated
// sequences, overlong forms, surrogates and values above U+10FFFF give
// U+FFFD and consume one byte.
inline std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    std::uint32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (s.size() - i < static_cast<std::size_t>(len)) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// ------------------------------------------------------------------ set-up

bool start_ttf(State& s) {
    if (s.ttf_started) return true;
    if (s.ttf_failed) return false;
    if (TTF_Init() < 0) {
        s.ttf_failed = true;
        return false;
    }
    s.ttf_started = true;
    return true;
}

FcConfig* fc_config(State& s) {
    if (s.config || s.config_failed) return s.config;
    s.config = FcInitLoadConfigAndFonts();
    if (!s.config) s.config_failed = true;
    return s.config;
}

// Asks fontconfig for the file of a face name with the wanted weight and slant.
const Resolved& resolve(State& s, std::string_view name, bool bold, bool italic) {
    std::string_view family = name.substr(0, name.find('\0'));
    if (family.empty()) family = kDefaultFamily;
    if (auto it = s.resolved.find(ResolvedKeyLess::View{family, bold, italic}); it != s.resolved.end())
        return it->second;
    if (s.resolved.size() >= kMaxResolved) s.resolved.clear();
    const std::string family_name(family);

    Resolved r;
    if (FcConfig* config = fc_config(s)) {
        FcPattern* pattern = FcPatternCreate();
        if (pattern) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_name.c_str()));
            if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
            if (italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(config, pattern, &result);
            if (match) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file) {
                    r.found = true;
                    r.file = reinterpret_cast<const char*>(file);
                    int index = 0;
                    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) r.index = index;
                    int weight = FC_WEIGHT_REGULAR;
                    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
                        r.bold = weight >= FC_WEIGHT_DEMIBOLD;
                    int slant = FC_SLANT_ROMAN;
                    if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
                        r.italic = slant != FC_SLANT_ROMAN;
                    // fontconfig's own synthetic styles (90-synthetic.conf) report
                    // an upright or regular face as oblique or bold and ask the
                    // renderer to fake it: embolden = true, a shearing matrix.
                    FcBool embolden = FcFalse;
                    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden)
                        r.bold = false;
                    FcMatrix* matrix = nullptr;
                    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
                        matrix->xy != 0)
                        r.italic = false;
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    return s.resolved.emplace(ResolvedKey{family_name, bold, italic}, std::move(r)).first->second;
}

void release_face(State& s, Face* face) {
    if (!face || --face->refs > 0) return;
    face->released_at = ++s.clock;
    // Keep a few idle faces; close the one released longest ago beyond that.
    std::size_t idle = 0;
    auto oldest = s.faces.end();
    for (auto it = s.faces.begin(); it != s.faces.end(); ++it) {
        if (it->second->refs > 0) continue;
        ++idle;
        if (oldest == s.faces.end() || it->second->released_at < oldest->second->released_at) oldest = it;
    }
    if (idle > kMaxIdleFaces && oldest != s.faces.end()) {
        for (LineMask& line : s.lines)
            if (line.face == oldest->second.get()) line.face = nullptr;
        TTF_CloseFont(oldest->second->font);
        s.faces.erase(oldest);
    }
}

// A referenced face for a name, size and style; nullptr when none can be opened.
Face* acquire_face(State& s, std::string_view name, std::int64_t points, bool bold, bool italic) {
    points = std::clamp(points, kMinPoints, kMaxPoints);
    const Resolved& r = resolve(s, name, bold, italic);
    if (!r.found || !start_ttf(s)) return nullptr;
    const FaceKeyView view{r.file, r.index, points, bold && !r.bold, italic && !r.italic};
    if (auto it = s.faces.find(view); it != s.faces.end()) {
        ++it->second->refs;
        return it->second.get();
    }
    FaceKey key{r.file, view.index, view.points, view.synth_bold, view.synth_italic};
    TTF_Font* font = TTF_OpenFontIndexDPI(key.file.c_str(), static_cast<int>(points), key.index, kDpi, kDpi);
    if (!font) return nullptr;
    // Underline and strike-out are drawn here; italic is slanted here.
    TTF_SetFontStyle(font, key.synth_bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    auto face = std::make_unique<Face>();
    face->font = font;
    face->italic = r.italic || key.synth_italic;
    face->height = std::max(0, TTF_FontHeight(font));
    face->ascent = std::clamp(TTF_FontAscent(font), 0, face->height);
    face->refs = 1;
    face->key = key;
    Face* raw = face.get();
    s.faces.emplace(std::move(key), std::move(face));
    return raw;
}

// The face behind a font number, or the default drawing font.
struct Selected {
    Face* face = nullptr;
    bool underline = false;
    bool strike = false;
};

Selected select(Number font) {
    State& s = state();
    if (font != 0) {
        if (auto it = s.fonts.find(font); it != s.fonts.end())
            return {it->second.face, it->second.underline, it->second.strike};
    }
    if (!s.default_face && !s.default_tried) {
        s.default_tried = true;
        s.default_face = acquire_face(s, "", kDefaultPoints, false, false);
        if (!s.default_face && !g_warned_no_font) {
            g_warned_no_font = true;
            std::fprintf(stderr,
                         "bouton: no font could be found (fontconfig found no usable file for the "
                         "default \"%s\" face; install one, e.g. fonts-dejavu-core, or check "
                         "the fontconfig configuration); text will not be drawn\n",
                         kDefaultFamily);
            std::fflush(stderr);
        }
    }
    return {s.default_face, false, false};
}

// ------------------------------------------------------------------ glyphs

Glyph make_glyph_metrics(Face& face, std::uint32_t cp) {
    Glyph g;
    g.used = cp;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = advance;
        g.maxx = maxx;
        if (face.key.synth_italic && maxy > 0)
            g.maxx = maxx + static_cast<int>(std::ceil(maxy * kItalicShear));
    }
    return g;
}

// The glyph drawn for a code point: the code point itself when the face has
// it, else U+FFFD, else '?'. Returns the code point actually used.
std::uint32_t provided(Face& face, std::uint32_t cp) {
    if (TTF_GlyphIsProvided32(face.font, cp)) return cp;
    if (TTF_GlyphIsProvided32(face.font, 0xFFFD)) return 0xFFFD;
    return '?';
}

inline Glyph& glyph_for(Face& face, std::uint32_t cp) {
    if (cp < 256) {
        auto& slot = face.latin[cp];
        if (!slot) slot = std::make_unique<Glyph>(make_glyph_metrics(face, provided(face, cp)));
        return *slot;
    }
    auto it = face.others.find(cp);
    if (it == face.others.end()) {
        it = face.others.emplace(cp, std::make_unique<Glyph>(make_glyph_metrics(face, provided(face, cp)))).first;
    }
    return *it->second;
}

// Slants a coverage bitmap to the right above the baseline (left below it).
void shear(Glyph& g, int ascent) {
    if (g.w == 0 || g.h == 0) return;
    auto shift_of = [&](int row) { return (ascent - (g.oy + row + 0.5)) * kItalicShear; };
    const double top = shift_of(0), bottom = shift_of(g.h - 1);
    const int base = static_cast<int>(std::floor(std::min(top, bottom)));
    const int extra = static_cast<int>(std::ceil(std::max(top, bottom))) - base + 1;
    const int nw = g.w + extra;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * g.h, 0);
    for (int row = 0; row < g.h; ++row) {
        const double sh = shift_of(row) - base;  // >= 0
        const int whole = static_cast<int>(std::floor(sh));
        const int frac = static_cast<int>(std::lround((sh - whole) * 256));  // 0..256
        const std::uint8_t* src = &g.alpha[static_cast<std::size_t>(row) * g.w];
        std::uint8_t* dst = &out[static_cast<std::size_t>(row) * nw];
        for (int x = 0; x < nw; ++x) {
            const int a = x - whole, b = a - 1;
            const int va = (a >= 0 && a < g.w) ? src[a] : 0;
            const int vb = (b >= 0 && b < g.w) ? src[b] : 0;
            dst[x] = static_cast<std::uint8_t>((va * (256 - frac) + vb * frac + 128) >> 8);
        }
    }
    g.alpha = std::move(out);
    g.w = nw;
    g.ox += base;
}

// Trims empty rows and columns around the coverage.
void crop(Glyph& g) {
    int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.alpha[static_cast<std::size_t>(y) * g.w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        g.alpha.clear();
        g.w = g.h = 0;
        return;
    }
    const int nw = x1 - x0 + 1, nh = y1 - y0 + 1;
    if (nw == g.w && nh == g.h) return;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y)
        std::copy_n(&g.alpha[static_cast<std::size_t>(y + y0) * g.w + x0], nw, &out[static_cast<std::size_t>(y) * nw]);
    g.alpha = std::move(out);
    g.ox += x0;
    g.oy += y0;
    g.w = nw;
    g.h = nh;
}

void render_glyph(Face& face, Glyph& g) {
    g.rendered = true;
    const std::uint32_t used = g.used;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.font, used, &minx, &maxx, &miny, &maxy, &advance) != 0) return;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(face.font, used, SDL_Color{255, 255, 255, 255});
    if (!surface) return;  // blank glyphs (spaces) have no surface
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    if (surface->pixels && f->BytesPerPixel == 4 && f->Amask) {
        g.w = surface->w;
        g.h = surface->h;
        g.alpha.resize(static_cast<std::size_t>(g.w) * g.h);
        for (int y = 0; y < g.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < g.w; ++x)
                g.alpha[static_cast<std::size_t>(y) * g.w + x] =
                    static_cast<std::uint8_t>((row[x] & f->Amask) >> f->Ashift);
        }
        // SDL2_ttf places a lone glyph's pen at max(0, -minx) and the cell top
        // at max(0, maxy - ascent) inside the surface.
        g.ox = -std::max(0, -minx);
        g.oy = -std::max(0, maxy - TTF_FontAscent(face.font));
        crop(g);
        if (face.key.synth_italic) {
            shear(g, face.ascent);
            crop(g);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

int query_kerning(Face& face, const Glyph& prev, const Glyph& cur) {
    // -1 is both a possible kerning and the error value: look at the error.
    SDL_ClearError();
    const int v = TTF_GetFontKerningSizeGlyphs32(face.font, prev.used, cur.used);
    if (v == -1 && *SDL_GetError()) return 0;
    return std::clamp(v, -32767, 32767);
}

// Kerning between two code points (with their glyphs), cached for Latin-1 pairs.
inline int kerning(Face& face, std::uint32_t prev_cp, const Glyph& prev, std::uint32_t cp, const Glyph& cur) {
    if ((prev_cp | cp) < 256) {
        if (!face.kerning) {
            face.kerning.reset(new std::int16_t[256 * 256]);
            std::fill_n(face.kerning.get(), 256 * 256, kKerningUnknown);
        }
        std::int16_t& k = face.kerning[prev_cp * 256 + cp];
        if (k == kKerningUnknown) k = static_cast<std::int16_t>(query_kerning(face, prev, cur));
        return k;
    }
    return query_kerning(face, prev, cur);
}

// Called before a text is laid out (never during: glyph references must stay valid).
inline void limit_glyph_cache(Face& face) {
    if (face.others.size() >= kMaxMappedGlyphs) face.others.clear();
}

std::int64_t measure_width(Face& face, std::string_view text) {
    limit_glyph_cache(face);
    std::int64_t width = 0;
    std::uint32_t prev_cp = 0;
    Glyph* last = nullptr;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = next_code_point(text, i);
        Glyph& g = glyph_for(face, cp);
        if (last) width += kerning(face, prev_cp, *last, cp, g);
        width += g.advance;
        prev_cp = cp;
        last = &g;
    }
    if (face.italic && last && last->maxx > last->advance) width += last->maxx - last->advance;
    return std::max<std::int64_t>(0, width);
}

// ------------------------------------------------------------------ pixels

struct Clip {
    std::int64_t x0, y0, x1, y1;  // pixel span, x1/y1 exclusive
};

// Intersects [x, x + w) x [y, y + h) (block coordinates) with the clip.
inline bool clip_rect(const Target& t, i128 x, i128 y, i128 w, i128 h, Clip& c) {
    const i128 x0 = std::max<i128>(x, t.clip_x0), x1 = std::min<i128>(x + w, t.clip_x1);
    const i128 y0 = std::max<i128>(y, t.clip_y0), y1 = std::min<i128>(y + h, t.clip_y1);
    if (x0 >= x1 || y0 >= y1) return false;
    c = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(y0), static_cast<std::int64_t>(x1),
         static_cast<std::int64_t>(y1)};
    return true;
}

void fill(const Target& t, i128 x, i128 y, i128 w, i128 h, std::uint32_t colour) {
    Clip c;
    if (!clip_rect(t, x, y, w, h, c)) return;
    const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // The first row pixel by pixel, the others copied from it.
    std::uint8_t* first = t.pixels + c.y0 * t.pitch + c.x0 * t.bpp;
    const std::size_t n = static_cast<std::size_t>(c.x1 - c.x0);
    std::uint8_t* p = first;
    if (t.bpp == 4) {
        for (std::size_t i = 0; i < n; ++i, p += 4) p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    } else {
        for (std::size_t i = 0; i < n; ++i, p += 3) p[0] = r, p[1] = g, p[2] = b;
    }
    const std::size_t bytes = n * static_cast<std::size_t>(t.bpp);
    for (std::int64_t row = c.y0 + 1; row < c.y1; ++row) std::memcpy(first + (row - c.y0) * t.pitch, first, bytes);
}

// (v / 255) for v <= 255 * 255, exactly.
inline unsigned div255(unsigned v) { return (v * 0x8081u) >> 23; }

template <int Bpp>
void blend_glyph(const Target& t, const Glyph& g, const Clip& c, i128 gx, i128 gy, std::uint32_t front) {
    const unsigned fr = front & 0xFF, fg = (front >> 8) & 0xFF, fb = (front >> 16) & 0xFF;
    const std::uint8_t br = static_cast<std::uint8_t>(fr), bg = static_cast<std::uint8_t>(fg),
                       bb = static_cast<std::uint8_t>(fb);
    // Offsets inside the bitmap: small, the clip lies inside the bitmap.
    const int sx0 = static_cast<int>(c.x0 - gx), sy0 = static_cast<int>(c.y0 - gy);
    const int cols = static_cast<int>(c.x1 - c.x0), rows = static_cast<int>(c.y1 - c.y0);
    const std::uint8_t* __restrict src_row = g.alpha.data() + static_cast<std::size_t>(sy0) * g.w + sx0;
    std::uint8_t* __restrict dst_row = t.pixels + c.y0 * t.pitch + c.x0 * Bpp;
    for (int row = 0; row < rows; ++row, src_row += g.w, dst_row += t.pitch) {
        const std::uint8_t* __restrict src = src_row;
        std::uint8_t* __restrict p = dst_row;
        for (int n = 0; n < cols; ++n, p += Bpp) {
            const unsigned a = src[n];
            if (a == 0) continue;
            if (a == 255) {
                p[0] = br, p[1] = bg, p[2] = bb;
            } else {
                const unsigned na = 255 - a;
                p[0] = static_cast<std::uint8_t>(div255(fr * a + p[0] * na));
                p[1] = static_cast<std::uint8_t>(div255(fg * a + p[1] * na));
                p[2] = static_cast<std::uint8_t>(div255(fb * a + p[2] * na));
            }
            if constexpr (Bpp == 4) p[3] = 255;
        }
    }
}

// Lays a text out: calls `call(glyph, x, y)` for each glyph with ink, with
// the top-left corner of its bitmap relative to the text's origin (kerning
// applied, glyphs rendered on first use). The single layout that drawing
// and the line cache share.
template <typename Call>
void place_glyphs(Face& face, std::string_view text, Call&& call) {
    std::int64_t pen = 0;
    std::uint32_t prev_cp = 0;
    Glyph* prev = nullptr;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = next_code_point(text, i);
        Glyph& g = glyph_for(face, cp);
        if (prev) pen += kerning(face, prev_cp, *prev, cp, g);
        prev_cp = cp;
        prev = &g;
        if (!g.rendered) render_glyph(face, g);
        if (g.w > 0) call(g, pen + g.ox, std::int64_t{g.oy});
        pen += g.advance;
    }
}

// The cached line for a face and text, nullptr when there is none.
LineMask* find_line(State& s, const Face& face, std::string_view text) {
    for (LineMask& line : s.lines)
        if (line.face == &face && line.text == text) {
            line.used_at = ++s.line_clock;
            return &line;
        }
    return nullptr;
}

// Lays a line out once and keeps it in place of the least recently used one.
LineMask& make_line(State& s, Face& face, std::string_view text) {
    LineMask* slot = &s.lines[0];
    for (LineMask& line : s.lines)
        if (!line.face || line.used_at < slot->used_at) slot = &line;
    LineMask& line = *slot;
    line.face = &face;
    line.text.assign(text);
    line.used_at = ++s.line_clock;
    line.width = measure_width(face, text);
    line.merged = false;
    line.x = line.y = 0;
    line.w = line.h = 0;
    line.coverage.clear();

    std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    place_glyphs(face, text, [&](const Glyph& g, std::int64_t gx, std::int64_t gy) {
        x0 = std::min(x0, gx), y0 = std::min(y0, gy);
        x1 = std::max(x1, gx + g.w), y1 = std::max(y1, gy + g.h);
    });
    if (x1 < x0) {  // no ink at all
        line.merged = true;
        return line;
    }
    if (x1 - x0 > kMaxLineMaskBytes || (x1 - x0) * (y1 - y0) * 3 > kMaxLineMaskBytes) return line;
    line.x = x0;
    line.y = y0;
    line.w = static_cast<int>(x1 - x0);
    line.h = static_cast<int>(y1 - y0);
    line.coverage.assign(static_cast<std::size_t>(line.w) * line.h * 3, 0);
    bool overlap = false;
    place_glyphs(face, text, [&](const Glyph& g, std::int64_t gx, std::int64_t gy) {
        for (int row = 0; row < g.h && !overlap; ++row) {
            const std::uint8_t* src = g.alpha.data() + static_cast<std::size_t>(row) * g.w;
            std::uint8_t* dst = line.coverage.data() +
                                (static_cast<std::size_t>(gy - y0 + row) * line.w + static_cast<std::size_t>(gx - x0)) * 3;
            for (int col = 0; col < g.w; ++col, dst += 3) {
                if (src[col] == 0) continue;
                if (dst[0] != 0) {
                    overlap = true;
                    break;
                }
                dst[0] = dst[1] = dst[2] = src[col];
            }
        }
    });
    if (overlap) {
        line.coverage.clear();
        line.w = line.h = 0;
        return line;
    }
    line.merged = true;
    return line;
}

// Blends a merged line with its pen start at block (cx, cy).
void blend_line(const Target& t, const LineMask& line, i128 cx, i128 cy, std::uint32_t front) {
    const i128 mx = cx + line.x, my = cy + line.y;
    Clip c;
    if (line.w == 0 || !clip_rect(t, mx, my, line.w, line.h, c)) return;
    const std::size_t stride = static_cast<std::size_t>(line.w) * 3;
    const std::uint8_t* src = line.coverage.data() + static_cast<std::size_t>(c.y0 - my) * stride +
                              static_cast<std::size_t>(c.x0 - mx) * 3;
    const std::size_t cols = static_cast<std::size_t>(c.x1 - c.x0);
    std::uint8_t* dst = t.pixels + c.y0 * t.pitch + c.x0 * t.bpp;
    const unsigned channel[3] = {front & 0xFF, (front >> 8) & 0xFF, (front >> 16) & 0xFF};
    if (t.bpp == 3) {
        blend_coverage(dst, t.pitch, src, stride, c.y1 - c.y0, cols * 3, front);
        return;
    }
    for (std::int64_t row = c.y0; row < c.y1; ++row, src += stride, dst += t.pitch) {
        std::uint8_t* p = dst;
        for (std::size_t i = 0; i < cols; ++i, p += 4) {
            const unsigned a = src[i * 3];
            if (a == 0) continue;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(div255(channel[k] * a + p[k] * (255 - a)));
            p[3] = 255;
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ internal API

TextSize measure_text(Number font, std::string_view text) {
    if (text.empty()) return {};
    Selected sel = select(font);
    if (!sel.face) return {};
    if (const LineMask* line = find_line(state(), *sel.face, text)) return {line->width, sel.face->height};
    return {measure_width(*sel.face, text), sel.face->height};
}

void render_text(const Target& target, Number font, std::int64_t x, std::int64_t y, std::string_view text,
                 std::uint32_t front, std::uint32_t back, bool opaque) {
    if (text.empty() || target.empty() || !target.pixels || (target.bpp != 3 && target.bpp != 4)) return;
    Selected sel = select(font);
    if (!sel.face) return;
    Face& face = *sel.face;
    const i128 cx = static_cast<i128>(target.origin_x) + x;
    const i128 cy = static_cast<i128>(target.origin_y) + y;
    const int height = face.height;
    const bool lines = sel.underline || sel.strike;
    limit_glyph_cache(face);
    State& s = state();
    LineMask* line = find_line(s, face, text);
    if (!line) line = &make_line(s, face, text);
    const std::int64_t width = line->width;
    if (opaque) fill(target, cx, cy, width, height, back);

    if (line->merged) {
        blend_line(target, *line, cx, cy, front);
    } else {
        place_glyphs(face, text, [&](const Glyph& g, std::int64_t ox, std::int64_t oy) {
            const i128 gx = cx + ox, gy = cy + oy;
            Clip c;
            if (!clip_rect(target, gx, gy, g.w, g.h, c)) return;
            if (target.bpp == 4)
                blend_glyph<4>(target, g, c, gx, gy, front);
            else
                blend_glyph<3>(target, g, c, gx, gy, front);
        });
    }

    if (lines && width > 0) {
        const int thickness = std::max(1, height / 14);
        if (sel.underline) {
            const int top = std::max(0, std::min(face.ascent + 1, height - thickness));
            fill(target, cx, cy + top, width, thickness, front);
        }
        if (sel.strike) {
            const int top = std::max(0, face.ascent * 2 / 3 - thickness / 2);
            fill(target, cx, cy + top, width, thickness, front);
        }
    }
}

void shutdown_fonts() { state().close_all(); }

}  // namespace detail

// ------------------------------------------------------------------ public API

Number load_font(std::string_view face, std::int64_t points, std::int64_t style) {
    auto& s = detail::state();
    detail::Face* f = detail::acquire_face(s, face, points, (style & kBold) != 0, (style & kItalic) != 0);
    if (!f) return 0;
    const Number number = detail::g_next_font++;
    const detail::FontRecord record{f, (style & kUnderline) != 0, (style & kStrikeOut) != 0};
    if (s.spare_fonts.empty()) {
        s.fonts.emplace(number, record);
    } else {
        auto node = std::move(s.spare_fonts.back());
        s.spare_fonts.pop_back();
        node.key() = number;
        node.mapped() = record;
        s.fonts.insert(std::move(node));
    }
    return number;
}

bool is_font(Number font) {
    auto& s = detail::state();
    return font != 0 && s.fonts.count(font) != 0;
}

void free_font(Number font) {
    auto& s = detail::state();
    auto it = s.fonts.find(font);
    if (it == s.fonts.end()) return;
    detail::Face* face = it->second.face;
    if (s.spare_fonts.size() < detail::kMaxSpareFonts) {
        if (s.spare_fonts.capacity() < detail::kMaxSpareFonts) s.spare_fonts.reserve(detail::kMaxSpareFonts);
        s.spare_fonts.push_back(s.fonts.extract(it));
    } else {
        s.fonts.erase(it);
    }
    detail::release_face(s, face);
}

std::size_t live_font_count() { return detail::state().fonts.size(); }

std::string font_file(Number font) {
    auto& s = detail::state();
    auto it = s.fonts.find(font);
    return it == s.fonts.end() ? std::string() : it->second.face->key.file;
}

}  // namespace bouton::platform
