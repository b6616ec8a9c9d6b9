// A button's state read, written and shown (state.h): the view's image put
// on the canvas with the focus indicator (shapes.cpp draws it), hiding and
// showing, checking, and the disabled image.
#include "core/state.h"

#include "core/fade.h"
#include "core/tooltips.h"
#include "core/shapes.h"
#include "core/model.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <algorithm>
#include <vector>

namespace bouton {

ButtonRef look_up(std::int64_t button) {
    ButtonRef b;
    b.id = button;
    b.side = side_entry(button);
    if (!b.side) return b;
    b.record = record_of(button);
    // The window kept at creation (events ask for it often), else the runtime's answer.
    b.window = b.side->window >= 0 ? b.side->window : platform::gadget_window(button);
    if (b.window >= 0) b.keys = &window_keys(b.window);
    return b;
}

ButtonRef look_up_created(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->created ? look_up(button) : ButtonRef{};
}

void new_canvas(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e) return;
    e->hovered = false;
    e->space = false;
    stop_fade(*e);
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
std::int64_t right_pressed = -1;

// An image to show, and the state whose looks it was drawn with (0, 1, 2;
// 3, 4, 5 the checked ones), which the focus indicator follows.
struct Picture {
    std::int64_t image = 0;
    int looks = 0;
};

Picture picture_of(const ButtonRef& b, behaviour::View view) {
    const Caracteristiques* f = b.record;
    if (!f) return {};
    // A checked button shows its checked looks (when they could be made).
    auto checked = [&](int k, std::int64_t otherwise) -> Picture {
        if (b.side->checked && b.side->checkable()) {
            const std::int64_t image = b.side->checked_looks->images[static_cast<std::size_t>(k)];
            if (platform::is_image(image)) return {image, kCheckedStates + k};
        }
        return {otherwise, k};
    };
    switch (view) {
    case behaviour::View::Normal: return checked(0, f->ImageNormale);
    case behaviour::View::Hovered: return checked(1, f->ImageSurvoler);
    case behaviour::View::Pressed: return checked(2, f->ImageAppuyer);
    case behaviour::View::Disabled: {
        // Made from the normal (or checked normal) image; it never shows the indicator.
        const std::int64_t d = b.side->disabled_image;
        return platform::is_image(d) ? Picture{d, 0} : checked(0, f->ImageNormale);
    }
    }
    return {};
}

// With `may_fade`, a button that has a transition time fades to the image
// instead (fade.h); without, any fade running ends and the image is copied.
void show(const ButtonRef& b, Picture picture, bool may_fade = false) {
    const bool indicator = indicator_visible(b);
    FadeStart fade = FadeStart::Instant;
    if (b.side && may_fade)
        fade = prepare_fade(b.id, *b.side, picture.image, indicator);
    else if (b.side)
        stop_fade(*b.side);
    if (fade == FadeStart::Keep) return;
    if (!platform::start_drawing_canvas(b.id)) return;
    platform::draw_image(picture.image, 0, 0);
    if (indicator) draw_focus_indicator(*b.record, *b.side, b.window, picture.image, picture.looks);
    platform::stop_drawing();
    if (b.side) b.side->shown_image = picture.image;
    if (fade == FadeStart::Begin) begin_fade(b.id, *b.side, picture.image, indicator);
}

}  // namespace

behaviour::State read_state(const ButtonRef& b) {
    behaviour::State s;
    if (!b.record) return s;
    const Caracteristiques* f = b.record;
    const SideEntry& e = *b.side;
    s.left_pending = f->EtasBoutonGaucheSouris == 1;
    s.pressed = s.left_pending && f->EtasBouton == f->ImageAppuyer;
    if (e.finger) {
        s.left_pending = true;
        s.pressed = e.finger_over;
    }
    s.hovered = e.hovered;
    s.space = e.space;
    s.enabled = e.enabled;
    s.focus = b.keys && b.keys->focus == b.id;
    s.visible = e.visible;
    s.checkable = e.checkable();
    s.checked = e.checked;
    s.wants_long_press = e.long_press;
    s.repeats = e.repeat_delay > 0;
    s.timer = e.timer;
    s.spent = e.spent & (s.left_pending | s.space);  // a press given up elsewhere is over
    s.right = right_pressed == b.id;
    return s;
}

