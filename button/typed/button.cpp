// The typed layer: windows, buttons, styles and events over the procedures.
//
// A Button keeps the whole look of each state as the caller meant it (a
// coordinate of 0 still means "centred", a picture is still the caller's
// Picture), so that any change can be replayed through the painters: a style
// change calls only the painters of the groups it touches; moving or
// resizing creates the button again and replays all four groups of the
// three states.
//
// With a style sheet, each state's look is composed again from three layers:
// the default look of the procedures, the sheet's values, then the styles
// the program gave (the base style and every style() call, folded into one
// Style a state), and only the painter groups that changed are called.
#include "typed.h"

#include "css.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "core/fade.h"
#include "core/shapes.h"
#include "core/registry.h"
#include "core/render.h"
#include "core/tooltips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bouton {

using detail::check_font_name;
using detail::ensure_registry;
using detail::handlers;
using detail::kDefaultFill;
using detail::validate;

// One state's look, every field filled in, in the procedures' terms.
struct Look {
    std::int64_t fill = kDefaultFill, fill_to = kDefaultFill, gradient = 1, direction = 0;
    std::int64_t transparent = 1;
    std::int64_t top = 0, bottom = 0, left = 0, right = 0, border_width = 1;
    std::string text, font;
    std::int64_t size = 9, options = 0, colour = 0, background = 0, text_x = 0, text_y = 0;
    Picture picture;
    std::int64_t picture_x = 0, picture_y = 0;
    int radius = 0;
    Shadow shadow = Shadow::none();
    Skin skin{};  // keeps the skin's picture alive
};

struct Button::Looks {
    Look state[3];     // what each state shows
    Look defaults[3];  // the procedures' default look, with the label
    Style own[3];      // what the program asked for, every call folded in
    Look checked[3];        // what each state shows when checked (while checkable)
    Style own_checked[3];   // the program's checked styles, over the pressed look
    std::vector<std::string> classes;
    std::string id;
    bool own_cursor = false;  // set_cursor was called: the sheet's cursor stays out
    bool themed = false;      // a sheet has been applied
};

