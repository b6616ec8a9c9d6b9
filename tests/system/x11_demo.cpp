// The demonstration program as a user meets it, in a virtual X server: its
// four buttons at their places, their hovered and pressed images under the
// pointer, one line on standard error for each click and none for a press
// that was given up, the close box, an idle process that uses no CPU, a
// machine without a display or without fonts. bouton-demo runs as a child
// process with its standard error in a file; xdotool drives the pointer and
// xwd takes the screenshots.
#include <gtest/gtest.h>

#include "demo_looks.h"
#include "demo_process.h"
#include "xvfb.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>


namespace {

using namespace demo_looks;
using namespace demo_process;

// ----------------------------------------------------------------- fixture

class X11Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<xtest::Xvfb>();
        if (!server_->start(&start_error_)) server_.reset();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_ && server_->running())
            << "cannot start the X server for the demonstration's tests: " << start_error_;
        for (const char* program : {"xdotool", "xwd"})
            ASSERT_TRUE(xtest::have_program(program))
                << program << " is not installed (Debian packages xdotool, x11-apps)";
        display_ = std::make_unique<ScopedDisplay>(server_->display());
        // The pointer starts in a corner, far from the window (centred on
        // the screen) so nothing is hovered before a test moves it.
        ASSERT_TRUE(xtest::move_pointer(0, 1020, 764));
    }

    void TearDown() override {
        // A test that stopped half-way may have left the button held: the
        // next one starts with it up.
        xtest::release(1);
        display_.reset();
    }

    // Starts the demonstration and waits for its window; `timeout_ms` bounds
    // the wait for the window.
    unsigned long launch(Demo& demo, Demo::Options options = {}, int timeout_ms = 10000) {
        if (options.display.empty()) options.display = server_->display();
        std::string reason;
        EXPECT_TRUE(demo.start(options, &reason)) << reason;
        const unsigned long id = demo.window(timeout_ms);
        EXPECT_NE(id, 0u) << "no window named \"Fenêtre windows\"; stderr:\n" << demo.err();
        return id;
    }

    // Waits until the screenshot of the window satisfies `check` (which
    // returns "" when it does, else what is wrong). The failure message
    // tells the last difference.
    static ::testing::AssertionResult wait_screen(unsigned long id,
                                                  const std::function<std::string(const Screenshot&)>& check,
                                                  int timeout_ms = 5000) {
        std::string last = "no screenshot";
        const bool ok = xtest::poll_until(
            [&] {
                std::string why;
                const auto shot = xtest::screenshot(id, &why);
                if (!shot) {
                    last = why;
                    return false;
                }
                if (shot->width() != kWindowWidth || shot->height() != kWindowHeight) {
                    last = "window is " + std::to_string(shot->width()) + "x" + std::to_string(shot->height());
                    return false;
                }
                last = check(*shot);
                return last.empty();
            },
            timeout_ms, 30);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << last;
    }

    static ::testing::AssertionResult wait_look(unsigned long id, const Place& place, const std::vector<Probe>& probes,
                                                int timeout_ms = 5000) {
        return wait_screen(id, [&](const Screenshot& shot) { return mismatches(shot, place, probes); },
                           timeout_ms);
    }

    // Moves the pointer to (x, y) of the window (window 0: of the screen);
    // points beyond the window's size lie outside it.
    static bool move_to(unsigned long id, int x, int y) { return xtest::move_pointer(id, x, y); }

    // Button 4 through hover, press, click and leave: its three looks in
    // turn, and its line once.
    void button4_follows_the_pointer(Demo& demo, unsigned long id) {
        ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
        ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
        EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 hovered";
        ASSERT_TRUE(xtest::press(1));
        EXPECT_TRUE(wait_look(id, kButton4, button4_pressed())) << "button 4 pressed";
        ASSERT_TRUE(xtest::release(1));
        EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the click, still under the pointer";
        ASSERT_TRUE(expect_lines(demo, {kLine4}));
        // Leaving shows the normal image again.
        ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
        EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 after the pointer left";
    }

    // Waits for standard error to hold exactly `lines` (after a short wait
    // for anything more that would follow).
    static ::testing::AssertionResult expect_lines(const Demo& demo, const std::vector<std::string>& lines,
                                                   int timeout_ms = 5000) {
        demo.wait_lines(lines.size(), timeout_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (demo.err_lines() == lines) return ::testing::AssertionSuccess();
        std::string want;
        for (const std::string& l : lines) want += l + "\n";
        return ::testing::AssertionFailure() << "standard error is:\n"
                                             << demo.err() << "--- instead of:\n"
                                             << want << "---";
    }

    // A close request, then the end of the program with status 0.
    static void close_and_expect_success(Demo& demo, unsigned long id, int timeout_ms = 10000) {
        ASSERT_TRUE(xtest::send_close_request(id));
        const std::optional<int> status = demo.wait_exit(timeout_ms);
        ASSERT_TRUE(status.has_value()) << "still running " << timeout_ms << " ms after a close request";
        EXPECT_EQ(*status, 0) << "stderr:\n" << demo.err();
    }

    struct ScopedDisplay {
        explicit ScopedDisplay(const std::string& display) {
            const char* old = std::getenv("DISPLAY");
            if (old) saved = old;
            had = old != nullptr;
            setenv("DISPLAY", display.c_str(), 1);
        }
        ~ScopedDisplay() {
            if (had)
                setenv("DISPLAY", saved.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
        std::string saved;
        bool had = false;
    };

    static std::unique_ptr<xtest::Xvfb> server_;
    static std::string start_error_;
    std::unique_ptr<ScopedDisplay> display_;
};

std::unique_ptr<xtest::Xvfb> X11Demo::server_;
std::string X11Demo::start_error_;

// ------------------------------------------------------------------- tests

TEST_F(X11Demo, ButtonsShowTheirDefaultLooksAtTheirPlaces) {
    xtest::Watchdog watchdog(60, "X11Demo.ButtonsShowTheirDefaultLooksAtTheirPlaces");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(wait_screen(id, [](const Screenshot& shot) {
        return default_look(shot);
    })) << "the window as drawn before any pointer activity";
    EXPECT_TRUE(expect_lines(demo, {}, 0));
    close_and_expect_success(demo, id);
}

// The window is never seen empty or half drawn: its content, read back the
// moment the server reports it mapped (before the program could draw
// anything after the map), already shows the four buttons.
TEST_F(X11Demo, TheFirstPictureOfTheMappedWindowIsComplete) {
    xtest::Watchdog watchdog(60, "X11Demo.TheFirstPictureOfTheMappedWindowIsComplete");
    Display* x = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(x, nullptr);
    const std::unique_ptr<Display, int (*)(Display*)> close_x(x, XCloseDisplay);
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False);
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start(Demo::Options{server_->display(), {}, {}, {}, {}}, &reason)) << reason;
    std::optional<Screenshot> first;
    Window window = 0;
    const auto deadline = xtest::Clock::now() + std::chrono::seconds(10);
    while (!first && xtest::Clock::now() < deadline) {
        if (!XPending(x)) {
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            poll(&fd, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != MapNotify || event.xmap.event != root) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, event.xmap.window, &attributes) || attributes.width != kWindowWidth ||
            attributes.height != kWindowHeight)
            continue;
        XImage* image = XGetImage(x, event.xmap.window, 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        Screenshot shot;
        const bool taken = shot.from_ximage(*image);
        XDestroyImage(image);
        ASSERT_TRUE(taken);
        first = shot;
        window = event.xmap.window;
    }
    ASSERT_TRUE(first.has_value()) << "the window was not mapped; stderr:\n" << demo.err();
    EXPECT_EQ(default_look(*first), "") << "the first picture read back from the mapped window";
    close_and_expect_success(demo, window);
}