void write_state(const ButtonRef& b, const behaviour::State& s, bool record) {
    Caracteristiques* f = b.record;
    if (!f) return;
    SideEntry& e = *b.side;
    if (e.finger) {
        // A finger's press is kept here; the record says the mouse has none.
        e.finger = s.left_pending;
        e.finger_over = s.left_pending && s.pressed;
        if (record) {
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
        }
    } else {
        const bool left_pending = f->EtasBoutonGaucheSouris == 1;
        if (record || left_pending != s.left_pending || (left_pending && (f->EtasBouton == f->ImageAppuyer) != s.pressed)) {
            f->EtasBouton = s.pressed ? f->ImageAppuyer : f->ImageNormale;
            f->EtasBoutonGaucheSouris = s.left_pending ? 1 : 0;
        }
    }
    e.hovered = s.hovered;
    e.space = s.space;
    e.enabled = s.enabled;
    e.visible = s.visible;
    e.checked = e.checkable() && s.checked;
    e.timer = s.timer;
    e.spent = s.spent;
    if (s.right)
        right_pressed = b.id;
    else if (right_pressed == b.id)
        right_pressed = -1;
    if (b.keys) {
        if (s.focus)
            b.keys->focus = b.id;
        else if (b.keys->focus == b.id)
            b.keys->focus = -1;
    }
    model::notify_changed(b.id);
}

behaviour::State read_state(std::int64_t button) { return read_state(look_up(button)); }

void write_state(std::int64_t button, const behaviour::State& state, bool record) {
    write_state(look_up(button), state, record);
}

behaviour::Outcome apply_pointer(const ButtonRef& b, behaviour::Input input, Pointer pointer) {
    using behaviour::Input;
    const behaviour::State before = read_state(b);
    const bool finger = pointer == Pointer::Finger;
    const bool finger_press = b.side && b.side->finger;
    behaviour::Outcome r;
    if (finger && !(finger_press || (input == Input::Down && !before.left_pending))) {
        // A finger that holds no press here: another pointer's press, or
        // one a release or a new canvas ended.
        r.state = before;
        return r;
    }
    if (!finger && finger_press) {
        // The mouse over a button a finger presses: its hover only; a
        // release that clicks nothing gives up the mouse's presses.
        r.state = before;
        if (input == Input::Enter || input == Input::Down || input == Input::Up) r.state.hovered = true;
        if (input == Input::Leave) r.state.hovered = false;
        r.cancel_all = input == Input::Up;
    } else {
        behaviour::State seen = before;
        if (finger) seen.hovered = finger_press ? b.side->finger_over : false;
        r = behaviour::transition(seen, input);
        // Hover is the mouse's: a finger leaves it as it was.
        if (finger) r.state.hovered = before.hovered;
        if (finger && !finger_press && r.state.left_pending && b.side) b.side->finger = true;
    }
    const bool record = before.enabled && !finger;
    write_state(b, r.state, record);
    // A release that clicks nothing because it gives up the presses (the
    // caller's work) leaves the view as it is; one that ends a spent press
    // (a long press, auto-repeat) shows the view that follows.
    if (before.enabled && (input != behaviour::Input::Up || !r.cancel_all))
        show(b, picture_of(b, behaviour::view_of(read_state(b))), true);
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

std::int64_t view_image(const ButtonRef& button, behaviour::View view) { return picture_of(button, view).image; }
std::int64_t view_image(std::int64_t button, behaviour::View view) { return view_image(look_up(button), view); }

bool indicator_visible(const ButtonRef& b) {
    return b.side && b.keys && b.keys->keys_used && b.keys->focus == b.id && b.side->enabled;
}
bool indicator_visible(std::int64_t button) { return indicator_visible(look_up(button)); }

void show_view(const ButtonRef& button, bool fade) {
    show(button, picture_of(button, behaviour::view_of(read_state(button))), fade);
}
void show_view(std::int64_t button, bool fade) { show_view(look_up(button), fade); }

void show_on_canvas(const ButtonRef& button, behaviour::View view) { show(button, picture_of(button, view)); }
void show_on_canvas(std::int64_t button, behaviour::View view) { show_on_canvas(look_up(button), view); }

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
    const ButtonRef b = look_up_created(button);
    if (!b || !platform::is_gadget(button)) return;
    const behaviour::State before = read_state(b);
    if (before.visible == visible) return;
    const behaviour::Outcome r =
        behaviour::transition(before, visible ? behaviour::Input::Show : behaviour::Input::Hide);
    write_state(b, r.state, false);
    // Hidden, its press is over, and so are the press's timer, a fade and a
    // tooltip (as when the pointer leaves it).
    if (!visible) {
        stop_fade(*b.side);
        hide_tooltip_of(button);
    }
    if (r.timer_changed) {
        platform::stop_timer(b.side->timer_id);
        b.side->timer_id = 0;
        b.side->timer_fires = 0;
    }
    platform::set_gadget_hidden(button, !visible);
    // Its canvas shows nothing now: shown again, it is copied at once, not
    // faded in from what lay under it.
    if (!visible) b.side->shown_image = 0;
    // What lay under it shows again (the window's background, repainted by
    // the runtime, and the buttons there); shown, it is drawn where it lies
    // among them.
    for (const std::int64_t n : buttons_to_redraw(button)) show_view(n);
}

