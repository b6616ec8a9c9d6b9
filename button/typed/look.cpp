// A typed button's look of one state, as values (see look.h).
#include "look.h"

#include "core/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bouton::detail {

// ------------------------------------------------------------------ styles

namespace {

// Quotes the rejected text in the message and lists the accepted colour forms.
Status bad_colour(const Colour& c, const char* field) {
    return Status::failure(Error::BadColour, std::string(field) + ": \"" + c.bad_text() +
                                                 "\" is not a colour (use \"#RRGGBB\", \"#RGB\", 0xRRGGBB or rgb(r, g, b))");
}

}  // namespace

// Checks fields in a fixed order and returns only the first failure. Unset optional fields are
// skipped, and a default Status means success.
Status validate(const Style& s) {
    const std::pair<const std::optional<Colour>*, const char*> colours[] = {
        {&s.fill, "fill"},
        {&s.fill_to, "fill_to"},
        {&s.border, "border"},
        {&s.border_top, "border_top"},
        {&s.border_bottom, "border_bottom"},
        {&s.border_left, "border_left"},
        {&s.border_right, "border_right"},
        {&s.text_colour, "text_colour"},
        {&s.text_background, "text_background"},
    };
    // Any colour that is set but not valid fails, naming its field.
    for (const auto& [c, name] : colours)
        if (*c && !(*c)->valid()) return bad_colour(**c, name);
    if (s.border_width && *s.border_width < 1)
        return Status::failure(Error::BadArgument,
                               "border_width " + std::to_string(*s.border_width) + " is below 1 pixel");
    if (s.font_size && *s.font_size < 1)
        return Status::failure(Error::BadArgument, "font_size " + std::to_string(*s.font_size) + " is below 1 point");
    if (s.picture && !s.picture->valid())
        return Status::failure(Error::NoSuchPicture,
                               "picture " + std::to_string(s.picture->number()) + " names no image");
    if (s.corner_radius && *s.corner_radius < 0)
        return Status::failure(Error::BadArgument,
                               "corner_radius " + std::to_string(*s.corner_radius) + " is below 0 pixels");
    if (s.shadow) {
        const Shadow& shadow = *s.shadow;
        if (!shadow.colour.valid()) return bad_colour(shadow.colour, "shadow.colour");
        if (shadow.blur < 0)
            return Status::failure(Error::BadArgument, "shadow.blur " + std::to_string(shadow.blur) +
                                                           " is below 0 (0 gives a hard edge)");
        // Written as a negated range so that a NaN opacity fails too.
        if (!(shadow.opacity >= 0 && shadow.opacity <= 1))
            return Status::failure(Error::BadArgument,
                                   "shadow.opacity " + std::to_string(shadow.opacity) + " is not between 0 and 1");
        // These are the same ±1000 bounds that shape_terms clamps to.
        if (shadow.blur > 1000 || shadow.dx < -1000 || shadow.dx > 1000 || shadow.dy < -1000 || shadow.dy > 1000)
            return Status::failure(Error::BadArgument, "a shadow's blur and offsets lie within 1000 pixels");
    }
    if (s.skin) {
        const Skin& skin = *s.skin;
        // Picture number 0 means the skin has no picture and is allowed. A nonzero number must
        // name an image.
        if (skin.picture.number() != 0 && !skin.picture.valid())
            return Status::failure(Error::NoSuchPicture,
                                   "skin.picture " + std::to_string(skin.picture.number()) + " names no image");
        if (skin.left < 0 || skin.top < 0 || skin.right < 0 || skin.bottom < 0)
            return Status::failure(Error::BadArgument, "a skin's insets are 0 or more pixels");
        if (skin.picture.valid()) {
            // The corners leave at least a column and a row of the picture
            // to stretch over the body's middle. Insets are the picture's
            // logical pixels, as it is drawn.
            const double scale = platform::image_scale(skin.picture.number());
            // A non-positive scale is treated as 1.
            const double sp = scale > 0 ? scale : 1.0;
            auto device = [&](int v) { return std::llround(static_cast<double>(v) * sp); };
            const std::int64_t w = skin.picture.width(), h = skin.picture.height();
            const auto size = [&] {
                std::string out = std::to_string(std::llround(static_cast<double>(w) / sp)) + " x " +
                                  std::to_string(std::llround(static_cast<double>(h) / sp));
                if (sp != 1.0) out += " logical";
                return out;
            };
            // Insets convert to device pixels before comparing with the picture's size. Example:
            // with scale 2, left 10 and right 10 become 40, so a 40-pixel-wide picture fails and
            // the message reports it as "20 x ... logical".
            if (device(skin.left) + device(skin.right) >= w)
                return Status::failure(Error::BadArgument,
                                       "skin insets left " + std::to_string(skin.left) + " + right " +
                                           std::to_string(skin.right) + " leave nothing of the " + size() +
                                           " pixel picture to stretch: together they must stay below its width");
            if (device(skin.top) + device(skin.bottom) >= h)
                return Status::failure(Error::BadArgument,
                                       "skin insets top " + std::to_string(skin.top) + " + bottom " +
                                           std::to_string(skin.bottom) + " leave nothing of the " + size() +
                                           " pixel picture to stretch: together they must stay below its height");
        }
    }
    return {};
}