TEST_F(X11Demo, EachClickWritesItsLineAndADoubleClickTwo) {
    xtest::Watchdog watchdog(60, "X11Demo.EachClickWritesItsLineAndADoubleClickTwo");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(false)));
    struct Case {
        Place place;
        const char* line;
    };
    const Case cases[] = {{kButton1, kLine1}, {kButton2, kLine2}, {kButton3, kLine3}, {kButton4, kLine4}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(move_to(id, c.place.x + c.place.width / 2, c.place.y + c.place.height / 2));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(c.line);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << c.line << "\"";
    }
    // A double click is two clicks: two lines. Also at the buttons' edges
    // (a corner pixel belongs to the button).
    ASSERT_TRUE(move_to(id, kButton3.x + 20, kButton3.y + 5));
    ASSERT_TRUE(xtest::xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    expected.insert(expected.end(), {kLine3, kLine3});
    ASSERT_TRUE(expect_lines(demo, expected)) << "after a double click on button 3";
    ASSERT_TRUE(move_to(id, kButton1.x, kButton1.y));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine1);
    ASSERT_TRUE(move_to(id, kButton4.x + kButton4.width - 1, kButton4.y + kButton4.height - 1));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine4);
    ASSERT_TRUE(expect_lines(demo, expected)) << "after clicks on corner pixels of buttons 1 and 4";
    // A click on the empty area and one in the one-pixel gap between two
    // buttons write nothing.
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, kButton1.x + kButton1.width + 5, kButton1.y + 5));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, 20, kButton2.y - 1));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, kButton2.x + 30, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine2);
    EXPECT_TRUE(expect_lines(demo, expected)) << "clicks away from the buttons wrote something";
    close_and_expect_success(demo, id);
}

