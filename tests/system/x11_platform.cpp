// The SDL backend in a real X server (Xvfb): a window and a canvas on
// screen, pointer input driven by xdotool, a close request from a "window
// manager", an idle wait that takes no CPU, and a clear failure without a
// display.
#include <gtest/gtest.h>

#include <bouton/runtime.h>
#include "xvfb.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <chrono>
#include <vector>

using namespace bouton;

namespace {

using namespace platform;

constexpr std::int64_t kRed = 0x0000FF;  // red + green*256 + blue*65536
const xtest::Rgb kRedRgb{255, 0, 0};
const xtest::Rgb kBackgroundRgb{240, 240, 240};

// Sets or removes an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

struct Seen {
    std::int64_t code = 0, type = 0;
    Number gadget = 0, window = -1;
};

std::string describe(const std::vector<Seen>& events) {
    std::string text;
    for (const Seen& e : events) {
        text += "\n  code " + std::to_string(e.code) + " type " + std::to_string(e.type) +
                " gadget " + std::to_string(e.gadget) + " window " + std::to_string(e.window);
    }
    return text.empty() ? " (none)" : text;
}

// Takes events until `stop` says so or timeout_ms passes; appends them to
// `log`. Returns whether `stop` was satisfied.
template <class Stop>
bool collect(std::vector<Seen>& log, Stop stop, int timeout_ms) {
    const auto start = xtest::Clock::now();
    for (;;) {
        const std::int64_t left = timeout_ms - xtest::ms_since(start);
        if (left <= 0) return false;
        const std::int64_t code = wait_event(left);
        if (code == 0) continue;  // time check above
        log.push_back(Seen{code, event_type(), event_gadget(), event_window()});
        if (stop(log.back())) return true;
    }
}

bool is_gadget_event(const Seen& e, std::int64_t type, Number gadget) {
    return e.code == kEventGadget && e.type == type && e.gadget == gadget;
}

// Whether `wanted` (types for one gadget) appear in this order in `log`,
// other events in between allowed.
bool has_in_order(const std::vector<Seen>& log, const std::vector<std::int64_t>& wanted,
                  Number gadget) {
    std::size_t next = 0;
    for (const Seen& e : log)
        if (next < wanted.size() && is_gadget_event(e, wanted[next], gadget)) ++next;
    return next == wanted.size();
}

class X11Platform : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<xtest::Xvfb>();
        if (!server_->start(&start_error_)) server_.reset();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_ && server_->running())
            << "cannot start the X server for the X11 tests: " << start_error_;
        for (const char* program : {"xdotool", "xwd"})
            ASSERT_TRUE(xtest::have_program(program))
                << program << " is not installed (Debian packages xdotool, x11-apps)";
        display_.emplace("DISPLAY", server_->display().c_str());
        wayland_.emplace("WAYLAND_DISPLAY", nullptr);
        driver_.emplace("SDL_VIDEODRIVER", nullptr);
        std::string reason;
        ASSERT_TRUE(init("sdl", &reason)) << "init(\"sdl\") on " << server_->display() << ": "
                                          << reason;
        ASSERT_EQ(backend_name(), "sdl");
        // Park the pointer in a corner, away from the windows of the tests.
        ASSERT_TRUE(xtest::move_pointer(0, 1000, 740));
    }

    void TearDown() override {
        shutdown();
        driver_.reset();
        wayland_.reset();
        display_.reset();
    }

    // Opens window `number` at (x, y), shows it, and returns its X id (0 on
    // failure).
    unsigned long open(Number number, const std::string& title, int x, int y, int width,
                       int height) {
        std::string reason;
        EXPECT_TRUE(open_window(number, x, y, width, height, title,
                                kWindowSystemMenu | kWindowTitleBar | kWindowMinimize, &reason))
            << reason;
        // A window appears, complete, when the program next waits for events
        // or presents; the tests point at it before they wait.
        present();
        const unsigned long id = xtest::find_window(title, 5000);
        EXPECT_NE(id, 0u) << "xdotool does not find the window \"" << title << "\"";
        return id;
    }

    static std::unique_ptr<xtest::Xvfb> server_;
    static std::string start_error_;
    std::optional<ScopedEnv> display_, wayland_, driver_;
};

std::unique_ptr<xtest::Xvfb> X11Platform::server_;
std::string X11Platform::start_error_;

