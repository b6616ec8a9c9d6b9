// SDL key codes and modifiers in the runtime's terms, shared by the SDL
// backend and the SDL host.
#pragma once

#include <bouton/runtime.h>

#include <SDL.h>

namespace bouton::platform::detail {

// The runtime's code of an SDL key (runtime.h), 0 for a key it does not
// know. SDL's codes of character keys are the unshifted characters already.
inline std::int64_t key_code(SDL_Keycode key) {
    if (key > 0 && key < 128) return key;
    switch (key) {
    case SDLK_KP_ENTER: return kKeyKeypadEnter;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_UP: return kKeyUp;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_HOME: return kKeyHome;
    case SDLK_END: return kKeyEnd;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_APPLICATION:
    case SDLK_MENU: return kKeyMenu;
    case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5: case SDLK_F6:
    case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10: case SDLK_F11: case SDLK_F12:
        return kKeyF1 + (key - SDLK_F1);
    default: return 0;
    }
}

inline std::int64_t key_modifiers(Uint16 mod) {
    std::int64_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= kKeyShift;
    if (mod & KMOD_CTRL) flags |= kKeyControl;
    if (mod & KMOD_ALT) flags |= kKeyAlt;
    return flags;
}

}  // namespace bouton::platform::detail