namespace {

const char* const kStateWords[3] = {"normal", "hovered", "pressed"};

// The looks a button's body is kept for: its three states, and its three
// checked ones when checkable.
std::vector<Look> all_looks(const Look (&state)[3], const Look (&checked)[3], bool checkable) {
    std::vector<Look> out(state, state + 3);
    if (checkable) out.insert(out.end(), checked, checked + 3);
    return out;
}

// Whether the labels of a button's window mark mnemonics.
bool Mnemonics(std::int64_t id) {
    const platform::Number window = platform::gadget_window(id);
    return window >= 0 && window_keys(window).mnemonics;
}

// A label as its button shows it: with mnemonics, "&Save" is "Save" with
// the S underlined, "&&" one '&', and a '&' at the end or before a space or
// a tab shows as it is; only the first marked character is underlined.
struct Shown {
    std::string text;
    Underline underline;
};
Shown ShownText(const std::string& label, bool mnemonics) {
    Shown out;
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

void SetBit(std::int64_t& bits, const std::optional<bool>& on, std::int64_t bit) {
    if (on) bits = *on ? (bits | bit) : (bits & ~bit);
}

// Which painter groups a style touches.
struct Groups {
    bool interior = false, borders = false, text = false, picture = false, shape = false;
};

Groups merge(Look& l, const Style& s) {
    Groups g;
    if (s.fill) {
        l.fill = s.fill->native();
        if (!s.fill_to && !s.gradient) l.fill_to = l.fill;  // a flat interior
        g.interior = true;
    }
    if (s.fill_to) l.fill_to = s.fill_to->native(), g.interior = true;
    if (s.gradient) l.gradient = *s.gradient ? 1 : 0, g.interior = true;
    if (s.direction) l.direction = static_cast<std::int64_t>(*s.direction), g.interior = true;
    if (s.text_opaque) l.transparent = *s.text_opaque ? 0 : 1, g.interior = true;

    if (s.border) l.top = l.bottom = l.left = l.right = s.border->native(), g.borders = true;
    if (s.border_top) l.top = s.border_top->native(), g.borders = true;
    if (s.border_bottom) l.bottom = s.border_bottom->native(), g.borders = true;
    if (s.border_left) l.left = s.border_left->native(), g.borders = true;
    if (s.border_right) l.right = s.border_right->native(), g.borders = true;
    if (s.border_width) l.border_width = *s.border_width, g.borders = true;

    if (s.text) l.text = *s.text, g.text = true;
    if (s.font) l.font = *s.font, g.text = true;
    if (s.font_size) l.size = *s.font_size, g.text = true;
    const std::int64_t before = l.options;
    SetBit(l.options, s.bold, platform::kBold);
    SetBit(l.options, s.italic, platform::kItalic);
    SetBit(l.options, s.underline, platform::kUnderline);
    SetBit(l.options, s.strike_out, platform::kStrikeOut);
    if (l.options != before || s.bold || s.italic || s.underline || s.strike_out) g.text = true;
    if (s.text_colour) l.colour = s.text_colour->native(), g.text = true;
    if (s.text_background) l.background = s.text_background->native(), g.text = true;
    if (s.text_position) l.text_x = s.text_position->x, l.text_y = s.text_position->y, g.text = true;

    if (s.picture) l.picture = *s.picture, g.picture = true;
    if (s.picture_position)
        l.picture_x = s.picture_position->x, l.picture_y = s.picture_position->y, g.picture = true;

    if (s.corner_radius) l.radius = *s.corner_radius, g.shape = true;
    if (s.shadow) l.shadow = *s.shadow, g.shape = true;
    if (s.skin) l.skin = *s.skin, g.shape = true;
    return g;
}

// The shape, shadow and skin of a look in the procedures' terms.
look::Shape ShapeOf(const Look& l) {
    look::Shape f;
    f.radius = std::max(0, l.radius);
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

// The border's thickness as drawn on the button: one wider than half of
// it fills it (the look keeps what was asked, for a later size).
std::int64_t drawn_border(std::int64_t id, const Look& l) {
    const Caracteristiques* f = record_of(id);
    return f ? filling_border(l.border_width, f->Largeur, f->Hauteur) : l.border_width;
}

// The body a button of width x height keeps under its three looks'
// shadows: refused when their reach leaves less than the procedures would
// keep (they would shrink the shadows), naming the largest blur that fits
// the shadow the call gives the states of `given` (a bit a state; none:
// the button's size is what changed).
Status check_body(const std::vector<Look>& looks, int width, int height, unsigned given) {
    auto reach = [&](const Shadow* replaced_by) {
        Reach r;
        for (int s = 0; s < static_cast<int>(looks.size()); ++s) {
            Look l = looks[s];
            if ((given >> s & 1) && replaced_by) l.shadow = *replaced_by;
            const Reach e = reach_of(ShapeOf(l));
            r.left = std::max(r.left, e.left), r.right = std::max(r.right, e.right);
            r.top = std::max(r.top, e.top), r.bottom = std::max(r.bottom, e.bottom);
        }
        return r;
    };
    if (reach_fits(reach(nullptr), width, height)) return {};
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string rule = " (a body keeps at least a third of each side: " + std::to_string(smallest_body(width)) +
                             " x " + std::to_string(smallest_body(height)) + ")";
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
    int first = 0;
    while (first + 1 < static_cast<int>(looks.size()) && !(given >> first & 1)) ++first;
    const Shadow& asked = looks[static_cast<std::size_t>(first)].shadow;
    std::string what = "shadow (dx " + std::to_string(asked.dx) + ", dy " + std::to_string(asked.dy) + ", blur " +
                       std::to_string(asked.blur) + ") leaves no body in the " + size + " button" + rule;
    int largest = -1;
    for (int blur = asked.blur - 1; blur >= 0 && largest < 0; --blur) {
        Shadow smaller = asked;
        smaller.blur = blur;
        if (reach_fits(reach(&smaller), width, height)) largest = blur;
    }
    what += largest >= 0 ? ": the largest blur that fits is " + std::to_string(largest)
                         : ": no blur fits with that offset and the other states' shadows";
    return Status::failure(Error::BadArgument, what);
}

// A button lies in its window from (0, 0) on: the procedures would place a
// negative position at 0, where the program did not ask for it.
Status check_position(int x, int y) {
    if (x >= 0 && y >= 0) return {};
    return Status::failure(Error::BadArgument, "a button's position counts from the window's top-left corner: (" +
                                                   std::to_string(x) + ", " + std::to_string(y) +
                                                   ") lies left of or above the window");
}

void Paint(std::int64_t id, int state, const Look& l, const Groups& g) {
    const std::string name = state_name(static_cast<State>(state));
    if (g.shape) {
        // Kept first, so that every painter below renders with it; one
        // render of its own when no painter runs.
        const look::Shape f = ShapeOf(l);
        set_shape(id, state, f);
        if (!g.interior && !g.borders && !g.text && !(g.picture && l.picture.valid()))
            RayonBoutonGadget(id, name, f.radius);
    }
    if (g.interior) InterieurBoutonGadget(id, name, l.fill, l.fill_to, l.gradient, l.direction, l.transparent);
    if (g.borders) BordureBoutonGadget(id, name, l.top, l.bottom, l.left, l.right, drawn_border(id, l));
    if (g.text) {
        const Shown shown = ShownText(l.text, Mnemonics(id));
        keep_underline(id, state, shown.underline);
        TexteBoutonGadget(id, name, l.text_x, l.text_y, l.font, l.size, l.colour, l.background, shown.text,
                          l.options);
    }
    if (g.picture && l.picture.valid())
        ImageBoutonGadget(id, name, l.picture.number(), l.picture_x, l.picture_y);
}

// Paint for a restyle that changes several groups at once: the interior
// and the borders go straight into the state's record when a painter runs
// after them, so that a state is rendered once rather than once a group.
// The record ends as the painters in turn would leave it, and so does the
// image, which the last painter renders from the whole record.
void PaintOnce(std::int64_t id, int state, const Look& l, Groups g) {
    const bool later = g.text || (g.picture && l.picture.valid());
    const std::string name = state_name(static_cast<State>(state));
    if (g.interior && (later || g.borders)) {
        keep_state_properties(id, name, [&](StateLook& p) {
            p.fill = l.fill;
            p.fill_to = l.fill_to;
            p.gradient = l.gradient;
            p.direction = l.direction;
            p.text_transparent = l.transparent;
        });
        g.interior = false;
    }
    if (g.borders && later) {
        const std::int64_t width = drawn_border(id, l);
        keep_state_properties(id, name, [&](StateLook& p) {
            p.border_top = l.top;
            p.border_bottom = l.bottom;
            p.border_left = l.left;
            p.border_right = l.right;
            p.border_width = width;
        });
        g.borders = false;
    }
    Paint(id, state, l, g);
}

Style ToStyle(const Look& l) {
    Style s;
    s.fill = Colour::from_native(l.fill);
    s.fill_to = Colour::from_native(l.fill_to);
    s.gradient = l.gradient == 1;
    s.direction = l.direction == 1 ? Direction::Vertical : Direction::Horizontal;
    s.text_opaque = l.transparent != 1;
    s.border_top = Colour::from_native(l.top);
    s.border_bottom = Colour::from_native(l.bottom);
    s.border_left = Colour::from_native(l.left);
    s.border_right = Colour::from_native(l.right);
    s.border_width = static_cast<int>(l.border_width);
    s.text = l.text;
    s.font = l.font;
    s.font_size = static_cast<int>(l.size);
    s.bold = (l.options & platform::kBold) != 0;
    s.italic = (l.options & platform::kItalic) != 0;
    s.underline = (l.options & platform::kUnderline) != 0;
    s.strike_out = (l.options & platform::kStrikeOut) != 0;
    s.text_colour = Colour::from_native(l.colour);
    s.text_background = Colour::from_native(l.background);
    s.text_position = Point{static_cast<int>(l.text_x), static_cast<int>(l.text_y)};
    if (l.picture.valid()) s.picture = l.picture;
    s.picture_position = Point{static_cast<int>(l.picture_x), static_cast<int>(l.picture_y)};
    s.corner_radius = l.radius;
    s.shadow = l.shadow;
    s.skin = l.skin;
    return s;
}

bool SameInterior(const Look& a, const Look& b) {
    return a.fill == b.fill && a.fill_to == b.fill_to && a.gradient == b.gradient && a.direction == b.direction &&
           a.transparent == b.transparent;
}
bool SameBorders(const Look& a, const Look& b) {
    return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right &&
           a.border_width == b.border_width;
}
bool SameText(const Look& a, const Look& b) {
    return a.text == b.text && a.font == b.font && a.size == b.size && a.options == b.options &&
           a.colour == b.colour && a.background == b.background && a.text_x == b.text_x && a.text_y == b.text_y;
}
bool SamePicture(const Look& a, const Look& b) {
    return a.picture.number() == b.picture.number() && a.picture_x == b.picture_x && a.picture_y == b.picture_y;
}

bool SameShape(const Look& a, const Look& b) {
    const Shadow &s = a.shadow, &t = b.shadow;
    return a.radius == b.radius && s.dx == t.dx && s.dy == t.dy && s.blur == t.blur && s.colour == t.colour &&
           s.opacity == t.opacity && s.inset == t.inset && a.skin.picture.number() == b.skin.picture.number() &&
           a.skin.left == b.skin.left && a.skin.top == b.skin.top && a.skin.right == b.skin.right &&
           a.skin.bottom == b.skin.bottom && a.skin.tile == b.skin.tile;
}

Groups Changed(const Look& was, const Look& now) {
    return {!SameInterior(was, now), !SameBorders(was, now), !SameText(was, now), !SamePicture(was, now),
            !SameShape(was, now)};
}

bool SetsBorderColour(const Style& s) {
    return s.border || s.border_top || s.border_bottom || s.border_left || s.border_right;
}

// A state's look: the defaults, the sheet's values, the program's own.
Look Compose(const Look& defaults, const css::Values& sheet, const Style& own) {
    Look l = defaults;
    merge(l, sheet.style);
    merge(l, own);
    // A border the sheet turned off takes the interior's colour, unless the
    // program coloured it.
    if (sheet.border_none.value_or(false) && !SetsBorderColour(own)) l.top = l.bottom = l.left = l.right = l.fill;
    return l;
}

// A checked look: the pressed look, with the sheet's :checked rules for its
// state and the program's checked style over it.
Look CheckedOver(const Look& pressed, const css::Values& sheet, const Style& own) {
    Look l = pressed;
    merge(l, sheet.style);
    merge(l, own);
    if (sheet.border_none.value_or(false) && !SetsBorderColour(own)) l.top = l.bottom = l.left = l.right = l.fill;
    return l;
}

// A look in the procedures' terms, as the painters take it in turn (a
// position of 0 centres that axis), for a render of its own.
StateLook PaintersTerms(std::int64_t id, const Look& l) {
    StateLook p;
    const Shown shown = ShownText(l.text, Mnemonics(id));
    p.text = shown.text;
    p.underline = shown.underline;
    p.font = l.font;
    p.font_size = l.size;
    p.text_options = l.options | platform::kHighQuality;
    p.text_x = l.text_x;
    p.text_y = l.text_y;
    p.text_colour = l.colour;
    p.text_background = l.background;
    p.fill = l.fill;
    p.fill_to = l.fill_to;
    p.gradient = l.gradient;
    p.direction = l.direction;
    p.text_transparent = l.transparent;
    p.border_top = l.top;
    p.border_bottom = l.bottom;
    p.border_left = l.left;
    p.border_right = l.right;
    p.border_width = drawn_border(id, l);
    p.picture = l.picture.valid() ? l.picture.number() : 0;
    p.picture_x = l.picture_x;
    p.picture_y = l.picture_y;
    p.shape = ShapeOf(l);
    return p;
}

bool AnyChange(const Look& a, const Look& b) {
    const Groups g = Changed(a, b);
    return g.interior || g.borders || g.text || g.picture || g.shape;
}

// The pseudo-classes a button holds beside its state: the focus (when a
// sheet asks for it) and being its window's default.
unsigned HeldPseudo(std::int64_t id, platform::Number window, const css::Sheet& sheet) {
    unsigned flags = 0;
    if ((sheet.pseudo_used & css::kAnyFocus) && window_keys(window).focus == id) {
        flags |= css::kFocus;
        if (indicator_visible(id)) flags |= css::kFocusVisible;  // as the focus indicator shows
    }
    if (window_keys(window).default_button == id) flags |= css::kDefault;
    return flags;
}

}  // namespace

namespace detail {

void accumulate(Style& into, const Style& top) {
    // `border` is the four sides; a flat fill carries its second colour, so
    // that folding calls together gives what applying them in turn gives.
    if (top.border) into.border_top = into.border_bottom = into.border_left = into.border_right = top.border;
    if (top.fill && !top.fill_to && !top.gradient) into.fill_to = top.fill;
#define BOUTON_ACCUMULATE(field) \
    if (top.field) into.field = top.field;
    BOUTON_STYLE_FIELDS(BOUTON_ACCUMULATE)
#undef BOUTON_ACCUMULATE
}

}  // namespace detail

Button::Button(const Window& window, Rect geometry, std::string label, const Style& base, std::optional<int> number)
    : Button(window.number(), geometry, std::move(label), base, number) {}

Button::Button(platform::Number window, Rect geometry, std::string label, const Style& base,
               std::optional<int> number) {
    status_ = create(window, geometry, std::move(label), base, number);
}

Status Button::create(platform::Number window, Rect geometry, std::string label, const Style& base,
                      std::optional<int> number) {
    if (!platform::running() || !platform::is_window(window))
        return Status::failure(Error::NoWindow, window < 0 ? std::string("no window is open; open a bouton::Window first")
                                                           : "window " + std::to_string(window) + " is not open");
    if (geometry.width < 1 || geometry.height < 1)
        return Status::failure(Error::BadArgument, "a button needs a width and a height of at least 1 pixel (got " +
                                                       std::to_string(geometry.width) + " x " +
                                                       std::to_string(geometry.height) + ")");
    if (Status s = check_position(geometry.x, geometry.y); !s) return s;
    if (Status s = validate(base); !s) return s;
    if (base.shadow) {
        std::vector<Look> would_be(3);
        for (Look& l : would_be) merge(l, base);
        if (Status s = check_body(would_be, geometry.width, geometry.height, 7); !s) return s;
    }
    ensure_registry();
    std::int64_t n = -1;
    if (number) {
        if (*number < 0 || *number >= NombreBoutonMax)
            return Status::failure(Error::ButtonOutOfRange, "button number " + std::to_string(*number) +
                                                                " is out of range (0 to " +
                                                                std::to_string(NombreBoutonMax - 1) + ")");
        if (is_created(*number) || platform::is_gadget(*number))
            return Status::failure(Error::BadArgument, "button number " + std::to_string(*number) + " is in use");
        n = *number;
    } else {
        for (std::int64_t i = 0; i < NombreBoutonMax && n < 0; ++i)
            if (!is_created(i) && !platform::is_gadget(i)) n = i;
        if (n < 0)
            return Status::failure(Error::ButtonOutOfRange,
                                   "no free button number: all " + std::to_string(NombreBoutonMax) + " are in use");
    }

    looks_ = std::make_unique<Looks>();
    Look& normal = looks_->state[0];
    normal.text = std::move(label);
    for (int s = 0; s < 3; ++s) looks_->defaults[s].text = normal.text, detail::accumulate(looks_->own[s], base);
    merge(normal, base);
    for (int s = 1; s < 3; ++s) looks_->state[s] = normal;
    number_ = n;
    window_ = window;
    geometry_ = geometry;
    const detail::FailureWatch watch;
    if (Status s = recreate(); !s) {
        number_ = -1;
        return s;
    }
    // The default look (a flat interior, light and dark edges swapped when
    // pressed) is where the three looks start; the base style's interior and
    // borders go over it. Its text and picture went into the creation.
    for (int s = 0; s < 3; ++s) {
        Look& l = looks_->state[s];
        const std::string name = state_name(static_cast<State>(s));
        const Caracteristiques* f = record_of(number_);
#define BOUTON_LIRE_LOOK(souche) (s == 0 ? f->souche##Normale : s == 1 ? f->souche##Survoler : f->souche##Appuyer)
        l.fill = BOUTON_LIRE_LOOK(CouleurDegrader1InterieurBouton);
        l.fill_to = BOUTON_LIRE_LOOK(CouleurDegrader2InterieurBouton);
        l.gradient = BOUTON_LIRE_LOOK(ActiverDegraderBouton);
        l.direction = BOUTON_LIRE_LOOK(OptionDegraderInterieurBouton);
        l.transparent = BOUTON_LIRE_LOOK(TexteTransparentBouton);
        l.top = BOUTON_LIRE_LOOK(CouleurBordureHautBouton);
        l.bottom = BOUTON_LIRE_LOOK(CouleurBordureBasBouton);
        l.left = BOUTON_LIRE_LOOK(CouleurBordureGaucheBouton);
        l.right = BOUTON_LIRE_LOOK(CouleurBordureDroiteBouton);
        l.border_width = std::max<std::int64_t>(1, BOUTON_LIRE_LOOK(TailleDesBorduresBouton));
#undef BOUTON_LIRE_LOOK
        Look& d = looks_->defaults[s];
        d.fill = l.fill, d.fill_to = l.fill_to, d.gradient = l.gradient, d.direction = l.direction;
        d.transparent = l.transparent;
        d.top = l.top, d.bottom = l.bottom, d.left = l.left, d.right = l.right, d.border_width = l.border_width;
        Groups g = merge(l, base);
        g.interior = base.fill_to || base.gradient || base.direction;
        g.picture = false;
        // The creation drew the text, but for a mnemonic's underline.
        g.text = ShownText(l.text, Mnemonics(number_)).underline.active();
        Paint(number_, s, l, g);
    }
    detail::Themes::Track(this);
    if (detail::Themes::SheetOf(window_)) restyle();
    if (Status failed = watch.check("the button could not be drawn"); !failed) {
        // Without its state images it would show nothing: it is removed.
        // With the default face instead of the one asked for, it is made.
        if (failed.error != Error::FontUnreadable) remove();
        return failed;
    }
    if (Status font = check_font_name(base.font); !font) return font;  // made, with a substitute face
    return {};
}

Status Button::recreate() {
    if (!platform::use_window(window_))
        return Status::failure(Error::NoWindow, "window " + std::to_string(window_) + " is not open");
    const Look& n = looks_->state[0];
    const bool mnemonics = platform::is_window(window_) && window_keys(window_).mnemonics;
    BoutonGadget(number_, geometry_.x, geometry_.y, geometry_.width, geometry_.height,
                 ShownText(n.text, mnemonics).text, n.font, n.text_x,
                 n.text_y, n.colour, n.background, n.size, n.transparent, n.options, n.fill, cursor_,
                 n.picture.number(), n.picture_x, n.picture_y, 0);
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the button's canvas could not be made in window " +
                                                    std::to_string(window_));
    return {};
}

Status Button::redraw_all() {
    const detail::FailureWatch watch;
    const bool was_enabled = LireActifBouton(number_) != 0;
    if (Status s = recreate(); !s) return s;
    // The three shapes first, so that the body moves once, not with each state.
    keep_looks(number_, {ShapeOf(looks_->state[0]), ShapeOf(looks_->state[1]), ShapeOf(looks_->state[2])});
    for (int s = 0; s < 3; ++s) Paint(number_, s, looks_->state[s], Groups{true, true, true, true, true});
    paint_checked(true);
    if (!was_enabled) ActiverBouton(number_, 0);
    show_current();
    return watch.check("the button could not be drawn");
}

// Every look rendered again where the button is (for what the looks do not
// say: being the default button): the three states through their painters,
// the checked ones from their properties.
Status Button::repaint() {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    const detail::FailureWatch watch;
    if (looks_->themed)
        if (Status s = restyle(); !s) return s;
    for (int s = 0; s < 3; ++s) PaintOnce(number_, s, looks_->state[s], Groups{true, true, true, true, true});
    paint_checked(true);
    show_current();
    return watch.check("the button could not be drawn");
}

void Button::paint_checked(bool force) {
    if (number_ < 0 || !looks_ || !checkable()) return;
    const css::Sheet* sheet = detail::Themes::SheetOf(window_);
    constexpr unsigned kStatePseudo[3] = {0, css::kHover, css::kHover | css::kActive};
    const unsigned held = sheet ? HeldPseudo(number_, window_, *sheet) : 0;
    Look next[3];
    bool changed[3];
    std::array<StateLook, 3> terms;
    bool any = force;
    for (int k = 0; k < 3; ++k) {
        // Only the rules that ask for :checked: the others are in the pressed look.
        const css::Values v =
            sheet ? detail::Themes::cascade(*sheet, looks_->classes, looks_->id,
                                            kStatePseudo[k] | css::kChecked | held, css::kChecked)
                  : css::Values{};
        next[k] = CheckedOver(looks_->state[2], v, looks_->own_checked[k]);
        changed[k] = force || AnyChange(looks_->checked[k], next[k]);
        any = any || changed[k];
        terms[static_cast<std::size_t>(k)] = PaintersTerms(number_, next[k]);
    }
    if (!any) return;
    for (int k = 0; k < 3; ++k) looks_->checked[k] = next[k];
    const bool moved = keep_checked_looks(number_, terms);
    for (int k = 0; k < 3; ++k)
        if (changed[k] || moved) render_state_from_record(number_, kCheckedStates + k);
    if (moved)
        for (int s = 0; s < 3; ++s) render_state_from_record(number_, s);
}

// The painters show only a new normal image at once; a button that is
// hovered or held shows its new look too, as the caller just restyled it.
void Button::show_current() {
    if (number_ >= 0 && platform::is_gadget(number_)) show_view(number_, false);
}

Button::~Button() { remove(); }

Button::Button(Button&& other) noexcept
    : number_(std::exchange(other.number_, -1)),
      window_(other.window_),
      geometry_(other.geometry_),
      cursor_(other.cursor_),
      looks_(std::move(other.looks_)),
      status_(std::move(other.status_)) {
    if (number_ >= 0) detail::Themes::Track(this);
}

Button& Button::operator=(Button&& other) noexcept {
    if (this != &other) {
        remove();
        number_ = std::exchange(other.number_, -1);
        window_ = other.window_;
        geometry_ = other.geometry_;
        cursor_ = other.cursor_;
        looks_ = std::move(other.looks_);
        status_ = std::move(other.status_);
        if (number_ >= 0) detail::Themes::Track(this);
    }
    return *this;
}

void Button::remove() {
    if (number_ < 0) return;
    detail::Themes::Untrack(this);
    handlers().erase(number_);
    SupprimerBouton(number_);
    number_ = -1;
}

Status Button::apply(int state, const Style& style) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    if (Status s = validate(style); !s) return s;
    const detail::FailureWatch watch;
    const std::string what = std::string("the ") + kStateWords[state] + " look could not be drawn";
    detail::accumulate(looks_->own[state], style);
    if (looks_->themed) {
        const Status s = restyle();
        if (!s) return s;
        if (Status failed = watch.check(what); !failed) return failed;
        return check_font_name(style.font);
    }
    const Groups g = merge(looks_->state[state], style);
    Paint(number_, state, looks_->state[state], g);
    paint_checked(false);
    show_current();
    if (Status failed = watch.check(what); !failed) return failed;
    return check_font_name(style.font);
}

