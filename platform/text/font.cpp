// Fonts: numbered fonts over shared faces, text measuring and drawing.
//
// Face names resolve through the platform's font lookup (lookup.h): it picks
// the face a font number stands for, and gives the faces that stand in for
// the characters it lacks, tried in that order (per-run fallback). The text
// itself goes through the pipeline of engine.h: itemised into bidi,
// script and face runs, shaped by HarfBuzz, rasterised by FreeType (one
// coverage bitmap per glyph id, kept per sized face), composed here.
//
// Sharing: a face is a (file, face index, size, synthetic bold, synthetic
// italic) combination. Font numbers hold a reference on their face; a face
// nobody uses stays open in a small pool of idle faces (kMaxIdleFaces, the
// least recently released goes first) so that programs that load and free
// the same font repeatedly keep their glyph cache. shutdown_fonts() closes
// everything.
//
// Synthetic styles: when the lookup cannot find a real bold face, outlines
// are emboldened; when it cannot find a real italic or oblique one, the
// upright coverage is slanted (raster.cpp).
//
// The box of a line: from the top of its highest ascent (or ink) to the
// bottom of its deepest descent (or ink), from the pen start (or the ink
// left of it) to the end of the advance (or the ink right of it). All ink
// lies inside it, so an opaque cell covers every glyph and centring uses
// the size that is drawn.
#include "text/font.h"

#include "draw/pixel.h"
#include "draw/rows.h"
#include "engine.h"
#include "failure_log.h"
#include "lookup.h"
#include "scale.h"
#include "text/pinned.h"

#include <ft2build.h>
#include FT_FREETYPE_H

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
using text::SizedFace;

// Sizes are clamped to 1..1000 points: 1000 points is 1333 pixels, glyphs of
// at most a few megabytes each, and every int64 argument maps into that range
// without overflow.
constexpr std::int64_t kMinPoints = 1;
constexpr std::int64_t kMaxPoints = 1000;
constexpr std::int64_t kDefaultPoints = 9;
constexpr const char* kDefaultFamily = "sans-serif";
constexpr std::size_t kMaxIdleFaces = 8;
constexpr std::size_t kMaxResolved = 256;

// The faces the lookup offers after the matched one.
using Chain = lookup::Fallbacks;

struct FaceKey {
    std::string file;
    long index = 0;
    std::int64_t size64 = 0;  // 1/64 point at 96 dpi
    bool synth_bold = false;
    bool synth_italic = false;
};

// A face key that borrows its file name: looking a face up (every load_font)
// then copies no string.
struct FaceKeyView {
    std::string_view file;
    long index = 0;
    std::int64_t size64 = 0;
    bool synth_bold = false;
    bool synth_italic = false;
    FaceKeyView(std::string_view f, long i, std::int64_t p, bool b, bool it)
        : file(f), index(i), size64(p), synth_bold(b), synth_italic(it) {}
    FaceKeyView(const FaceKey& k) : FaceKeyView(k.file, k.index, k.size64, k.synth_bold, k.synth_italic) {}
};

struct FaceKeyLess {
    using is_transparent = void;
    bool operator()(const FaceKeyView& a, const FaceKeyView& b) const {
        return std::tie(a.file, a.index, a.size64, a.synth_bold, a.synth_italic) <
               std::tie(b.file, b.index, b.size64, b.synth_bold, b.synth_italic);
    }
};

struct Face {
    FaceKey key;
    std::unique_ptr<SizedFace> main;
    // The request that found it (family as resolved, wanted style); the
    // fallback chain is sorted from it the first time a character is missing.
    std::string family;
    bool chain_ready = false;
    std::shared_ptr<const Chain> chain;
    // Opened on first need, one slot per chain entry; `tried` marks a slot
    // whose file could not be opened.
    std::vector<std::unique_ptr<SizedFace>> fallbacks;
    std::vector<bool> tried;
    bool want_bold = false, want_italic = false;
    // The same face at other sizes, for outputs drawn at a scale factor.
    std::vector<std::unique_ptr<Face>> twins;
    std::int64_t refs = 0;
    std::uint64_t released_at = 0;  // for the idle pool

