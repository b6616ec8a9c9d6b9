// Window observers and the key listener: code above the runtime told of
// every window opened, recoloured, activated and closed, and of the
// runtime stopping; and the one listener that hears every key first, in
// the terms assistive technologies speak.
#include "backend.h"
#include "runtime_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bouton::platform::detail {

namespace {
std::vector<WindowObserver>& observers() {
    static std::vector<WindowObserver> list;
    return list;
}
}  // namespace

void add_window_observer(const WindowObserver& observer) {
    observers().push_back(observer);
    if (observer.opened)
        for (const auto& [number, w] : rt().windows) observer.opened(number);
}

// Observers may open or close windows themselves: the list is indexed, and
// one added meanwhile is told too.
void tell_observers_opened(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].opened) f(window);
}
void tell_observers_closed(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].closed) f(window);
}
void tell_observers_stopped() {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].stopped) f();
}
void tell_observers_recoloured(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].recoloured) f(window);
}

void set_window_active(Number window, bool active) {
    WindowRecord* w = find_window(window);
    if (!w || w->active == active) return;
    w->active = active;
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].activated) f(window, active);
}

namespace {
bool (*key_listener)(const KeyNotice&) = nullptr;
}  // namespace
void set_key_listener(bool (*listener)(const KeyNotice& key)) { key_listener = listener; }
bool key_consumed(const KeyNotice& key) { return key_listener && key_listener(key); }

KeyNotice key_notice(std::int64_t key, std::int64_t modifiers) {
    KeyNotice k;
    if (modifiers & kKeyShift) k.modifiers |= 1u;
    if (modifiers & kKeyControl) k.modifiers |= 4u;
    if (modifiers & kKeyAlt) k.modifiers |= 8u;
    switch (key & kKeyCodeMask) {
#define BOUTON_NAMED_CASE(code, sym, name) \
    case code:                             \
        k.keysym = sym;                    \
        k.text = name;                     \
        return k;
        BOUTON_RUNTIME_NAMED_KEYS(BOUTON_NAMED_CASE)
#undef BOUTON_NAMED_CASE
    default:
        break;
    }
    const std::int64_t c = key & kKeyCodeMask;
    if (c > 0x20 && c < 0x7F) {
        const bool upper = (modifiers & kKeyShift) && c >= 'a' && c <= 'z';
        k.keysym = static_cast<std::uint32_t>(upper ? c - 32 : c);
        k.text.assign(1, static_cast<char>(k.keysym));
    }
    return k;
}

}  // namespace bouton::platform::detail
