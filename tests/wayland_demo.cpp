// The demonstration and the runtime as Wayland clients of weston, the
// reference compositor, run with its X11 backend inside Xvfb and its own
// runtime directory. xdotool acting on weston's X11 window reaches the
// compositor's clients as real pointer and key input, and xwd reads the
// composed picture back. At output scale 2 the demonstration draws in
// device pixels: its window is twice as large on the output, and a 1-pixel
// edge is two pixels thick (not an enlarged 1x picture).
//
// The demonstration's window lies where the compositor puts it: the tests
// find it in the picture by its buttons. Its first picture is compared,
// pixel for pixel, with the same window rendered in memory at the same
// scale (bouton-snapshot under BOUTON_SCALE). The compositor draws the
// pointer into its picture, so the pointer is kept off what is compared.
#include <gtest/gtest.h>

#include <bouton/runtime.h>
#include "demo_looks.h"
#include "demo_process.h"
#include "xvfb.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace demo_looks;
using namespace demo_process;

constexpr int kOutputWidth = 640;  // weston's output, logical pixels
constexpr int kOutputHeight = 420;

// weston in an X server of its own.
class Weston {
public:
    ~Weston() { stop(); }

    bool start(int scale, std::string* reason) {
        scale_ = scale;
        if (!xtest::have_program("weston")) return fail(reason, "weston is not installed (Debian package weston)");
        for (const char* program : {"xdotool", "xwd"})
            if (!xtest::have_program(program))
                return fail(reason, std::string(program) + " is not installed (Debian packages xdotool, x11-apps)");
        // The X screen has room around weston's window, for the pointer to leave it.
        const int screen_width = kOutputWidth * scale + 64, screen_height = kOutputHeight * scale + 64;
        if (!xserver_.start(reason, screen_width, screen_height)) return false;
        if (runtime_.path().empty()) return fail(reason, "cannot make a runtime directory");
        Demo::Options options;
        options.display = xserver_.display();
        options.program = "weston";
        options.arguments = {"--backend=x11-backend.so", "--use-pixman", "--socket=" + socket(), "--idle-time=0",
                             "--width=" + std::to_string(kOutputWidth), "--height=" + std::to_string(kOutputHeight),
                             "--scale=" + std::to_string(scale)};
        options.environment = {"XDG_RUNTIME_DIR=" + runtime_.path()};
        if (!weston_.start(options, reason)) return false;
        // Ready once its socket is there and its output window is named in
        // its log.
        const std::regex window_id("window id ([0-9]+)");
        const bool ready = xtest::poll_until(
            [&] {
                std::smatch m;
                const std::string log = weston_.err();
                if (std::regex_search(log, m, window_id)) window_ = std::stoul(m[1]);
                return (window_ != 0 && access((runtime_.path() + "/" + socket()).c_str(), F_OK) == 0) ||
                       !weston_.running();
            },
            15000, 20);
        if (!ready || !weston_.running() || window_ == 0)
            return fail(reason, "weston did not start; its log:\n" + weston_.err());
        // Weston places its pointer where the X pointer enters its window and
        // then moves it by the differences between X motions. When it starts
        // under the pointer it may miss that entry, and its pointer then stays
        // at (0, 0) over the panel while the X pointer is elsewhere: clicks
        // land on the wrong surface. Take the pointer out of its window and
        // back to where it was, so that it sees the entry.
        for (const auto& [x, y] :
             {std::pair{screen_width - 1, screen_height - 1}, std::pair{screen_width / 2, screen_height / 2}})
            if (!xtest::run({"env", "DISPLAY=" + xserver_.display(), "xdotool", "mousemove", std::to_string(x),
                             std::to_string(y)},
                            10000)
                     .ok())
                return fail(reason, "xdotool cannot move the pointer on " + xserver_.display());
        return true;
    }

    void stop() {
        if (weston_.running()) kill(weston_.pid(), SIGTERM);
        weston_.wait_exit(5000);
    }

    // Ends the compositor at once, as a crash would.
    void kill_now() { kill(weston_.pid(), SIGKILL); }