// The largest System V shared-memory segment a process has attached, in
// bytes (0 when none): SDL's window surface under X11 is one of the
// window's size, the direct path's strip is 32 KB.
std::size_t largest_shared_segment(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    std::size_t largest = 0;
    while (std::getline(maps, line)) {
        if (line.find("SYSV") == std::string::npos) continue;
        const std::size_t dash = line.find('-');
        const unsigned long long from = std::stoull(line.substr(0, dash), nullptr, 16);
        const unsigned long long to = std::stoull(line.substr(dash + 1), nullptr, 16);
        largest = std::max<std::size_t>(largest, static_cast<std::size_t>(to - from));
    }
    return largest;
}

// SDL's window surface, the path of every other window system, shows the
// same pixels as the direct X11 path: the whole window read back, at start
// and with button 4 hovered, through both paths.
TEST_F(X11Demo, TheWindowSurfacePathShowsTheSamePixelsAsTheDirectPath) {
    xtest::Watchdog watchdog(90, "X11Demo.TheWindowSurfacePathShowsTheSamePixelsAsTheDirectPath");
    const char* const paths[2] = {"direct", "surface"};
    std::optional<Screenshot> shots[2][2];
    for (int path = 0; path < 2; ++path) {
        Demo demo;
        Demo::Options options;
        if (path == 1) options.environment.push_back("BOUTON_PRESENT=surface");
        const unsigned long id = launch(demo, options);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(wait_screen(id, default_look)) << paths[path];
        shots[path][0] = xtest::screenshot(id);
        ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
        ASSERT_TRUE(wait_look(id, kButton4, button4_hovered())) << paths[path];
        shots[path][1] = xtest::screenshot(id);
        // Each path is the one asked for.
        const std::size_t segment = largest_shared_segment(demo.pid());
        if (path == 0)
            EXPECT_LT(segment, std::size_t{kWindowWidth} * kWindowHeight * 4) << "a window surface on the direct path";
        else
            EXPECT_GE(segment, std::size_t{kWindowWidth} * kWindowHeight * 4) << "no window surface on the surface path";
        ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
        close_and_expect_success(demo, id);
    }
    for (int moment = 0; moment < 2; ++moment) {
        ASSERT_TRUE(shots[0][moment] && shots[1][moment]);
        const Screenshot& a = *shots[0][moment];
        const Screenshot& b = *shots[1][moment];
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        int differences = 0;
        std::string first;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y)) && differences++ == 0)
                    first = " first at (" + std::to_string(x) + "," + std::to_string(y) + "): " +
                            xtest::to_string(a.pixel(x, y)) + " direct, " + xtest::to_string(b.pixel(x, y)) +
                            " surface";
        EXPECT_EQ(differences, 0) << (moment == 0 ? "the first picture" : "button 4 hovered") << first;
    }
}

TEST_F(X11Demo, HoveredAndPressedImagesFollowThePointer) {
    xtest::Watchdog watchdog(60, "X11Demo.HoveredAndPressedImagesFollowThePointer");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_NO_FATAL_FAILURE(button4_follows_the_pointer(demo, id));

    // Button 1, default look: pressed swaps the edge colours, and the text
    // moves one pixel right and down.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    std::optional<Screenshot> hovered;
    ASSERT_TRUE(wait_screen(id, [&](const Screenshot& shot) {
        hovered = shot;
        return mismatches(shot, kButton1, button1_edges(false));
    }));
    ASSERT_TRUE(xtest::press(1));
    std::optional<Screenshot> pressed;
    EXPECT_TRUE(wait_screen(id, [&](const Screenshot& shot) {
        pressed = shot;
        return mismatches(shot, kButton1, button1_edges(true));
    })) << "button 1 pressed";
    ASSERT_TRUE(pressed && hovered);
    int text_pixels = 0, moved = 0;
    for (int y = 2; y < kButton1.height - 3; ++y)
        for (int x = 2; x < kButton1.width - 3; ++x) {
            const Rgb before = hovered->pixel(kButton1.x + x, kButton1.y + y);
            if (before == kFace) continue;
            ++text_pixels;
            if (!(pressed->pixel(kButton1.x + x + 1, kButton1.y + y + 1) == before)) ++moved;
        }
    EXPECT_GT(text_pixels, 50) << "button 1 shows no text";
    EXPECT_EQ(moved, 0) << "of " << text_pixels << " text pixels, " << moved
                        << " are not found one pixel right and down once pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false))) << "button 1 after the click";
    EXPECT_TRUE(expect_lines(demo, {kLine4, kLine1}));
    close_and_expect_success(demo, id);
}

