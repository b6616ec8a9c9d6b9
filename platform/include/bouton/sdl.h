// The SDL2 host: buttons inside a program that owns its SDL_Window, its
// SDL_Renderer and its event loop. The runtime then initialises no window
// system, installs no X error handler and never takes events it was not
// handed: SDL stays the program's.
//
// The program
//  - attaches its window as a runtime window number, drawn either into the
//    window's surface or into a streaming texture for its renderer;
//  - hands every SDL_Event to handle_event(), which says whether the event
//    was the library's (pointer input that went to a button);
//  - takes the runtime's events with platform::poll_event();
//  - calls update() once per turn of its loop, which copies only the
//    rectangles that changed.
//
//     SDL_Window* window = SDL_CreateWindow(...);
//     SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
//     bouton::sdl::attach_renderer(0, window, renderer);
//     bouton::AllouerRegistreBouton();
//     bouton::BoutonGadget(1, 20, 20, 160, 40, "Play", ...);
//     while (running) {
//         SDL_Event e;
//         while (SDL_PollEvent(&e))
//             if (!bouton::sdl::handle_event(e)) { /* the program's own */ }
//         while (const auto event = bouton::platform::poll_event()) { ... }
//         draw_scene(renderer);
//         bouton::sdl::render_gadgets(0);   // the buttons over the scene
//         SDL_RenderPresent(renderer);
//     }
//
// The SDL window (and renderer) must outlive its runtime window: call
// platform::close_window() or platform::shutdown() before destroying them.
//
// SDL types are only declared here: include <SDL.h> to use them.
#pragma once

#include <bouton/export.h>

#include <bouton/runtime.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace bouton::sdl {

using platform::Number;

// Attaches the program's window as window `window` (replacing a window of
// that number), drawn into the window's surface: update() copies the
// changed rectangles into SDL_GetWindowSurface() and shows them with
// SDL_UpdateWindowSurfaceRects(). For a program that presents through the
// surface; it must not also use a renderer on that window. The window
// becomes current. Starts the runtime with the "host" backend when it is
// not running. False with a reason for a null window or one of no size.
BOUTON_API bool attach_surface(Number window, SDL_Window* sdl_window, std::string* reason = nullptr);
// Attaches the program's window with its renderer: the runtime keeps a
// streaming texture of the window's size (texture()), and update() uploads
// only the changed rectangles into it. The program draws it where it likes:
// render_gadgets() copies the buttons' parts onto the renderer at their
// places in the window, over whatever the program drew.
BOUTON_API bool attach_renderer(Number window, SDL_Window* sdl_window, SDL_Renderer* renderer,
                                std::string* reason = nullptr);

// Takes one event from the program's loop. Pointer input of an attached
// window goes through the same translation as the runtime's own windows;
// a close request queues platform::kEventCloseWindow, a size change of the
// window resizes the runtime window (platform::kEventSizeWindow). Events of
// other windows are left alone. True when the event was the library's: the
// pointer input went to a button (the program need not act on it), a key
// the buttons take or a screen reader took for its own command (see
// docs/accessibility.md: every key of an attached window is offered to the
// screen reader first), or the wake-up event (see platform::wake()). The
// window's focus events tell which window is active (platform::window_active).
//
// Touches: SDL_FINGERDOWN, SDL_FINGERMOTION and SDL_FINGERUP (positions
// normalised to the window, as SDL gives them) become the fingers' events
// (platform::kTypeTouchDown...): each finger is a pointer of its own, a tap
// clicks the button under it once, several fingers press several buttons.
// A finger's position is taken as the pixel of the attached window SDL's
// own made-up mouse would have (the normalised position times the window's
// size in the runtime's pixels). The mouse events SDL makes up from a touch
// (which == SDL_TOUCH_MOUSEID) are not taken as the mouse's: the finger
// events tell the same touch. A made-up press or release over a button
// still returns true, so that the program does not act on it as a click of
// its own; finger events return true when the finger owns a button. The
// finger events SDL makes up from the mouse (SDL_MOUSE_TOUCHID) are left
// to the mouse's events.
//
// Game controllers: the program opens them (SDL_GameControllerOpen on
// SDL_CONTROLLERDEVICEADDED: SDL reports only opened ones) and hands
// their events here too: SDL_CONTROLLERBUTTONDOWN and UP, the left stick's
// SDL_CONTROLLERAXISMOTION, and SDL_CONTROLLERDEVICEREMOVED (what the
// controller held is given up). They go to the attached window that has
// SDL's keyboard focus; when no window has it (a video driver without
// focus, such as SDL's dummy one), to the attached window with the lowest
// number; while another window of the program has the keyboard, nowhere.
// The D-pad and the stick move the focus among the buttons like the arrow
// keys, A presses and releases like Space, B acts like Escape
// (platform::kEventGamepadDown, see runtime.h). A and B return true when
// the window has buttons; the directions, like the arrow keys, return false
// (the program may use them as well).
BOUTON_API bool handle_event(const SDL_Event& event);

// Copies the rectangles changed since the last call into the surface (and
// shows them) or the texture; returns how many there were. Call it once per
// turn of the loop, before drawing the texture.
BOUTON_API std::size_t update(Number window);
// Marks the whole window as changed: for a program that draws its own
// things on the surface and wants the buttons back on top.
BOUTON_API void invalidate(Number window);
// Renderer windows: the texture with the window's content (nullptr for
// other windows), and the buttons drawn onto the renderer at their places
// (uploading what changed first).
BOUTON_API SDL_Texture* texture(Number window);
BOUTON_API void render_gadgets(Number window);

// The SDL event type platform::wake() pushes while an SDL host is attached
// (0 before the first attach).
BOUTON_API std::uint32_t wake_event_type();

}  // namespace bouton::sdl
