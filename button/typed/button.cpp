// The typed layer's buttons: the Button handle over the procedures.
//
// A Button keeps the whole look of each state as the caller meant it (a
// detail::Look, look.h), so that any change can be replayed through the
// painters: a style change calls only the painters of the groups it
// touches; moving or resizing creates the button again and replays all
// four groups of the three states.
//
// With a style sheet, each state's look is composed again from three layers:
// the default look of the procedures, the sheet's values, then the styles
// the program gave (the base style and every style() call, folded into one
// Style a state), and only the painter groups that changed are called.
#include "typed.h"

#include "css.h"
#include "look.h"

#include "core/diagnostics.h"
#include "core/focus.h"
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

using detail::all_looks;
using detail::check_body;
using detail::check_font_name;
using detail::ensure_registry;
using detail::handlers;
using detail::Look;
using detail::merge;
using detail::no_button;
using detail::PainterGroups;
using detail::shape_terms;
using detail::shown_text;
using detail::validate;

struct Button::Looks {
    Look state[3];     // what each state shows
    Look defaults[3];  // the procedures' default look, with the label
    Style own[3];      // what the program asked for, every call folded in
    Look checked[3];        // what each state shows when checkable and checked
    Style own_checked[3];   // the program's checked styles, over the pressed look
    std::vector<std::string> classes;
    std::string id;
    bool own_cursor = false;  // set_cursor was called: the sheet's cursor stays out
    bool themed = false;      // a sheet has been applied
};

namespace {

const char* const kStateWords[3] = {"normal", "hovered", "pressed"};

Status window_closed(std::int64_t button) {
    return Status::failure(Error::NoWindow, "the window of button " + std::to_string(button) + " is closed");
}

// Whether the labels of a button's window mark mnemonics.
bool marks_mnemonics(std::int64_t id) {
    const platform::Number window = platform::gadget_window(id);
    return window >= 0 && window_keys(window).mnemonics;
}

// The border's thickness as drawn on the button: one wider than half of
// it fills it (the look keeps what was asked, for a later size).
std::int64_t drawn_border(std::int64_t id, const Look& l) {
    const Caracteristiques* f = record_of(id);
    return f ? filling_border(l.border_width, f->Largeur, f->Hauteur) : l.border_width;
}

// A button lies in its window from (0, 0) on: the procedures would place a
// negative position at 0, where the program did not ask for it.
Status check_position(int x, int y) {
    if (x >= 0 && y >= 0) return {};
    return Status::failure(Error::BadArgument, "a button's position counts from the window's top-left corner: (" +
                                                   std::to_string(x) + ", " + std::to_string(y) +
                                                   ") lies left of or above the window");
}

// Calls the painters of the groups `g` of state `state` with look `l`.
void paint(std::int64_t id, int state, const Look& l, const PainterGroups& g) {
    const std::string name = state_name(static_cast<State>(state));
    if (g.shape) {
        // Kept first, so that every painter below renders with it; one
        // render of its own when no painter runs.
        const look::Shape f = shape_terms(l);
        set_shape(id, state, f);
        if (!g.interior && !g.borders && !g.text && !(g.picture && l.picture.valid()))
            RayonBoutonGadget(id, name, f.radius);
    }
    if (g.interior) InterieurBoutonGadget(id, name, l.fill, l.fill_to, l.gradient, l.direction, l.text_transparent);
    if (g.borders)
        BordureBoutonGadget(id, name, l.border_top, l.border_bottom, l.border_left, l.border_right,
                            drawn_border(id, l));
    if (g.text) {
        const detail::ShownText shown = shown_text(l.text, marks_mnemonics(id));
        keep_underline(id, state, shown.underline);
        TexteBoutonGadget(id, name, l.text_x, l.text_y, l.font, l.font_size, l.text_colour, l.text_background,
                          shown.text, l.text_options);
    }
    if (g.picture && l.picture.valid())
        ImageBoutonGadget(id, name, l.picture.number(), l.picture_x, l.picture_y);
}

// paint() for a restyle that changes several groups at once: the interior
// and the borders go straight into the state's record when a painter runs
// after them, so that a state is rendered once rather than once a group.
// The record ends as the painters in turn would leave it, and so does the
// image, which the last painter renders from the whole record.
void paint_once(std::int64_t id, int state, const Look& l, PainterGroups g) {
    const bool later = g.text || (g.picture && l.picture.valid());
    const std::string name = state_name(static_cast<State>(state));
    if (g.interior && (later || g.borders)) {
        keep_state_properties(id, name, [&](StateLook& p) {
            p.fill = l.fill;
            p.fill_to = l.fill_to;
            p.gradient = l.gradient;
            p.direction = l.direction;
            p.text_transparent = l.text_transparent;
        });
        g.interior = false;
    }
    if (g.borders && later) {
        const std::int64_t width = drawn_border(id, l);
        keep_state_properties(id, name, [&](StateLook& p) {
            p.border_top = l.border_top;
            p.border_bottom = l.border_bottom;
            p.border_left = l.border_left;
            p.border_right = l.border_right;
            p.border_width = width;
        });
        g.borders = false;
    }
    paint(id, state, l, g);
}

// The pseudo-classes a button holds beside its state: the focus (when a
// sheet asks for it) and being its window's default.
unsigned held_pseudo(std::int64_t id, platform::Number window, const css::Sheet& sheet) {
    unsigned flags = 0;
    if ((sheet.pseudo_used & css::kAnyFocus) && window_keys(window).focus == id) {
        flags |= css::kFocus;
        if (indicator_visible(id)) flags |= css::kFocusVisible;  // as the focus indicator shows
    }
    if (window_keys(window).default_button == id) flags |= css::kDefault;
    return flags;
}

}  // namespace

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
        const Caracteristiques* f = record_of(number_);
