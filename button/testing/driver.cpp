// The test driver (bouton/testing.hpp): the headless runtime with pinned
// faces and a clock that moves only when the test says; a user's pointer,
// fingers, keys and game controller fed through the runtime's own input
// translators, their events handled as bouton::run() handles them; and
// buttons found by their label or accessible name.
#include <bouton/headless.h>
#include <bouton/testing.hpp>

#include "core/accessible_text.h"
#include "core/state.h"
#include "runtime_internal.h"
#include "core/registry.h"
#include "testing/testing.h"
#include "typed/typed.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bouton::testing {

namespace {

// Built into the library (CMake): the installed test faces and the source
// tree's.
#ifndef BOUTON_TEST_FONTS_INSTALLED
#define BOUTON_TEST_FONTS_INSTALLED ""
#endif
#ifndef BOUTON_TEST_FONTS_SOURCE
// An empty directory name is skipped by default_font_directory, so a build that defines neither
// leaves only BOUTON_TEST_FONTS to find the faces.
#define BOUTON_TEST_FONTS_SOURCE ""
#endif

// The driver's state, shared by every input function and reset by stop(). When handler is set,
// run_until_idle gives it every event instead of closing windows or dispatching.
struct Driver {
    std::function<void(const Event&)> handler;
    // Lets gamepad_up refuse a button that is not held and gamepad_down refuse one that already
    // is.
    std::vector<std::int64_t> pad_held;  // controller buttons held by gamepad_down
    // -1 until the first input. key() and the controller fall back to the current window when this
    // one is no longer open.
    platform::Number window = -1;  // of the latest input
    // move_to compares against this to skip a move that would not change the pointer's place.
    std::optional<platform::Point> pointer;  // where the latest move left the pointer, in `window`
};

// One instance per process. stop() replaces it with a fresh Driver rather than destroying it.
Driver& driver() {
    static Driver d;
    return d;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// True when the directory holds at least one entry whose extension is .ttf or .otf, in all lower
// or all upper case; a mixed-case extension is not counted. Filesystem errors are reported through
// ec, so a missing or unreadable directory gives false instead of throwing.
bool has_faces(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF") return true;
    }
    return false;
}

// When BOUTON_TEST_FONTS is set and not empty, it alone is tried, with no fallback, even if it
// holds no faces. Otherwise the installed directory and then the source directory are tried, and
// the first with faces wins. searched collects every non-empty directory looked at, for the error
// message. Example: both are built in and only the source tree has faces; searched becomes the two
// quoted paths joined by ", ", and the source path is returned.
std::string default_font_directory(std::string& searched) {
    const char* env = std::getenv("BOUTON_TEST_FONTS");
    if (env && *env) {
        searched = in_quotes(env) + " (BOUTON_TEST_FONTS)";
        return has_faces(env) ? env : std::string();
    }
    std::string found;
    for (const char* dir : {BOUTON_TEST_FONTS_INSTALLED, BOUTON_TEST_FONTS_SOURCE}) {
        if (!*dir) continue;
        searched += (searched.empty() ? "" : ", ") + in_quotes(dir);
        if (found.empty() && has_faces(dir)) found = dir;
    }
    return found;
}

// Tells apart a runtime that is not running at all from one running on a backend that is not
// headless.
Status not_started() {
    if (!platform::running())
        return Status::failure(Error::NoRuntime, "the test driver is not started: call bouton::testing::start() first");
    return Status::failure(Error::NoRuntime, "the test driver needs the headless runtime, and the runtime runs the " +
                                                 in_quotes(platform::backend_name()) +
                                                 " backend: call bouton::testing::start() before opening any window");
}

// The driver drives windows kept in memory, where input and time come only
// from the program.
bool headless() {
    // Headless here means running on a backend that neither shows pictures nor keeps its own time.
    const platform::BackendCapabilities can = platform::backend_capabilities();
    return platform::running() && !can.shows_pictures && !can.keeps_time;
}

// A button the pointer can reach, with its window and rectangle.
struct Target {
    std::int64_t number = -1;
    platform::Number window = -1;
    int x = 0, y = 0, width = 0, height = 0;  // in the window
};

// The checks run in this order: driver started, button created and recorded, then gadget and
// window both present. The rectangle comes from the record and is narrowed to int.
Result<Target> find_target(std::int64_t button) {
    if (!headless()) return not_started();
    const std::string name = "button " + std::to_string(button);
    const Caracteristiques* f = record_of(button);
    if (!is_created(button) || !f)
        return Status::failure(Error::NoSuchButton, name + " does not exist (never created, or removed)");
    Target t;
    t.number = button;
    t.window = platform::gadget_window(button);
    if (!platform::is_gadget(button) || !platform::is_window(t.window))
        return Status::failure(Error::NoWindow, "the window of " + name + " is closed");
    t.x = static_cast<int>(f->X);
    t.y = static_cast<int>(f->Y);
    t.width = static_cast<int>(f->Largeur);
    t.height = static_cast<int>(f->Hauteur);
    return t;
}

Result<Target> find_target(const Button& button) {
    // An empty handle fails before any lookup.
    if (!button) return bouton::detail::no_button_explained();
    return find_target(button.number());
}

// The window position of point (x, y) of a button, checked: inside the
// button, inside its window, and not under another gadget.
Result<platform::Point> point_of(const Target& t, int x, int y) {
    const std::string name = "button " + std::to_string(t.number);
    if (x < 0 || y < 0 || x >= t.width || y >= t.height)
        return Status::failure(Error::BadArgument, "point (" + std::to_string(x) + ", " + std::to_string(y) +
                                                       ") lies outside " + name + " (" + std::to_string(t.width) +
                                                       " x " + std::to_string(t.height) + ")");
    // Summed in 64 bits so that a large button position plus the offset cannot overflow int.
    // Example: a button at (-5, 10) and point (2, 3) give (-3, 13), which lies outside the window
    // and fails.
    const std::int64_t wx = std::int64_t{t.x} + x, wy = std::int64_t{t.y} + y;
    const std::int64_t ww = platform::window_width(t.window), wh = platform::window_height(t.window);
    if (wx < 0 || wy < 0 || wx >= ww || wy >= wh)
        return Status::failure(Error::BadArgument,
                               "point (" + std::to_string(x) + ", " + std::to_string(y) + ") of " + name + " is (" +
                                   std::to_string(wx) + ", " + std::to_string(wy) + ") in window " +
                                   std::to_string(t.window) + ", outside it (" + std::to_string(ww) + " x " +
                                   std::to_string(wh) + ")");
    const platform::Point p{static_cast<std::int32_t>(wx), static_cast<std::int32_t>(wy)};
    // The gadget found at that window point must be this button. Any other gadget on top of it
    // makes the point fail, and the failure names that gadget.
    const std::int64_t under = platform::detail::canvas_at(t.window, p.x, p.y);
    if (under != t.number)
        return Status::failure(Error::BadArgument, "point (" + std::to_string(x) + ", " + std::to_string(y) + ") of " +
                                                       name + " lies under gadget " + std::to_string(under) +
                                                       ": the pointer cannot reach the button there");
    return p;
}

// Where the pointer goes for a gesture: the point asked for, else the
// centre of the part of the button that lies inside its window (the whole
// button's centre when it lies wholly inside). A button with no part inside
// its window cannot be reached.
Result<platform::Point> aim(const Target& t, std::optional<platform::Point> at) {
    // An explicit point is only checked, never moved to a reachable place.
    if (at) return point_of(t, at->x, at->y);
    const std::int64_t ww = platform::window_width(t.window), wh = platform::window_height(t.window);
    // Clips the button to its window. Example: a 100 x 80 window and a 40 x 20 button at (90, 10)
    // give left 90, right 100, top 10 and bottom 30. The aim is then window point (95, 20), which
    // is (5, 10) inside the button.
    const std::int64_t left = std::max<std::int64_t>(t.x, 0), top = std::max<std::int64_t>(t.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{t.x} + t.width, ww);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{t.y} + t.height, wh);
    if (left >= right || top >= bottom)
        return Status::failure(Error::BadArgument,
                               "button " + std::to_string(t.number) + " (" + std::to_string(t.width) + " x " +
                                   std::to_string(t.height) + " at " + std::to_string(t.x) + ", " +
                                   std::to_string(t.y) + ") lies outside window " + std::to_string(t.window) + " (" +
                                   std::to_string(ww) + " x " + std::to_string(wh) +
                                   "): no part of it can be reached");
    // The centre still goes through point_of, so a centre covered by another gadget fails; no
    // other point is searched for.
    return point_of(t, static_cast<int>(left + (right - left) / 2 - t.x), static_cast<int>(top + (bottom - top) / 2 - t.y));
}