    // What a client needs to reach this compositor (and nothing of X11).
    std::vector<std::string> client_environment() const {
        return {"WAYLAND_DISPLAY=" + socket(), "XDG_RUNTIME_DIR=" + runtime_.path()};
    }
    std::string socket() const { return "bouton-wayland"; }
    unsigned long window() const { return window_; }
    const std::string& display() const { return xserver_.display(); }
    std::string log() const { return weston_.err(); }
    int scale() const { return scale_; }

private:
    static bool fail(std::string* reason, const std::string& why) {
        if (reason) *reason = why;
        return false;
    }

    xtest::Xvfb xserver_;
    TempDir runtime_;  // mkdtemp: mode 0700, as a runtime directory must be
    Demo weston_;
    unsigned long window_ = 0;
    int scale_ = 1;
};

// Sets DISPLAY for the test's own tools (xdotool, xwd) for a scope.
class ToolsDisplay {
public:
    explicit ToolsDisplay(const std::string& display) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~ToolsDisplay() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ToolsDisplay(const ToolsDisplay&) = delete;
    ToolsDisplay& operator=(const ToolsDisplay&) = delete;

private:
    std::optional<std::string> old_;
};

// The probes of a look at scale `s`: each logical probe lands on the first
// and the last device pixel of its s x s square, so that a 1-pixel border
// must be s pixels thick.
std::string scaled_mismatches(const xtest::Screenshot& shot, int ox, int oy, int s, const Place& place,
                              const std::vector<Probe>& probes) {
    std::string out;
    for (const Probe& p : probes) {
        for (int corner = 0; corner < 2; ++corner) {
            const int x = ox + s * (place.x + p.x) + corner * (s - 1);
            const int y = oy + s * (place.y + p.y) + corner * (s - 1);
            const xtest::Rgb got = shot.pixel(x, y);
            if (!near(got, p.want, p.tolerance))
                out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")+" + std::to_string(corner) + " is " +
                       xtest::to_string(got) + " not " + xtest::to_string(p.want) + ";";
        }
    }
    return out;
}

struct Origin {
    int x = 0, y = 0;
};

// The content's top-left corner of the demonstration's window in weston's
// picture: found from button 4's red top-left corner with the blue one to
// its right and the green one below.
std::optional<Origin> find_demo(const xtest::Screenshot& shot, int s) {
    const int w = shot.width(), h = shot.height();
    for (int y = kButton4.y * s; y + kButton4.height * s < h; ++y)
        for (int x = kButton4.x * s; x + kButton4.width * s < w; ++x) {
            if (!(shot.pixel(x, y) == kRed)) continue;
            if (!(shot.pixel(x + (kButton4.width - 1) * s, y) == kBlue)) continue;
            if (!(shot.pixel(x, y + (kButton4.height - 1) * s) == kGreen)) continue;
            const Origin o{x - kButton4.x * s, y - kButton4.y * s};
            if (o.x + kWindowWidth * s <= w && o.y + kWindowHeight * s <= h) return o;
        }
    return std::nullopt;
}

// The demonstration's window rendered in memory at scale `s`
// (bouton-snapshot), as rows of pixels.
struct Reference {
    int width = 0, height = 0;
    std::vector<xtest::Rgb> pixels;
    const xtest::Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Reference> render_reference(int s, std::string* reason) {
    TempDir dir;
    setenv("BOUTON_SCALE", std::to_string(s).c_str(), 1);
    const xtest::CommandResult made = xtest::run({BOUTON_SNAPSHOT, dir.path()}, 30000);
    unsetenv("BOUTON_SCALE");
    if (!made.ok()) {
        *reason = "bouton-snapshot failed";
        return std::nullopt;
    }
    const bouton::platform::Number image = bouton::platform::load_png(dir.path() + "/window.png", reason);
    if (!image) return std::nullopt;
    Reference r;
    r.width = static_cast<int>(bouton::platform::image_width(image));
    r.height = static_cast<int>(bouton::platform::image_height(image));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const std::uint32_t c = bouton::platform::image_pixel(image, x, y);  // red in the low byte
            r.pixels.push_back(xtest::Rgb{static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                          static_cast<int>((c >> 16) & 0xFF)});
        }
    bouton::platform::free_image(image);
    return r;
}

