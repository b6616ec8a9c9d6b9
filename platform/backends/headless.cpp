// The in-memory backend: windows are frames, nothing reaches a screen, and
// input comes from the program through headless.h.
#include <bouton/headless.h>
#include "backend.h"

#include <deque>
#include <map>

namespace bouton::platform {
namespace detail {
namespace {

// The cap on presents kept per window: at 64 the oldest is dropped before a new one is added.
constexpr std::size_t kKeptPresents = 64;

// Per window, the latest presents, for headless::take_presents(). Never
// destroyed: the runtime's own static may outlive any other static (a
// program that ends without shutdown() destroys its backend at exit), and
// the backend's destructor clears this log.
std::map<Number, std::deque<std::vector<Rect>>>& present_log() {
    static auto* log = new std::map<Number, std::deque<std::vector<Rect>>>;
    return *log;
}

class HeadlessBackend final : public Backend {
public:
    ~HeadlessBackend() override { present_log().clear(); }
    std::string name() const override { return "headless"; }
    // Windows in memory and input from the program: nothing to show, and
    // no time passes on its own.
    BackendCapabilities capabilities() const override { return {}; }
    // A window number can be reused, so any log kept under it is erased; the new window starts
    // with no presents from an earlier one.
    bool open_window(WindowRecord& window, std::int64_t, std::int64_t, std::string&) override {
        present_log().erase(window.number);
        return true;
    }
    void close_window(WindowRecord& window) override { present_log().erase(window.number); }
    // The first present creates the window's entry. Each present keeps a copy of its `count`
    // rectangles, and a present with count 0 keeps an empty list. With 64 already kept, the 65th
    // pushes out the first, so the deque stays oldest first and never holds more than 64.
    void present(WindowRecord& window, const Rect* rects, std::size_t count) override {
        auto& presents = present_log()[window.number];
        if (presents.size() >= kKeptPresents) presents.pop_front();
        presents.emplace_back(rects, rects + count);
    }
    void set_cursor(WindowRecord&, std::int64_t) override {}
    void confine_pointer(WindowRecord&, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
    Point window_origin(const WindowRecord&) override { return Point{headless::kWindowScreenX, headless::kWindowScreenY}; }
    void pump(std::int64_t) override {}
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

// Hands over the window's kept presents, oldest first, and drops the entry. A second call with no
// present in between, or a call for a window never presented, returns an empty vector.
std::vector<std::vector<Rect>> headless::take_presents(std::int64_t window) {
    auto& log = detail::present_log();
    auto it = log.find(window);
    if (it == log.end()) return {};
    std::vector<std::vector<Rect>> out(it->second.begin(), it->second.end());
    log.erase(it);
    return out;
}

// ---------------------------------------------------------------- input from the program
namespace headless {
namespace {
// The position of the last move(). press, release and wheel have none of their own and act there.
// Before any move that is window 0 at 0,0.
struct Pointer {
    std::int64_t window = 0;
    std::int32_t x = 0, y = 0;
};
Pointer& last() {
    static Pointer p;
    return p;
}
}  // namespace

// The position is recorded before feeding, so a press that follows lands at this point even if
// feeding the move queued nothing.
void move(std::int64_t window, std::int32_t x, std::int32_t y) {
    last() = Pointer{window, x, y};
    detail::feed_input(RawInput{RawInput::Move, window, x, y, 1});
}
// The button number goes to feed_input as given; no range is checked here.
void press(int button) { detail::feed_input(RawInput{RawInput::ButtonDown, last().window, last().x, last().y, button}); }
void release(int button) { detail::feed_input(RawInput{RawInput::ButtonUp, last().window, last().x, last().y, button}); }
void wheel() { detail::feed_input(RawInput{RawInput::Wheel, last().window, last().x, last().y, 1}); }
void leave(std::int64_t window) { detail::feed_input(RawInput{RawInput::LeaveWindow, window, 0, 0, 1}); }
void key_down(std::int64_t window, std::int64_t key, std::int64_t modifiers) {
    detail::feed_key(RawKey{RawKey::Down, window, key, modifiers});
}
void key_up(std::int64_t window, std::int64_t key, std::int64_t modifiers) {
    detail::feed_key(RawKey{RawKey::Up, window, key, modifiers});
}
// Down then up, in that order, to the same window with the same modifiers: one whole key stroke.
void key(std::int64_t window, std::int64_t key, std::int64_t modifiers) {
    key_down(window, key, modifiers);
    key_up(window, key, modifiers);
}
// Takes no key or modifiers; both are passed as 0.
void keyboard_lost(std::int64_t window) { detail::feed_key(RawKey{RawKey::KeyboardLost, window, 0, 0}); }
void close(std::int64_t window) { detail::feed_input(RawInput{RawInput::CloseRequest, window, 0, 0, 1}); }
// The result is feed_touch's. For example, two touch_down calls for finger 2 with no touch_up
// between them: the second returns false because that finger is already down.
bool touch_down(std::int64_t window, std::int64_t finger, std::int32_t x, std::int32_t y) {
    return detail::feed_touch(RawTouch{RawTouch::Down, window, 0, finger, x, y});
}
bool touch_move(std::int64_t window, std::int64_t finger, std::int32_t x, std::int32_t y) {
    return detail::feed_touch(RawTouch{RawTouch::Move, window, 0, finger, x, y});
}
// A lift and a cancel carry no position, so 0,0 is passed; the translator uses the finger's own
// state.
bool touch_up(std::int64_t window, std::int64_t finger) {
    return detail::feed_touch(RawTouch{RawTouch::Up, window, 0, finger, 0, 0});
}
bool touch_cancel(std::int64_t window, std::int64_t finger) {
    return detail::feed_touch(RawTouch{RawTouch::Cancel, window, 0, finger, 0, 0});
}
// `down` picks ButtonDown or ButtonUp. The axis and value fields stay 0.
void gamepad_button(std::int64_t window, std::int64_t button, bool down, std::int64_t pad) {
    detail::feed_pad(RawPad{down ? RawPad::ButtonDown : RawPad::ButtonUp, window, pad, button, 0, 0});
}
// Only the axis and its value are filled; the button field is 0.
void gamepad_stick(std::int64_t window, int axis, std::int32_t value, std::int64_t pad) {
    detail::feed_pad(RawPad{RawPad::Axis, window, pad, 0, axis, value});
}
void gamepad_removed(std::int64_t pad) { detail::feed_pad(RawPad{RawPad::Removed, -1, pad, 0, 0, 0}); }
}  // namespace headless

}  // namespace bouton::platform