#define BOUTON_STATE_FIELD(stem) (s == 0 ? f->stem##Normale : s == 1 ? f->stem##Survoler : f->stem##Appuyer)
        l.fill = BOUTON_STATE_FIELD(CouleurDegrader1InterieurBouton);
        l.fill_to = BOUTON_STATE_FIELD(CouleurDegrader2InterieurBouton);
        l.gradient = BOUTON_STATE_FIELD(ActiverDegraderBouton);
        l.direction = BOUTON_STATE_FIELD(OptionDegraderInterieurBouton);
        l.text_transparent = BOUTON_STATE_FIELD(TexteTransparentBouton);
        l.border_top = BOUTON_STATE_FIELD(CouleurBordureHautBouton);
        l.border_bottom = BOUTON_STATE_FIELD(CouleurBordureBasBouton);
        l.border_left = BOUTON_STATE_FIELD(CouleurBordureGaucheBouton);
        l.border_right = BOUTON_STATE_FIELD(CouleurBordureDroiteBouton);
        l.border_width = std::max<std::int64_t>(1, BOUTON_STATE_FIELD(TailleDesBorduresBouton));
#undef BOUTON_STATE_FIELD
        Look& d = looks_->defaults[s];
        d.fill = l.fill, d.fill_to = l.fill_to, d.gradient = l.gradient, d.direction = l.direction;
        d.text_transparent = l.text_transparent;
        d.border_top = l.border_top, d.border_bottom = l.border_bottom, d.border_left = l.border_left;
        d.border_right = l.border_right, d.border_width = l.border_width;
        PainterGroups g = merge(l, base);
        g.interior = base.fill_to || base.gradient || base.direction;
        g.picture = false;
        // The creation drew the text, but for a mnemonic's underline.
        g.text = shown_text(l.text, marks_mnemonics(number_)).underline.active();
        paint(number_, s, l, g);
    }
    detail::Themes::track(this);
    if (detail::Themes::sheet_of(window_)) restyle();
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
                 shown_text(n.text, mnemonics).text, n.font, n.text_x, n.text_y, n.text_colour, n.text_background,
                 n.font_size, n.text_transparent, n.text_options, n.fill, cursor_, n.picture.number(), n.picture_x,
                 n.picture_y, 0);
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
    keep_looks(number_, {shape_terms(looks_->state[0]), shape_terms(looks_->state[1]), shape_terms(looks_->state[2])});
    for (int s = 0; s < 3; ++s) paint(number_, s, looks_->state[s], PainterGroups{true, true, true, true, true});
    paint_checked(true);
    if (!was_enabled) ActiverBouton(number_, 0);
    show_current();
    return watch.check("the button could not be drawn");
}

