// A typed button's look of one state, as values: what a Style does to it
// (checked, folded, merged), how the procedures' defaults, a style sheet's
// values and the program's styles compose it, and its conversions to a
// Style and to the painters' terms. Nothing here reads or changes a button:
// button.cpp does that with these values. Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include "core/looks.h"
#include "css.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bouton::detail {

// The procedures' default interior colour (light grey).
constexpr std::int64_t kDefaultFill = platform::kDefaultWindowColour;

// Every field of a Style but `border` (which stands for the four sides).
#define BOUTON_STYLE_FIELDS(X)                                                                                  \
    X(fill) X(fill_to) X(gradient) X(direction) X(border_top) X(border_bottom) X(border_left) X(border_right)   \
    X(border_width) X(text) X(font) X(font_size) X(bold) X(italic) X(underline) X(strike_out) X(text_colour)   \
    X(text_background) X(text_opaque) X(text_position) X(picture) X(picture_position) X(corner_radius) X(shadow)    \
    X(skin)

// Checks every field of a style before anything changes.
Status validate(const Style& style);

// Folds `top` into `into`: what `top` gives replaces what `into` had, so that
// applying the result once gives what applying both in turn gives.
void accumulate(Style& into, const Style& top);

// One state's look with every field filled in, in the procedures' terms and
// named as in Style, as the program asked for it: a text or picture
// position of 0 still centres that axis, the label keeps its mnemonic
// marks, the border width is the one asked for (a small button draws less),
// and the picture, shadow and skin are the program's own (the look keeps
// the pictures alive), so that any change can be replayed through the
// painters.
struct Look {
    std::int64_t fill = kDefaultFill, fill_to = kDefaultFill, gradient = 1, direction = 0;
    std::int64_t text_transparent = 1;
    std::int64_t border_top = 0, border_bottom = 0, border_left = 0, border_right = 0, border_width = 1;
    std::string text, font;
    std::int64_t font_size = 9, text_options = 0, text_colour = 0, text_background = 0, text_x = 0, text_y = 0;
    Picture picture;
    std::int64_t picture_x = 0, picture_y = 0;
    int corner_radius = 0;
    Shadow shadow = Shadow::none();
    Skin skin{};
};

// The painter groups a change touches: the interior, the borders, the text
// and the picture (one painter procedure each), and the shape (the corner
// radius, the shadow and the skin).
struct PainterGroups {
    bool interior = false, borders = false, text = false, picture = false, shape = false;
    bool any() const { return interior || borders || text || picture || shape; }
};

// Puts what `style` gives into `look`: the groups it touches. A flat fill
// (no fill_to, no gradient given) makes both colours the fill.
PainterGroups merge(Look& look, const Style& style);
// The groups in which two looks differ.
PainterGroups changed(const Look& was, const Look& now);
// A look as a Style with every field given (no picture when it has none).
Style to_style(const Look& look);

// A state's look: `base` (the procedures' default look, or the pressed look
// for a checked state), then the sheet's values, then the program's own
// style. A border the sheet turned off takes the interior's colour, unless
// the program coloured it.
Look compose(const Look& base, const css::Values& sheet, const Style& own);

// A label as its button shows it: with mnemonics, "&Save" is "Save" with
// the S underlined, "&&" one '&', and a '&' at the end or before a space or
// a tab shows as it is; only the first marked character is underlined.
struct ShownText {
    std::string text;
    Underline underline;
};
ShownText shown_text(const std::string& label, bool mnemonics);

// The shape, shadow and skin of a look in the procedures' terms, each value
// held to its range.
look::Shape shape_terms(const Look& look);
// A look in the procedures' terms, as the painters take it in turn (a
// position of 0 centres that axis), for a render of its own: the label as
// shown (`mnemonics`: its window marks them), with `border_width` drawn.
StateLook painters_terms(const Look& look, bool mnemonics, std::int64_t border_width);

// The looks a button's body is kept for: its three states, and its three
// checked ones when checkable.
std::vector<Look> all_looks(const Look (&state)[3], const Look (&checked)[3], bool checkable);
// The body a button of width x height keeps under the shadows of `looks`:
// refused when their reach leaves less than the procedures would keep
// (they would shrink the shadows), naming the largest blur that fits the
// shadow the call gives the looks of `given` (a bit a look; none: the
// button's size is what changed, and the smallest size that holds them is
// named).
Status check_body(const std::vector<Look>& looks, int width, int height, unsigned given);

}  // namespace bouton::detail