    // Face `i` of the chain: 0 is the font's own, i > 0 fallback i - 1.
    SizedFace* at(int i) { return i == 0 ? main.get() : fallbacks[static_cast<std::size_t>(i - 1)].get(); }
};

struct Resolved : lookup::Match {
    bool chain_sorted = false;
    std::shared_ptr<const Chain> chain;  // once sorted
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

// A shaped and composed line, kept for the lines a program draws again and
// again (a button's text on every render of its state): shaping results
// per (text, face, size, style), and, when the glyphs do not overlap, the
// whole line as one coverage mask, so drawing it is one blend. Overlapping
// coverages (kerned pairs, italics, marks) are blended one after the other,
// which a single mask cannot reproduce exactly: such a line keeps its
// placed glyphs and is drawn glyph by glyph.
struct Placed {
    SizedFace* face = nullptr;
    std::uint32_t id = 0;
    std::int64_t x = 0, y = 0;  // bitmap top-left relative to the box's top-left
};
struct Line {
    const Face* face = nullptr;  // nullptr: unused
    std::string text;
    std::uint64_t used_at = 0;
    std::int64_t width = 0, height = 0;  // the box
    std::int64_t baseline = 0;           // from the box top
    std::vector<Placed> glyphs;
    // Every shaped glyph's first code point and its pen span in the box, in
    // visual order: where a part of the text lies on the line.
    struct Pen {
        std::uint32_t cluster = 0;
        std::int64_t x = 0, advance = 0;
    };
    std::vector<Pen> pens;
    bool merged = false;  // `coverage` holds the whole line
    // Placement of the mask relative to the box's top-left, and its size.
    std::int64_t x = 0, y = 0;
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;  // w * 3 bytes a row: each coverage once per channel
};

constexpr std::size_t kMaxSpareFonts = 16;
constexpr std::size_t kLines = 32;
// Lines whose mask would be larger are drawn glyph by glyph.
constexpr std::int64_t kMaxLineMaskBytes = std::int64_t{1} << 16;
// Longer texts are laid out each time instead of being cached.
constexpr std::size_t kMaxCachedText = 4096;

struct State {
    FT_Library library = nullptr;
    bool library_failed = false;
    std::map<ResolvedKey, Resolved, ResolvedKeyLess> resolved;
    std::map<FaceKey, std::unique_ptr<Face>, FaceKeyLess> faces;
    FontMap fonts;
    // Nodes of freed font numbers, reused by the next loads: a program that
    // loads and frees a font per render allocates nothing for it.
    std::vector<FontMap::node_type> spare_fonts;
    std::array<Line, kLines> lines;
    Line scratch;  // for texts too long to cache
    std::uint64_t line_clock = 0;
    // Working storage of the pipeline, reused from line to line.
    std::vector<std::uint32_t> cps;
    std::vector<text::Run> runs;
    std::vector<text::Shaped> shaped;
    Face* default_face = nullptr;  // holds one reference
    bool default_tried = false;
    std::uint64_t clock = 0;

    ~State() { close_all(); }