// Without shared memory (a remote display, say) the changed rectangles go
// through the connection: the same looks follow the pointer.
class X11DemoNoSharedMemory : public X11Demo {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<xtest::Xvfb>();
        if (!server_->start(&start_error_, 1024, 768, 15000, {"-extension", "MIT-SHM"})) server_.reset();
    }
};

TEST_F(X11DemoNoSharedMemory, HoveredAndPressedImagesFollowThePointer) {
    xtest::Watchdog watchdog(60, "X11DemoNoSharedMemory.HoveredAndPressedImagesFollowThePointer");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_NO_FATAL_FAILURE(button4_follows_the_pointer(demo, id));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, ReleaseAwayFromTheButtonGivesUpThePress) {
    xtest::Watchdog watchdog(60, "X11Demo.ReleaseAwayFromTheButtonGivesUpThePress");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(wait_look(id, kButton4, button4_hovered()));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "pressed button 4 once the pointer left it";
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered()))
        << "back on button 4 after a release elsewhere: hovered, not pressed";

    // The same with button 1, then a real click: it must be the only line
    // (the given-up presses wrote nothing before it).
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false))) << "button 1 after a release elsewhere";
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {kLine2}));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, LeavingTheWindowWhilePressedGivesUpThePress) {
    xtest::Watchdog watchdog(60, "X11Demo.LeavingTheWindowWhilePressedGivesUpThePress");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    // Out of the window, both past its right edge and past its left edge
    // (the window is centred on a 1024x768 screen), then back, still held.
    ASSERT_TRUE(move_to(id, kWindowWidth + 40, kWindowHeight / 2));
    ASSERT_TRUE(move_to(0, 5, 5));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 with the pointer outside the window";
    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered()))
        << "back on button 4, button still held: hovered, not pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the release";

    // A click afterwards is the only line.
    ASSERT_TRUE(move_to(id, kButton3.x + 50, kButton3.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {kLine3})) << "a press given up by leaving the window wrote a line";
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, PressSurvivesAVisitToTheEmptyArea) {
    xtest::Watchdog watchdog(60, "X11Demo.PressSurvivesAVisitToTheEmptyArea");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 with the pointer away";
    ASSERT_TRUE(move_to(id, kButton4.x + 100, kButton4.y + 20));
    EXPECT_TRUE(wait_look(id, kButton4, button4_pressed())) << "button 4 pressed again when the pointer returns";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(demo, {kLine4}));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the click";

    // A second round on button 1, over another button on the way: still
    // one line, for button 1 only.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false)));
    ASSERT_TRUE(move_to(id, kButton1.x + 20, kButton1.y + 20));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(demo, {kLine4, kLine1}));
    close_and_expect_success(demo, id);
}

// ------------------------------------------------------------- the keyboard

// The focus indicator: a dotted rectangle inset 2 pixels, every other pixel
// of it in `ink`, the ones between left as the interior.
std::vector<Probe> indicator(const Place& place, const Rgb& ink, const Rgb& interior) {
    const int r = place.width - 3, b = place.height - 3;
    return {{2, 2, ink}, {4, 2, ink}, {3, 2, interior}, {2, 4, ink}, {2, 5, interior},
            {r, b - (r + b) % 2, ink}, {20, b - (20 + b) % 2, ink}, {r - (r + 2) % 2, 2, ink}};
}

std::vector<Probe> no_indicator(const Place& place, const Rgb& interior) {
    return {{2, 2, interior}, {4, 2, interior}, {2, 4, interior}, {place.width - 3, 2, interior}};
}

// Gives the window the keyboard: the pointer on its empty area (no window
// manager: the keyboard follows the pointer) and the X input focus.
void give_keyboard(unsigned long id) {
    ASSERT_TRUE(xtest::move_pointer(id, kEmptyX, kEmptyY));
    xtest::xdotool({"windowfocus", "--sync", std::to_string(id)});
}