// The same, made once per scale.
std::optional<Reference> reference(int s, std::string* reason) {
    static std::map<int, Reference> made;
    if (auto it = made.find(s); it != made.end()) return it->second;
    std::optional<Reference> r = render_reference(s, reason);
    if (r) made[s] = *r;
    return r;
}

// "" when the window, its content's top-left corner at device (ox, oy),
// shows exactly the reference; else how many pixels differ and the first.
std::string differences(const xtest::Screenshot& shot, int ox, int oy, const Reference& r) {
    int count = 0;
    std::string first;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const xtest::Rgb got = shot.pixel(ox + x, oy + y);
            if (got == r.at(x, y)) continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) + "): " + xtest::to_string(got) +
                        " instead of " + xtest::to_string(r.at(x, y));
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

class WaylandDemo : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(weston_.start(GetParam(), &reason)) << reason;
        tools_ = std::make_unique<ToolsDisplay>(weston_.display());
    }

    void TearDown() override {
        xtest::release(1);
        tools_.reset();
    }

    int s() const { return weston_.scale(); }

    // Starts the demonstration as a Wayland client (no DISPLAY) and waits
    // for its complete first picture in the compositor's output: the same
    // pixels as the window rendered in memory at the output's scale.
    std::optional<Origin> launch(Demo& demo, std::vector<std::string> environment = {"SDL_VIDEODRIVER=wayland"}) {
        std::string why;
        const std::optional<Reference> expected = reference(s(), &why);
        EXPECT_TRUE(expected.has_value()) << "no reference picture: " << why;
        if (!expected) return std::nullopt;
        // The pointer on the panel, away from where windows go.
        EXPECT_TRUE(xtest::move_pointer(weston_.window(), kOutputWidth * s() / 2, 2));
        Demo::Options options;
        options.environment = weston_.client_environment();
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        std::string reason;
        EXPECT_TRUE(demo.start(options, &reason)) << reason;
        std::optional<Origin> origin;
        std::string last = "no screenshot";
        xtest::poll_until(
            [&] {
                const auto shot = xtest::screenshot(weston_.window(), &last);
                if (!shot) return !demo.running();
                origin = find_demo(*shot, s());
                if (origin) last = differences(*shot, origin->x, origin->y, *expected);
                return (origin && last.empty()) || !demo.running();
            },
            15000, 50);
        EXPECT_TRUE(origin && last.empty()) << "the demonstration's window is not on the output"
                                            << (origin ? ": " + last : "") << "\nstderr:\n"
                                            << demo.err() << "\nweston:\n"
                                            << weston_.log();
        if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR"))
            if (auto shot = xtest::screenshot(weston_.window()))
                xtest::save_png(*shot, std::string(dir) + "/wayland-scale" + std::to_string(s()) + ".png");
        return origin && last.empty() ? origin : std::nullopt;
    }

    // Moves the pointer to logical (x, y) of the demonstration's content.
    bool move_to(const Origin& o, int x, int y) {
        return xtest::move_pointer(weston_.window(), o.x + x * s(), o.y + y * s());
    }

    ::testing::AssertionResult wait_look(const Origin& o, const Place& place, const std::vector<Probe>& probes) {
        std::string last = "no screenshot";
        const bool ok = xtest::poll_until(
            [&] {
                const auto shot = xtest::screenshot(weston_.window(), &last);
                if (!shot) return false;
                last = scaled_mismatches(*shot, o.x, o.y, s(), place, probes);
                return last.empty();
            },
            5000, 30);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << last;
    }

    static ::testing::AssertionResult expect_lines(const Demo& demo, const std::vector<std::string>& lines) {
        demo.wait_lines(lines.size(), 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (demo.err_lines() == lines) return ::testing::AssertionSuccess();
        std::string want;
        for (const std::string& l : lines) want += l + "\n";
        return ::testing::AssertionFailure() << "standard error is:\n" << demo.err() << "--- instead of:\n" << want;
    }

    Weston weston_;
    std::unique_ptr<ToolsDisplay> tools_;
};