// Every look rendered again where the button is (for what the looks do not
// say: being the default button): the three states through their painters,
// the checked ones from their properties.
Status Button::repaint() {
    if (number_ < 0 || !looks_) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
    const detail::FailureWatch watch;
    if (looks_->themed)
        if (Status s = restyle(); !s) return s;
    for (int s = 0; s < 3; ++s) paint_once(number_, s, looks_->state[s], PainterGroups{true, true, true, true, true});
    paint_checked(true);
    show_current();
    return watch.check("the button could not be drawn");
}

void Button::paint_checked(bool force) {
    if (number_ < 0 || !looks_ || !checkable()) return;
    const css::Sheet* sheet = detail::Themes::sheet_of(window_);
    constexpr unsigned kStatePseudo[3] = {0, css::kHover, css::kHover | css::kActive};
    const unsigned held = sheet ? held_pseudo(number_, window_, *sheet) : 0;
    Look next[3];
    bool changed[3];
    std::array<StateLook, 3> terms;
    const bool mnemonics = marks_mnemonics(number_);
    bool any = force;
    for (int k = 0; k < 3; ++k) {
        // Only the rules that ask for :checked: the others are in the pressed look.
        const css::Values v =
            sheet ? css::cascade(*sheet, looks_->classes, looks_->id, kStatePseudo[k] | css::kChecked | held,
                                 css::kChecked)
                  : css::Values{};
        next[k] = detail::compose(looks_->state[2], v, looks_->own_checked[k]);
        changed[k] = force || detail::changed(looks_->checked[k], next[k]).any();
        any = any || changed[k];
        terms[static_cast<std::size_t>(k)] = detail::painters_terms(next[k], mnemonics, drawn_border(number_, next[k]));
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
    if (number_ >= 0) detail::Themes::track(this);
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
        if (number_ >= 0) detail::Themes::track(this);
    }
    return *this;
}

void Button::remove() {
    if (number_ < 0) return;
    detail::Themes::untrack(this);
    handlers().erase(number_);
    SupprimerBouton(number_);
    number_ = -1;
}

Status Button::apply(int state, const Style& style) {
    if (number_ < 0 || !looks_) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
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
    const PainterGroups g = merge(looks_->state[state], style);
    paint(number_, state, looks_->state[state], g);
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
    return detail::to_style(looks_->state[static_cast<int>(state)]);
}

Status Button::set_text(std::string text) {
    Style s;
    s.text = std::move(text);
    return style_all(s);
}

Status Button::move_to(int x, int y) {
    if (number_ < 0 || !looks_) return no_button();
    if (Status s = check_position(x, y); !s) return s;
    geometry_.x = x;
    geometry_.y = y;
    return redraw_all();
}

Status Button::resize(int width, int height) {
    if (number_ < 0 || !looks_) return no_button();
    if (width < 1 || height < 1)
        return Status::failure(Error::BadArgument, "a button needs a width and a height of at least 1 pixel");
    if (Status s = check_body(all_looks(looks_->state, looks_->checked, checkable()), width, height, 0); !s) return s;
    geometry_.width = width;
    geometry_.height = height;
    return redraw_all();
}

Rect Button::geometry() const { return geometry_; }

Status Button::set_cursor(platform::Cursor cursor) {
    if (number_ < 0) return no_button();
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

}  // namespace

void Button::on_long_press(std::function<void()> handler) {
    if (number_ < 0) return;
    const SideEntry* e = side_entry(number_);
    AppuiLongBouton(number_, handler ? (e ? e->long_press_ms : 500) : 0);
    handlers()[number_].long_press = std::move(handler);
}