TEST_F(X11Demo, TabThenSpaceClicksTheFirstButtonAndShiftTabGoesBack) {
    xtest::Watchdog watchdog(60, "X11Demo.TabThenSpaceClicksTheFirstButtonAndShiftTabGoesBack");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    // Pointer moves, presses and clicks draw no indicator.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(expect_lines(demo, {kLine1}));
    give_keyboard(id);
    EXPECT_TRUE(wait_look(id, kButton1, no_indicator(kButton1, kFace))) << "no indicator before any key";
    EXPECT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace)));

    // The click gave button 1 the focus: Tab goes on to button 2; Shift+Tab
    // comes back to 1, Space clicks it.
    ASSERT_TRUE(xtest::xdotool({"key", "Tab"}));
    EXPECT_TRUE(wait_look(id, kButton2, indicator(kButton2, Rgb{0, 0, 0}, kFace))) << "button 2 focused";
    ASSERT_TRUE(xtest::xdotool({"key", "shift+Tab"}));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace))) << "button 1 focused";
    EXPECT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace))) << "button 2 no longer";
    ASSERT_TRUE(xtest::xdotool({"key", "space"}));
    ASSERT_TRUE(expect_lines(demo, {kLine1, kLine1}));
    // Shift+Tab from the first wraps round to the last.
    ASSERT_TRUE(xtest::xdotool({"key", "shift+Tab", "Return"}));
    EXPECT_TRUE(expect_lines(demo, {kLine1, kLine1, kLine4}));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, TabThenSpaceFromAFreshStart) {
    xtest::Watchdog watchdog(60, "X11Demo.TabThenSpaceFromAFreshStart");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "space"}));
    EXPECT_TRUE(expect_lines(demo, {kLine1}));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace)));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, FourTabsThenReturnClicksTheFourthButton) {
    xtest::Watchdog watchdog(60, "X11Demo.FourTabsThenReturnClicksTheFourthButton");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "Tab", "Tab"}));
    // Button 3's interior is dark green: a white indicator.
    EXPECT_TRUE(wait_look(id, kButton3, indicator(kButton3, kWhite, kGreen)));
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "Return"}));
    EXPECT_TRUE(expect_lines(demo, {kLine4}));
    EXPECT_TRUE(wait_look(id, kButton3, no_indicator(kButton3, kGreen)));
    close_and_expect_success(demo, id);
}

// The arrow keys move the focus among the four buttons, stacked in a
// column: Down from nowhere takes the first, Up at the top stays, Home and
// End go to the ends; with Shift the arrows are the program's.
TEST_F(X11Demo, ArrowKeysHomeAndEndMoveTheFocus) {
    xtest::Watchdog watchdog(60, "X11Demo.ArrowKeysHomeAndEndMoveTheFocus");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    ASSERT_TRUE(xtest::xdotool({"key", "Down"}));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace))) << "button 1 focused";
    ASSERT_TRUE(xtest::xdotool({"key", "Down", "Down"}));
    EXPECT_TRUE(wait_look(id, kButton3, indicator(kButton3, kWhite, kGreen))) << "button 3 focused";
    EXPECT_TRUE(wait_look(id, kButton1, no_indicator(kButton1, kFace)));
    ASSERT_TRUE(xtest::xdotool({"key", "End", "Return"}));
    ASSERT_TRUE(expect_lines(demo, {kLine4}));
    ASSERT_TRUE(xtest::xdotool({"key", "Home", "Up", "space"}));
    ASSERT_TRUE(expect_lines(demo, {kLine4, kLine1}));
    ASSERT_TRUE(xtest::xdotool({"key", "Down", "shift+Down", "Return"}));
    EXPECT_TRUE(expect_lines(demo, {kLine4, kLine1, kLine2}));
    EXPECT_TRUE(wait_look(id, kButton2, indicator(kButton2, Rgb{0, 0, 0}, kFace))) << "button 2 kept the focus";
    close_and_expect_success(demo, id);
}

// A game controller in the demonstration's process (SDL's virtual
// joystick, a real device to SDL): the runtime opens it as it is plugged
// in, and its D-pad, stick, A and B drive the buttons of the window that
// has the keyboard.
TEST_F(X11Demo, AGameControllerMovesTheFocusAndClicks) {
    xtest::Watchdog watchdog(60, "X11Demo.AGameControllerMovesTheFocusAndClicks");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string fifo = dir.path() + "/pad";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Demo demo;
    Demo::Options options;
    options.program = BOUTON_DEMO_PAD;
    options.arguments = {fifo};
    const unsigned long id = launch(demo, options);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    std::ofstream pad(fifo);
    ASSERT_TRUE(pad.good());
    auto say = [&](const std::string& line) {
        pad << line << std::endl;
        return pad.good();
    };
    // SDL's numbers: buttons A 0, B 1, D-pad down 12; axis left y 1.
    ASSERT_TRUE(say("attach"));
    ASSERT_TRUE(xtest::poll_until([&] { return std::filesystem::exists(fifo + ".ready"); }, 10000))
        << "the runtime did not open the controller; stderr:\n" << demo.err();
    ASSERT_TRUE(say("down 12") && say("up 12"));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace))) << "button 1 focused";
    ASSERT_TRUE(say("down 0") && say("up 0"));
    ASSERT_TRUE(expect_lines(demo, {kLine1}));
    ASSERT_TRUE(say("down 12") && say("up 12") && say("down 12") && say("up 12"));
    EXPECT_TRUE(wait_look(id, kButton3, indicator(kButton3, kWhite, kGreen))) << "button 3 focused";
    // The stick pushed down and let go: one move.
    ASSERT_TRUE(say("axis 1 32767") && say("axis 1 20000") && say("axis 1 0"));
    EXPECT_TRUE(wait_look(id, kButton3, no_indicator(kButton3, kGreen))) << "button 3 no longer";
    // B gives up the press A began: no line.
    ASSERT_TRUE(say("down 0") && say("down 1") && say("up 1") && say("up 0"));
    ASSERT_TRUE(expect_lines(demo, {kLine1}));
    ASSERT_TRUE(say("down 0") && say("up 0"));
    ASSERT_TRUE(expect_lines(demo, {kLine1, kLine4}));
    ASSERT_TRUE(say("detach"));
    close_and_expect_success(demo, id);
}

