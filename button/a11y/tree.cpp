// The accessible tree over the buttons' model (see tree.h).
#include "tree.h"

#include "core/behaviour.h"
#include "core/accessible_text.h"
#include "core/focus.h"
#include "core/state.h"
#include "runtime_internal.h"
#include "core/registry.h"

#include <algorithm>
#include <cmath>

namespace bouton::a11y {

namespace {

using platform::detail::find_gadget;
using platform::detail::find_window;
using platform::detail::window_screen_origin;
using platform::detail::window_title;
using platform::detail::WindowRecord;

// Saturates a 64-bit value into the int32 range that Box uses, so a width of 3000000000 becomes
// 2147483647 instead of wrapping to a negative number.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Creation order: where a button goes among the others of its window.
std::size_t creation_rank(std::int64_t number) {
    // The button's position in EnumerationBouton. A number that is not found gets the list's size,
    // so it ranks after every listed button.
    const auto it = std::find(EnumerationBouton.begin(), EnumerationBouton.end(), number);
    return static_cast<std::size_t>(it - EnumerationBouton.begin());
}

}  // namespace

// Returns the field with the same name as the state, one case per entry of the state list. The
// final false only covers a value outside the enum.
bool States::has(State s) const {
    switch (s) {
#define BOUTON_A11Y_HAS(name) \
    case State::name: return name;
        BOUTON_A11Y_STATES(BOUTON_A11Y_HAS)
#undef BOUTON_A11Y_HAS
    }
    return false;
}

// The listener is still null here, so building the copy raises no events. add_window also syncs
// the buttons it finds, and the loop below then only refreshes their stored values.
Tree::Tree(std::string application_name) : application_name_(std::move(application_name)) {
    for (WindowRecord* w : platform::detail::all_windows()) add_window(w->number, false);
    // all_windows() is in number order; the opening order before the tree
    // existed is not known, and number order is as good.
    for (const std::int32_t n : EnumerationBouton) sync_button(n);
    // Subscribing last means notifications arrive only once the copy is complete.
    model::subscribe(this);
}

Tree::~Tree() {
    // Unsubscribes only if this tree is still the observer, so a tree subscribed later keeps its
    // place.
    if (model::observer == this) model::subscribe(nullptr);
}

std::int64_t Tree::model_window(std::int64_t number) const {
    // Returns -1 for a button that is not created or is hidden, and for one whose window has no
    // frame (every known window has a key in buttons_).
    if (!is_created(number) || !read_state(number).visible) return -1;
    const std::int64_t w = platform::gadget_window(number);
    return buttons_.count(w) ? w : -1;
}

bool Tree::exists(const Node& node) const {
    switch (node.role) {
    // The application is only the default Node, number -1. Frames exist through the keys of
    // buttons_, and buttons through seen_.
    case Role::Application: return node.number == -1;
    case Role::Frame: return buttons_.count(node.number) != 0;
    case Role::PushButton: return seen_.count(node.number) != 0;
    }
    return false;
}

std::string Tree::name(const Node& node) const {
    if (!exists(node)) return {};
    switch (node.role) {
    case Role::Application: return application_name_;
    case Role::Frame:
        // The runtime may have dropped the window record before the tree hears of it; the name is
        // then empty.
        if (WindowRecord* w = find_window(node.number)) return window_title(*w);
        return {};
    case Role::PushButton: return accessible_name(node.number);
    }
    return {};
}

std::string Tree::description(const Node& node) const {
    return node.role == Role::PushButton && exists(node) ? accessible_description(node.number) : std::string();
}

bool Tree::toggle(const Node& node) const {
    return node.role == Role::PushButton && exists(node) && read_state(node.number).checkable;
}

std::string Tree::key_binding(const Node& node) const {
    return node.role == Role::PushButton && exists(node) ? accessible_key_binding(node.number) : std::string();
}

bool Tree::parent(const Node& node, Node& out) const {
    if (!exists(node)) return false;
    switch (node.role) {
    case Role::Application: return false;
    case Role::Frame: out = application(); return true;
    // A button's parent is the window recorded when it was added, not the live model. This keeps
    // it in agreement with the structure already announced in events.
    case Role::PushButton: out = Node{Role::Frame, seen_.at(node.number).window}; return true;
    }
    return false;
}

std::vector<Node> Tree::children(const Node& node) const {
    std::vector<Node> out;
    if (!exists(node)) return out;
    if (node.role == Role::Application) {
        for (const std::int64_t w : windows_) out.push_back(Node{Role::Frame, w});
    } else if (node.role == Role::Frame) {
        for (const std::int64_t b : buttons_.at(node.number)) out.push_back(Node{Role::PushButton, b});
    }
    return out;
}

// Looks the node up in the tree's own lists, so the index matches the ones given in
// children_changed events.
int Tree::index_in_parent(const Node& node) const {
    if (!exists(node)) return -1;
    const std::vector<std::int64_t>* list = nullptr;
    switch (node.role) {
    case Role::Application: return -1;
    case Role::Frame: list = &windows_; break;
    case Role::PushButton: list = &buttons_.at(seen_.at(node.number).window); break;
    }
    const auto it = std::find(list->begin(), list->end(), node.number);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

States Tree::states(const Node& node) const {
    States s;
    if (!exists(node)) return s;
    switch (node.role) {
    case Role::Application: break;
    case Role::Frame: {
        // A frame is always enabled, sensitive, visible and showing. It is resizable only when it
        // has no host and carries the resizable flag.
        s.enabled = s.sensitive = s.visible = s.showing = true;
        const WindowRecord* w = find_window(node.number);
        s.resizable = w && !w->host && (w->flags & platform::kWindowResizable);
        s.active = platform::window_active(node.number);
        break;
    }
    case Role::PushButton: {
        const behaviour::State e = read_state(node.number);
        s.enabled = s.sensitive = e.enabled;
        s.focusable = s.visible = s.showing = true;
        s.focused = e.focus;
        // Held down (pointer or Space): "pressed" for a push button; a toggle
        // button's "pressed" is its checked state to screen readers, so its
        // press in progress is "armed" instead.
        const bool held = e.enabled && behaviour::view_of(e) == behaviour::View::Pressed;
        s.pressed = held && !e.checkable;
        s.armed = held && e.checkable;
        s.checkable = e.checkable;
        s.checked = e.checkable && e.checked;
        const std::int64_t window = platform::gadget_window(node.number);
        // A button outside any window (negative number) is never the default.
        s.is_default = window >= 0 && window_keys(window).default_button == node.number;
        break;
    }
    }
    return s;
}

// With screen false the origin stays zero, so the box is relative to the window. With screen true
// the window's screen origin is added.
bool Tree::extents(const Node& node, bool screen, Box& out) const {
    if (!exists(node)) return false;
    switch (node.role) {
    case Role::Application: return false;
    case Role::Frame: {
        WindowRecord* w = find_window(node.number);
        if (!w) return false;
        const platform::Point o = screen ? window_screen_origin(*w) : platform::Point{};
        out = Box{o.x, o.y, clamp32(w->width), clamp32(w->height)};
        return true;
    }
    case Role::PushButton: {
        const platform::detail::GadgetRecord* g = find_gadget(node.number);
        WindowRecord* w = g ? find_window(g->window) : nullptr;
        if (!w) return false;
        const platform::Point o = screen ? window_screen_origin(*w) : platform::Point{};
        out = Box{clamp32(o.x + g->x), clamp32(o.y + g->y), clamp32(g->width), clamp32(g->height)};
        return true;
    }
    }
    return false;
}

// The test is half-open and done in 64 bits so that x + width cannot overflow. A box at x=0 with
// width 10 holds x from 0 to 9.
bool Tree::at_point(const Node& node, std::int32_t x, std::int32_t y, bool screen, Node& out) const {
    auto inside = [&](const Node& n) {
        Box b;
        return extents(n, screen, b) && x >= b.x && y >= b.y && static_cast<std::int64_t>(x) < std::int64_t{b.x} + b.width &&
               static_cast<std::int64_t>(y) < std::int64_t{b.y} + b.height;
    };
    if (node.role == Role::PushButton || !exists(node)) return false;
    // At the application only screen coordinates make sense. Frames are tried in opening order,
    // and the first one containing the point answers with its topmost button, or else with itself.
    if (node.role == Role::Application) {
        for (const Node& frame : children(node))
            if (screen && inside(frame)) return at_point(frame, x, y, screen, out) || (out = frame, true);
        return false;
    }
    // Later buttons lie on top.
    const std::vector<Node> buttons = children(node);
    // Walks from the last created button to the first, so the one drawn on top wins.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if (inside(*it)) return out = *it, true;
    return false;
}

// Checks the live model as well, since seen_ can lag behind it. The click is queued as a gadget
// activate event rather than run here.
bool Tree::activate(const Node& node) const {
    if (node.role != Role::PushButton || !exists(node) || !is_created(node.number) || !read_state(node.number).enabled)
        return false;
    const std::int64_t window = platform::gadget_window(node.number);
    if (window < 0) return false;
    platform::detail::queue_event(
        platform::Event{platform::kEventGadget, window, node.number, platform::kTypeActivate});
    return true;
}

// ------------------------------------------------------------------ following the model

void Tree::add_window(std::int64_t window, bool tell) {
    // A known window is ignored. The empty list created below is what makes the frame exist.
    if (buttons_.count(window)) return;
    windows_.push_back(window);
    buttons_[window];
    if (tell && listener_) {
        const Node frame{Role::Frame, window};
        // The new frame is always last, so its index is the old count of windows.
        listener_->children_changed(application(), true, static_cast<int>(windows_.size() - 1), frame);
        listener_->window_opened(frame);
    }
    // Buttons made before their window was known (a window number opened
    // again) join it.
    for (const std::int32_t n : EnumerationBouton)
        if (model_window(n) == window) sync_button(n);
}

void Tree::remove_button(std::int64_t number, bool tell) {
    const auto it = seen_.find(number);
    if (it == seen_.end()) return;
    const std::int64_t window = it->second.window;
    std::vector<std::int64_t>& list = buttons_[window];
    const auto place = std::find(list.begin(), list.end(), number);
    // The index is taken before erasing, so the event names the position the button held.
    const int index = static_cast<int>(place - list.begin());
    if (place != list.end()) list.erase(place);
    seen_.erase(it);
    if (tell && listener_) listener_->children_changed(Node{Role::Frame, window}, false, index, Node{Role::PushButton, number});
}

void Tree::sync_button(std::int64_t number) {
    const std::int64_t window = model_window(number);
    auto it = seen_.find(number);
    // A button whose window changed, or which became hidden (-1), is removed with an event first.
    // For example, button 7 moving from window 2 to window 3 leaves frame 2 and is then added to
    // frame 3.
    if (it != seen_.end() && it->second.window != window) {
        remove_button(number, true);
        it = seen_.end();
    }
    if (window < 0) return;
    if (it == seen_.end()) {
        Seen seen;
        seen.window = window;
        seen.name = accessible_name(number);
        seen.description = accessible_description(number);
        std::vector<std::int64_t>& list = buttons_[window];
        // Inserts before the first button created later, which keeps creation order. Ranks {0, 2,
        // 5} with a new rank of 3 give index 2.
        const std::size_t rank = creation_rank(number);
        const auto place = std::find_if(list.begin(), list.end(),
                                        [&](std::int64_t other) { return creation_rank(other) > rank; });
        const int index = static_cast<int>(place - list.begin());
        list.insert(place, number);
        // The entry must be in seen_ before states() is called, because states() answers only for
        // nodes that exist.
        seen_[number] = seen;
        const Node button{Role::PushButton, number};
        seen_[number].states = states(button);
        if (listener_) {
            listener_->children_changed(Node{Role::Frame, window}, true, index, button);
            // A button that already has the focus when it appears gets its focus event right after
            // being added.
            if (seen_[number].states.focused) listener_->focus(button);
        }
        return;
    }
    compare(number, it->second);
}

// Reads the live values and stores them even when there is no listener, so the next comparison
// starts from the present. Only the differences are raised.
void Tree::compare(std::int64_t number, Seen& seen) {
    const Node button{Role::PushButton, number};
    const std::string name = accessible_name(number);
    const std::string description = accessible_description(number);
    const States now = states(button);
    const States before = seen.states;
    const bool name_changed = name != seen.name, description_changed = description != seen.description;
    seen.name = name;
    seen.description = description;
    seen.states = now;
    if (!listener_) return;
    if (name_changed) listener_->name_changed(button, name);
    if (description_changed) listener_->description_changed(button, description);
#define BOUTON_A11Y_DIFF(s) \
    if (now.s != before.s) listener_->state_changed(button, State::s, now.s);
    BOUTON_A11Y_STATES(BOUTON_A11Y_DIFF)
#undef BOUTON_A11Y_DIFF
    if (now.focused && !before.focused) listener_->focus(button);
}

// Every notification except removal goes through sync_button, which decides whether the button is
// added, moved, removed or compared.
void Tree::button_created(std::int64_t button) { sync_button(button); }
void Tree::button_removed(std::int64_t button) { remove_button(button, true); }
void Tree::button_renamed(std::int64_t button) { sync_button(button); }
void Tree::button_moved(std::int64_t button) { sync_button(button); }
void Tree::button_changed(std::int64_t button) { sync_button(button); }

void Tree::window_opened(std::int64_t window) {
    // A window number opened again is closed first, with its buttons, and then added at the end as
    // a new frame.
    if (buttons_.count(window)) window_closed(window);  // a number opened again: a new window
    add_window(window, true);
}

void Tree::window_activated(std::int64_t window, bool active) {
    // Windows the tree does not show are ignored.
    if (!listener_ || std::find(windows_.begin(), windows_.end(), window) == windows_.end()) return;
    const Node frame{Role::Frame, window};
    listener_->state_changed(frame, State::active, active);
    listener_->window_activated(frame, active);
}

void Tree::announce_active() const {
    if (!listener_) return;
    for (const std::int64_t w : windows_)
        if (platform::window_active(w)) {
            const Node frame{Role::Frame, w};
            listener_->state_changed(frame, State::active, true);
            listener_->window_activated(frame, true);
        }
}

void Tree::window_closed(std::int64_t window) {
    const auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end()) return;
    // Its buttons leave with it (their records stay until removed).
    for (const std::int64_t b : std::vector<std::int64_t>(buttons_[window])) remove_button(b, true);
    const int index = static_cast<int>(it - windows_.begin());
    windows_.erase(it);
    buttons_.erase(window);
    // window_closed is sent before the frame leaves the application's children, using the index it
    // held.
    if (listener_) {
        const Node frame{Role::Frame, window};
        listener_->window_closed(frame);
        listener_->children_changed(application(), false, index, frame);
    }
}

}  // namespace bouton::a11y
