// A button's state read, applied and shown (with the focus indicator), and
// the disabled image.
#include "core/state.h"

#include "core/fade.h"
#include "core/tooltips.h"
#include "core/shapes.h"
#include "core/model.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <deque>
#include <utility>
#include <vector>

namespace bouton {

namespace {

// A 1-pixel dotted rectangle inset 2 pixels, on the drawing output.
void DessinerIndicateur(std::int64_t image, std::int64_t L, std::int64_t H) {
    if (L < 6 || H < 6) return;
    const platform::detail::ImageRecord* img = platform::detail::find_image(image);
    const std::uint32_t c = img ? platform::detail::outline_colour(*img, platform::detail::square_outline(L, H)) : 0;
    for (std::int64_t x = 2; x <= L - 3; ++x) {
        if ((x + 2) % 2 == 0) platform::plot(x, 2, c);
        if ((x + H - 3) % 2 == 0) platform::plot(x, H - 3, c);
    }
    for (std::int64_t y = 3; y < H - 3; ++y) {
        if ((2 + y) % 2 == 0) platform::plot(2, y, c);
        if ((L - 3 + y) % 2 == 0) platform::plot(L - 3, y, c);
    }
}

}  // namespace

void new_canvas(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e) return;
    e->hovered = false;
    e->space = false;
    stop_fade(button);
    e->spent = false;
    e->timer = behaviour::Timer::None;
    platform::stop_timer(e->timer_id);
    e->timer_id = 0;
    e->timer_fires = 0;
    e->finger = e->finger_over = false;
    e->shown_image = 0;
    e->window = platform::gadget_window(button);
    e->shapes = {};  // a created button starts square, without shadow or skin
    // A hidden button stays hidden on its new canvas.
    if (!e->visible) platform::set_gadget_hidden(button, true);
}

