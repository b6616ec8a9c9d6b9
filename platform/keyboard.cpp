// The key translation (keyboard.h): raw input in, events out.
#include "keyboard.h"

#include <bouton/runtime.h>

#include <algorithm>

namespace bouton::platform {

// Keeps one (window, key) pair in held_ per key down, so the same key held in two windows is
// tracked twice.
void KeyTranslator::feed(const RawKey& in, std::vector<Event>& out) {
    const std::int64_t key = in.key & kKeyCodeMask;
    const std::int64_t modifiers = in.modifiers & kKeyModifierMask;
    const auto entry = std::make_pair(in.window, key);
    const auto found = std::find(held_.begin(), held_.end(), entry);
    switch (in.kind) {
    case RawKey::Down:
        // A key that differs from in.key had bits outside kKeyCodeMask, so the input is dropped.
        if (key == 0 || key != in.key) return;  // unknown, or not a key code
        if (found != held_.end()) {
            // A second Down without an Up between them is a repeat, and held_ stays as it is.
            out.push_back(Event{kEventKeyDown, in.window, -1, key | modifiers | kKeyRepeat});
            return;
        }
        held_.push_back(entry);
        out.push_back(Event{kEventKeyDown, in.window, -1, key | modifiers});
        return;
    case RawKey::Up:
        // An Up for a key never reported down yields no event.
        if (key == 0 || key != in.key || found == held_.end()) return;
        held_.erase(found);
        out.push_back(Event{kEventKeyUp, in.window, -1, key | modifiers});
        return;
    case RawKey::KeyboardLost: {
        auto it = held_.begin();
        while (it != held_.end()) {
            if (it->first != in.window) {
                ++it;
                continue;
            }
            // Carries only the key and kKeyLost, with no modifiers.
            out.push_back(Event{kEventKeyUp, in.window, -1, it->second | kKeyLost});
            it = held_.erase(it);
        }
        return;
    }
    }
}

// Unlike KeyboardLost, this drops the pairs without producing any events.
void KeyTranslator::forget_window(std::int64_t window) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const auto& e) { return e.first == window; }),
                held_.end());
}

}  // namespace bouton::platform