// Folds top over into so that fields top sets win and the rest keep into's values.
void accumulate(Style& into, const Style& top) {
    // `border` is the four sides; a flat fill carries its second colour, so
    // that folding calls together gives what applying them in turn gives.
    if (top.border) into.border_top = into.border_bottom = into.border_left = into.border_right = top.border;
    // Example: into has fill red and fill_to blue, and top sets only fill green. into.fill_to
    // becomes green, as merge would give if the two styles were applied in turn.
    if (top.fill && !top.fill_to && !top.gradient) into.fill_to = top.fill;
#define BOUTON_ACCUMULATE(field) \
    if (top.field) into.field = top.field;
    BOUTON_STYLE_FIELDS(BOUTON_ACCUMULATE)
#undef BOUTON_ACCUMULATE
}

// ------------------------------------------------------------------ looks

namespace {

// An unset option leaves bits alone; true sets the bit and false clears it.
void set_bit(std::int64_t& bits, const std::optional<bool>& on, std::int64_t bit) {
    if (on) bits = *on ? (bits | bit) : (bits & ~bit);
}

// Each same_* helper compares exactly the Look fields one painter group draws from, and changed()
// uses them to tell which groups must repaint.
bool same_interior(const Look& a, const Look& b) {
    return a.fill == b.fill && a.fill_to == b.fill_to && a.gradient == b.gradient && a.direction == b.direction &&
           a.text_transparent == b.text_transparent;
}

bool same_borders(const Look& a, const Look& b) {
    return a.border_top == b.border_top && a.border_bottom == b.border_bottom && a.border_left == b.border_left &&
           a.border_right == b.border_right && a.border_width == b.border_width;
}

bool same_text(const Look& a, const Look& b) {
    return a.text == b.text && a.font == b.font && a.font_size == b.font_size && a.text_options == b.text_options &&
           a.text_colour == b.text_colour && a.text_background == b.text_background && a.text_x == b.text_x &&
           a.text_y == b.text_y;
}

// Pictures compare by number only.
bool same_picture(const Look& a, const Look& b) {
    return a.picture.number() == b.picture.number() && a.picture_x == b.picture_x && a.picture_y == b.picture_y;
}

bool same_shape(const Look& a, const Look& b) {
    const Shadow &s = a.shadow, &t = b.shadow;
    return a.corner_radius == b.corner_radius && s.dx == t.dx && s.dy == t.dy && s.blur == t.blur &&
           s.colour == t.colour && s.opacity == t.opacity && s.inset == t.inset &&
           a.skin.picture.number() == b.skin.picture.number() && a.skin.left == b.skin.left &&
           a.skin.top == b.skin.top && a.skin.right == b.skin.right && a.skin.bottom == b.skin.bottom &&
           a.skin.tile == b.skin.tile;
}

// True if the style names any border colour, whether for all sides or one.
bool sets_border_colour(const Style& s) {
    return s.border || s.border_top || s.border_bottom || s.border_left || s.border_right;
}

}  // namespace