Status Button::style(State state, const Style& s) {
    if (s.shadow && looks_) {
        if (Status v = validate(s); !v) return v;
        std::vector<Look> would_be = all_looks(looks_->state, looks_->checked, checkable());
        merge(would_be[static_cast<std::size_t>(state)], s);
        if (Status v = check_body(would_be, geometry_.width, geometry_.height, 1u << static_cast<int>(state)); !v)
            return v;
    }
    return apply(static_cast<int>(state), s);
}

Status Button::style(std::string_view name, const Style& s) {
    const Result<State> state = state_from_name(name);
    if (!state) return state.status();
    return style(state.value(), s);
}

Status Button::style_all(const Style& s) {
    if (Status v = validate(s); !v) return v;
    if (s.shadow && looks_) {
        std::vector<Look> would_be = all_looks(looks_->state, looks_->checked, checkable());
        for (int k = 0; k < 3; ++k) merge(would_be[static_cast<std::size_t>(k)], s);
        if (Status v = check_body(would_be, geometry_.width, geometry_.height, 7); !v) return v;
    }
    Status out;
    for (int state = 0; state < 3; ++state) {
        Status r = apply(state, s);
        if (!r && out) out = r;
        if (r.error == Error::NoSuchButton || r.error == Error::NoWindow) return r;
    }
    return out;
}