    void close_all() {
        fonts.clear();
        spare_fonts.clear();
        for (Line& line : lines) line.face = nullptr;
        scratch.face = nullptr;
        default_face = nullptr;
        default_tried = false;
        faces.clear();
        resolved.clear();
        lookup::release();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
        library_failed = false;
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

// ------------------------------------------------------------------ set-up

FT_Library ft_library(State& s) {
    if (s.library || s.library_failed) return s.library;
    if (FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        s.library_failed = true;
    }
    return s.library;
}

std::string_view family_of(std::string_view name) {
    std::string_view family = name.substr(0, name.find('\0'));
    return family.empty() ? std::string_view(kDefaultFamily) : family;
}

// Asks the lookup for the file of a face name with the wanted weight and slant.
Resolved& resolve(State& s, std::string_view name, bool bold, bool italic) {
    const std::string_view family = family_of(name);
    if (auto it = s.resolved.find(ResolvedKeyLess::View{family, bold, italic}); it != s.resolved.end())
        return it->second;
    if (s.resolved.size() >= kMaxResolved) s.resolved.clear();
    Resolved r;
    static_cast<lookup::Match&>(r) = pinned_fonts().empty() ? lookup::find_face(family, bold, italic)
                                                              : pinned::find_face(family, bold, italic);
    return s.resolved.emplace(ResolvedKey{std::string(family), bold, italic}, std::move(r)).first->second;
}

void drop_lines_of(State& s, const Face* face) {
    for (const auto& twin : face->twins) drop_lines_of(s, twin.get());
    for (Line& line : s.lines)
        if (line.face == face) line.face = nullptr;
    if (s.scratch.face == face) s.scratch.face = nullptr;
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
        drop_lines_of(s, oldest->second.get());
        s.faces.erase(oldest);
    }
}

std::int64_t size64_of(std::int64_t points, double scale) {
    points = std::clamp(points, kMinPoints, kMaxPoints);
    if (!(scale >= 1.0 / 64)) scale = 1.0;  // NaN and nonsense
    scale = std::min(scale, kMaxScale);
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(points) * 64.0 * scale));
}

// Gives a face its fallback chain, sorting it for its request the first time.
void ensure_chain(State& s, Face& face) {
    if (face.chain_ready) return;
    face.chain_ready = true;
    Resolved& r = resolve(s, face.family, face.want_bold, face.want_italic);
    if (!r.chain_sorted) {
        r.chain_sorted = true;
        r.chain = pinned_fonts().empty() ? lookup::fallbacks(face.family, face.want_bold, face.want_italic, r)
                                         : pinned::fallbacks(face.family, face.want_bold, face.want_italic, r);
    }
    face.chain = r.chain;
    const std::size_t n = face.chain ? face.chain->size() : 0;
    face.fallbacks.resize(n);
    face.tried.assign(n, false);
}

std::unique_ptr<Face> open_face(FT_Library library, const FaceKey& key, std::string_view family, bool bold,
                                bool italic) {
    auto main = text::open_sized_face(library, key.file, key.index, key.size64, key.synth_bold, key.synth_italic);
    if (!main) return nullptr;
    auto face = std::make_unique<Face>();
    face->main = std::move(main);
    face->family = family_of(family);
    face->want_bold = bold;
    face->want_italic = italic;
    face->key = key;
    return face;
}

// A referenced face for a name, size and style; nullptr when none can be opened.
Face* acquire_face(State& s, std::string_view name, std::int64_t points, bool bold, bool italic, double scale) {
    const std::int64_t size64 = size64_of(points, scale);
    const Resolved& r = resolve(s, name, bold, italic);
    if (!r.found) return nullptr;
    FT_Library library = ft_library(s);
    if (!library) return nullptr;
    const FaceKeyView view{r.file, r.index, size64, bold && !r.bold, italic && !r.italic};
    if (auto it = s.faces.find(view); it != s.faces.end()) {
        ++it->second->refs;
        return it->second.get();
    }
    FaceKey key{r.file, view.index, size64, view.synth_bold, view.synth_italic};
    auto face = open_face(library, key, name, bold, italic);
    if (!face) {
        note_failure(Failure::FontUnreadable, "the font file \"" + r.file + "\" cannot be opened");
        return nullptr;
    }
    face->refs = 1;
    Face* raw = face.get();
    s.faces.emplace(std::move(key), std::move(face));
    return raw;
}