Status Button::set_long_press_time(int ms) {
    if (number_ < 0) return no_button();
    if (ms < 1 || ms > kLongestGestureMs)
        return Status::failure(Error::BadArgument, "a long-press time of " + std::to_string(ms) +
                                                       " ms is out of range (1 to 60000 ms)");
    SideEntry* e = side_entry(number_);
    if (!e) return no_button();
    e->long_press_ms = ms;
    if (e->long_press) AppuiLongBouton(number_, ms);
    return {};
}

void Button::on_secondary_click(std::function<void()> handler) {
    if (number_ < 0) return;
    handlers()[number_].secondary = std::move(handler);
}

Status Button::set_auto_repeat(int delay_ms, int interval_ms) {
    if (number_ < 0) return no_button();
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
    if (number_ < 0) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
    if (!enabled())
        return Status::failure(Error::Disabled,
                               "button " + std::to_string(number_) + " is disabled: it takes no click");
    if (!visible())
        return Status::failure(Error::Hidden, "button " + std::to_string(number_) + " is hidden: it takes no click");
    if (CliquerBouton(number_) != 1) return no_button();
    detail::call_handlers(number_);
    return {};
}

Status Button::set_enabled(bool enabled) {
    if (number_ < 0) return no_button();
    const detail::FailureWatch watch;
    ActiverBouton(number_, enabled ? 1 : 0);
    if (looks_ && looks_->themed)
        if (Status s = restyle(); !s) return s;
    return watch.check(enabled ? "the button could not be drawn" : "the disabled look could not be made");
}

bool Button::enabled() const { return number_ >= 0 && LireActifBouton(number_) != 0; }

Status Button::focus() {
    if (number_ < 0) return no_button();
    if (!platform::is_window(platform::gadget_window(number_)))
        return window_closed(number_);
    if (!enabled())
        return Status::failure(Error::BadArgument, "button " + std::to_string(number_) +
                                                       " is disabled: a disabled button cannot take the focus");
    if (!visible())
        return Status::failure(Error::Hidden, "button " + std::to_string(number_) +
                                                  " is hidden: a hidden button cannot take the focus");
    give_focus(number_);
    // A style sheet's :focus rules follow, as after an event.
    detail::Themes::after_event();
    return {};
}

bool Button::has_focus() const { return number_ >= 0 && is_focused(number_); }

// ------------------------------------------------------------------ toggle buttons and hiding

Status Button::set_checkable(bool checkable) {
    if (number_ < 0 || !looks_) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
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
    if (number_ < 0 || !looks_) return no_button();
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
    if (number_ < 0 || !looks_) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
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
    if (checkable()) return detail::to_style(looks_->checked[k]);
    // Not checkable: what the look would be, without a sheet's :checked rules.
    return detail::to_style(detail::compose(looks_->state[2], css::Values{}, looks_->own_checked[k]));
}

Status Button::set_visible(bool visible) {
    if (number_ < 0) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
    set_button_visible(number_, visible);
    return {};
}

bool Button::visible() const {
    const SideEntry* e = number_ >= 0 && is_created(number_) ? side_entry(number_) : nullptr;
    return e && e->visible;
}

Status Button::set_accessible_name(std::string name) {
    if (number_ < 0) return no_button();
    NomAccessibleBouton(number_, name);
    return {};
}

Status Button::set_description(std::string description) {
    if (number_ < 0) return no_button();
    DescriptionAccessibleBouton(number_, description);
    return {};
}

Status Button::set_transition(int ms) {
    if (number_ < 0) return no_button();
    if (ms < 0)
        return Status::failure(Error::BadArgument, "a transition lasts 0 ms or more, not " + std::to_string(ms));
    SideEntry* e = side_entry(number_);
    if (!e) return no_button();
    e->transition_ms = std::min<std::int64_t>(ms, kLongestTransitionMs);
    return {};
}

int Button::transition() const {
    const SideEntry* e = number_ >= 0 ? side_entry(number_) : nullptr;
    return e ? static_cast<int>(e->transition_ms) : 0;
}

