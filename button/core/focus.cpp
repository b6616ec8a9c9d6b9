// The focus (focus.h): where it goes, and what the keys and a game
// controller do to the focused button, the default one and the cancel one.
#include "core/focus.h"

#include "core/input.h"
#include "core/navigation.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <optional>
#include <string_view>
#include <vector>

namespace bouton {

using behaviour::Input;
using behaviour::Outcome;

namespace {

// The window's focused button, when it can have the focus; empty otherwise.
ButtonRef focused_button(const WindowKeys& keys, std::int64_t window) {
    const ButtonRef b = look_up_created(keys.focus);
    return focusable(b, window) ? b : ButtonRef{};
}

// The window's focus goes to `to` (empty: nowhere): the button that had it
// loses it first.
void change_focus(std::int64_t window, const ButtonRef& to) {
    WindowKeys& keys = window_keys(window);
    const std::int64_t from = keys.focus;
    if (from == (to ? to.id : -1)) return;
    if (const ButtonRef old = look_up_created(from); old && platform::gadget_window(from) == window)
        apply_input(old, Input::FocusOut);
    keys.focus = -1;
    if (to) apply_input(to, Input::FocusIn);
}

// Tab (step 1) and Shift+Tab (step -1): the enabled buttons of the window,
// in creation order, wrapping around.
void move_focus(std::int64_t window, int step) {
    const std::int64_t focus = window_keys(window).focus;
    std::vector<std::int64_t> order;
    std::ptrdiff_t current = -1;
    for (const std::int32_t n : EnumerationBouton) {
        if (!focusable(n, window)) continue;
        if (n == focus) current = static_cast<std::ptrdiff_t>(order.size());
        order.push_back(n);
    }
    if (order.empty()) return;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t next =
        current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
    change_focus(window, look_up_created(order[static_cast<std::size_t>(next)]));
}

// The arrow keys, Home and End, and a game controller's directions: the
// focus goes where navigation::next_focus says, among the window's buttons
// in Tab order (the disabled ones skipped).
void navigate_focus(std::int64_t window, navigation::Direction direction) {
    // Kept from call to call: a held arrow allocates nothing.
    static std::vector<std::int64_t> buttons;
    static std::vector<navigation::Candidate> places;
    buttons.clear();
    places.clear();
    const std::int64_t focus = window_keys(window).focus;
    std::ptrdiff_t current = -1;
    for (const std::int32_t n : EnumerationBouton) {
        platform::Rect r;
        if (!is_created(n) || platform::gadget_window(n) != window || !platform::gadget_screen_rect(n, r)) continue;
        if (n == focus) current = static_cast<std::ptrdiff_t>(buttons.size());
        buttons.push_back(n);
        places.push_back({r, focusable(n, window)});  // skipped as Tab skips them
    }
    const std::ptrdiff_t next = navigation::next_focus(places, current, direction);
    if (next >= 0) change_focus(window, look_up_created(buttons[static_cast<std::size_t>(next)]));
}

std::optional<navigation::Direction> direction_of_key(std::int64_t key) {
    switch (key) {
    case platform::kKeyLeft: return navigation::Direction::Left;
    case platform::kKeyRight: return navigation::Direction::Right;
    case platform::kKeyUp: return navigation::Direction::Up;
    case platform::kKeyDown: return navigation::Direction::Down;
    case platform::kKeyHome: return navigation::Direction::First;
    case platform::kKeyEnd: return navigation::Direction::Last;
    default: return std::nullopt;
    }
}

std::optional<navigation::Direction> direction_of_pad(std::int64_t pad_button) {
    switch (pad_button) {
    case platform::kPadLeft:
    case platform::kPadStickLeft: return navigation::Direction::Left;
    case platform::kPadRight:
    case platform::kPadStickRight: return navigation::Direction::Right;
    case platform::kPadUp:
    case platform::kPadStickUp: return navigation::Direction::Up;
    case platform::kPadDown:
    case platform::kPadStickDown: return navigation::Direction::Down;
    default: return std::nullopt;
    }
}

// The keyboard has been used in the window: from now on its focused button
// (`focused`, when there is one) shows the indicator.
void mark_keyboard_used(WindowKeys& keys, const ButtonRef& focused) {
    if (keys.keys_used) return;
    keys.keys_used = true;
    if (focused) show_view(focused);
}

// Alt and a letter in a window whose labels mark mnemonics: the one button
// with that mnemonic takes the focus and clicks; among several, the focus
// goes to the next one after the focused button (in creation order,
// wrapping around) and nothing clicks, so that repeating the key visits
// them all.
std::int64_t mnemonic_key(std::int64_t window, WindowKeys& keys, const ButtonRef& focused, std::int64_t key) {
    const char32_t letter = mnemonic_of_key(key);
    if (letter == 0) return -1;
    std::vector<std::int64_t> candidates;
    for (const std::int32_t n : EnumerationBouton)
        if (focusable(n, window) && mnemonic_of(n) == letter) candidates.push_back(n);
    if (candidates.empty()) return -1;
    mark_keyboard_used(keys, focused);
    if (candidates.size() == 1) {
        const ButtonRef only = look_up_created(candidates.front());
        change_focus(window, only);
        return activate(only, Input::Shortcut);
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == keys.focus) next = (i + 1) % candidates.size();
    change_focus(window, look_up_created(candidates[next]));
    return -1;
}

// Escape (and a game controller's B) gives up a Space press on the focused
// button first; with none, it clicks the window's cancel button (a held
// key once). Returns the button clicked or -1.
std::int64_t escape(std::int64_t window, const WindowKeys& keys, const ButtonRef& focused, bool repeat) {
    const bool space_held = focused && read_state(focused).space;
    if (focused) apply_input(focused, Input::Escape);
    if (space_held || repeat) return -1;
    const ButtonRef cancel = look_up_created(keys.cancel_button);
    return focusable(cancel, window) ? activate(cancel, Input::Shortcut) : -1;
}

// Space (or a controller's A) going up on the focused button, or the
// window losing the keyboard while it was down.
std::int64_t space_up(const ButtonRef& focused, std::int64_t type) {
    const bool lost = (type & platform::kKeyLost) != 0;
    const Outcome r = apply_input(focused, lost ? Input::SpaceLost : Input::SpaceUp);
    return r.click ? focused.id : -1;
}

char32_t lower_case_letter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

}  // namespace

namespace {

bool can_take_focus(const SideEntry* e, std::int64_t button, std::int64_t window) {
    return e && e->created && e->enabled && e->visible && platform::gadget_window(button) == window;
}

}  // namespace

bool focusable(std::int64_t button, std::int64_t window) { return can_take_focus(side_entry(button), button, window); }

bool focusable(const ButtonRef& b, std::int64_t window) { return can_take_focus(b.side, b.id, window); }

bool give_focus(std::int64_t button) {
    const ButtonRef b = look_up_created(button);
    if (!b || !b.side->enabled || !b.side->visible) return false;
    const std::int64_t window = platform::gadget_window(button);
    if (window < 0) return false;
    change_focus(window, b);
    return true;
}

bool is_focused(std::int64_t button) {
    const ButtonRef b = look_up_created(button);
    return b && platform::is_window(platform::gadget_window(button)) && read_state(b).focus;
}

void focus_on_press(const ButtonRef& b) {
    if (!b.side->enabled) return;
    const std::int64_t window = platform::gadget_window(b.id);
    if (window >= 0) change_focus(window, b);
}

std::int64_t key_event(bool down, std::int64_t type, std::int64_t window) {
    if (!platform::is_window(window)) return -1;
    const std::int64_t key = type & platform::kKeyCodeMask;
    const bool repeat = (type & platform::kKeyRepeat) != 0;
    const bool shift = (type & platform::kKeyShift) != 0;
    const bool others = (type & (platform::kKeyControl | platform::kKeyAlt)) != 0;
    WindowKeys& keys = window_keys(window);
    const ButtonRef focused = focused_button(keys, window);
    if (down) {
        // Shortcuts with Control or Alt belong to the program, but for the
        // mnemonics of a window that has them.
        if ((type & platform::kKeyAlt) && !(type & platform::kKeyControl) && !repeat && keys.mnemonics)
            return mnemonic_key(window, keys, focused, key);
        if (others) return -1;
        switch (key) {
        case platform::kKeyTab:
            mark_keyboard_used(keys, focused);
            move_focus(window, shift ? -1 : 1);
            return -1;
        case platform::kKeySpace:
            if (repeat) return -1;
            mark_keyboard_used(keys, focused);
            if (focused) apply_input(focused, Input::SpaceDown);
            return -1;
        case platform::kKeyReturn:
        case platform::kKeyKeypadEnter: {
            // A held key is one activation: its repeats do nothing.
            if (repeat) return -1;
            mark_keyboard_used(keys, focused);
            // A focused button takes Return itself; else the default button.
            if (focused) return activate(focused, Input::Confirm);
            const ButtonRef default_button = look_up_created(keys.default_button);
            return focusable(default_button, window) ? activate(default_button, Input::Shortcut) : -1;
        }
        case platform::kKeyEscape:
            return escape(window, keys, focused, repeat);
        case platform::kKeyMenu:
        case platform::kKeyF10:
            // The Menu key, or Shift+F10: the focused button's secondary click.
            if (repeat || (key == platform::kKeyF10 && !shift)) return -1;
            mark_keyboard_used(keys, focused);
            if (focused) secondary_input(focused, Input::MenuKey);
            return -1;
        default:
            // The arrows, Home and End without Shift; with a modifier they
            // are the program's alone. Repeats move on, as a held arrow does.
            if (const auto direction = direction_of_key(key); direction && !shift) {
                mark_keyboard_used(keys, focused);
                navigate_focus(window, *direction);
            }
            return -1;
        }
    }
    // Releases count whatever the modifiers: Space may go up with Control
    // held although it went down without.
    if (key != platform::kKeySpace || !focused) return -1;
    return space_up(focused, type);
}

std::int64_t gamepad_event(bool down, std::int64_t type, std::int64_t window) {
    if (!platform::is_window(window)) return -1;
    const std::int64_t pad_button = type & platform::kKeyCodeMask;
    WindowKeys& keys = window_keys(window);
    const ButtonRef focused = focused_button(keys, window);
    if (down) {
        if (const auto direction = direction_of_pad(pad_button)) {
            mark_keyboard_used(keys, focused);
            navigate_focus(window, *direction);
        } else if (pad_button == platform::kPadA) {
            mark_keyboard_used(keys, focused);
            if (focused) apply_input(focused, Input::SpaceDown);
        } else if (pad_button == platform::kPadB) {
            return escape(window, keys, focused, (type & platform::kKeyRepeat) != 0);
        }
        return -1;
    }
    if (pad_button != platform::kPadA || !focused) return -1;
    return space_up(focused, type);
}

char32_t mnemonic_of(const ButtonRef& b) {
    if (!b || !b.side->created) return 0;
    const Underline& u = b.side->underlines[0];
    if (!u.active() || u.text != b.record->TexteBoutonNormale) return 0;
    // The underlined character, decoded as the text engine draws it.
    std::vector<std::uint32_t> code_points;
    platform::detail::text::decode_utf8(std::string_view(u.text).substr(u.at, 4), code_points);
    return code_points.empty() ? 0 : lower_case_letter(code_points.front());
}

char32_t mnemonic_of(std::int64_t button) { return mnemonic_of(look_up_created(button)); }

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

}  // namespace bouton