// The font's face at `scale` times its size, owned by the face.
Face* twin(State& s, Face& face, double scale) {
    if (scale == 1.0) return &face;
    const std::int64_t size64 = std::max<std::int64_t>(
        1, std::llround(static_cast<double>(face.key.size64) * std::clamp(scale, kMinScale, kMaxScale)));
    for (const auto& t : face.twins)
        if (t->key.size64 == size64) return t.get();
    FT_Library library = ft_library(s);
    if (!library) return nullptr;
    FaceKey key = face.key;
    key.size64 = size64;
    auto t = open_face(library, key, face.family, face.want_bold, face.want_italic);
    if (!t) return nullptr;
    face.twins.push_back(std::move(t));
    return face.twins.back().get();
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
        s.default_face = acquire_face(s, "", kDefaultPoints, false, false, 1.0);
        if (!s.default_face && !g_warned_no_font) {
            g_warned_no_font = true;
            std::fprintf(stderr, "bouton: no font could be found (%s); text will not be drawn\n",
                         lookup::no_font_hint());
            std::fflush(stderr);
        }
    }
    return {s.default_face, false, false};
}

// ------------------------------------------------------------------ fallback

// Characters that take the face of the text around them when it has them.
inline bool follows_neighbours(std::uint32_t cp) {
    return cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x20 ||
           text::is_common_script(text::script_of(cp));
}

// The chain index of the face that draws `cp`: the font's own when it has
// the character, else the first fallback whose character set has it, else
// the font's own (its missing-glyph box). Neutral characters (spaces,
// punctuation, joiners, marks) stay in the current run's face when it has them.
int choose_face(State& s, Face& face, std::uint32_t cp, int current) {
    if (current > 0 && follows_neighbours(cp)) {
        if (SizedFace* f = face.at(current); f && f->covers(cp)) return current;
    }
    if (face.main->covers(cp)) return 0;
    ensure_chain(s, face);
    if (!face.chain) return 0;
    const Chain& chain = *face.chain;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!chain.covers(i, cp)) continue;
        if (!face.fallbacks[i] && !face.tried[i]) {
            face.tried[i] = true;
            const lookup::Match& entry = chain.face(i);
            if (FT_Library library = ft_library(s))
                face.fallbacks[i] = text::open_sized_face(library, entry.file, entry.index, face.key.size64,
                                                          face.want_bold && !entry.bold,
                                                          face.want_italic && !entry.italic);
        }
        if (face.fallbacks[i] && face.fallbacks[i]->covers(cp)) return static_cast<int>(i + 1);
    }
    return 0;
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