TEST_F(X11Platform, CanvasIsOnScreenAndGetsClicksAndCloseRequests) {
    xtest::Watchdog watchdog(120, "X11Platform.CanvasIsOnScreenAndGetsClicksAndCloseRequests");
    const std::string title = "bouton x11 platform";
    const unsigned long id = open(0, title, 100, 100, 200, 100);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(canvas_gadget(1, 10, 10, 50, 30, 0));
    ASSERT_TRUE(start_drawing_canvas(1));
    box(0, 0, 50, 30, kRed);
    stop_drawing();
    present();  // what a program's next wait for events would do

    // The window's own pixels: the canvas red, exactly where it is, and the
    // window's background around it.
    struct Probe {
        int x, y;
        xtest::Rgb want;
    };
    const std::vector<Probe> probes = {
        {20, 20, kRedRgb},        {10, 10, kRedRgb},         {59, 39, kRedRgb},
        {9, 9, kBackgroundRgb},   {60, 40, kBackgroundRgb},  {100, 50, kBackgroundRgb},
        {199, 99, kBackgroundRgb},
    };
    std::string why, mismatch;
    const bool drawn = xtest::poll_until(
        [&] {
            auto shot = xtest::screenshot(id, &why);
            if (!shot) return false;
            if (shot->width() != 200 || shot->height() != 100) {
                mismatch = "window is " + std::to_string(shot->width()) + "x" +
                           std::to_string(shot->height());
                return false;
            }
            mismatch.clear();
            for (const Probe& p : probes) {
                const xtest::Rgb got = shot->pixel(p.x, p.y);
                if (!(got == p.want))
                    mismatch += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") is " +
                                xtest::to_string(got) + " not " + xtest::to_string(p.want) + ";";
            }
            return mismatch.empty();
        },
        5000, 50);
    EXPECT_TRUE(drawn) << "window screenshot: " << why << mismatch;

    // The same through the screen: the canvas is where gadget_screen_rect
    // says (which checks window_origin).
    Rect rect;
    ASSERT_TRUE(gadget_screen_rect(1, rect));
    EXPECT_EQ(rect.right - rect.left, 50);
    EXPECT_EQ(rect.bottom - rect.top, 30);
    auto root = xtest::screenshot(0, &why);
    ASSERT_TRUE(root) << why;
    EXPECT_EQ(root->pixel(rect.left, rect.top), kRedRgb);
    EXPECT_EQ(root->pixel(rect.right - 1, rect.bottom - 1), kRedRgb);
    EXPECT_EQ(root->pixel(rect.left - 1, rect.top - 1), kBackgroundRgb);
    EXPECT_EQ(root->pixel(rect.right, rect.bottom), kBackgroundRgb);

    // A click on the canvas: enter, left down, left up.
    std::vector<Seen> log;
    ASSERT_TRUE(xtest::move_pointer(id, 30, 25));
    EXPECT_TRUE(collect(log, [](const Seen& e) { return is_gadget_event(e, kTypeMouseEnter, 1); },
                        5000))
        << "no enter event; events:" << describe(log);
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(collect(log, [](const Seen& e) { return is_gadget_event(e, kTypeLeftButtonUp, 1); },
                        5000))
        << "no left-up event; events:" << describe(log);
    EXPECT_TRUE(has_in_order(log, {kTypeMouseEnter, kTypeLeftButtonDown, kTypeLeftButtonUp}, 1))
        << "events:" << describe(log);
    for (const Seen& e : log) {
        EXPECT_EQ(e.window, 0) << describe(log);
        if (e.code == kEventGadget) {
            EXPECT_EQ(e.gadget, 1) << describe(log);
        }
    }
    const Point pointer = pointer_position();
    EXPECT_EQ(pointer.x, rect.left + 20);
    EXPECT_EQ(pointer.y, rect.top + 15);

    // The close box, as a window manager reports it.
    log.clear();
    ASSERT_TRUE(xtest::send_close_request(id));
    EXPECT_TRUE(collect(log, [](const Seen& e) { return e.code == kEventCloseWindow; }, 5000))
        << "no close event; events:" << describe(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().window, 0);
    EXPECT_TRUE(is_window(0)) << "a close request only reports; the program closes";
    close_window(0);
    EXPECT_FALSE(is_window(0));
    EXPECT_EQ(wait_event(100), 0);
}

