// The window system under SDL, where the SDL backend treats it apart.
//
// SdlSystem's own methods are the portable behaviour (sdl_system.cpp): SDL's
// window surface for presents, SDL_WaitEventTimeout for waits and a
// registered SDL event for the wake-up. A window system with faster paths
// derives from it in a file of its own, and CMake builds the one file that
// defines make_sdl_system() for the target: sdl_x11.cpp where X11 is found
// (direct presents through MIT-SHM, a poll() wait with an eventfd wake-up),
// sdl_portable.cpp elsewhere. The backend (sdl_backend.cpp) only calls this
// interface and never asks which system it runs on.
#pragma once

#include "backend.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bouton::platform::detail {

// Waits for SDL's events and is woken from other threads.
class SdlWaiter {
public:
    enum Result { Timeout, Event, Woken };
    virtual ~SdlWaiter() = default;
    // Waits up to timeout_ms (negative: without limit) for an event. The
    // waiter either returns Event with the event taken into `event`, or
    // Event with event.type 0 when events are ready for SDL_PollEvent;
    // Woken when wake() was called; Timeout when the time ran out.
    virtual Result wait(std::int64_t timeout_ms, SDL_Event& event) = 0;
    // Makes a wait that is under way (or the next one) return Woken;
    // called from any thread.
    virtual void wake() = 0;
    // Whether `event` is this waiter's own wake-up, to be dropped by
    // whoever takes it with SDL_PollEvent.
    virtual bool is_wake_up(const SDL_Event&) const { return false; }
};

// Shows a window's frame by the window system's own means instead of SDL's
// window surface.
class SdlPresenter {
public:
    virtual ~SdlPresenter() = default;
    // Shows the rectangles of the frame (inside it, device pixels). When
    // `first`, the window is still hidden and `rects` is the whole frame:
    // the presenter maps the window with that picture.
    virtual void present(const ImageRecord& frame, const Rect* rects, std::size_t count, bool first) = 0;
};

class SdlSystem {
public:
    virtual ~SdlSystem() = default;

    // Runs SDL_Init(SDL_INIT_VIDEO), once per attempt, with whatever the
    // system wants around it (hints are already set).
    virtual int init_video();
    // SDL runs with `driver`: sets what depends on the driver.
    virtual void started(const char* driver);
    // Every attempt failed with `error`: the reason as the user should read it.
    virtual std::string explain_failure(const std::string& error) { return error; }
    // Around SDL_Quit, at the backend's end.
    virtual void before_quit() {}
    virtual void after_quit() {}

    // The wait of the event loop; `wake_type` is an event type registered
    // for the backend (0 when none could be).
    virtual std::unique_ptr<SdlWaiter> make_waiter(Uint32 wake_type);

    // A window was made (hidden): what the window system reads of it is
    // set before it is mapped.
    virtual void created(SDL_Window*) {}
    // A presenter for a new window, or nullptr for SDL's window surface.
    virtual std::unique_ptr<SdlPresenter> make_presenter(SDL_Window*) { return nullptr; }
    // Maps a window whose window surface holds its first picture (before
    // SDL_UpdateWindowSurface* shows it).
    virtual void show(SDL_Window* window, SDL_Surface*) { SDL_ShowWindow(window); }

    // SDL posted SDL_QUIT. With SDL's signal handlers off and no quit on
    // the last window's close, that is the display connection gone
    // (SDL 2.26's Wayland driver posts it then) or the system asking the
    // application to quit (macOS's Quit menu). Returns what to say when it
    // is the first: the program cannot go on.
    virtual std::string display_lost() const;

    // Whether the driver's window sizes are device pixels, whatever the
    // output's scale (X11). Otherwise SDL measures windows in points and
    // the backend asks it how many pixels a point is.
    virtual bool sizes_in_pixels() const { return driver_pixels_; }

protected:
    bool driver_pixels_ = false;
    std::string driver_;  // SDL's video driver, once started
};

// Makes what the window system tells others of the window right where SDL
// leaves it wrong (X11: the title's encoding, the window group); nothing
// elsewhere.
void mend_window_identity(SDL_Window* window);

// The window system's own code of the key that types `keysym` in that
// window (an X keycode under X11), 0 where it has none to give.
std::uint32_t native_keycode(SDL_Window* window, std::uint32_t keysym);

// Presents through an SDL renderer: a texture of the frame's pixels copied
// one to one onto the window's drawable. For high-DPI windows, whose window
// surface SDL 2.26 makes in points (a picture the compositor would
// enlarge). nullptr with a reason when SDL has no renderer for the window.
std::unique_ptr<SdlPresenter> make_renderer_presenter(SDL_Window* window, std::string& reason);

// The system this build was made for (sdl_x11.cpp or sdl_portable.cpp).
std::unique_ptr<SdlSystem> make_sdl_system();

}  // namespace bouton::platform::detail