Style Button::style_of(State state) const {
    if (!looks_) return {};
    return ToStyle(looks_->state[static_cast<int>(state)]);
}

Status Button::set_text(std::string text) {
    Style s;
    s.text = std::move(text);
    return style_all(s);
}

Status Button::move_to(int x, int y) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (Status s = check_position(x, y); !s) return s;
    geometry_.x = x;
    geometry_.y = y;
    return redraw_all();
}

Status Button::resize(int width, int height) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (width < 1 || height < 1)
        return Status::failure(Error::BadArgument, "a button needs a width and a height of at least 1 pixel");
    if (Status s = check_body(all_looks(looks_->state, looks_->checked, checkable()), width, height, 0); !s) return s;
    geometry_.width = width;
    geometry_.height = height;
    return redraw_all();
}

Rect Button::geometry() const { return geometry_; }

Status Button::set_cursor(platform::Cursor cursor) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (cursor < platform::kCursorDefault || cursor > platform::kCursorInvisible)
        return Status::failure(Error::BadArgument, "no such pointer shape: " + std::to_string(cursor));
    cursor_ = cursor;
    if (looks_) looks_->own_cursor = true;
    platform::set_gadget_attribute(number_, platform::kAttributeCursor, cursor);
    return {};
}

void Button::on_click(std::function<void()> handler) {
    if (number_ < 0) return;
    handlers()[number_].click = std::move(handler);
}

