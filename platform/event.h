// An event as the runtime's queue holds it, made by the input translators
// (pointer.h, keyboard.h, touch.h, gamepad.h) and read by wait_event():
// its code, window, gadget and type (runtime.h).
#pragma once

#include <cstdint>

namespace bouton::platform {

struct Event {
    std::int64_t code = 0;
    std::int64_t window = -1;
    std::int64_t gadget = -1;  // -1: the event names no gadget
    std::int64_t type = 0;
};

}  // namespace bouton::platform