// The drag-off / drag-on sequence in a program that has only the public
// header and the event routine: no click.
TEST_F(X11Demo, APublicLoopReportsNoClickForPressesGivenUp) {
    xtest::Watchdog watchdog(60, "X11Demo.APublicLoopReportsNoClickForPressesGivenUp");
    Demo program;
    Demo::Options options;
    options.program = BOUTON_PUBLIC_LOOP_PROGRAM;
    const unsigned long id = launch(program, options);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace)));
    const Place button{10, 10, 128, 25};
    // Press, drag to the empty area, release there, come back: hovered.
    ASSERT_TRUE(move_to(id, button.x + 50, button.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, button.x + 60, button.y + 12));
    // (The program's colours are red + green * 256 + blue * 65536: its
    // hovered gradient runs from red to orange.)
    EXPECT_TRUE(wait_look(id, button, {{0, 0, kWhite}, {127, 24, kGrey}, {3, 3, kRed, 12}}))
        << "back on the button: hovered, not pressed";
    // Press on the empty area, drag onto the button, release: no click.
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(move_to(id, button.x + 50, button.y + 12));
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(program, {}));
    // A real click is reported.
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(program, {"clicked 1"}));
    close_and_expect_success(program, id);
}

TEST_F(X11Demo, StartsQuicklyAndEndsOnACloseRequest) {
    xtest::Watchdog watchdog(60, "X11Demo.StartsQuicklyAndEndsOnACloseRequest");
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start({server_->display(), {}, {}, {}, {}}, &reason)) << reason;
    // From the spawn to a first frame: the window exists and button 1's
    // top-left pixel is white.
    const unsigned long id = demo.window(10000);
    const std::int64_t window_ms = xtest::ms_since(demo.started());
    ASSERT_NE(id, 0u) << "stderr:\n" << demo.err();
    bool drawn = xtest::poll_until(
        [&] {
            const auto shot = xtest::screenshot(id);
            return shot && shot->pixel(kButton1.x, kButton1.y) == kWhite;
        },
        10000, 5);
    const std::int64_t elapsed = xtest::ms_since(demo.started());
    ASSERT_TRUE(drawn);
    // Both figures include the polling (an xdotool or xwd run each time).
    std::printf("start-up: window found after %lld ms, first frame seen after %lld ms\n",
                static_cast<long long>(window_ms), static_cast<long long>(elapsed));
    RecordProperty("startup_ms", std::to_string(elapsed));
    EXPECT_LT(elapsed, 5000);

    ASSERT_TRUE(xtest::send_close_request(id));
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after a close request";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(demo.err().empty()) << demo.err();
    const xtest::CommandResult left =
        xtest::run({"xdotool", "search", "--all", "--pid", std::to_string(demo.pid()), "--name", "windows"});
    EXPECT_TRUE(left.output.empty());
}

