// Rasterising: sized faces opened with FreeType, glyph ids rendered to
// 8-bit coverage with the same hinting for every face.
#include "engine.h"
#include "file_stream.h"
#include "text/pinned.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace bouton::platform::detail::text {
namespace {

// Pinned faces (tests of pictures) are drawn unhinted: outlines alone, the
// same on every FreeType version.
FT_Int32 load_flags() { return hinted() ? FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING; }
// Glyph ids below this (and below the face's glyph count) get a slot in a directly indexed vector;
// higher ids go to the high map.
constexpr std::uint32_t kLowGlyphs = 1024;
// Glyphs kept per face beyond the low ids; past this many the map starts over.
constexpr std::size_t kMaxHighGlyphs = 4096;

// Rounds 26.6 fixed point up to whole pixels: 64 gives 1, 65 gives (65+63)>>6 = 2, and -1 gives 0.
inline int ceil26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// Trims empty rows and columns around the coverage.
void crop(Glyph& g) {
    // x0 and y0 start past the bitmap and x1 and y1 before it, so any inked pixel moves all four;
    // x1 still -1 means no ink at all.
    int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.alpha[static_cast<std::size_t>(y) * g.w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // A glyph without ink becomes empty, w = h = 0, which shear() skips.
    if (x1 < 0) {
        g.alpha.clear();
        g.w = g.h = 0;
        return;
    }
    const int nw = x1 - x0 + 1, nh = y1 - y0 + 1;
    // Nothing to trim: the bitmap is kept as it is.
    if (nw == g.w && nh == g.h) return;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y)
        std::copy_n(&g.alpha[static_cast<std::size_t>(y + y0) * g.w + x0], nw, &out[static_cast<std::size_t>(y) * nw]);
    g.alpha = std::move(out);
    // Shifting the origin by the cut-off amount keeps every pixel where it was drawn: a 10x12
    // bitmap inked in columns 2..7 and rows 1..11 becomes 6x11 with ox + 2 and oy + 1.
    g.ox += x0;
    g.oy += y0;
    g.w = nw;
    g.h = nh;
}

// Slants a coverage bitmap to the right above the baseline (left below it).
void shear(Glyph& g) {
    if (g.w == 0 || g.h == 0) return;
    // oy is negative above the baseline, so rows above it get a positive shift (rightwards) and
    // rows below a negative one; the +0.5 takes each row's centre.
    auto shift_of = [&](int row) { return -(g.oy + row + 0.5) * kItalicShear; };
    const double top = shift_of(0), bottom = shift_of(g.h - 1);
    // base is the smallest shift floored, so every row's shift minus base is at least 0: shifts of
    // 3.2 and -0.8 give base -1 and extra 4 + 1 + 1 = 6 columns.
    const int base = static_cast<int>(std::floor(std::min(top, bottom)));
    const int extra = static_cast<int>(std::ceil(std::max(top, bottom))) - base + 1;
    const int nw = g.w + extra;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * g.h, 0);
    for (int row = 0; row < g.h; ++row) {
        const double sh = shift_of(row) - base;  // >= 0
        const int whole = static_cast<int>(std::floor(sh));
        // The fraction, in 256ths, blends each pixel with its left neighbour; the +128 below
        // rounds, and a fraction that rounds to 256 takes the neighbour alone.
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
    // Moving the origin by base puts the widened bitmap where the unsheared one was.
    g.ox += base;
}

void render(SizedFace& face, std::uint32_t id, Glyph& g) {
    // Set before anything can fail, so a glyph that cannot load or render is kept as an empty,
    // finished glyph.
    g.rendered = true;
    FT_Face ft = face.ft;
    if (FT_Load_Glyph(ft, id, load_flags()) != 0) return;
    FT_GlyphSlot slot = ft->glyph;
    if (face.synth_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // bold_extra is in pixels, times 64 for 26.6; only x is widened, and bitmap glyphs get no
        // emboldening.
        const FT_Pos strength = face.bold_extra * 64;
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
    }
    // Bitmap slots (embedded or colour glyphs) already hold their pixels; only outlines go through
    // FT_Render_Glyph.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.ox = slot->bitmap_left;
    g.oy = -slot->bitmap_top;
    g.alpha.assign(static_cast<std::size_t>(g.w) * g.h, 0);
    for (int y = 0; y < g.h; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = &g.alpha[static_cast<std::size_t>(y) * g.w];
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // Gray levels are scaled to 0..255: with 5 grays, levels is 4 and a value of 2 becomes
            // 127.
            const unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (int x = 0; x < g.w; ++x) dst[x] = static_cast<std::uint8_t>(levels == 255 ? row[x] : row[x] * 255 / levels);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, most significant bit first.
            for (int x = 0; x < g.w; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
            // Only the alpha byte of a colour pixel is kept, so colour glyphs become coverage.
            for (int x = 0; x < g.w; ++x) dst[x] = row[x * 4 + 3];
        }
    }
    // Cropping first keeps the shear's extra width down to the inked rows; the second crop trims
    // the columns the shear left blank.
    crop(g);
    if (face.synth_italic) {
        shear(g);
        crop(g);
    }
}

}  // namespace