// The first picture, hover and press looks, a click on each button, the
// keyboard, then the close button of the decoration libdecor draws.
TEST_P(WaylandDemo, LooksClicksKeysAndTheCloseButton) {
    xtest::Watchdog watchdog(120, "WaylandDemo.LooksClicksKeysAndTheCloseButton");
    Demo demo;
    const std::optional<Origin> o = launch(demo);
    ASSERT_TRUE(o.has_value());

    // Button 4 hovered, pressed, clicked: its restyled borders, s device
    // pixels thick for each logical one.
    ASSERT_TRUE(move_to(*o, kButton4.x + 100, kButton4.y + 2));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_hovered())) << "button 4 hovered";
    ASSERT_TRUE(xtest::press(1));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_pressed())) << "button 4 pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_hovered())) << "button 4 after the click";
    std::vector<std::string> expected = {kLine4};
    ASSERT_TRUE(expect_lines(demo, expected));

    // A click on each of the other buttons, near its far corner.
    const Place places[] = {kButton1, kButton2, kButton3};
    const char* const lines[] = {kLine1, kLine2, kLine3};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(move_to(*o, places[i].x + places[i].width - 2, places[i].y + places[i].height - 2));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << lines[i] << "\"";
    }

    // The keyboard: the last click gave button 3 the focus; Tab goes on to
    // button 4 and space clicks it; Tab wraps round to button 1 and Return
    // clicks it.
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "space"}));
    expected.push_back(kLine4);
    ASSERT_TRUE(expect_lines(demo, expected)) << "Tab then space";
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "Return"}));
    expected.push_back(kLine1);
    ASSERT_TRUE(expect_lines(demo, expected)) << "Tab then Return";

    // Outside every button: nothing.
    ASSERT_TRUE(move_to(*o, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, expected));

    // The decoration's close button: the right end of the title bar above
    // the content (libdecor's cairo plugin: 24 pixels high, buttons 32 wide).
    ASSERT_TRUE(move_to(*o, kWindowWidth - 14, -12));
    ASSERT_TRUE(xtest::click(1));
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running after a click on the close button";
    EXPECT_EQ(*status, 0) << demo.err();
    EXPECT_TRUE(expect_lines(demo, expected)) << "nothing else on standard error (no Compose file message)";
}

// SDL chooses the Wayland driver by itself when there is no X display.
TEST_P(WaylandDemo, ShowsWithoutBeingToldTheDriver) {
    xtest::Watchdog watchdog(60, "WaylandDemo.ShowsWithoutBeingToldTheDriver");
    Demo demo;
    const std::optional<Origin> o = launch(demo, {});
    ASSERT_TRUE(o.has_value());
    ASSERT_TRUE(move_to(*o, kButton2.x + 20, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {kLine2}));
}

// The compositor goes away under a running demonstration: the program says
// so and ends with status 1, instead of hanging or running on unseen.
TEST_P(WaylandDemo, EndsWithAMessageWhenTheCompositorGoesAway) {
    xtest::Watchdog watchdog(60, "WaylandDemo.EndsWithAMessageWhenTheCompositorGoesAway");
    Demo demo;
    ASSERT_TRUE(launch(demo).has_value());
    weston_.kill_now();
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after the compositor ended";
    EXPECT_EQ(*status, 1) << demo.err();
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Wayland"), std::string::npos) << demo.err();
}

