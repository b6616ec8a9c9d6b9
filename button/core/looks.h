// What a state of a button looks like beyond its record: a corner radius,
// a shadow and a nine-slice skin, and the underline of a mnemonic. Plain
// values, kept in the button's side entry (registry.h) and handed to the
// renderer with the state's properties (StateLook, the whole of what a
// render draws).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bouton {
namespace look {

struct Shadow {
    std::int64_t dx = 0, dy = 0;  // logical pixels, -1000..1000
    std::int64_t blur = 0;        // blur radius, logical pixels, 0..1000
    std::int64_t colour = 0;     // red + green * 256 + blue * 65536
    std::int64_t opacity = 0;     // 0 (none) to 255
    bool inset = false;      // inside the body (nothing inset)
    bool active() const { return opacity > 0; }
    bool operator==(const Shadow&) const = default;
};

struct Skin {
    std::int64_t image = 0;  // the picture (the caller's); 0: none
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // the picture's logical pixels, at least 0
    bool tile = false;
    bool operator==(const Skin&) const = default;
};

// One state's looks beyond the record.
struct Shape {
    std::int64_t radius = 0;  // logical pixels, at least 0
    look::Shadow shadow;
    look::Skin skin;
    // Whether the skin's picture still exists.
    bool has_skin() const;
    bool active() const { return radius > 0 || shadow.active() || has_skin(); }
    bool operator==(const Shape&) const = default;
};

}  // namespace look

// A mnemonic's underline: the character of `text` that starts at byte
// `at`. It belongs to that text only: a state drawn with another text has
// none (and so has the empty one).
struct Underline {
    std::string text;
    std::size_t at = 0;
    bool active() const { return at < text.size(); }
    bool operator==(const Underline&) const = default;
};

// One state's properties as a render sees them: the working set, with the
// running painter's new values put in their place, and the looks beyond the
// record.
struct StateLook {
    std::string text, font;
    std::int64_t border_top = 0, border_bottom = 0, border_left = 0, border_right = 0, border_width = 0;
    std::int64_t fill = 0, fill_to = 0, direction = 0, gradient = 0;
    std::int64_t text_x = 0, text_y = 0, font_size = 0, text_colour = 0, text_background = 0;
    std::int64_t text_transparent = 0, text_options = 0;
    std::int64_t picture = 0, picture_x = 0, picture_y = 0;
    look::Shape shape;  // shape, shadow and skin (the side entry's, shapes.h)
    Underline underline;  // the mnemonic's underline (the side entry's)
};

}  // namespace bouton
