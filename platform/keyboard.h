// Turns raw key input of one application into key events.
//
// Pure logic like the pointer translation (pointer.h): the backends feed it
// what the window system reports, already in the runtime's key codes
// (runtime.h), and tests drive it directly. It answers with the events the
// program sees:
//  - a key-down gives 256 with the key and the modifiers; a key-down of a
//    key already down in that window adds kKeyRepeat;
//  - a key-up gives 257, only for a key whose key-down was reported;
//  - a window losing the keyboard gives 257 with kKeyLost for every key
//    still down in it, so that nothing a key began stays pending;
//  - keys the runtime does not know (code 0) give nothing.
#pragma once

#include "pointer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bouton::platform {

struct RawKey {
    enum Kind {
        Down,          // key went down in `window`
        Up,            // key came up in `window`
        KeyboardLost,  // `window` no longer has the keyboard
    };
    Kind kind = Down;
    std::int64_t window = 0;
    std::int64_t key = 0;        // a runtime key code, 0 for a key it does not know
    std::int64_t modifiers = 0;  // kKeyShift, kKeyControl, kKeyAlt
};

// The keys the runtime knows, as assistive technologies name them: runtime
// code, X keysym, the keysym's name. Character keys are their characters.
#define BOUTON_RUNTIME_NAMED_KEYS(X)                                                                        \
    X(kKeyBackspace, 0xff08, "BackSpace") X(kKeyTab, 0xff09, "Tab") X(kKeyReturn, 0xff0d, "Return")       \
    X(kKeyEscape, 0xff1b, "Escape") X(kKeySpace, 0x20, "space") X(kKeyDelete, 0xffff, "Delete")           \
    X(kKeyKeypadEnter, 0xff8d, "KP_Enter") X(kKeyLeft, 0xff51, "Left") X(kKeyRight, 0xff53, "Right")      \
    X(kKeyUp, 0xff52, "Up") X(kKeyDown, 0xff54, "Down") X(kKeyHome, 0xff50, "Home") X(kKeyEnd, 0xff57, "End") \
    X(kKeyPageUp, 0xff55, "Page_Up") X(kKeyPageDown, 0xff56, "Page_Down")

class KeyTranslator {
public:
    void feed(const RawKey& input, std::vector<Event>& out);
    // A window went away: forget its keys without events.
    void forget_window(std::int64_t window);
    // Keys down, as (window, key) pairs.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& held() const { return held_; }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> held_;
};

}  // namespace bouton::platform
