// Shaping: one run of one face through HarfBuzz.
#include "engine.h"

#include <hb.h>

#include <cmath>

namespace bouton::platform::detail::text {

namespace {

// 26.6 fixed point to whole pixels, halves away from zero.
inline int pixels(hb_position_t v) { return static_cast<int>(v >= 0 ? (v + 32) >> 6 : -((-v + 32) >> 6)); }

// Owns one HarfBuzz buffer for the whole run of the program and destroys it when the
// function-local static below is torn down at exit.
struct Buffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ~Buffer() { hb_buffer_destroy(buffer); }
};

}  // namespace

void shape_run(SizedFace& face, const std::vector<std::uint32_t>& cps, const Run& run, std::vector<Shaped>& out) {
    static Buffer holder;  // reused: the runtime is single-threaded
    hb_buffer_t* buf = holder.buffer;
    // Clearing drops the previous run's glyphs but keeps the buffer's memory, so each call starts
    // empty without a new allocation.
    hb_buffer_clear_contents(buf);
    // The whole code-point array goes in, but only [run.start, run.end) is shaped. HarfBuzz keeps
    // the text on either side as context, and the cluster values count from the start of `cps`,
    // not of the run.
    hb_buffer_add_utf32(buf, cps.data(), static_cast<int>(cps.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buf, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Script 0 means none was given: guess_segment_properties below then fills in the script and
    // language from the text, keeping the direction set above.
    if (run.script != 0) hb_buffer_set_script(buf, static_cast<hb_script_t>(run.script));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(face.hb, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    out.reserve(out.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        Shaped g;
        g.id = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Rounding example: x_advance 600 (9.375 px) gives (600 + 32) >> 6 = 9, and -96 (-1.5 px)
        // gives -2.
        g.advance = pixels(pos[i].x_advance);
        // Only glyphs that advance get the bold widening, so zero-width marks stay where the
        // shaper put them.
        if (g.advance > 0) g.advance += face.bold_extra;
        g.dx = pixels(pos[i].x_offset);
        // HarfBuzz offsets grow upward; the sign is flipped for the engine's y.
        g.dy = -pixels(pos[i].y_offset);
        out.push_back(g);
    }
}

}  // namespace bouton::platform::detail::text
