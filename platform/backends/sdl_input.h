// SDL's touch and game controller events in the runtime's terms, shared by
// the SDL backend and the SDL host. Pure: an event in, the translators'
// input out (touch.h, gamepad.h), so that tests feed the sequences SDL
// makes without a window system.
#pragma once

#include "gamepad.h"
#include "touch.h"

#include <bouton/runtime.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace bouton::platform::detail {

// A mouse event SDL made up from a touch (SDL_HINT_TOUCH_MOUSE_EVENTS, on
// by default): the finger events tell the same touch, so these are
// ignored, or a tap would also be a click of the mouse.
inline bool made_from_touch(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: return e.motion.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEWHEEL: return e.wheel.which == SDL_TOUCH_MOUSEID;
    default: return false;
    }
}

// A position normalised to the window (0 to 1) as a pixel of a window
// `size` pixels wide (or high): where SDL puts the mouse it makes from the
// same touch, inside the window.
inline std::int32_t touch_pixel(float normalised, std::int64_t size) {
    if (size <= 0) return 0;
    const double v = std::floor(static_cast<double>(normalised) * static_cast<double>(size));
    return static_cast<std::int32_t>(std::clamp<double>(v, 0, static_cast<double>(size - 1)));
}

// A finger event of SDL as touch input in window `window`, whose area is
// width x height pixels; nullopt for any other event, and for the finger
// events SDL makes up from the mouse (SDL_HINT_MOUSE_TOUCH_EVENTS): the
// mouse is taken as the mouse. A lift (SDL_FINGERUP) is given as the
// translator wants it: the caller feeds a move to its position first.
inline std::optional<RawTouch> touch_input(const SDL_Event& e, std::int64_t window, std::int64_t width,
                                           std::int64_t height) {
    RawTouch t;
    switch (e.type) {
    case SDL_FINGERDOWN: t.kind = RawTouch::Down; break;
    case SDL_FINGERMOTION: t.kind = RawTouch::Move; break;
    case SDL_FINGERUP: t.kind = RawTouch::Up; break;
    default: return std::nullopt;
    }
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
    t.window = window;
    t.device = static_cast<std::int64_t>(e.tfinger.touchId);
    t.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
    t.x = touch_pixel(e.tfinger.x, width);
    t.y = touch_pixel(e.tfinger.y, height);
    return t;
}

// The runtime's code of an SDL game controller button, 0 for one it does
// not name (the paddles, the touchpad's click, the extra button).
inline std::int64_t pad_button(int button) {
    return button >= SDL_CONTROLLER_BUTTON_A && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? kPadA + button : 0;
}

// A game controller event of SDL as gamepad input for window `window` (the
// one with the keyboard, -1 none); nullopt for any other event, a button or
// axis the runtime does not take, and a controller plugged in (the caller
// opens it).
inline std::optional<RawPad> pad_input(const SDL_Event& e, std::int64_t window) {
    RawPad p;
    p.window = window;
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        p.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? RawPad::ButtonDown : RawPad::ButtonUp;
        p.device = e.cbutton.which;
        p.button = pad_button(e.cbutton.button);
        if (p.button == 0) return std::nullopt;
        return p;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
        p.kind = RawPad::Axis;
        p.device = e.caxis.which;
        p.axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
        p.value = e.caxis.value;
        return p;
    case SDL_CONTROLLERDEVICEREMOVED:
        p.kind = RawPad::Removed;
        p.device = e.cdevice.which;
        return p;
    default:
        return std::nullopt;
    }
}

}  // namespace bouton::platform::detail
