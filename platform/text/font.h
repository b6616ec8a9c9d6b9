// Fonts for the rest of the runtime (font.cpp): text measured and drawn
// with a numbered font, at a scale, and the fonts' own start and end.
// Private to platform/.
#pragma once

#include "draw/draw.h"
#include "inside.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bouton::platform::detail {

// Font 0 (or any number that names no font) is the default drawing font.
struct TextSize {
    std::int64_t width = 0, height = 0;
};
TextSize measure_text(Number font, std::string_view text);
// Draws text with its top-left corner at (x, y) in target coordinates; when
// `opaque`, first fills the text's cell with `back`. With a scale, the font
// is rasterised at its size times the scale (x and y are device pixels).
void render_text(const Target& target, Number font, std::int64_t x, std::int64_t y,
                 std::string_view text, std::uint32_t front, std::uint32_t back, bool opaque,
                 double scale = 1.0);
// Underlines one character of a text drawn by render_text with the same
// arguments: the character that starts at byte `first`, under the glyphs
// that draw it (its whole cluster, for a ligature), as the underline option
// underlines the whole text.
void render_underline(const Target& target, Number font, std::int64_t x, std::int64_t y, std::string_view text,
                      std::size_t first, std::uint32_t front, double scale = 1.0);
// Every font and face closed (at shutdown, and when faces are pinned).
void shutdown_fonts();
// The font lookup's configuration let go until it is needed again (once the
// first picture is on screen).
void release_font_configuration();
// load_font for a surface drawn `scale` device pixels per logical pixel:
// the face is opened at points * scale (text is rasterised at its device
// size, never enlarged afterwards).
Number load_font_scaled(std::string_view face, std::int64_t points, std::int64_t style, double scale);

}  // namespace bouton::platform::detail