// Repeating a move to the same point sends nothing. Moving to another window first sends a leave
// to the previous one if it is still open, and its events are handled before the move, so handlers
// see the exit before the entry.
void move_to(platform::Number window, platform::Point p) {
    Driver& d = driver();
    if (d.window == window && d.pointer && d.pointer->x == p.x && d.pointer->y == p.y) return;
    if (d.window >= 0 && d.window != window && platform::is_window(d.window)) {
        platform::headless::leave(d.window);
        run_until_idle();
    }
    d.window = window;
    d.pointer = p;
    platform::headless::move(window, p.x, p.y);
    run_until_idle();
}

enum class Act { Hover, Press, Release, Click, DoubleClick, DragOff, LongPress, SecondaryClick, Hold };

// A point of the window that no gadget covers, nullopt when none: the
// window is scanned in a grid of at most 64 x 64 points, then every point
// of its edges.
std::optional<platform::Point> free_point(platform::Number window) {
    // Each grid step is at least 1. Example: a 640-wide window gets a step of 10, so x runs over
    // 0, 10, ... 630. The edge passes then reach points such as x = 639 that the grid skips. A
    // window with no width or height yields nullopt.
    const std::int64_t w = platform::window_width(window), h = platform::window_height(window);
    auto is_free = [&](std::int64_t x, std::int64_t y) {
        // A negative result from canvas_at means that no gadget lies at the point.
        return platform::detail::canvas_at(window, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) < 0;
    };
    const std::int64_t sx = std::max<std::int64_t>(1, w / 64), sy = std::max<std::int64_t>(1, h / 64);
    for (std::int64_t y = 0; y < h; y += sy)
        for (std::int64_t x = 0; x < w; x += sx)
            if (is_free(x, y)) return platform::Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    for (std::int64_t x = 0; x < w; ++x)
        for (const std::int64_t y : {std::int64_t{0}, h - 1})
            if (is_free(x, y)) return platform::Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    for (std::int64_t y = 0; y < h; ++y)
        for (const std::int64_t x : {std::int64_t{0}, w - 1})
            if (is_free(x, y)) return platform::Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    return std::nullopt;
}