// Writes each set field of s into l, converting colours to native values, and flags the painter
// group each field belongs to. A field set to the value it already had still flags its group.
PainterGroups merge(Look& l, const Style& s) {
    PainterGroups g;
    if (s.fill) {
        l.fill = s.fill->native();
        // A fill with neither fill_to nor gradient paints both ends the same colour.
        if (!s.fill_to && !s.gradient) l.fill_to = l.fill;  // a flat interior
        g.interior = true;
    }
    // Runs after fill, so a fill_to in the same style overrides the flat copy.
    if (s.fill_to) l.fill_to = s.fill_to->native(), g.interior = true;
    if (s.gradient) l.gradient = *s.gradient ? 1 : 0, g.interior = true;
    if (s.direction) l.direction = static_cast<std::int64_t>(*s.direction), g.interior = true;
    if (s.text_opaque) l.text_transparent = *s.text_opaque ? 0 : 1, g.interior = true;

    // The all-sides border goes first, so single sides in the same style override it.
    if (s.border) l.border_top = l.border_bottom = l.border_left = l.border_right = s.border->native(), g.borders = true;
    if (s.border_top) l.border_top = s.border_top->native(), g.borders = true;
    if (s.border_bottom) l.border_bottom = s.border_bottom->native(), g.borders = true;
    if (s.border_left) l.border_left = s.border_left->native(), g.borders = true;
    if (s.border_right) l.border_right = s.border_right->native(), g.borders = true;
    if (s.border_width) l.border_width = *s.border_width, g.borders = true;

    if (s.text) l.text = *s.text, g.text = true;
    if (s.font) l.font = *s.font, g.text = true;
    if (s.font_size) l.font_size = *s.font_size, g.text = true;
    const std::int64_t before = l.text_options;
    set_bit(l.text_options, s.bold, platform::kBold);
    set_bit(l.text_options, s.italic, platform::kItalic);
    set_bit(l.text_options, s.underline, platform::kUnderline);
    set_bit(l.text_options, s.strike_out, platform::kStrikeOut);
    // Any of the four flags being given marks text even when the bits come out unchanged.
    if (l.text_options != before || s.bold || s.italic || s.underline || s.strike_out) g.text = true;
    if (s.text_colour) l.text_colour = s.text_colour->native(), g.text = true;
    if (s.text_background) l.text_background = s.text_background->native(), g.text = true;
    if (s.text_position) l.text_x = s.text_position->x, l.text_y = s.text_position->y, g.text = true;

    if (s.picture) l.picture = *s.picture, g.picture = true;
    if (s.picture_position)
        l.picture_x = s.picture_position->x, l.picture_y = s.picture_position->y, g.picture = true;

    if (s.corner_radius) l.corner_radius = *s.corner_radius, g.shape = true;
    if (s.shadow) l.shadow = *s.shadow, g.shape = true;
    if (s.skin) l.skin = *s.skin, g.shape = true;
    return g;
}

PainterGroups changed(const Look& was, const Look& now) {
    return {!same_interior(was, now), !same_borders(was, now), !same_text(was, now), !same_picture(was, now),
            !same_shape(was, now)};
}

// Sets every field from the look, with picture set only when it is valid. gradient is true only
// for 1, and direction is vertical only for 1.
Style to_style(const Look& l) {
    Style s;
    s.fill = Colour::from_native(l.fill);
    s.fill_to = Colour::from_native(l.fill_to);
    s.gradient = l.gradient == 1;
    s.direction = l.direction == 1 ? Direction::Vertical : Direction::Horizontal;
    s.text_opaque = l.text_transparent != 1;
    s.border_top = Colour::from_native(l.border_top);
    s.border_bottom = Colour::from_native(l.border_bottom);
    s.border_left = Colour::from_native(l.border_left);
    s.border_right = Colour::from_native(l.border_right);
    s.border_width = static_cast<int>(l.border_width);
    s.text = l.text;
    s.font = l.font;
    s.font_size = static_cast<int>(l.font_size);
    s.bold = (l.text_options & platform::kBold) != 0;
    s.italic = (l.text_options & platform::kItalic) != 0;
    s.underline = (l.text_options & platform::kUnderline) != 0;
    s.strike_out = (l.text_options & platform::kStrikeOut) != 0;
    s.text_colour = Colour::from_native(l.text_colour);
    s.text_background = Colour::from_native(l.text_background);
    s.text_position = Point{static_cast<int>(l.text_x), static_cast<int>(l.text_y)};
    if (l.picture.valid()) s.picture = l.picture;
    s.picture_position = Point{static_cast<int>(l.picture_x), static_cast<int>(l.picture_y)};
    s.corner_radius = l.corner_radius;
    s.shadow = l.shadow;
    s.skin = l.skin;
    return s;
}