template <int Bpp>
void blend_glyph(const Target& t, const text::Glyph& g, const Clip& c, i128 gx, i128 gy, std::uint32_t front) {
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

// ------------------------------------------------------------------ compose

// The cached line for a face and text, nullptr when there is none.
Line* find_line(State& s, const Face& face, std::string_view text) {
    for (Line& line : s.lines)
        if (line.face == &face && line.text == text) {
            line.used_at = ++s.line_clock;
            return &line;
        }
    return nullptr;
}

// Itemises, shapes and places a text, then merges its coverage when the
// glyphs do not overlap.
void compose(State& s, Face& face, Line& line) {
    line.glyphs.clear();
    line.pens.clear();
    line.merged = false;
    line.x = line.y = 0;
    line.w = line.h = 0;
    line.coverage.clear();
    line.width = line.height = line.baseline = 0;

    text::decode_utf8(line.text, s.cps);
    text::itemise(s.cps, [&](std::uint32_t cp, int current) { return choose_face(s, face, cp, current); }, s.runs);
    s.shaped.clear();
    int ascent = face.main->ascent, descent = face.main->descent;
    for (const text::Run& run : s.runs) {
        SizedFace* f = face.at(run.face);
        const std::size_t first = s.shaped.size();
        text::shape_run(*f, s.cps, run, s.shaped);
        for (std::size_t i = first; i < s.shaped.size(); ++i) s.shaped[i].face = run.face;
        if (run.face != 0) ascent = std::max(ascent, f->ascent), descent = std::max(descent, f->descent);
    }

    // Pen positions from the start, ink bounds around the baseline.
    std::int64_t pen = 0;
    std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    line.glyphs.reserve(s.shaped.size());
    line.pens.reserve(s.shaped.size());
    for (const text::Shaped& g : s.shaped) {
        line.pens.push_back(Line::Pen{g.cluster, pen, g.advance});
        SizedFace* f = face.at(g.face);
        const text::Glyph& bitmap = text::glyph(*f, g.id);
        if (bitmap.w > 0) {
            const std::int64_t gx = pen + g.dx + bitmap.ox, gy = std::int64_t{g.dy} + bitmap.oy;
            x0 = std::min(x0, gx), y0 = std::min(y0, gy);
            x1 = std::max(x1, gx + bitmap.w), y1 = std::max(y1, gy + bitmap.h);
            line.glyphs.push_back(Placed{f, g.id, gx, gy});
        }
        pen += g.advance;
    }
    pen = std::max<std::int64_t>(0, pen);
    const bool ink = x1 > x0;
    const std::int64_t lead = ink ? std::max<std::int64_t>(0, -x0) : 0;
    const std::int64_t top = ink ? std::max<std::int64_t>(ascent, -y0) : ascent;
    const std::int64_t bottom = ink ? std::max<std::int64_t>(descent, y1) : descent;
    line.width = std::max(pen, ink ? x1 : 0) + lead;
    line.height = top + bottom;
    line.baseline = top;
    for (Placed& p : line.glyphs) p.x += lead, p.y += top;
    for (Line::Pen& p : line.pens) p.x += lead;
    if (!ink) {
        line.merged = true;
        return;
    }
    x0 += lead, x1 += lead, y0 += top, y1 += top;
    if (x1 - x0 > kMaxLineMaskBytes || (x1 - x0) * (y1 - y0) * 3 > kMaxLineMaskBytes) return;
    line.x = x0;
    line.y = y0;
    line.w = static_cast<int>(x1 - x0);
    line.h = static_cast<int>(y1 - y0);
    line.coverage.assign(static_cast<std::size_t>(line.w) * line.h * 3, 0);
    for (const Placed& p : line.glyphs) {
        const text::Glyph& g = text::glyph(*p.face, p.id);
        for (int row = 0; row < g.h; ++row) {
            const std::uint8_t* src = g.alpha.data() + static_cast<std::size_t>(row) * g.w;
            std::uint8_t* dst = line.coverage.data() +
                                (static_cast<std::size_t>(p.y - y0 + row) * line.w + static_cast<std::size_t>(p.x - x0)) * 3;
            for (int col = 0; col < g.w; ++col, dst += 3) {
                if (src[col] == 0) continue;
                if (dst[0] != 0) {  // overlap: drawn glyph by glyph
                    line.coverage.clear();
                    line.w = line.h = 0;
                    return;
                }
                dst[0] = dst[1] = dst[2] = src[col];
            }
        }
    }
    line.merged = true;
}

// The line for a face and text: cached, or composed now in place of the
// least recently used one.
Line& line_for(State& s, Face& face, std::string_view text) {
    if (Line* line = find_line(s, face, text)) return *line;
    Line* slot = &s.scratch;
    if (text.size() <= kMaxCachedText) {
        slot = &s.lines[0];
        for (Line& line : s.lines)
            if (!line.face || line.used_at < slot->used_at) slot = &line;
    }
    Line& line = *slot;
    line.face = slot == &s.scratch ? nullptr : &face;
    line.text.assign(text);
    line.used_at = ++s.line_clock;
    compose(s, face, line);
    return line;
}

// The underline of a line: its thickness, and its top from the box's top.
std::int64_t underline_thickness(const Line& line) { return std::max<std::int64_t>(1, line.height / 14); }
std::int64_t underline_top(const Line& line) {
    return std::max<std::int64_t>(0, std::min(line.baseline + 1, line.height - underline_thickness(line)));
}

// The columns of the box, [x0, x1), that draw the code point at index `cp`:
// the pens of the glyphs of the cluster that holds it (a ligature is drawn
// whole). False when no glyph draws it.
bool columns_of(const Line& line, std::size_t cp, std::int64_t& x0, std::int64_t& x1) {
    bool found = false;
    std::uint32_t cluster = 0;
    for (const Line::Pen& p : line.pens)
        if (p.cluster <= cp && (!found || p.cluster > cluster)) cluster = p.cluster, found = true;
    if (!found) return false;
    x0 = INT64_MAX, x1 = INT64_MIN;
    for (const Line::Pen& p : line.pens) {
        if (p.cluster != cluster) continue;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x + p.advance);
    }
    return x1 > x0;
}