// A hidden button is not there for the pointer.
Status reachable(const Target& t) {
    // Visibility comes from the button's state as read_state reports it, not from its gadget.
    if (read_state(t.number).visible) return {};
    return Status::failure(Error::Hidden, "button " + std::to_string(t.number) +
                                                   " is hidden (set_visible(false)): the pointer cannot reach it");
}

// Failures are reported in this order: the target lookup, hidden button, negative hold time, then
// aiming. A bad hold time is therefore reported even when the point would also fail. hold_ms is
// only read for Act::Hold.
Status act(Act what, const Result<Target>& target, std::optional<platform::Point> at, int hold_ms = 0) {
    if (!target) return target.status();
    const Target& t = target.value();
    if (Status s = reachable(t); !s) return s;
    if (what == Act::Hold && hold_ms < 0)
        return Status::failure(Error::BadArgument, "a press cannot be held " + std::to_string(hold_ms) +
                                                       " ms: time only moves forward");
    const auto p = aim(t, at);
    if (!p) return p.status();
    // Mouse button 1 by default; the secondary click passes 3. Each press or release has its
    // events handled at once.
    auto press_release = [&](bool down, int button = 1) {
        if (down)
            platform::headless::press(button);
        else
            platform::headless::release(button);
        run_until_idle();
    };
    // Pressed, held while the clock moves, released: what happens meanwhile
    // (a long press, repeats) is handled on the way.
    auto held = [&](std::int64_t ms) {
        press_release(true);
        // The clock wait is capped at INT32_MAX ms, so a long-press time set above the int range
        // does not wrap into a negative advance.
        Status s = advance(static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
        // The release is sent even when advance fails, so no press is left down. The status
        // returned is advance's.
        press_release(false);
        return s;
    };
    // Every action, including Hover, first moves the pointer onto the aimed point, which sends the
    // leave and move events.
    move_to(t.window, p.value());
    switch (what) {
    case Act::Hover: break;
    case Act::Press: press_release(true); break;
    case Act::Release: press_release(false); break;
    case Act::Click:
        press_release(true);
        press_release(false);
        break;
    case Act::DoubleClick:
        for (int i = 0; i < 2; ++i) {
            // The first click's handler may have moved, covered or removed the button.
            if (i == 1) {
                // Before the second click, the button must still exist and be visible and the
                // aimed point must still reach it. The pointer is not moved again.
                if (auto again = find_target(t.number); !again) return again.status();
                if (Status s = reachable(t); !s) return s;
                if (auto still = aim(t, at); !still) return still.status();
            }
            press_release(true);
            press_release(false);
        }
        break;
    case Act::DragOff: {
        press_release(true);
        // The release must land where no gadget is, so the button sees the pointer leave while it
        // is pressed.
        const auto away = free_point(t.window);
        // With no free point inside, out of the window: left of it.
        move_to(t.window, away ? *away : platform::Point{-10, p.value().y});
        // Released away from the button, so the press ends without a click on it.
        press_release(false);
        break;
    }
    case Act::LongPress: {
        const SideEntry* e = side_entry(t.number);
        // Uses the button's own long-press time from its side entry, or 500 ms when it has none.
        return held(e ? e->long_press_ms : 500);
    }
    case Act::SecondaryClick:
        press_release(true, 3);
        press_release(false, 3);
        break;
    // Returns advance's status; the other cases only report input problems.
    case Act::Hold: return held(hold_ms);
    }
    return {};
}

// Wraps button-relative coordinates for act() and tap(), which check them later.
std::optional<platform::Point> at(int x, int y) { return platform::Point{x, y}; }

}  // namespace