SizedFace::~SizedFace() {
    // The HarfBuzz font was made from ft, so it goes before the face.
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
}

// Asks the face's selected charmap, so a face with no Unicode charmap covers nothing.
bool SizedFace::covers(std::uint32_t cp) const { return FT_Get_Char_Index(ft, cp) != 0; }

std::unique_ptr<SizedFace> open_sized_face(FT_Library library, const std::string& file, long index,
                                           std::int64_t size64, bool synth_bold, bool synth_italic) {
    auto face = std::make_unique<SizedFace>();
    // The face reads through this stream, which the SizedFace keeps for the face's life; every
    // nullptr return below lets ~SizedFace free what was opened.
    face->stream = open_stream(file);
    if (!face->stream) return nullptr;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &face->stream->rec;
    if (FT_Open_Face(library, &args, index, &face->ft) != 0) {
        // Cleared so the destructor does not call FT_Done_Face on a face that never opened.
        face->ft = nullptr;
        return nullptr;
    }
    FT_Face ft = face->ft;
    if (!ft->charmap) FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    if (FT_IS_SCALABLE(ft)) {
        // size64 is a 26.6 size in points at 96 dpi: 16 * 64 = 1024 asks for 16 pt, about 21.33
        // pixels.
        if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(size64), 96, 96) != 0) return nullptr;
        const FT_Fixed scale = ft->size->metrics.y_scale;
        // Descender is negative in font units, hence the negation; both are rounded up to whole
        // pixels and never below 0.
        face->ascent = std::max(0, ceil26_6(FT_MulFix(ft->ascender, scale)));
        face->descent = std::max(0, ceil26_6(FT_MulFix(-ft->descender, scale)));
        if (synth_bold) {
            // The em in 26.6 pixels, divided by 24 and rounded: a 21.33 px em gives 1365 / 24 =
            // 56, so (56 + 32) >> 6 = 1 pixel; a 48 px em gives 2; never less than 1.
            const FT_Pos strength = FT_MulFix(ft->units_per_EM, scale) / 24;  // about 1/24 em
            face->bold_extra = std::max(1, static_cast<int>((strength + 32) >> 6));
        }
    } else {
        // A bitmap-only face always uses its first fixed size, whatever size64 asks for.
        if (ft->num_fixed_sizes <= 0 || FT_Select_Size(ft, 0) != 0) return nullptr;
        face->ascent = std::max(0, ceil26_6(ft->size->metrics.ascender));
        face->descent = std::max(0, ceil26_6(-ft->size->metrics.descender));
    }
    face->synth_bold = synth_bold;
    face->synth_italic = synth_italic;
    face->hb = hb_ft_font_create_referenced(ft);
    if (!face->hb) return nullptr;
    // Shaping loads glyphs with the same flags as render(), so advances match the drawn glyphs.
    hb_ft_font_set_load_flags(face->hb, load_flags());
    // min(kLowGlyphs, glyph count, at least 1) slots: 300 glyphs give 300 slots, 50000 give 1024.
    face->low.resize(std::min<std::uint32_t>(kLowGlyphs, static_cast<std::uint32_t>(std::max<FT_Long>(ft->num_glyphs, 1))));
    return face;
}

const Glyph& glyph(SizedFace& face, std::uint32_t id) {
    std::unique_ptr<Glyph>* slot = nullptr;
    if (id < face.low.size()) {
        slot = &face.low[id];
    } else {
        auto it = face.high.find(id);
        if (it == face.high.end()) {
            // A full map is emptied, so a reference returned for an earlier high glyph lasts only
            // until a later call clears it.
            if (face.high.size() >= kMaxHighGlyphs) face.high.clear();
            it = face.high.emplace(id, nullptr).first;
        }
        slot = &it->second;
    }
    // Each slot is rendered once; a failed render stays cached as an empty glyph.
    if (!*slot) {
        *slot = std::make_unique<Glyph>();
        render(face, id, **slot);
    }
    return **slot;
}

}  // namespace bouton::platform::detail::text