TEST_F(X11Platform, DragOutOfTheWindowReportsTheReleaseWhereItHappens) {
    xtest::Watchdog watchdog(120, "X11Platform.DragOutOfTheWindowReportsTheReleaseWhereItHappens");
    const unsigned long id = open(3, "bouton x11 drag", 50, 60, 200, 100);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(canvas_gadget(4, 10, 10, 50, 30, 0));
    std::vector<Seen> log;
    ASSERT_TRUE(xtest::move_pointer(id, 20, 20));
    ASSERT_TRUE(xtest::press(1));
    EXPECT_TRUE(collect(log, [](const Seen& e) { return is_gadget_event(e, kTypeLeftButtonDown, 4); },
                        5000))
        << "events:" << describe(log);
    // Far outside the window, then release: SDL's auto-capture reports both.
    ASSERT_TRUE(xtest::move_pointer(0, 700, 500));
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(collect(log, [](const Seen& e) { return e.code == kEventLeftButtonUp; }, 5000))
        << "no release over no canvas (514); events:" << describe(log);
    const Point pointer = pointer_position();
    EXPECT_EQ(pointer.x, 700);
    EXPECT_EQ(pointer.y, 500);
}

TEST_F(X11Platform, IdleWaitTakesNoCpu) {
    xtest::Watchdog watchdog(120, "X11Platform.IdleWaitTakesNoCpu");
    const unsigned long id = open(5, "bouton x11 idle", 100, 100, 200, 100);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(canvas_gadget(6, 10, 10, 50, 30, 0));
    while (wait_event(200) != 0) {
    }
    // While the main thread waits without limit, another thread measures the
    // process's CPU time, then wakes it by moving the pointer onto the canvas
    // (and, should that fail, by a close request).
    std::atomic<long> used{-1}, switches{-1};
    std::atomic<bool> woke{false};
    const pid_t waiter = getpid();  // the main thread's id
    std::thread helper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long before = xtest::process_cpu_ticks(getpid()), switched = xtest::thread_switches(waiter);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const long after = xtest::process_cpu_ticks(getpid()), switched_after = xtest::thread_switches(waiter);
        used = (before < 0 || after < 0) ? -1 : after - before;
        switches = (switched < 0 || switched_after < 0) ? -1 : switched_after - switched;
        xtest::move_pointer(id, 30, 25);
        if (!xtest::poll_until([&] { return woke.load(); }, 5000)) xtest::send_close_request(id);
    });
    const std::int64_t code = wait_event(-1);
    const std::int64_t type = event_type();
    woke = true;
    helper.join();
    std::printf("CPU ticks during 3 s of waiting: %ld; the waiting thread switched out %ld times\n", used.load(),
                switches.load());
    EXPECT_EQ(code, kEventGadget);
    EXPECT_EQ(type, kTypeMouseEnter);
    // The waiting thread must not wake at all. Ticks are sampled (usually
    // 1/100 s) and a busy machine charges a sleeping process a stray one or
    // two; a loop that polls every few milliseconds gets tens over 3 s.
    EXPECT_GE(switches.load(), 0) << "cannot read the waiting thread's status";
    EXPECT_LE(switches.load(), 2) << "the idle wait woke up";
    EXPECT_GE(used.load(), 0) << "cannot read /proc/self/stat";
    EXPECT_LE(used.load(), 3) << "the idle wait used CPU";
}

TEST_F(X11Platform, WindowsOpenAndCloseManyTimes) {
    xtest::Watchdog watchdog(120, "X11Platform.WindowsOpenAndCloseManyTimes");
    // Closing while SDL may still wake its event wait used to end the
    // process now and then (BadWindow on X_SendEvent); also re-opening a
    // number in use replaces the window.
    for (int round = 0; round < 20; ++round) {
        std::string reason;
        ASSERT_TRUE(open_window(7, 10 + round, 10, 120, 80, "bouton x11 churn", 0, &reason))
            << reason;
        ASSERT_TRUE(open_window(8, 200, 10 + round, 120, 80, "bouton x11 churn 2",
                                kWindowCentered, &reason))
            << reason;
        ASSERT_TRUE(open_window(8, 200, 10, 100, 60, "bouton x11 churn 3", 0, &reason)) << reason;
        ASSERT_TRUE(canvas_gadget(9, 5, 5, 20, 20, 0));
        wait_event(round % 3 == 0 ? 0 : 5);
        close_window(7);
        wait_event(0);
        close_window(8);
        wait_event(round % 2 == 0 ? 0 : 5);
    }
    EXPECT_FALSE(is_window(7));
    EXPECT_FALSE(is_window(8));
    // Still working: a new window shows its background.
    const unsigned long id = open(9, "bouton x11 after churn", 300, 300, 100, 50);
    ASSERT_NE(id, 0u);
    std::string why;
    EXPECT_TRUE(xtest::poll_until(
        [&] {
            auto shot = xtest::screenshot(id, &why);
            return shot && shot->pixel(50, 25) == kBackgroundRgb;
        },
        5000, 50))
        << why;
}