// ------------------------------------------------------------------ set-up

Status start() {
    // Even with no face directory found, the runtime is started without pinned faces. FontNotFound
    // is then reported unless starting itself failed for lack of a runtime, so a caller that
    // ignores the status still has a running driver.
    std::string searched;
    const std::string dir = default_font_directory(searched);
    Status s = start(dir);
    if (dir.empty() && s.error != Error::NoRuntime)
        return Status::failure(Error::FontNotFound,
                               "the test faces were not found (looked in " + searched +
                                   "); set BOUTON_TEST_FONTS to the directory of bouton's test faces "
                                   "(<prefix>/share/bouton/fonts)");
    return s;
}

Status start(std::string_view font_directory) {
    // A runtime already running on another backend is refused rather than replaced.
    if (platform::running() && !headless()) return not_started();
    // A fixed scale of 1 is set before init, so that windows and buttons are laid out at one pixel
    // per unit.
    platform::detail::set_fixed_scale(1);
    std::string why;
    if (!platform::init("headless", &why))
        return Status::failure(Error::NoRuntime, "the headless runtime could not start: " + why);
    // Time is the test's: it moves only with advance().
    platform::detail::use_virtual_clock(true);
    // The registry is set up here, so tests can create buttons right after start().
    bouton::detail::ensure_registry();
    // An empty directory means no faces are pinned; this is still a success.
    if (font_directory.empty()) return {};
    if (!platform::detail::pin_fonts(font_directory, &why))
        return Status::failure(Error::FontNotFound, "the test faces could not be pinned: " + why);
    return {};
}

