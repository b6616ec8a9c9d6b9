// SDL key codes and modifiers in the runtime's terms, shared by the SDL
// backend and the SDL host.
#pragma once

#include <bouton/runtime.h>

#include "backend.h"
#include "text/utf8.h"

#include <SDL.h>

#include <string>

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

// The keys assistive technologies hear of by name, in one list: SDL's key,
// its X keysym, the keysym's name. Keys that type a character are that
// character (its keysym is its code point, or 0x1000000 plus it past
// Latin-1); the keypad's digits are their Num Lock-off meanings unless
// Num Lock is on.
#define BOUTON_SDL_NAMED_KEYS(X)                                                                                 \
    X(SDLK_BACKSPACE, 0xff08, "BackSpace") X(SDLK_TAB, 0xff09, "Tab") X(SDLK_RETURN, 0xff0d, "Return")         \
    X(SDLK_PAUSE, 0xff13, "Pause") X(SDLK_SCROLLLOCK, 0xff14, "Scroll_Lock") X(SDLK_ESCAPE, 0xff1b, "Escape")  \
    X(SDLK_SPACE, 0x20, "space") X(SDLK_DELETE, 0xffff, "Delete") X(SDLK_HOME, 0xff50, "Home")               \
    X(SDLK_LEFT, 0xff51, "Left") X(SDLK_UP, 0xff52, "Up") X(SDLK_RIGHT, 0xff53, "Right")                      \
    X(SDLK_DOWN, 0xff54, "Down") X(SDLK_PAGEUP, 0xff55, "Page_Up") X(SDLK_PAGEDOWN, 0xff56, "Page_Down")      \
    X(SDLK_END, 0xff57, "End") X(SDLK_PRINTSCREEN, 0xff61, "Print") X(SDLK_INSERT, 0xff63, "Insert")           \
    X(SDLK_APPLICATION, 0xff67, "Menu") X(SDLK_MENU, 0xff67, "Menu") X(SDLK_NUMLOCKCLEAR, 0xff7f, "Num_Lock")  \
    X(SDLK_KP_ENTER, 0xff8d, "KP_Enter") X(SDLK_KP_MULTIPLY, 0xffaa, "KP_Multiply")                           \
    X(SDLK_KP_PLUS, 0xffab, "KP_Add") X(SDLK_KP_MINUS, 0xffad, "KP_Subtract")                                 \
    X(SDLK_KP_DIVIDE, 0xffaf, "KP_Divide") X(SDLK_F1, 0xffbe, "F1") X(SDLK_F2, 0xffbf, "F2")                 \
    X(SDLK_F3, 0xffc0, "F3") X(SDLK_F4, 0xffc1, "F4") X(SDLK_F5, 0xffc2, "F5") X(SDLK_F6, 0xffc3, "F6")       \
    X(SDLK_F7, 0xffc4, "F7") X(SDLK_F8, 0xffc5, "F8") X(SDLK_F9, 0xffc6, "F9") X(SDLK_F10, 0xffc7, "F10")     \
    X(SDLK_F11, 0xffc8, "F11") X(SDLK_F12, 0xffc9, "F12") X(SDLK_LSHIFT, 0xffe1, "Shift_L")                   \
    X(SDLK_RSHIFT, 0xffe2, "Shift_R") X(SDLK_LCTRL, 0xffe3, "Control_L") X(SDLK_RCTRL, 0xffe4, "Control_R")   \
    X(SDLK_CAPSLOCK, 0xffe5, "Caps_Lock") X(SDLK_LALT, 0xffe9, "Alt_L") X(SDLK_RALT, 0xffea, "Alt_R")         \
    X(SDLK_LGUI, 0xffeb, "Super_L") X(SDLK_RGUI, 0xffec, "Super_R")

// The keypad's digit keys and its point: (SDL key, keysym with Num Lock, its
// name, keysym without, its name).
#define BOUTON_SDL_KEYPAD_KEYS(X)                                                                      \
    X(SDLK_KP_0, 0xffb0, "KP_0", 0xff9e, "KP_Insert") X(SDLK_KP_1, 0xffb1, "KP_1", 0xff9c, "KP_End") \
    X(SDLK_KP_2, 0xffb2, "KP_2", 0xff99, "KP_Down") X(SDLK_KP_3, 0xffb3, "KP_3", 0xff9b, "KP_Next")  \
    X(SDLK_KP_4, 0xffb4, "KP_4", 0xff96, "KP_Left") X(SDLK_KP_5, 0xffb5, "KP_5", 0xff9d, "KP_Begin") \
    X(SDLK_KP_6, 0xffb6, "KP_6", 0xff98, "KP_Right") X(SDLK_KP_7, 0xffb7, "KP_7", 0xff95, "KP_Home") \
    X(SDLK_KP_8, 0xffb8, "KP_8", 0xff97, "KP_Up") X(SDLK_KP_9, 0xffb9, "KP_9", 0xff9a, "KP_Prior")   \
    X(SDLK_KP_PERIOD, 0xffae, "KP_Decimal", 0xff9f, "KP_Delete")

// An SDL key event as assistive technologies hear of it (keycode left 0:
// the window system gives it, native_keycode()).
inline KeyNotice key_notice(const SDL_KeyboardEvent& event, Number window) {
    KeyNotice k;
    k.down = event.type == SDL_KEYDOWN;
    k.window = window;
    k.time_ms = event.timestamp;
    const Uint16 mod = event.keysym.mod;
    if (mod & KMOD_SHIFT) k.modifiers |= 1u;
    if (mod & KMOD_CAPS) k.modifiers |= 2u;
    if (mod & KMOD_CTRL) k.modifiers |= 4u;
    if (mod & KMOD_ALT) k.modifiers |= 8u;
    if (mod & KMOD_NUM) k.modifiers |= 16u;
    if (mod & KMOD_GUI) k.modifiers |= 64u;
    const SDL_Keycode key = event.keysym.sym;
    const bool num = (mod & KMOD_NUM) != 0;
    switch (key) {
#define BOUTON_NAMED_CASE(sdl, sym, name) \
    case sdl:                             \
        k.keysym = sym;                   \
        k.text = name;                    \
        return k;
        BOUTON_SDL_NAMED_KEYS(BOUTON_NAMED_CASE)
#undef BOUTON_NAMED_CASE
#define BOUTON_KEYPAD_CASE(sdl, on, on_name, off, off_name) \
    case sdl:                                               \
        k.keysym = num ? on : off;                          \
        k.text = num ? on_name : off_name;                  \
        return k;
        BOUTON_SDL_KEYPAD_KEYS(BOUTON_KEYPAD_CASE)
#undef BOUTON_KEYPAD_CASE
    default:
        break;
    }
    if (key <= 0 || (key & SDLK_SCANCODE_MASK)) return k;  // a key with no character: no keysym
    std::uint32_t c = static_cast<std::uint32_t>(key);
    if (((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0) && c >= 'a' && c <= 'z') c -= 32;
    k.keysym = c < 0x100 ? c : 0x1000000u + c;
    text::append_utf8(k.text, c);
    return k;
}

}  // namespace bouton::platform::detail