TEST_F(X11Demo, WaitsWithoutCpuAndInLittleMemory) {
    xtest::Watchdog watchdog(60, "X11Demo.WaitsWithoutCpuAndInLittleMemory");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // start-up's last events
    const long before = xtest::process_cpu_ticks(demo.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long after = xtest::process_cpu_ticks(demo.pid());
    ASSERT_GE(before, 0) << "cannot read /proc/" << demo.pid() << "/stat";
    ASSERT_GE(after, 0);
    const long used = after - before;
    long rss_kb = -1;
    {
        std::ifstream status("/proc/" + std::to_string(demo.pid()) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) rss_kb = std::atol(line.c_str() + 6);
    }
    std::printf("CPU ticks in 5 s of waiting: %ld; resident memory: %ld kB (%.1f MB)\n", used, rss_kb,
                rss_kb / 1024.0);
    RecordProperty("idle_ticks", std::to_string(used));
    RecordProperty("rss_kb", std::to_string(rss_kb));
    EXPECT_LE(used, 1) << "the demonstration used CPU while nothing happened";
    ASSERT_GT(rss_kb, 0) << "no VmRSS in /proc/" << demo.pid() << "/status";
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers' shadow memory makes the figure meaningless in that build.
    EXPECT_LE(rss_kb, 25 * 1024);
#endif
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, WithoutFontsButtonsShowWithoutTextAndTheReasonIsSaid) {
    xtest::Watchdog watchdog(60, "X11Demo.WithoutFontsButtonsShowWithoutTextAndTheReasonIsSaid");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string conf = dir.path() + "/fonts.conf";
    {
        std::ofstream out(conf);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n</fontconfig>\n";
    }
    const std::string cache = dir.path() + "/cache";
    ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
    Demo demo;
    const unsigned long id = launch(demo, {"", {"FONTCONFIG_FILE=" + conf, "XDG_CACHE_HOME=" + cache}, {}, {}, {}});
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(wait_screen(id, [](const Screenshot& shot) {
        std::string out = mismatches(shot, kButton1, button1_edges(false));
        for (int x = 2; x <= 112; ++x)
            if (!(shot.pixel(kButton1.x + x, kButton1.y + 12) == kFace))
                return out + " button 1 row 12 has " + xtest::to_string(shot.pixel(kButton1.x + x, kButton1.y + 12)) +
                       " at column " + std::to_string(x);
        // Button 4's own text is missing too: right of its picture, row 12
        // is the gradient's colour all along.
        out += mismatches(shot, kButton4, button4_normal());
        const Rgb row = shot.pixel(kButton4.x + 24, kButton4.y + 12);
        for (int x = 24; x <= 125; ++x)
            if (!(shot.pixel(kButton4.x + x, kButton4.y + 12) == row))
                return out + " button 4 row 12 changes at column " + std::to_string(x);
        return out;
    })) << "buttons without fonts";
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    EXPECT_NE(lines[0].find("font"), std::string::npos) << lines[0];
    // Clicks still work.
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {lines[0], kLine2}));
    close_and_expect_success(demo, id);
}

TEST(X11DemoNoDisplay, SaysWhyTheWindowCouldNotBeOpenedAndExitsWithOne) {
    xtest::Watchdog watchdog(60, "X11DemoNoDisplay.SaysWhyTheWindowCouldNotBeOpenedAndExitsWithOne");
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start({}, &reason)) << reason;  // no DISPLAY, no WAYLAND_DISPLAY
    const std::optional<int> status = demo.wait_exit(20000);
    ASSERT_TRUE(status.has_value()) << "still running without a display";
    EXPECT_EQ(*status, 1);
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    const std::string prefix = "bouton-demo: the window could not be opened: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const std::string why = lines[0].substr(prefix.size());
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << "the reason does not name the display: " << lines[0];
}

// The X server goes away under a running demonstration: the program says so
// and ends with status 1 at once, instead of hanging in its exit path.
TEST(X11DemoServerLost, EndsWithAClearLineWhenTheXServerGoesAway) {
    xtest::Watchdog watchdog(60, "X11DemoServerLost.EndsWithAClearLineWhenTheXServerGoesAway");
    xtest::Xvfb server;
    std::string reason;
    ASSERT_TRUE(server.start(&reason, 800, 600)) << reason;
    Demo demo;
    Demo::Options options;
    options.display = server.display();
    ASSERT_TRUE(demo.start(options, &reason)) << reason;
    // xdotool talks to the private server too.
    const char* old_display = std::getenv("DISPLAY");
    const std::string saved = old_display ? old_display : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    struct Restore {
        std::string value;
        bool had;
        ~Restore() { had ? setenv("DISPLAY", value.c_str(), 1) : unsetenv("DISPLAY"); }
    } restore{saved, old_display != nullptr};
    const bool shown = xtest::poll_until(
        [&] {
            return !xtest::run({"xdotool", "search", "--all", "--pid", std::to_string(demo.pid()), "--name",
                                "windows"},
                               5000)
                        .output.empty();
        },
        20000, 50);
    ASSERT_TRUE(shown) << "stderr:\n" << demo.err();
    server.stop();
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after its X server ended";
    EXPECT_EQ(*status, 1);
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    EXPECT_NE(lines[0].find("lost the connection to the X server"), std::string::npos) << lines[0];
}