void stop() {
    // The runtime is shut down first; then the virtual clock, pinned faces, records, button list,
    // states, handlers and fixed scale are reset, and the driver is replaced. A later start()
    // begins from nothing.
    platform::shutdown();
    platform::detail::use_virtual_clock(false);
    platform::detail::pin_fonts("");
    Bouton.clear();
    EnumerationBouton.clear();
    forget_all_states();
    bouton::detail::handlers().clear();
    platform::detail::set_fixed_scale(0);
    driver() = Driver{};
}

// ------------------------------------------------------------------ finding

Result<std::int64_t> find_button(std::string_view name) {
    // A button matches when its normal-state text or its non-empty accessible name equals the
    // name. The first 12 buttons are listed for the error message, followed by "...". One match
    // returns its number. No match gives NoSuchButton with the list, and several matches give
    // BadArgument naming every matching number.
    if (!headless()) return not_started();
    std::vector<std::int64_t> found;
    std::string listed;
    int shown = 0;
    for (const std::int32_t n : EnumerationBouton) {
        const Caracteristiques* f = record_of(n);
        if (!f) continue;
        const std::string accessible = accessible_name(n);
        // An empty name matches buttons whose normal text is empty, but never through an empty
        // accessible name.
        if (f->TexteBoutonNormale == name || (!accessible.empty() && accessible == name)) found.push_back(n);
        if (shown < 12) {
            listed += (shown ? ", " : "") + std::to_string(n) + " " + in_quotes(f->TexteBoutonNormale);
            if (!accessible.empty() && accessible != f->TexteBoutonNormale) listed += " (" + in_quotes(accessible) + ")";
        } else if (shown == 12) {
            listed += ", ...";
        }
        ++shown;
    }
    if (found.size() == 1) return found.front();
    if (found.empty())
        return Status::failure(Error::NoSuchButton,
                               "no button is labelled or named " + in_quotes(name) +
                                   (shown ? "; the buttons are " + listed : std::string("; there is no button")));
    std::string numbers;
    for (const std::int64_t n : found) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    return Status::failure(Error::BadArgument, std::to_string(found.size()) + " buttons are labelled or named " +
                                                   in_quotes(name) + " (" + numbers + "); use a number");
}

// ------------------------------------------------------------------ pointer

#define BOUTON_TESTING_ACT(function, what)                                                                    \
    Status function(std::int64_t button) { return act(what, find_target(button), std::nullopt); }             \
    Status function(std::int64_t button, int x, int y) { return act(what, find_target(button), at(x, y)); }   \
    Status function(const Button& button) { return act(what, find_target(button), std::nullopt); }            \
    Status function(const Button& button, int x, int y) { return act(what, find_target(button), at(x, y)); }
// Each line defines four overloads: by number or handle, with and without a point inside the
// button.
BOUTON_TESTING_ACT(hover, Act::Hover)
BOUTON_TESTING_ACT(press, Act::Press)
BOUTON_TESTING_ACT(release, Act::Release)
BOUTON_TESTING_ACT(click, Act::Click)
BOUTON_TESTING_ACT(double_click, Act::DoubleClick)
BOUTON_TESTING_ACT(drag_off, Act::DragOff)
BOUTON_TESTING_ACT(long_press, Act::LongPress)
BOUTON_TESTING_ACT(secondary_click, Act::SecondaryClick)
#undef BOUTON_TESTING_ACT

Status hold(std::int64_t button, int ms) { return act(Act::Hold, find_target(button), std::nullopt, ms); }
// Same pattern as the macro above; the held time is checked in act() before aiming.
Status hold(std::int64_t button, int x, int y, int ms) { return act(Act::Hold, find_target(button), at(x, y), ms); }
Status hold(const Button& button, int ms) { return act(Act::Hold, find_target(button), std::nullopt, ms); }
Status hold(const Button& button, int x, int y, int ms) { return act(Act::Hold, find_target(button), at(x, y), ms); }

// ------------------------------------------------------------------ touch

