// A button's inputs applied (input.h). The rules themselves are the pure
// transition of behaviour.cpp; this file applies one input to a button's
// state, stores the state and shows the view that results, and keeps the
// runtime's press timer in step with the state.
//
// A runtime timer's run looks its button up again by number: it runs from
// the loop, after code that may have created or removed buttons.
#include "core/input.h"

#include <bouton/bouton.h>
#include "core/model.h"
#include "core/registry.h"
#include "runtime_internal.h"

namespace bouton {

using behaviour::Input;
using behaviour::Outcome;
using behaviour::State;

namespace {

// How long an activation without a press shows the pressed image before
// the button's own view comes back.
constexpr std::int64_t kFlashMs = 100;

// A press's timer stopped outside the transition; with `over`, the press
// is over (given up) and no longer spent.
void stop_press_timer(SideEntry& e, bool over = true) {
    platform::stop_timer(e.timer_id);
    e.timer_id = 0;
    e.timer_fires = 0;
    e.timer = behaviour::Timer::None;
    if (over) e.spent = false;
}

// Every pending press ends: each created button returns to rest (nothing drawn).
void cancel_all_presses() {
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i) {
        const std::int64_t n = EnumerationBouton[i];
        Caracteristiques* f = record_of(n);
        if (!f) continue;
        const bool pressed = f->EtasBoutonGaucheSouris != 0;
        f->EtasBouton = f->ImageNormale;
        f->EtasBoutonGaucheSouris = 0;
        if (!pressed) continue;
        // The pointer's press ends here; one of Space goes on with its gesture.
        if (SideEntry* e = side_entry(n); e && !e->space) stop_press_timer(*e);
        model::notify_changed(n);
    }
}

// Whether the pointer lies on the gadget's own pixels. IsMouseOverGadget
// also counts the column just right of a gadget and the row just below it;
// a release there would leave the press pending, so that the button would
// show itself pressed on the pointer's return and a later release over it
// would report a click nobody made.
bool pointer_on_canvas(std::int64_t gadget) {
    platform::Rect r;
    if (!platform::gadget_screen_rect(gadget, r)) return false;
    const platform::Point p = platform::pointer_position();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Queues a gadget event of the buttons' own for a created button: a press
// timer's firing, or a gesture's report.
void queue_report(std::int64_t button, std::int64_t type) {
    platform::detail::queue_event(
        platform::Event{platform::kEventGadget, platform::gadget_window(button), button, type});
}

// A press timer's run: counted, and queued as an input for the event
// routine. A button whose canvas went away with its window takes no more
// input: its timer stops.
void timer_ran(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e) return;
    if (!is_created(button) || !platform::is_gadget(button)) {
        stop_press_timer(*e);
        return;
    }
    ++e->timer_fires;
    queue_report(button, kTypeGestureTimer);
}

// The runtime's timer follows the one the transition armed: the old one
// stopped (its firings not yet handled are then ignored), the new one
// started: a long press's (one run) or an auto-repeat's (its delay, then
// every interval).
void follow_timer(const ButtonRef& b, const Outcome& r) {
    if (!r.timer_changed || !b.side) return;
    SideEntry& e = *b.side;
    platform::stop_timer(e.timer_id);
    e.timer_id = 0;
    e.timer_fires = 0;
    if (r.state.timer == behaviour::Timer::None) return;
    const bool long_press = r.state.timer == behaviour::Timer::LongPress;
    const std::int64_t delay = long_press ? e.long_press_ms : e.repeat_delay;
    const std::int64_t interval = long_press ? 0 : e.repeat_interval;
    const platform::Point p = platform::pointer_position();
    e.press_x = p.x;
    e.press_y = p.y;
    const std::int64_t button = b.id;
    e.timer_id = platform::start_timer(delay, [button] { timer_ran(button); }, interval);
}

}  // namespace

Outcome apply_input(const ButtonRef& b, Input input) {
    const State before = read_state(b);
    const bool indicator_before = indicator_visible(b);
    const Outcome r = behaviour::transition(before, input);
    write_state(b, r.state, false);
    if (behaviour::view_of(before) != behaviour::view_of(r.state) || r.toggled ||
        indicator_before != indicator_visible(b))
        show_view(b);
    follow_timer(b, r);
    return r;
}