// ------------------------------------------------------------------ press gestures

namespace {

constexpr int kLongestGestureMs = 60000;

Status NoButton() { return Status::failure(Error::NoSuchButton, "this handle holds no button"); }

}  // namespace

void Button::on_long_press(std::function<void()> handler) {
    if (number_ < 0) return;
    const SideEntry* e = side_entry(number_);
    AppuiLongBouton(number_, handler ? (e ? e->long_press_ms : 500) : 0);
    handlers()[number_].long_press = std::move(handler);
}

Status Button::set_long_press_time(int ms) {
    if (number_ < 0) return NoButton();
    if (ms < 1 || ms > kLongestGestureMs)
        return Status::failure(Error::BadArgument, "a long-press time of " + std::to_string(ms) +
                                                       " ms is out of range (1 to 60000 ms)");
    SideEntry* e = side_entry(number_);
    if (!e) return NoButton();
    e->long_press_ms = ms;
    if (e->long_press) AppuiLongBouton(number_, ms);
    return {};
}

void Button::on_secondary_click(std::function<void()> handler) {
    if (number_ < 0) return;
    handlers()[number_].secondary = std::move(handler);
}

Status Button::set_auto_repeat(int delay_ms, int interval_ms) {
    if (number_ < 0) return NoButton();
    const std::string asked = "set_auto_repeat(" + std::to_string(delay_ms) + ", " + std::to_string(interval_ms) + ")";
    if (delay_ms < 0 || interval_ms < 0)
        return Status::failure(Error::BadArgument, asked + ": a delay or an interval cannot be negative");
    if (delay_ms > kLongestGestureMs || interval_ms > kLongestGestureMs)
        return Status::failure(Error::BadArgument, asked + ": the delay and the interval are at most 60000 ms");
    if ((delay_ms == 0) != (interval_ms == 0))
        return Status::failure(Error::BadArgument,
                               asked + ": a repeat needs both a delay and an interval above 0 ((0, 0) switches it off)");
    RepetitionBouton(number_, delay_ms, interval_ms);
    return {};
}