namespace {

std::string finger_name(int finger) { return "finger " + std::to_string(finger); }

// A tap with a finger that is not down: down and up at the point.
Status tap(const Result<Target>& target, std::optional<platform::Point> at) {
    if (!target) return target.status();
    const Target& t = target.value();
    if (Status s = reachable(t); !s) return s;
    const auto p = aim(t, at);
    if (!p) return p.status();
    int finger = 0;
    while (platform::detail::touch_window(0, finger) >= 0) ++finger;
    driver().window = t.window;
    platform::headless::touch_down(t.window, finger, p.value().x, p.value().y);
    run_until_idle();
    if (platform::is_window(t.window)) platform::headless::touch_up(t.window, finger);
    run_until_idle();
    return {};
}

// The window and point of a finger's input, checked.
Status check_touch(const Window& window, int finger, std::optional<platform::Point> p) {
    // Checks run in this order: driver started, window open, finger not negative, point inside the
    // window. The point is checked against the window only, not against any button.
    if (!headless()) return not_started();
    if (!window.is_open())
        return bouton::detail::window_not_open_explained();
    if (finger < 0)
        return Status::failure(Error::BadArgument, finger_name(finger) + ": a finger's number cannot be negative");
    if (p) {
        const std::int64_t w = platform::window_width(window.number()), h = platform::window_height(window.number());
        if (p->x < 0 || p->y < 0 || p->x >= w || p->y >= h)
            return Status::failure(Error::BadArgument, "point (" + std::to_string(p->x) + ", " +
                                                           std::to_string(p->y) + ") lies outside window " +
                                                           std::to_string(window.number()) + " (" +
                                                           std::to_string(w) + " x " + std::to_string(h) + ")");
    }
    return {};
}

// The message tells apart a finger that is down in another window from one that is not down at
// all.
Status finger_not_down(const Window& window, int finger) {
    const std::int64_t where = platform::detail::touch_window(0, finger);
    return Status::failure(Error::BadArgument,
                           finger_name(finger) + " is not down in window " + std::to_string(window.number()) +
                               (where >= 0 ? " (it is down in window " + std::to_string(where) + ")"
                                           : ": touch_down() it first"));
}

}  // namespace

Status touch(std::int64_t button) { return tap(find_target(button), std::nullopt); }
Status touch(std::int64_t button, int x, int y) { return tap(find_target(button), at(x, y)); }
Status touch(const Button& button) { return tap(find_target(button), std::nullopt); }
Status touch(const Button& button, int x, int y) { return tap(find_target(button), at(x, y)); }

Status touch_down(const Window& window, int finger, int x, int y) {
    if (Status s = check_touch(window, finger, at(x, y)); !s) return s;
    // A finger already down anywhere is refused, even in another window.
    if (const std::int64_t where = platform::detail::touch_window(0, finger); where >= 0)
        return Status::failure(Error::BadArgument, finger_name(finger) + " is already down (in window " +
                                                       std::to_string(where) + "): touch_up() it first");
    driver().window = window.number();
    platform::headless::touch_down(window.number(), finger, x, y);
    run_until_idle();
    return {};
}

Status touch_move(const Window& window, int finger, int x, int y) {
    if (Status s = check_touch(window, finger, at(x, y)); !s) return s;
    // The finger must be down in this same window; otherwise the move is refused and nothing is
    // sent.
    if (platform::detail::touch_window(0, finger) != window.number()) return finger_not_down(window, finger);
    driver().window = window.number();
    platform::headless::touch_move(window.number(), finger, x, y);
    run_until_idle();
    return {};
}

Status touch_up(const Window& window, int finger) {
    if (Status s = check_touch(window, finger, std::nullopt); !s) return s;
    if (platform::detail::touch_window(0, finger) != window.number()) return finger_not_down(window, finger);
    driver().window = window.number();
    platform::headless::touch_up(window.number(), finger);
    run_until_idle();
    return {};
}

// ------------------------------------------------------------------ game controllers