void set_button_checked(std::int64_t button, bool checked) {
    const ButtonRef b = look_up_created(button);
    if (!b || !b.side->checkable() || b.side->checked == checked) return;
    b.side->checked = checked;
    if (!b.side->enabled) set_disabled_image(button, make_disabled_image(view_image(b, behaviour::View::Normal)));
    show_view(b);
    model::notify_changed(button);
}

void set_button_checkable(std::int64_t button, bool checkable) {
    const ButtonRef b = look_up_created(button);
    if (!b || b.side->checkable() == checkable) return;
    SideEntry& e = *b.side;
    if (checkable) {
        e.checked_looks = std::make_unique<CheckedLooks>();
    } else {
        const bool checked = e.checked;
        e.checked = false;
        for (const std::int64_t image : e.checked_looks->images) platform::free_image(image);
        e.checked_looks.reset();
        if (checked) {
            if (!e.enabled) set_disabled_image(button, make_disabled_image(view_image(b, behaviour::View::Normal)));
            show_view(b);
        }
    }
    model::notify_changed(button);
}

void checked_image_replaced(std::int64_t button, int k) {
    const ButtonRef b = look_up(button);
    if (!b || !b.side->checkable() || !b.side->checked) return;
    if (!b.side->enabled && k == 0)
        set_disabled_image(button, make_disabled_image(view_image(b, behaviour::View::Normal)));
    show_view(b);
}

void state_image_replaced(std::int64_t button, int state, std::int64_t old_image, std::int64_t new_image,
                          bool creation) {
    const ButtonRef b = look_up(button);
    if (!b) return;
    Caracteristiques& f = *b.record;
    SideEntry& e = *b.side;
    // A press in progress survives a restyle: the state keeps naming the
    // image it named, under its new number.
    if (!creation && old_image != 0 && old_image != new_image && f.EtasBouton == old_image) f.EtasBouton = new_image;
    const bool on_canvas = !creation && old_image != 0 && e.shown_image == old_image;
    // A fade towards the old picture would end on pixels no state has any more.
    if (on_canvas && state != 0 && fading(button)) {
        show(b, {new_image, state});
        return;
    }
    // A checked button shows its checked looks, and its disabled image is
    // made from them: the unchecked normal image waits.
    if (state == 0 && e.checkable() && e.checked && platform::is_image(e.checked_looks->images[0])) return;
    if (state == 0) {
        if (!e.enabled) {
            set_disabled_image(button, make_disabled_image(new_image));
            show_on_canvas(b, behaviour::View::Disabled);
        } else {
            show(b, {new_image, 0});
        }
    } else if (state == 2 && on_canvas) {
        show(b, {new_image, 2});
    }
}

}  // namespace bouton