Status Button::click() {
    if (number_ < 0) return NoButton();
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    if (!enabled())
        return Status::failure(Error::Disabled,
                               "button " + std::to_string(number_) + " is disabled: it takes no click");
    if (!visible())
        return Status::failure(Error::Hidden, "button " + std::to_string(number_) + " is hidden: it takes no click");
    if (CliquerBouton(number_) != 1) return NoButton();
    detail::call_handlers(number_);
    return {};
}

Status Button::set_enabled(bool enabled) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    const detail::FailureWatch watch;
    ActiverBouton(number_, enabled ? 1 : 0);
    if (looks_ && looks_->themed)
        if (Status s = restyle(); !s) return s;
    return watch.check(enabled ? "the button could not be drawn" : "the disabled look could not be made");
}

bool Button::enabled() const { return number_ >= 0 && LireActifBouton(number_) != 0; }

Status Button::focus() {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_window(platform::gadget_window(number_)))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    if (!enabled())
        return Status::failure(Error::BadArgument, "button " + std::to_string(number_) +
                                                       " is disabled: a disabled button cannot take the focus");
    if (!visible())
        return Status::failure(Error::Hidden, "button " + std::to_string(number_) +
                                                  " is hidden: a hidden button cannot take the focus");
    give_focus(number_);
    // A style sheet's :focus rules follow, as after an event.
    detail::Themes::AfterEvent();
    return {};
}