namespace {

// The button where the right mouse button went down, while it is down: one
// pointer, one pending right press (-1: none).
std::int64_t droit_appuye = -1;

// What one button's state is read from and written to: its record, its side
// entry and its window's keyboard state, looked up once for the length of
// one call (nothing in between can grow the side table: every access is to
// this button's entry, which exists from the look-up on, and the windows'
// keyboard entries never move).
struct Acces {
    std::int64_t id = 0;
    Caracteristiques* record = nullptr;  // nullptr: no record
    SideEntry* local = nullptr;        // nullptr exactly when record is
    WindowKeys* keys = nullptr;  // nullptr: the canvas has no window
};

Acces Acceder(std::int64_t button) {
    Acces a;
    a.id = button;
    a.record = record_of(button);
    a.local = side_entry(button);
    // The window kept at creation (events ask for it often), else the runtime's answer.
    const std::int64_t window = a.local && a.local->window >= 0 ? a.local->window : platform::gadget_window(button);
    if (window >= 0) a.keys = &window_keys(window);
    return a;
}

behaviour::State Lire(const Acces& a) {
    behaviour::State e;
    if (!a.record) return e;
    const Caracteristiques* f = a.record;
    e.left = f->EtasBoutonGaucheSouris == 1;
    e.pressed = e.left && f->EtasBouton == f->ImageAppuyer;
    if (a.local->finger) {
        e.left = true;
        e.pressed = a.local->finger_over;
    }
    e.hovered = a.local->hovered;
    e.space = a.local->space;
    e.enabled = a.local->enabled;
    e.focus = a.keys && a.keys->focus == a.id;
    e.visible = a.local->visible;
    e.checkable = a.local->checkable();
    e.checked = a.local->checked;
    e.wants_long_press = a.local->long_press;
    e.repeats = a.local->repeat_delay > 0;
    e.timer = a.local->timer;
    e.spent = a.local->spent & (e.left | e.space);  // a press given up elsewhere is over
    e.right = droit_appuye == a.id;
    return e;
}

void Ecrire(const Acces& a, const behaviour::State& e, bool record) {
    Caracteristiques* f = a.record;
    if (!f) return;
    SideEntry& l = *a.local;
    if (l.finger) {
        // A finger's press is kept here; the record says the mouse has none.
        l.finger = e.left;
        l.finger_over = e.left && e.pressed;
        if (record) {
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
        }
    } else {
        const bool gauche = f->EtasBoutonGaucheSouris == 1;
        if (record || gauche != e.left || (gauche && (f->EtasBouton == f->ImageAppuyer) != e.pressed)) {
            f->EtasBouton = e.pressed ? f->ImageAppuyer : f->ImageNormale;
            f->EtasBoutonGaucheSouris = e.left ? 1 : 0;
        }
    }
    l.hovered = e.hovered;
    l.space = e.space;
    l.enabled = e.enabled;
    l.visible = e.visible;
    l.checked = l.checkable() && e.checked;
    l.timer = e.timer;
    l.spent = e.spent;
    if (e.right)
        droit_appuye = a.id;
    else if (droit_appuye == a.id)
        droit_appuye = -1;
    if (a.keys) {
        if (e.focus)
            a.keys->focus = a.id;
        else if (a.keys->focus == a.id)
            a.keys->focus = -1;
    }
    model::notify_changed(a.id);
}

std::int64_t Image(const Acces& a, behaviour::View view) {
    const Caracteristiques* f = a.record;
    if (!f) return 0;
    // A checked button shows its checked looks (when they could be made).
    auto checked = [&](int k, std::int64_t otherwise) {
        if (!a.local->checked || !a.local->checkable()) return otherwise;
        const std::int64_t image = a.local->checked_looks->images[static_cast<std::size_t>(k)];
        return platform::is_image(image) ? image : otherwise;
    };
    switch (view) {
    case behaviour::View::Normal: return checked(0, f->ImageNormale);
    case behaviour::View::Hovered: return checked(1, f->ImageSurvoler);
    case behaviour::View::Pressed: return checked(2, f->ImageAppuyer);
    case behaviour::View::Disabled: {
        const std::int64_t d = a.local->disabled_image;
        return platform::is_image(d) ? d : checked(0, f->ImageNormale);
    }
    }
    return 0;
}

bool Indicateur(const Acces& a) {
    return a.local && a.keys && a.keys->keys_used && a.keys->focus == a.id && a.local->enabled;
}

// With `may_fade`, a button that has a transition time fades to the image
// instead (fade.h); without, any fade running ends and the image is copied.
void Afficher(const Acces& a, std::int64_t image, bool may_fade = false) {
    const bool indicateur = Indicateur(a);
    FadeStart fade = FadeStart::Instant;
    if (may_fade)
        fade = prepare_fade(a.id, image, indicateur);
    else
        stop_fade(a.id);
    if (fade == FadeStart::Keep) return;
    if (!platform::start_drawing_canvas(a.id)) return;
    platform::draw_image(image, 0, 0);
    if (indicateur && !draw_shaped_indicator(a.id, image)) {
        // In logical pixels: the image may be held at the window's scale.
        const double scale = platform::image_scale(image) > 0 ? platform::image_scale(image) : 1.0;
        DessinerIndicateur(image, std::llround(static_cast<double>(platform::image_width(image)) / scale),
                           std::llround(static_cast<double>(platform::image_height(image)) / scale));
    }
    platform::stop_drawing();
    if (a.local) a.local->shown_image = image;
    if (fade == FadeStart::Begin) begin_fade(a.id, image, indicateur);
}

}  // namespace

behaviour::State read_state(std::int64_t button) { return Lire(Acceder(button)); }

void write_state(std::int64_t button, const behaviour::State& e, bool record) {
    Ecrire(Acceder(button), e, record);
}

behaviour::Outcome apply_pointer(std::int64_t button, behaviour::Input input, Pointer pointer) {
    using behaviour::Input;
    const Acces a = Acceder(button);
    const behaviour::State avant = Lire(a);
    const bool finger = pointer == Pointer::Finger;
    const bool finger_press = a.local && a.local->finger;
    behaviour::Outcome r;
    if (finger && !(finger_press || (input == Input::Down && !avant.left))) {
        // A finger that holds no press here: another pointer's press, or
        // one a release or a new canvas ended.
        r.state = avant;
        return r;
    }
    if (!finger && finger_press) {
        // The mouse over a button a finger presses: its hover only; a
        // release that clicks nothing gives up the mouse's presses.
        r.state = avant;
        if (input == Input::Enter || input == Input::Down || input == Input::Up) r.state.hovered = true;
        if (input == Input::Leave) r.state.hovered = false;
        r.cancel_all = input == Input::Up;
    } else {
        behaviour::State vu = avant;
        if (finger) vu.hovered = finger_press ? a.local->finger_over : false;
        r = behaviour::transition(vu, input);
        // Hover is the mouse's: a finger leaves it as it was.
        if (finger) r.state.hovered = avant.hovered;
        if (finger && !finger_press && r.state.left && a.local) a.local->finger = true;
    }
    const bool record = avant.enabled && !finger;
    Ecrire(a, r.state, record);
    // A release that clicks nothing because it gives up the presses (the
    // caller's work) leaves the view as it is; one that ends a spent press
    // (a long press, auto-repeat) shows the view that follows.
    if (avant.enabled && (input != behaviour::Input::Up || !r.cancel_all))
        Afficher(a, Image(a, behaviour::view_of(Lire(a))), true);
    return r;
}