namespace {

struct PadName {
    const char* name;
    std::int64_t button;
};

// Names are matched after lower-casing, so "A" and "DPAD_UP" work too. The same order is used to
// list the valid names in errors.
constexpr PadName kPadNames[] = {
    {"dpad_up", platform::kPadUp},       {"dpad_down", platform::kPadDown},
    {"dpad_left", platform::kPadLeft},   {"dpad_right", platform::kPadRight},
    {"a", platform::kPadA},              {"b", platform::kPadB},
    {"x", platform::kPadX},              {"y", platform::kPadY},
    {"back", platform::kPadBack},        {"start", platform::kPadStart},
    {"left_shoulder", platform::kPadLeftShoulder}, {"right_shoulder", platform::kPadRightShoulder},
    {"stick_up", platform::kPadStickUp}, {"stick_down", platform::kPadStickDown},
    {"stick_left", platform::kPadStickLeft}, {"stick_right", platform::kPadStickRight},
};

Result<std::int64_t> pad_button(std::string_view name) {
    const std::string lower = platform::lower_case(name);
    for (const PadName& p : kPadNames)
        if (lower == p.name) return p.button;
    std::string names;
    for (const PadName& p : kPadNames) names += (names.empty() ? "" : ", ") + std::string(p.name);
    return Status::failure(Error::BadArgument, in_quotes(name) + " is not a controller button (" + names + ")");
}

// One controller button down or up, in the window keys would go to. The
// stick's directions push the left stick all the way and let it back.
void pad_input(platform::Number window, std::int64_t button, bool down) {
    switch (button) {
    // Axis 1 is vertical and axis 0 horizontal. -32768 and 32767 are the ends of a signed 16-bit
    // range and push the stick fully, while 0 lets it back to centre.
    case platform::kPadStickUp: platform::headless::gamepad_stick(window, 1, down ? -32768 : 0); break;
    case platform::kPadStickDown: platform::headless::gamepad_stick(window, 1, down ? 32767 : 0); break;
    case platform::kPadStickLeft: platform::headless::gamepad_stick(window, 0, down ? -32768 : 0); break;
    case platform::kPadStickRight: platform::headless::gamepad_stick(window, 0, down ? 32767 : 0); break;
    default: platform::headless::gamepad_button(window, button, down); break;
    }
    run_until_idle();
}

enum class Pad { Press, Down, Up };

// The window is the one that took the last input if it is still open, otherwise the current one.
// Press sends down and then up without recording anything. Down sends down and records the button.
// Up removes the record and then sends up. An up is sent only while the window is still open,
// since the down's handlers may have closed it.
Status pad(std::string_view name, Pad what) {
    if (!headless()) return not_started();
    const auto button = pad_button(name);
    if (!button) return button.status();
    const platform::Number window = platform::is_window(driver().window) ? driver().window : platform::current_window();
    if (!platform::is_window(window)) return Status::failure(Error::NoWindow, "no window is open to take the controller");
    auto& held = driver().pad_held;
    const auto it = std::find(held.begin(), held.end(), button.value());
    if (what != Pad::Up && it != held.end())
        return Status::failure(Error::BadArgument, in_quotes(name) + " is held down already: gamepad_up() it first");
    if (what == Pad::Up && it == held.end())
        return Status::failure(Error::BadArgument, in_quotes(name) + " is not held down: gamepad_down() it first");
    driver().window = window;
    if (what == Pad::Up) held.erase(it);
    if (what != Pad::Up) pad_input(window, button.value(), true);
    if (what == Pad::Down) held.push_back(button.value());
    if (what != Pad::Down && platform::is_window(window)) pad_input(window, button.value(), false);
    return {};
}

}  // namespace

Status gamepad(std::string_view name) { return pad(name, Pad::Press); }
Status gamepad_down(std::string_view name) { return pad(name, Pad::Down); }
Status gamepad_up(std::string_view name) { return pad(name, Pad::Up); }

// ------------------------------------------------------------------ keys