INSTANTIATE_TEST_SUITE_P(Scale, WaylandDemo, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

// ------------------------------------------------------------ the runtime

// A resizable window of the runtime itself, resized by dragging its
// decoration's corner: the size event comes, and the new area shows the
// window's colour at device pixels.
TEST_P(WaylandDemo, ResizingByTheDecorationResizesTheWindow) {
    xtest::Watchdog watchdog(90, "WaylandDemo.ResizingByTheDecorationResizesTheWindow");
    using namespace bouton::platform;
    for (const std::string& entry : weston_.client_environment()) {
        const std::string name = entry.substr(0, entry.find('='));
        setenv(name.c_str(), entry.substr(entry.find('=') + 1).c_str(), 1);
    }
    const char* display = std::getenv("DISPLAY");
    const std::string tools_display = display ? display : "";
    unsetenv("DISPLAY");
    std::string reason;
    const bool started = init("sdl", &reason);
    setenv("DISPLAY", tools_display.c_str(), 1);  // for xdotool and xwd
    ASSERT_TRUE(started) << reason;
    struct End {
        ~End() {
            shutdown();
            unsetenv("WAYLAND_DISPLAY");
        }
    } end;
    ASSERT_TRUE(open_window(0, 0, 0, 200, 100, "bouton resizable",
                            kWindowSystemMenu | kWindowTitleBar | kWindowResizable, &reason))
        << reason;
    constexpr std::uint32_t kTeal = 0 | (128 << 8) | (128 << 16);
    set_window_color(0, kTeal);
    ASSERT_TRUE(canvas_gadget(1, 10, 10, 50, 30, 0));
    ASSERT_TRUE(start_drawing_canvas(1));
    box(0, 0, 50, 30, 0x0000FF);
    stop_drawing();
    const xtest::Rgb teal{0, 128, 128};
    // Find the window: the red canvas with teal around it.
    std::optional<Origin> o;
    xtest::poll_until(
        [&] {
            wait_event(20);
            auto shot = xtest::screenshot(weston_.window());
            if (!shot) return false;
            for (int y = 0; y + 40 * s() < shot->height() && !o; ++y)
                for (int x = 0; x + 60 * s() < shot->width(); ++x)
                    if (shot->pixel(x, y) == kRed && shot->pixel(x - 1, y) == teal && shot->pixel(x, y - 1) == teal &&
                        shot->pixel(x + 50 * s() - 1, y + 30 * s() - 1) == kRed) {
                        o = Origin{x - 10 * s(), y - 10 * s()};
                        break;
                    }
            return o.has_value();
        },
        15000, 50);
    ASSERT_TRUE(o.has_value()) << "the window is not on the output";
    // Drag the bottom-right corner (the decoration's border) 100 x 60 further.
    ASSERT_TRUE(move_to(*o, 200 + 3, 100 + 3));
    ASSERT_TRUE(xtest::press(1));
    bool resized = false;
    const auto take_events = [&] {
        while (const std::int64_t code = wait_event(20))
            if (code == kEventSizeWindow) resized = true;
    };
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(move_to(*o, 203 + 20 * step, 103 + 12 * step));
        take_events();
    }
    ASSERT_TRUE(xtest::release(1));
    // The pointer (a resize arrow centred on it) off the window.
    ASSERT_TRUE(xtest::move_pointer(weston_.window(), kOutputWidth * s() / 2, 2));
    xtest::poll_until(
        [&] {
            take_events();
            return resized && window_width(0) >= 280;
        },
        5000, 10);
    ASSERT_TRUE(resized) << "no size event; the window is " << window_width(0) << "x" << window_height(0)
                         << ", its content at (" << o->x << ", " << o->y << ") on the output";
    EXPECT_GE(window_width(0), 280);
    EXPECT_GE(window_height(0), 150);
    const int w = static_cast<int>(window_width(0)), h = static_cast<int>(window_height(0));
    std::string mismatch;
    const bool drawn = xtest::poll_until(
        [&] {
            wait_event(0);
            auto shot = xtest::screenshot(weston_.window());
            if (!shot) return false;
            mismatch.clear();
            for (auto [x, y, want] : {std::tuple{20, 20, kRed}, std::tuple{w - 2, h - 2, teal},
                                      std::tuple{w / 2, h - 2, teal}, std::tuple{w - 2, 5, teal}})
                for (int corner = 0; corner < 2; ++corner) {
                    const int px = o->x + x * s() + corner * (s() - 1), py = o->y + y * s() + corner * (s() - 1);
                    if (!(shot->pixel(px, py) == want))
                        mismatch += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                    xtest::to_string(shot->pixel(px, py));
                }
            return mismatch.empty();
        },
        5000, 50);
    EXPECT_TRUE(drawn) << mismatch;
}

}  // namespace