bool Button::has_focus() const { return number_ >= 0 && is_focused(number_); }

// ------------------------------------------------------------------ toggle buttons and hiding

Status Button::set_checkable(bool checkable) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    if (checkable == this->checkable()) return {};
    const detail::FailureWatch watch;
    set_button_checkable(number_, checkable);
    if (!checkable) return {};
    paint_checked(true);
    return watch.check("the checked looks could not be drawn");
}

bool Button::checkable() const {
    const SideEntry* e = number_ >= 0 && is_created(number_) ? side_entry(number_) : nullptr;
    return e && e->checkable();
}

Status Button::set_checked(bool checked) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!checkable())
        return Status::failure(Error::BadArgument, "button " + std::to_string(number_) +
                                                       " is not checkable: call set_checkable(true) first");
    set_button_checked(number_, checked);
    return {};
}

bool Button::checked() const {
    const SideEntry* e = number_ >= 0 && is_created(number_) ? side_entry(number_) : nullptr;
    return e && e->checkable() && e->checked;
}

void Button::on_toggled(std::function<void(bool)> handler) {
    if (number_ < 0) return;
    handlers()[number_].toggled = std::move(handler);
}

Status Button::style_checked(State state, const Style& style) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    if (Status v = validate(style); !v) return v;
    const int k = static_cast<int>(state);
    if (style.shadow && checkable()) {
        std::vector<Look> would_be = all_looks(looks_->state, looks_->checked, true);
        merge(would_be[static_cast<std::size_t>(3 + k)], style);
        if (Status v = check_body(would_be, geometry_.width, geometry_.height, 1u << (3 + k)); !v) return v;
    }
    detail::accumulate(looks_->own_checked[k], style);
    const detail::FailureWatch watch;
    paint_checked(false);
    show_current();
    if (Status failed = watch.check(std::string("the checked ") + kStateWords[k] + " look could not be drawn"); !failed)
        return failed;
    return check_font_name(style.font);
}

Style Button::style_checked_of(State state) const {
    if (!looks_) return {};
    const int k = static_cast<int>(state);
    if (checkable()) return ToStyle(looks_->checked[k]);
    // Not checkable: what the look would be, without a sheet's :checked rules.
    return ToStyle(CheckedOver(looks_->state[2], css::Values{}, looks_->own_checked[k]));
}

Status Button::set_visible(bool visible) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    set_button_visible(number_, visible);
    return {};
}

bool Button::visible() const {
    const SideEntry* e = number_ >= 0 && is_created(number_) ? side_entry(number_) : nullptr;
    return e && e->visible;
}

Status Button::set_accessible_name(std::string name) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    NomAccessibleBouton(number_, name);
    return {};
}

Status Button::set_description(std::string description) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    DescriptionAccessibleBouton(number_, description);
    return {};
}

Status Button::set_transition(int ms) {
    if (number_ < 0) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (ms < 0)
        return Status::failure(Error::BadArgument, "a transition lasts 0 ms or more, not " + std::to_string(ms));
    SideEntry* e = side_entry(number_);
    if (!e) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    e->transition_ms = std::min<std::int64_t>(ms, kLongestTransitionMs);
    return {};
}