// Layers the base look, then the sheet's style, then the button's own style, with later layers
// winning. A sheet border_none paints the borders in the final fill colour unless the own style
// sets some border colour.
Look compose(const Look& base, const css::Values& sheet, const Style& own) {
    Look l = base;
    merge(l, sheet.style);
    merge(l, own);
    if (sheet.border_none.value_or(false) && !sets_border_colour(own))
        l.border_top = l.border_bottom = l.border_left = l.border_right = l.fill;
    return l;
}

// With mnemonics on, "&&" shows as '&', and the first '&' before another character drops out and
// marks that character's byte offset. Later marks are dropped, and '&' at the end or before a
// space or tab is kept. Example: "Save && &Quit" shows "Save & Quit" with the underline at offset
// 7.
ShownText shown_text(const std::string& label, bool mnemonics) {
    ShownText out;
    if (!mnemonics || label.find('&') == std::string::npos) {
        out.text = label;
        return out;
    }
    bool marked = false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        const char next = i + 1 < label.size() ? label[i + 1] : '\0';
        if (c != '&' || next == '\0' || next == ' ' || next == '\t') {
            out.text += c;
        } else if (next == '&') {
            out.text += '&';
            ++i;
        } else if (!marked) {
            marked = true;
            at = out.text.size();
        }
    }
    if (marked) out.underline = Underline{out.text, at};
    return out;
}

// ------------------------------------------------------------------ the painters' terms

look::Shape shape_terms(const Look& l) {
    // Converts to the painters' terms, clamping to the same bounds validate enforces. A shadow is
    // built only when opacity is positive: 0.5 gives lround(127.5) = 128. A result that is not
    // active is reset to the default shadow.
    look::Shape f;
    f.radius = std::max(0, l.corner_radius);
    const Shadow& s = l.shadow;
    if (s.opacity > 0) {
        f.shadow.dx = std::clamp(s.dx, -1000, 1000);
        f.shadow.dy = std::clamp(s.dy, -1000, 1000);
        f.shadow.blur = std::clamp(s.blur, 0, 1000);
        f.shadow.colour = s.colour.native();
        f.shadow.opacity = std::clamp<std::int64_t>(std::lround(std::min(s.opacity, 1.0) * 255.0), 0, 255);
        f.shadow.inset = s.inset;
        if (!f.shadow.active()) f.shadow = look::Shadow{};
    }
    // Skin insets are copied only when the skin picture is valid; otherwise the default skin is
    // left.
    if (l.skin.picture.valid()) {
        f.skin.image = l.skin.picture.number();
        f.skin.left = std::max(0, l.skin.left);
        f.skin.top = std::max(0, l.skin.top);
        f.skin.right = std::max(0, l.skin.right);
        f.skin.bottom = std::max(0, l.skin.bottom);
        f.skin.tile = l.skin.tile;
    }
    return f;
}