namespace {

// The whole string is parsed before anything is sent, so a bad key sends no key at all. Each chord
// is pressed and released with its events handled in between. Stopping when the window closes
// still returns success.
Status send_keys(platform::Number window, std::string_view keys) {
    if (!headless()) return not_started();
    if (!platform::is_window(window))
        return Status::failure(Error::NoWindow, window < 0 ? std::string("no window is open to take the keys")
                                                           : "window " + std::to_string(window) + " is not open");
    auto chords = detail::parse_keys(keys);
    if (!chords) return chords.status();
    driver().window = window;
    for (const detail::Chord& c : chords.value()) {
        platform::headless::key_down(window, c.key, c.modifiers);
        run_until_idle();
        if (!platform::is_window(window)) break;  // a handler closed it
        platform::headless::key_up(window, c.key, c.modifiers);
        run_until_idle();
        if (!platform::is_window(window)) break;
    }
    return {};
}

}  // namespace

Status key(std::string_view keys) {
    // Same window choice as the controller: the last input window if still open, else the current
    // window.
    const platform::Number w = platform::is_window(driver().window) ? driver().window : platform::current_window();
    return send_keys(w, keys);
}

Status key(const Window& window, std::string_view keys) {
    if (!window.is_open())
        return bouton::detail::window_not_open_explained();
    return send_keys(window.number(), keys);
}

// Keys go to the button's window; the button does not need to be visible or reachable.
Status key(const Button& button, std::string_view keys) {
    const auto t = find_target(button);
    if (!t) return t.status();
    return send_keys(t.value().window, keys);
}

// ------------------------------------------------------------------ events

void run_until_idle() {
    // Does nothing before the runtime runs. After 100000 events it returns silently, with any
    // remaining events still queued.
    if (!platform::running()) return;
    // A handler that keeps making events would keep us here: stop after a
    // number of events no test's input makes.
    for (int i = 0; i < 100000; ++i) {
        const Event e = next_event(0);
        if (e.code == platform::kEventNone) return;
        // The handler is copied before the call, so a handler that calls on_event and replaces
        // itself keeps running until it returns.
        if (const auto handler = driver().handler) {
            handler(e);
        } else if (e.code == platform::kEventCloseWindow) {
            // With no handler, a close request closes its window; every other event is dispatched
            // as bouton::run() would.
            platform::close_window(e.window);
        } else {
            dispatch(e);
        }
    }
}

// An empty function restores the default handling in run_until_idle.
void on_event(std::function<void(const Event&)> handler) { driver().handler = std::move(handler); }

// ------------------------------------------------------------------ time

Status advance(int ms) {
    // The target time is fixed from the clock before pending events are handled, so work those
    // events schedule still falls inside this advance.
    if (ms < 0)
        return Status::failure(Error::BadArgument,
                               "time only moves forward: advance(" + std::to_string(ms) + ") asks to go back");
    if (!headless() || !platform::detail::virtual_clock()) return not_started();
    const std::int64_t until = platform::now_ms() + ms;
    run_until_idle();
    // Each piece of work in the order it falls due, with the clock at its
    // due time, and what it caused handled before the next: a timer that
    // starts itself again (an auto-repeat) runs again within the same
    // advance when its next time comes before the end.
    constexpr int kMostRunsAtOneTime = 100000;
    int at_one_time = 0;
    // run_next_due runs one piece of work due by the target time, and returns false when none is
    // left.
    for (std::int64_t before = platform::now_ms(); platform::detail::run_next_due(until);) {
        run_until_idle();
        const std::int64_t after = platform::now_ms();
        // Counts consecutive runs that leave the clock unchanged. Example: a timer that
        // reschedules itself for the same moment 100000 times in a row stops advance with
        // BadArgument, and the clock is then not moved to the target time.
        at_one_time = after == before ? at_one_time + 1 : 0;
        before = after;
        if (at_one_time >= kMostRunsAtOneTime)
            return Status::failure(Error::BadArgument,
                                   "the work waiting for the clock keeps putting itself off to the same moment (" +
                                       std::to_string(after) + " ms): advance() gave up there");
    }
    // The clock ends exactly at the target time even when no work ran, and whatever that causes is
    // handled before returning.
    platform::detail::set_virtual_now(until);
    run_until_idle();
    return {};
}

// Reads the runtime's current tooltip text directly; no events are handled first.
std::string tooltip() { return platform::tooltip_text(); }

}  // namespace bouton::testing