Status Button::set_tooltip(std::string text) {
    if (number_ < 0 || !is_created(number_)) return no_button();
    set_tooltip_text(number_, std::move(text));
    return {};
}

std::string Button::tooltip() const {
    const SideEntry* e = number_ >= 0 ? side_entry(number_) : nullptr;
    return e ? e->tooltip : std::string();
}

Status Button::set_tooltip_delay(int ms) {
    if (number_ < 0 || !is_created(number_)) return no_button();
    if (ms < 0)
        return Status::failure(Error::BadArgument, "a tooltip's delay is 0 ms or more, not " + std::to_string(ms));
    bouton::set_tooltip_delay(number_, ms);
    return {};
}

// ------------------------------------------------------------------ style sheets

Status Button::set_class(std::string classes) {
    if (number_ < 0 || !looks_) return no_button();
    looks_->classes.clear();
    std::size_t start = 0;
    while (start < classes.size()) {
        const std::size_t space = classes.find_first_of(" \t\n", start);
        const std::size_t end = space == std::string::npos ? classes.size() : space;
        if (end > start) looks_->classes.push_back(classes.substr(start, end - start));
        start = end + 1;
    }
    return detail::Themes::sheet_of(window_) || looks_->themed ? restyle() : Status{};
}

Status Button::set_id(std::string id) {
    if (number_ < 0 || !looks_) return no_button();
    looks_->id = std::move(id);
    return detail::Themes::sheet_of(window_) || looks_->themed ? restyle() : Status{};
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
    if (number_ < 0 || !looks_) return no_button();
    if (!platform::is_gadget(number_)) return window_closed(number_);
    const css::Sheet* sheet = detail::Themes::sheet_of(window_);
    looks_->themed = sheet != nullptr;
    const bool disabled = LireActifBouton(number_) == 0;
    const unsigned flags = sheet ? held_pseudo(number_, window_, *sheet) : 0;
    constexpr unsigned kStatePseudo[3] = {0, css::kHover, css::kHover | css::kActive};
    css::Values hovered;
    Look next[3];
    PainterGroups changed[3];
    for (int s = 0; s < 3; ++s) {
        const css::Values v = sheet ? css::cascade(*sheet, looks_->classes, looks_->id, kStatePseudo[s] | flags)
                                    : css::Values{};
        if (s == 1) hovered = v;
        // The length of the fades, as the button's own rules give it.
        if (s == 0 && v.transition_ms)
            if (SideEntry* e = side_entry(number_)) e->transition_ms = *v.transition_ms;
        next[s] = detail::compose(looks_->defaults[s], v, looks_->own[s]);
        changed[s] = detail::changed(looks_->state[s], next[s]);
    }
    // The three shapes first: when the body moves, each state is rendered
    // once, by its painters or from its record.
    const bool moved = keep_looks(number_, {shape_terms(next[0]), shape_terms(next[1]), shape_terms(next[2])});
    for (int s = 0; s < 3; ++s) {
        looks_->state[s] = next[s];
        const PainterGroups& g = changed[s];
        paint_once(number_, s, next[s], g);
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
        const css::Values v = css::cascade(*sheet, looks_->classes, looks_->id, css::kDisabled | flags);
        const Look look = detail::compose(looks_->defaults[0], v, looks_->own[0]);
        const Look normal = looks_->state[0];
        const PainterGroups there = detail::changed(normal, look);
        if (there.any()) {
            // Render the disabled look in the normal state, keep a copy, put
            // the normal look back.
            paint_once(number_, 0, look, there);
            const std::int64_t shown = record_of(number_) ? record_of(number_)->ImageNormale : 0;
            const std::int64_t copy = platform::create_image(platform::image_width(shown), platform::image_height(shown), 24);
            platform::set_image_scale(copy, platform::image_scale(shown));
            if (platform::start_drawing_image(copy)) {
                platform::draw_image(shown, 0, 0);
                platform::stop_drawing();
            }
            paint_once(number_, 0, normal, detail::changed(look, normal));
            set_disabled_image(number_, copy);
        }
    }
    show_current();
    return {};
}

}  // namespace bouton