// The demonstration under valgrind: memcheck finds no invalid access and no
// definite leak of ours (tests/support/valgrind.supp holds what belongs to the
// system's libraries). Slow, so it runs only with BOUTON_VALGRIND=1
// (scripts/test.d/valgrind.sh).
TEST_F(X11Demo, ValgrindRun) {
    const char* wanted = std::getenv("BOUTON_VALGRIND");
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "set BOUTON_VALGRIND=1 to run it";
    ASSERT_TRUE(xtest::have_program("valgrind")) << "valgrind is not installed (Debian package valgrind)";
    xtest::Watchdog watchdog(600, "X11Demo.ValgrindRun");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // One log a process: helpers SDL may fork (a D-Bus launcher) write
    // their own.
    const std::string log = dir.path() + "/valgrind.%p.log";
    Demo demo;
    const std::vector<std::string> wrapper = {
        "valgrind",
        "--error-exitcode=3",
        "--leak-check=full",
        "--errors-for-leak-kinds=definite",
        "--suppressions=" BOUTON_SOURCE_DIR "/tests/support/valgrind.supp",
        "--gen-suppressions=all",
        "--num-callers=30",
        "--log-file=" + log,
    };
    auto show_log = [&] {
        std::string text;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ignored)) {
            if (entry.path().filename().string().rfind("valgrind.", 0) != 0) continue;
            std::ifstream in(entry.path());
            text += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return text;
    };
    const unsigned long id = launch(demo, {"", {}, wrapper, {}, {}}, 120000);
    ASSERT_NE(id, 0u) << show_log();
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal(), 60000)) << show_log();

    // Hover, press and click every button; one press given up.
    const Place places[] = {kButton1, kButton2, kButton3, kButton4};
    const char* const lines[] = {kLine1, kLine2, kLine3, kLine4};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(move_to(id, places[i].x + 40, places[i].y + 12));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected, 60000)) << show_log();
    }
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed(), 60000));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(0, 5, 5));
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal(), 60000));

    ASSERT_TRUE(xtest::send_close_request(id));
    const std::optional<int> status = demo.wait_exit(180000);
    ASSERT_TRUE(status.has_value()) << "still running under valgrind 180 s after a close request";
    const std::string text = show_log();
    std::printf("%s", text.c_str());
    EXPECT_EQ(*status, 0) << "3 means valgrind found errors (see its log above)";
    EXPECT_TRUE(expect_lines(demo, expected, 0));
}

// Under BOUTON_SCALE=2 the window is 1000 x 600 device pixels, every
// button sits at twice its logical place and size, and a click at the
// device position of each button writes its line. With
// BOUTON_SCREENSHOT_DIR set, the window is saved there as window-scale2.png.
TEST_F(X11Demo, AtScaleTwoTheWindowDoublesAndClicksLandOnTheirButtons) {
    xtest::Watchdog watchdog(60, "X11Demo.AtScaleTwoTheWindowDoublesAndClicksLandOnTheirButtons");
    Demo demo;
    Demo::Options options;
    options.environment.push_back("BOUTON_SCALE=2");
    const unsigned long id = launch(demo, options);
    ASSERT_NE(id, 0u);
    std::optional<xtest::Screenshot> shot;
    const Place b4{2 * kButton4.x, 2 * kButton4.y, 2 * kButton4.width, 2 * kButton4.height};
    const Rgb red{255, 0, 0};
    ASSERT_TRUE(xtest::poll_until(
        [&] {
            shot = xtest::screenshot(id);
            // Drawn: button 1's top-left pixel (device (20, 20)) is white,
            // and button 4's red top border is two device rows thick.
            return shot && shot->width() == 2 * kWindowWidth && shot->height() == 2 * kWindowHeight &&
                   shot->pixel(20, 20) == kWhite && shot->pixel(b4.x + 100, b4.y) == red &&
                   shot->pixel(b4.x + 100, b4.y + 1) == red && !(shot->pixel(b4.x + 100, b4.y + 2) == red);
        },
        10000, 20))
        << "no 1000 x 600 window with its buttons drawn at scale 2"
        << (shot ? " (got " + std::to_string(shot->width()) + " x " + std::to_string(shot->height()) + ")" : "");
    if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR")) {
        ASSERT_TRUE(xtest::save_png(*shot, std::string(dir) + "/window-scale2.png"));
    }
    const Place places[] = {kButton1, kButton2, kButton3, kButton4};
    const char* const lines[] = {kLine1, kLine2, kLine3, kLine4};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        // Near the far corner of each button: only right at scale 2.
        ASSERT_TRUE(move_to(id, 2 * (places[i].x + places[i].width) - 3, 2 * (places[i].y + places[i].height) - 3));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << lines[i] << "\"";
    }
    // Just outside button 1 in device pixels: nothing.
    ASSERT_TRUE(move_to(id, 2 * (kButton1.x + kButton1.width) + 1, 2 * kButton1.y + 10));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, expected));
    close_and_expect_success(demo, id);
}

}  // namespace