int Button::transition() const {
    const SideEntry* e = number_ >= 0 ? side_entry(number_) : nullptr;
    return e ? static_cast<int>(e->transition_ms) : 0;
}

Status Button::set_tooltip(std::string text) {
    if (number_ < 0 || !is_created(number_)) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    set_tooltip_text(number_, std::move(text));
    return {};
}

std::string Button::tooltip() const {
    const SideEntry* e = number_ >= 0 ? side_entry(number_) : nullptr;
    return e ? e->tooltip : std::string();
}

Status Button::set_tooltip_delay(int ms) {
    if (number_ < 0 || !is_created(number_)) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (ms < 0)
        return Status::failure(Error::BadArgument, "a tooltip's delay is 0 ms or more, not " + std::to_string(ms));
    bouton::set_tooltip_delay(number_, ms);
    return {};
}

// ------------------------------------------------------------------ style sheets

Status Button::set_class(std::string classes) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    looks_->classes.clear();
    std::size_t start = 0;
    while (start < classes.size()) {
        const std::size_t space = classes.find_first_of(" \t\n", start);
        const std::size_t end = space == std::string::npos ? classes.size() : space;
        if (end > start) looks_->classes.push_back(classes.substr(start, end - start));
        start = end + 1;
    }
    return detail::Themes::SheetOf(window_) || looks_->themed ? restyle() : Status{};
}

Status Button::set_id(std::string id) {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    looks_->id = std::move(id);
    return detail::Themes::SheetOf(window_) || looks_->themed ? restyle() : Status{};
}

std::string Button::class_name() const {
    std::string out;
    if (looks_)
        for (const std::string& c : looks_->classes) out += (out.empty() ? "" : " ") + c;
    return out;
}

std::string Button::id() const { return looks_ ? looks_->id : std::string(); }

// Composes the three looks again from the defaults, the window's sheet and
// the program's own styles, and paints what changed. When disabled, a sheet
// with :disabled rules gives the disabled image itself (drawn as the sheet
// says, not faded).
Status Button::restyle() {
    if (number_ < 0 || !looks_) return Status::failure(Error::NoSuchButton, "this handle holds no button");
    if (!platform::is_gadget(number_))
        return Status::failure(Error::NoWindow, "the window of button " + std::to_string(number_) + " is closed");
    const css::Sheet* sheet = detail::Themes::SheetOf(window_);
    looks_->themed = sheet != nullptr;
    const bool disabled = LireActifBouton(number_) == 0;
    const unsigned flags = sheet ? HeldPseudo(number_, window_, *sheet) : 0;
    constexpr unsigned kStatePseudo[3] = {0, css::kHover, css::kHover | css::kActive};
    css::Values hovered;
    Look next[3];
    Groups changed[3];
    for (int s = 0; s < 3; ++s) {
        const css::Values v = sheet ? detail::Themes::cascade(*sheet, looks_->classes, looks_->id, kStatePseudo[s] | flags)
                                    : css::Values{};
        if (s == 1) hovered = v;
        // The length of the fades, as the button's own rules give it.
        if (s == 0 && v.transition_ms)
            if (SideEntry* e = side_entry(number_)) e->transition_ms = *v.transition_ms;
        next[s] = Compose(looks_->defaults[s], v, looks_->own[s]);
        changed[s] = Changed(looks_->state[s], next[s]);
    }
    // The three shapes first: when the body moves, each state is rendered
    // once, by its painters or from its record.
    const bool moved = keep_looks(number_, {ShapeOf(next[0]), ShapeOf(next[1]), ShapeOf(next[2])});
    for (int s = 0; s < 3; ++s) {
        looks_->state[s] = next[s];
        const Groups& g = changed[s];
        PaintOnce(number_, s, next[s], g);
        const bool painted = g.interior || g.borders || g.text || (g.picture && next[s].picture.valid()) || g.shape;
        if (moved && !painted) render_state_from_record(number_, s);
    }
    paint_checked(moved);
    // The pointer shape shows over a hovered button: the :hover cascade's.
    if (!looks_->own_cursor) {
        const platform::Cursor c = hovered.cursor.value_or(platform::kCursorDefault);
        if (c != cursor_) {
            cursor_ = c;
            platform::set_gadget_attribute(number_, platform::kAttributeCursor, c);
        }
    }
    if (disabled && sheet && (sheet->pseudo_used & css::kDisabled)) {
        const css::Values v = detail::Themes::cascade(*sheet, looks_->classes, looks_->id, css::kDisabled | flags);
        const Look look = Compose(looks_->defaults[0], v, looks_->own[0]);
        const Look normal = looks_->state[0];
        const Groups there = Changed(normal, look);
        if (there.interior || there.borders || there.text || there.picture || there.shape) {
            // Render the disabled look in the normal state, keep a copy, put
            // the normal look back.
            PaintOnce(number_, 0, look, there);
            const std::int64_t shown = record_of(number_) ? record_of(number_)->ImageNormale : 0;
            const std::int64_t copy = platform::create_image(platform::image_width(shown), platform::image_height(shown), 24);
            platform::set_image_scale(copy, platform::image_scale(shown));
            if (platform::start_drawing_image(copy)) {
                platform::draw_image(shown, 0, 0);
                platform::stop_drawing();
            }
            PaintOnce(number_, 0, normal, Changed(look, normal));
            set_disabled_image(number_, copy);
        }
    }
    show_current();
    return {};
}

}  // namespace bouton