void set_disabled_image(std::int64_t button, std::int64_t image) {
    SideEntry* e = side_entry(button);
    if (!e) {
        platform::free_image(image);  // nobody would own it
        return;
    }
    if (e->disabled_image != image) platform::free_image(e->disabled_image);
    e->disabled_image = image;
}

std::int64_t view_image(std::int64_t button, behaviour::View view) { return Image(Acceder(button), view); }

bool indicator_visible(std::int64_t button) { return Indicateur(Acceder(button)); }

void show_on_canvas(std::int64_t button, std::int64_t image) {
    const Acces a = Acceder(button);
    Afficher(a, image);
}

std::string accessible_name(std::int64_t button) {
    const Caracteristiques* f = record_of(button);
    if (!f || !is_created(button)) return {};
    const std::string& donne = side_entry(button)->accessible_name;
    return donne.empty() ? f->TexteBoutonNormale : donne;
}

std::string accessible_description(std::int64_t button) {
    if (!is_created(button)) return {};
    // The tooltip says what the button does when nobody said it otherwise.
    const SideEntry& e = *side_entry(button);
    return e.description.empty() ? e.tooltip : e.description;
}

void set_accessible_name(std::int64_t button, const std::string& name) {
    if (SideEntry* e = side_entry(button)) e->accessible_name = name;
}
void set_accessible_description(std::int64_t button, const std::string& description) {
    if (SideEntry* e = side_entry(button)) e->description = description;
}