// Blends a merged line with its box's top-left corner at block (cx, cy).
void blend_line(const Target& t, const Line& line, i128 cx, i128 cy, std::uint32_t front) {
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
    const Line& line = line_for(state(), *sel.face, text);
    return {line.width, line.height};
}

void render_text(const Target& target, Number font, std::int64_t x, std::int64_t y, std::string_view text,
                 std::uint32_t front, std::uint32_t back, bool opaque, double scale) {
    if (text.empty() || target.empty() || !target.pixels || (target.bpp != 3 && target.bpp != 4)) return;
    Selected sel = select(font);
    if (!sel.face) return;
    if (scale != 1.0 && !(sel.face = twin(state(), *sel.face, scale))) return;
    const i128 cx = static_cast<i128>(target.origin_x) + x;
    const i128 cy = static_cast<i128>(target.origin_y) + y;
    const Line& line = line_for(state(), *sel.face, text);
    const std::int64_t width = line.width, height = line.height;
    if (opaque) fill(target, cx, cy, width, height, back);

    if (line.merged) {
        blend_line(target, line, cx, cy, front);
    } else {
        for (const Placed& p : line.glyphs) {
            const text::Glyph& g = text::glyph(*p.face, p.id);
            const i128 gx = cx + p.x, gy = cy + p.y;
            Clip c;
            if (!clip_rect(target, gx, gy, g.w, g.h, c)) continue;
            if (target.bpp == 4)
                blend_glyph<4>(target, g, c, gx, gy, front);
            else
                blend_glyph<3>(target, g, c, gx, gy, front);
        }
    }

    if ((sel.underline || sel.strike) && width > 0) {
        const std::int64_t thickness = underline_thickness(line);
        if (sel.underline) fill(target, cx, cy + underline_top(line), width, thickness, front);
        if (sel.strike) {
            const std::int64_t top = std::max<std::int64_t>(0, line.baseline * 2 / 3 - thickness / 2);
            fill(target, cx, cy + top, width, thickness, front);
        }
    }
}

void render_underline(const Target& target, Number font, std::int64_t x, std::int64_t y, std::string_view text,
                      std::size_t first, std::uint32_t front, double scale) {
    if (first >= text.size() || target.empty() || !target.pixels || (target.bpp != 3 && target.bpp != 4)) return;
    Selected sel = select(font);
    if (!sel.face) return;
    if (scale != 1.0 && !(sel.face = twin(state(), *sel.face, scale))) return;
    // The code point's index, counted as the line decodes the text.
    std::vector<std::uint32_t> before;
    text::decode_utf8(text.substr(0, first), before);
    const Line& line = line_for(state(), *sel.face, text);
    std::int64_t x0 = 0, x1 = 0;
    if (!columns_of(line, before.size(), x0, x1)) return;
    const i128 cx = static_cast<i128>(target.origin_x) + x, cy = static_cast<i128>(target.origin_y) + y;
    fill(target, cx + x0, cy + underline_top(line), x1 - x0, underline_thickness(line), front);
}

void shutdown_fonts() { state().close_all(); }

void release_font_configuration() { lookup::release(); }

Number load_font_scaled(std::string_view face, std::int64_t points, std::int64_t style, double scale) {
    auto& s = state();
    Face* f = acquire_face(s, face, points, (style & kBold) != 0, (style & kItalic) != 0, scale);
    if (!f) return 0;
    const Number number = g_next_font++;
    const FontRecord record{f, (style & kUnderline) != 0, (style & kStrikeOut) != 0};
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

}  // namespace detail

// ------------------------------------------------------------------ public API

Number load_font(std::string_view face, std::int64_t points, std::int64_t style) {
    return detail::load_font_scaled(face, points, style, 1.0);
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
