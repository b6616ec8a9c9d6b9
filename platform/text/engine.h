// The text pipeline behind measure_text / render_text, in small steps:
//
//   itemise   (itemise.cpp)       UTF-8 to code points (utf8.h), bidi levels
//                                 (FriBidi), runs of one level, script and
//                                 face, in visual order;
//   shape     (shape.cpp)         each run through HarfBuzz: glyph ids,
//                                 advances and offsets;
//   rasterise (raster.cpp)        one glyph id of one sized face to an 8-bit
//                                 coverage bitmap with FreeType, kept per face;
//   compose   (font.cpp)          the shaped glyphs placed on one line, its
//                                 box (all ink inside) and its cached mask.
//
// Faces are opened at a size in 1/64 point at 96 dpi, so a scaled window's
// text is rasterised at its own size instead of being enlarged.
#pragma once

#include "utf8.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct hb_font_t hb_font_t;

namespace bouton::platform::detail::text {

// Shear of a synthetic italic: about 12 degrees.
constexpr double kItalicShear = 0x0366A / 65536.0;

// One glyph's coverage, placed relative to (pen, baseline): the bitmap's
// top-left corner is at (pen + ox, baseline + oy). Empty for blank glyphs.
struct Glyph {
    bool rendered = false;
    int ox = 0, oy = 0;
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;  // w * h
};

struct FileStream;  // how a face reads its file (raster.cpp)

// A font file opened at one size and style.
struct SizedFace {
    FT_Face ft = nullptr;
    std::unique_ptr<FileStream> stream;  // what `ft` reads its file through
    hb_font_t* hb = nullptr;
    bool synth_bold = false;
    bool synth_italic = false;
    int ascent = 0;   // pixels above the baseline, rounded up
    int descent = 0;  // pixels below it, rounded up
    int bold_extra = 0;  // advance added by synthetic bold, in pixels
    // Glyph cache by glyph id: direct slots for the low ids (most Latin
    // fonts keep their Latin glyphs there), a map for the rest.
    std::vector<std::unique_ptr<Glyph>> low;
    std::unordered_map<std::uint32_t, std::unique_ptr<Glyph>> high;

    SizedFace() = default;
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    ~SizedFace();
    bool covers(std::uint32_t cp) const;
};

// Opens a face file at `size64` (1/64 point, 96 dpi); nullptr when FreeType
// cannot read it.
std::unique_ptr<SizedFace> open_sized_face(FT_Library library, const std::string& file, long index,
                                           std::int64_t size64, bool synth_bold, bool synth_italic);

// The coverage of one glyph id, rendered on first use.
const Glyph& glyph(SizedFace& face, std::uint32_t id);

// A run of text that one face shapes in one direction.
struct Run {
    std::size_t start = 0, end = 0;  // code point indices, logical order
    bool rtl = false;
    std::uint32_t script = 0;  // hb_script_t
    int face = 0;              // index in the face chain
};

// Splits code points into runs of one bidi level, script and face, and puts
// them in visual order (left to right on the screen). `choose_face(cp,
// current)` gives the chain index for a code point given the current run's.
template <typename Choose>
void itemise(const std::vector<std::uint32_t>& cps, Choose&& choose_face, std::vector<Run>& runs);

// The non-template part of itemise: bidi levels and scripts per code point.
void bidi_levels(const std::vector<std::uint32_t>& cps, std::vector<std::uint8_t>& levels);
std::uint32_t script_of(std::uint32_t cp);
bool is_common_script(std::uint32_t script);
// Runs reordered for display from their levels (rule L2).
void visual_order(std::vector<Run>& runs, const std::vector<std::uint8_t>& run_levels);

// A shaped glyph: the face it comes from, its id, and its placement in
// whole pixels (advance after it, offset from the pen).
struct Shaped {
    int face = 0;
    std::uint32_t id = 0;
    std::uint32_t cluster = 0;  // the first code point it draws (an index into the whole text)
    int advance = 0;
    int dx = 0, dy = 0;  // dy positive downwards
};

// Shapes one run (with the whole text as context) and appends its glyphs in
// visual order.
void shape_run(SizedFace& face, const std::vector<std::uint32_t>& cps, const Run& run, std::vector<Shaped>& out);

// ------------------------------------------------------------------ template

template <typename Choose>
void itemise(const std::vector<std::uint32_t>& cps, Choose&& choose_face, std::vector<Run>& runs) {
    runs.clear();
    if (cps.empty()) return;
    std::vector<std::uint8_t> levels;
    bidi_levels(cps, levels);
    std::vector<std::uint8_t> run_levels;
    std::uint32_t script = 0;  // HB_SCRIPT_INVALID until a real script is seen
    int face = -1;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const std::uint32_t cp = cps[i];
        const std::uint32_t s = script_of(cp);
        const bool common = is_common_script(s);
        const int f = choose_face(cp, face);
        const bool split = runs.empty() || levels[i] != run_levels.back() || f != face ||
                           (!common && script != 0 && s != script);
        if (split) {
            Run r;
            r.start = i;
            r.rtl = (levels[i] & 1) != 0;
            r.face = f;
            runs.push_back(r);
            run_levels.push_back(levels[i]);
            face = f;
            script = common ? 0 : s;
        } else if (!common && script == 0) {
            script = s;
        }
        if (!common && runs.back().script == 0) runs.back().script = s;
        runs.back().end = i + 1;
    }
    visual_order(runs, run_levels);
}

}  // namespace bouton::platform::detail::text