namespace {

char32_t lower_case_letter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

// The code point at byte `at` of UTF-8 text (U+FFFD for a byte that starts none).
char32_t code_point_at(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned b0 = byte(at);
    int more = 0;
    char32_t c = 0;
    if (b0 < 0x80) return b0;
    if ((b0 & 0xE0) == 0xC0) more = 1, c = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) more = 2, c = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) more = 3, c = b0 & 0x07;
    else return 0xFFFD;
    for (int k = 1; k <= more; ++k) {
        const unsigned b = byte(at + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

}  // namespace

char32_t mnemonic_of(std::int64_t button) {
    const Caracteristiques* f = record_of(button);
    if (!f || !is_created(button)) return 0;
    const Underline& u = side_entry(button)->underlines[0];
    if (!u.active() || u.text != f->TexteBoutonNormale) return 0;
    return lower_case_letter(code_point_at(u.text, u.at));
}

char32_t mnemonic_of_key(std::int64_t key) {
    return key > 0 && key <= 0xFFFF ? lower_case_letter(static_cast<char32_t>(key)) : 0;
}

std::string accessible_key_binding(std::int64_t button) {
    const char32_t c = mnemonic_of(button);
    if (c == 0) return {};
    std::string out = "<Alt>";
    platform::detail::text::append_utf8(out, c);
    return out;
}

void show_view(std::int64_t button, bool fade) {
    const Acces a = Acceder(button);
    Afficher(a, Image(a, behaviour::view_of(Lire(a))), fade);
}

std::int64_t make_disabled_image(std::int64_t normal) {
    using platform::detail::find_image;
    const platform::detail::ImageRecord* src = find_image(normal);
    if (!src) return 0;
    const std::int64_t image = platform::create_image(src->width, src->height, 24);
    platform::set_image_scale(image, src->scale);
    platform::detail::ImageRecord* dst = find_image(image);
    src = find_image(normal);
    if (!dst || !src) return image;
    platform::detail::fade_image(*src, *dst);  // a shaped image keeps its shape
    return image;
}

namespace {

// The buttons to draw again when a button's rectangle changes what it shows
// (it was hidden or shown), as they lie, from the bottom one up: those that
// overlap it, and those that overlap one of them and lie above it (drawn
// again, a lower one covers them where they meet). The button itself is
// among them when it is shown.
std::vector<std::int64_t> buttons_to_redraw(std::int64_t button) {
    std::vector<std::int64_t> out;
    platform::Rect r;
    if (!platform::gadget_screen_rect(button, r)) return out;
    std::vector<platform::Rect> zones{r};
    auto meet = [](const platform::Rect& a, const platform::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const platform::Number n : platform::detail::gadget_stack(platform::gadget_window(button))) {
        platform::Rect o;
        if (!is_created(n) || !platform::gadget_screen_rect(n, o)) continue;
        if (std::none_of(zones.begin(), zones.end(), [&](const platform::Rect& z) { return meet(z, o); })) continue;
        out.push_back(n);
        zones.push_back(o);
    }
    return out;
}

}  // namespace

void set_button_visible(std::int64_t button, bool visible) {
    if (!is_created(button) || !platform::is_gadget(button)) return;
    const behaviour::State before = read_state(button);
    if (before.visible == visible) return;
    const behaviour::Outcome r =
        behaviour::transition(before, visible ? behaviour::Input::Show : behaviour::Input::Hide);
    write_state(button, r.state, false);
    // Hidden, its press is over, and so are the press's timer, a fade and a
    // tooltip (as when the pointer leaves it).
    if (!visible) {
        stop_fade(button);
        tooltip_event(platform::kEventGadget, button, platform::kTypeMouseLeave);
    }
    if (r.timer_changed)
        if (SideEntry* e = side_entry(button)) {
            platform::stop_timer(e->timer_id);
            e->timer_id = 0;
            e->timer_fires = 0;
        }
    platform::set_gadget_hidden(button, !visible);
    // Its canvas shows nothing now: shown again, it is copied at once, not
    // faded in from what lay under it.
    if (!visible)
        if (SideEntry* e = side_entry(button)) e->shown_image = 0;
    // What lay under it shows again (the window's background, repainted by
    // the runtime, and the buttons there); shown, it is drawn where it lies
    // among them.
    for (const std::int64_t n : buttons_to_redraw(button)) show_view(n);
}

void set_button_checked(std::int64_t button, bool checked) {
    SideEntry* e = side_entry(button);
    if (!e || !is_created(button) || !e->checkable() || e->checked == checked) return;
    e->checked = checked;
    if (!e->enabled) set_disabled_image(button, make_disabled_image(view_image(button, behaviour::View::Normal)));
    show_view(button);
    model::notify_changed(button);
}

void set_button_checkable(std::int64_t button, bool checkable) {
    SideEntry* e = side_entry(button);
    if (!e || !is_created(button) || e->checkable() == checkable) return;
    if (checkable) {
        e->checked_looks = std::make_unique<CheckedLooks>();
    } else {
        const bool checked = e->checked;
        e->checked = false;
        for (const std::int64_t image : e->checked_looks->images) platform::free_image(image);
        e->checked_looks.reset();
        if (checked) {
            if (!e->enabled) set_disabled_image(button, make_disabled_image(view_image(button, behaviour::View::Normal)));
            show_view(button);
        }
    }
    model::notify_changed(button);
}

void checked_image_replaced(std::int64_t button, int k) {
    const SideEntry* e = side_entry(button);
    if (!e || !e->checkable() || !e->checked) return;
    if (!e->enabled && k == 0) set_disabled_image(button, make_disabled_image(view_image(button, behaviour::View::Normal)));
    show_view(button);
}

void state_image_replaced(std::int64_t button, int state, std::int64_t old_image, std::int64_t new_image,
                        bool creation) {
    Caracteristiques* f = record_of(button);
    if (!f) return;
    // A press in progress survives a restyle: the state keeps naming the
    // image it named, under its new number.
    if (!creation && old_image != 0 && old_image != new_image && f->EtasBouton == old_image) f->EtasBouton = new_image;
    SideEntry* e = side_entry(button);
    if (!e) return;
    const bool affichee = !creation && old_image != 0 && e->shown_image == old_image;
    // A fade towards the old picture would end on pixels no state has any more.
    if (affichee && state != 0 && fading(button)) {
        show_on_canvas(button, new_image);
        return;
    }
    // A checked button shows its checked looks, and its disabled image is
    // made from them: the unchecked normal image waits.
    if (state == 0 && e->checkable() && e->checked && platform::is_image(e->checked_looks->images[0])) return;
    if (state == 0) {
        if (!e->enabled) {
            set_disabled_image(button, make_disabled_image(new_image));
            show_on_canvas(button, view_image(button, behaviour::View::Disabled));
        } else {
            show_on_canvas(button, new_image);
        }
    } else if (state == 2 && affichee) {
        show_on_canvas(button, new_image);
    }
}

}  // namespace bouton