std::int64_t activate(const ButtonRef& b, Input input) {
    const Outcome r = apply_input(b, input);
    if (!r.click) return -1;
    if (r.flash && is_created(b.id)) {
        show_on_canvas(b, behaviour::View::Pressed);
        const std::int64_t button = b.id;
        platform::defer(kFlashMs, [button] {
            if (is_created(button)) show_view(button);
        });
    }
    return b.id;
}

void secondary_input(const ButtonRef& b, Input input) {
    if (apply_input(b, input).secondary) queue_report(b.id, kTypeSecondaryClick);
}

bool pointer_event(const ButtonRef& b, std::int64_t type) {
    Input input;
    Pointer pointer = Pointer::Mouse;
    switch (type) {
    case platform::kTypeMouseEnter: input = Input::Enter; break;
    case platform::kTypeMouseLeave: input = Input::Leave; break;
    case platform::kTypeLeftButtonDown: input = Input::Down; break;
    case platform::kTypeLeftButtonUp: input = Input::Up; break;
    case platform::kTypeTouchDown: input = Input::Down, pointer = Pointer::Finger; break;
    case platform::kTypeTouchUp: input = Input::Up, pointer = Pointer::Finger; break;
    case platform::kTypeTouchLeave: input = Input::Leave, pointer = Pointer::Finger; break;
    case platform::kTypeTouchEnter: input = Input::Enter, pointer = Pointer::Finger; break;
    case platform::kTypeTouchCancel: input = Input::Cancel, pointer = Pointer::Finger; break;
    default: return false;
    }
    if (input == Input::Down && pointer == Pointer::Mouse)
        platform::set_gadget_attribute(b.id, platform::kAttributeClipMouse, 0);
    // A release that gives up the presses shows nothing: the two never
    // come together. A finger gives up its own press alone.
    const Outcome r = apply_pointer(b, input, pointer);
    follow_timer(b, r);
    if (r.cancel_all && pointer == Pointer::Mouse) cancel_all_presses();
    return r.click;
}

std::int64_t timer_due(const ButtonRef& b) {
    if (b.side->timer_fires <= 0) return -1;
    --b.side->timer_fires;
    const Outcome r = apply_input(b, Input::TimerDue);
    if (r.long_press) queue_report(b.id, kTypeLongPress);
    return r.click ? b.id : -1;
}

void pointer_moved(const ButtonRef& b) {
    const SideEntry& e = *b.side;
    if (e.timer != behaviour::Timer::LongPress) return;
    const platform::Point p = platform::pointer_position();
    if (behaviour::past_slop(std::int64_t{p.x} - e.press_x, std::int64_t{p.y} - e.press_y))
        apply_input(b, Input::Moved);
}

void release_away(std::int64_t gadget) {
    if (!pointer_on_canvas(gadget)) cancel_all_presses();
}

bool pointer_over_gadget(std::int64_t gadget) {
    platform::Rect r;
    if (!platform::is_gadget(gadget) || !platform::gadget_screen_rect(gadget, r)) return false;
    const platform::Point p = platform::pointer_position();
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void set_enabled(const ButtonRef& b, bool enabled) {
    if (read_state(b).enabled == enabled) return;
    // The disabled image first, so that the view drawn next is it.
    if (!enabled) set_disabled_image(b.id, make_disabled_image(view_image(b, behaviour::View::Normal)));
    const Outcome r = behaviour::transition(read_state(b), enabled ? Input::Enable : Input::Disable);
    write_state(b, r.state, false);
    follow_timer(b, r);
    show_view(b);
    if (enabled) set_disabled_image(b.id, 0);
}

void set_long_press(const ButtonRef& b, bool wanted, std::int64_t ms) {
    SideEntry& e = *b.side;
    if (wanted) e.long_press_ms = ms;
    if (e.long_press == wanted) return;
    e.long_press = wanted;
    if (e.timer == behaviour::Timer::LongPress) stop_press_timer(e, false);
}

void set_repeat(const ButtonRef& b, std::int64_t delay, std::int64_t interval) {
    SideEntry& e = *b.side;
    if (e.repeat_delay == delay && e.repeat_interval == interval) return;
    e.repeat_delay = delay;
    e.repeat_interval = interval;
    if (e.timer == behaviour::Timer::Repeat) stop_press_timer(e, false);
}

}  // namespace bouton