TEST_F(X11Platform, ProgramMayExitWithoutShutdown) {
    xtest::Watchdog watchdog(60, "X11Platform.ProgramMayExitWithoutShutdown");
    shutdown();  // the child starts its own runtime (no X connection shared)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string reason;
        if (!init("sdl", &reason)) _exit(10);
        if (!open_window(0, 10, 10, 100, 50, "bouton x11 exit", 0, &reason)) _exit(11);
        if (!canvas_gadget(1, 5, 5, 20, 20, 0)) _exit(12);
        wait_event(50);
        std::exit(0);  // static destructors run with the window still open
    }
    int status = 0;
    const bool ended = xtest::poll_until([&] { return waitpid(child, &status, WNOHANG) == child; },
                                         20000, 20);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the child did not exit";
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A resizable window resized by the user: a size event with the new size,
// the canvas where it was, the new area in the background colour; and a
// wake from another thread ends a blocking wait.
TEST_F(X11Platform, ResizableWindowKeepsCanvasesAndWakeEndsTheWait) {
    xtest::Watchdog watchdog(120, "X11Platform.ResizableWindowKeepsCanvasesAndWakeEndsTheWait");
    const std::string title = "bouton x11 resizable";
    std::string reason;
    ASSERT_TRUE(open_window(0, 100, 100, 200, 100, title, kWindowSystemMenu | kWindowTitleBar | kWindowResizable,
                            &reason))
        << reason;
    const unsigned long id = xtest::find_window(title, 5000);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(canvas_gadget(1, 10, 10, 50, 30, 0));
    ASSERT_TRUE(start_drawing_canvas(1));
    box(0, 0, 50, 30, kRed);
    stop_drawing();
    constexpr std::uint32_t kTeal = 0 | (128 << 8) | (128 << 16);
    set_window_color(0, kTeal);

    ASSERT_TRUE(xtest::xdotool({"windowsize", std::to_string(id), "300", "160"}));
    std::vector<Seen> log;
    // (Without a window manager the server may report a passing size first.)
    ASSERT_TRUE(collect(log, [](const Seen& e) { return e.code == kEventSizeWindow && window_width(0) == 300; }, 5000))
        << describe(log) << " size " << window_width(0) << "x" << window_height(0);
    EXPECT_EQ(log.back().window, 0);
    EXPECT_EQ(window_width(0), 300);
    EXPECT_EQ(window_height(0), 160);
    const xtest::Rgb teal{0, 128, 128};
    std::string why, mismatch;
    const bool drawn = xtest::poll_until(
        [&] {
            wait_event(0);
            auto shot = xtest::screenshot(id, &why);
            if (!shot || shot->width() != 300 || shot->height() != 160) return false;
            mismatch.clear();
            for (auto [x, y, want] : {std::tuple{20, 20, kRedRgb}, std::tuple{5, 5, teal}, std::tuple{250, 130, teal},
                                      std::tuple{199, 99, teal}})
                if (!(shot->pixel(x, y) == want))
                    mismatch += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + xtest::to_string(shot->pixel(x, y));
            return mismatch.empty();
        },
        5000, 50);
    EXPECT_TRUE(drawn) << why << mismatch;

    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wake();
    });
    const auto start = xtest::Clock::now();
    while (wait_event(-1) != 0) {
    }
    waker.join();
    EXPECT_LT(xtest::ms_since(start), 5000);
}

TEST(X11PlatformNoDisplay, InitFailsWithAReasonNamingTheDisplay) {
    if (running()) shutdown();
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    {
        ScopedEnv display("DISPLAY", nullptr);
        std::string reason;
        EXPECT_FALSE(init("sdl", &reason));
        EXPECT_FALSE(running());
        EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
    }
    {
        const std::string nowhere = xtest::unused_display();
        ScopedEnv display("DISPLAY", nowhere.c_str());
        std::string reason;
        const auto start = xtest::Clock::now();
        EXPECT_FALSE(init("sdl", &reason));
        EXPECT_FALSE(running());
        EXPECT_NE(reason.find(nowhere), std::string::npos) << reason;
        EXPECT_LT(xtest::ms_since(start), 10000) << "giving up took too long";
    }
}

}  // namespace