StateLook painters_terms(const Look& l, bool mnemonics, std::int64_t border_width) {
    StateLook p;
    const ShownText shown = shown_text(l.text, mnemonics);
    p.text = shown.text;
    p.underline = shown.underline;
    p.font = l.font;
    p.font_size = l.font_size;
    // The high-quality text flag is always added on top of the look's options.
    p.text_options = l.text_options | platform::kHighQuality;
    p.text_x = l.text_x;
    p.text_y = l.text_y;
    p.text_colour = l.text_colour;
    p.text_background = l.text_background;
    p.fill = l.fill;
    p.fill_to = l.fill_to;
    p.gradient = l.gradient;
    p.direction = l.direction;
    p.text_transparent = l.text_transparent;
    p.border_top = l.border_top;
    p.border_bottom = l.border_bottom;
    p.border_left = l.border_left;
    p.border_right = l.border_right;
    // The border width comes from the caller, not from the look.
    p.border_width = border_width;
    // An invalid picture is passed as number 0.
    p.picture = l.picture.valid() ? l.picture.number() : 0;
    p.picture_x = l.picture_x;
    p.picture_y = l.picture_y;
    p.shape = shape_terms(l);
    return p;
}

// ------------------------------------------------------------------ the body under the shadows

std::vector<Look> all_looks(const Look (&state)[3], const Look (&checked)[3], bool checkable) {
    // Three state looks, followed by three checked looks when checkable. These indices are the
    // bits of check_body's given mask.
    std::vector<Look> out(state, state + 3);
    if (checkable) out.insert(out.end(), checked, checked + 3);
    return out;
}

// given flags the looks whose shadow was just requested. reach takes, over every look, the largest
// extent on each side, optionally with the flagged looks' shadow replaced. If the result fits, the
// check succeeds.
Status check_body(const std::vector<Look>& looks, int width, int height, unsigned given) {
    auto reach = [&](const Shadow* replaced_by) {
        Reach r;
        for (int s = 0; s < static_cast<int>(looks.size()); ++s) {
            Look l = looks[static_cast<std::size_t>(s)];
            if ((given >> s & 1) && replaced_by) l.shadow = *replaced_by;
            const Reach e = reach_of(shape_terms(l));
            r.left = std::max(r.left, e.left), r.right = std::max(r.right, e.right);
            r.top = std::max(r.top, e.top), r.bottom = std::max(r.bottom, e.bottom);
        }
        return r;
    };
    if (reach_fits(reach(nullptr), width, height)) return {};
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string rule = " (a body keeps at least a third of each side: " + std::to_string(smallest_body(width)) +
                             " x " + std::to_string(smallest_body(height)) + ")";
    // When no shadow was requested, the width and height grow one pixel at a time until the
    // horizontal and vertical reach fit, and that size is reported.
    if (given == 0) {
        Reach r = reach(nullptr);
        int w = width, h = height;
        while (!reach_fits(Reach{r.left, r.right, 0, 0}, w, 1)) ++w;
        while (!reach_fits(Reach{0, 0, r.top, r.bottom}, 1, h)) ++h;
        return Status::failure(Error::BadArgument, "the shadows leave no body in a " + size + " button" + rule +
                                                       "; the smallest size that holds them is " +
                                                       std::to_string(std::max(w, width)) + " x " +
                                                       std::to_string(std::max(h, height)));
    }
    // The first flagged look's shadow is the one named in the message.
    int first = 0;
    while (first + 1 < static_cast<int>(looks.size()) && !(given >> first & 1)) ++first;
    const Shadow& asked = looks[static_cast<std::size_t>(first)].shadow;
    std::string what = "shadow (dx " + std::to_string(asked.dx) + ", dy " + std::to_string(asked.dy) + ", blur " +
                       std::to_string(asked.blur) + ") leaves no body in the " + size + " button" + rule;
    int largest = -1;
    // Tries blurs from one below the request down to 0, applying each to every flagged look and
    // stopping at the first that fits, so largest is the biggest blur that fits.
    for (int blur = asked.blur - 1; blur >= 0 && largest < 0; --blur) {
        Shadow smaller = asked;
        smaller.blur = blur;
        if (reach_fits(reach(&smaller), width, height)) largest = blur;
    }
    what += largest >= 0 ? ": the largest blur that fits is " + std::to_string(largest)
                         : ": no blur fits with that offset and the other states' shadows";
    return Status::failure(Error::BadArgument, what);
}

}  // namespace bouton::detail
