// The Windows demonstration (bouton-demo.exe, cross-built by
// scripts/windows.sh) under Wine in Xvfb: its window "Fenêtre windows"
// shows the four buttons, the pointer's looks follow, a click on each writes
// its line, the keyboard clicks, and a close request ends it with status 0.
//
// scripts/test.d/windows.sh runs it with the program in BOUTON_WINDOWS_DEMO
// and Wine's loader in BOUTON_WINE (default /usr/lib/wine/wine64), Wine's
// prefix in WINEPREFIX; without BOUTON_WINDOWS_DEMO it is skipped.
//
// The window is found in a picture of the whole screen by its buttons, so
// that whatever Wine puts around the content does not matter.
#include <gtest/gtest.h>

#include "demo_looks.h"
#include "demo_process.h"
#include "xvfb.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace demo_looks;
using demo_process::Demo;

struct Origin {
    int x = 0, y = 0;
};

// Probes of a look, the content's top-left corner at (ox, oy) of the screen.
std::string mismatches_at(const Screenshot& shot, int ox, int oy, const Place& place,
                          const std::vector<Probe>& probes) {
    return mismatches(shot, {ox + place.x, oy + place.y, place.width, place.height}, probes);
}

// The content's top-left corner: button 4's red top-left corner with the
// blue one to its right and the green one below.
std::optional<Origin> find_demo(const Screenshot& shot) {
    for (int y = kButton4.y; y + kButton4.height < shot.height(); ++y)
        for (int x = kButton4.x; x + kButton4.width < shot.width(); ++x) {
            if (!(shot.pixel(x, y) == kRed) || !(shot.pixel(x + kButton4.width - 1, y) == kBlue) ||
                !(shot.pixel(x, y + kButton4.height - 1) == kGreen))
                continue;
            const Origin o{x - kButton4.x, y - kButton4.y};
            if (o.x + kWindowWidth <= shot.width() && o.y + kWindowHeight <= shot.height()) return o;
        }
    return std::nullopt;
}

// The default looks, checked at an origin.
std::string default_look_at(const Screenshot& shot, const Origin& o) {
    std::string out;
    auto add = [&](const char* what, const std::string& wrong) {
        if (!wrong.empty()) out += std::string("\n") + what + ":" + wrong;
    };
    add("button 1", mismatches_at(shot, o.x, o.y, kButton1, button1_edges(false)));
    add("button 4", mismatches_at(shot, o.x, o.y, kButton4, button4_normal()));
    add("background", mismatches_at(shot, o.x, o.y, {0, 0, kWindowWidth, kWindowHeight},
                                    {{9, 9, kFace}, {138, 112, kFace}, {kEmptyX, kEmptyY, kFace},
                                     {kWindowWidth - 1, kWindowHeight - 1, kFace}}));
    return out;
}

class WineDemo : public ::testing::Test {
protected:
    void SetUp() override {
        const char* exe = std::getenv("BOUTON_WINDOWS_DEMO");
        if (!exe || !*exe) GTEST_SKIP() << "BOUTON_WINDOWS_DEMO names no bouton-demo.exe (scripts/test.d/windows.sh)";
        exe_ = exe;
        const char* wine = std::getenv("BOUTON_WINE");
        wine_ = wine && *wine ? wine : "/usr/lib/wine/wine64";
        std::string reason;
        ASSERT_TRUE(xvfb_.start(&reason)) << reason;
        setenv("DISPLAY", xvfb_.display().c_str(), 1);
    }

    void TearDown() override {
        if (!exe_.empty()) xtest::release(1);
    }

    // Starts the demonstration and waits for its complete first picture.
    std::optional<Origin> launch(Demo& demo) {
        Demo::Options options;
        options.display = xvfb_.display();
        options.environment = {"WINEDEBUG=-all"};
        options.wrapper = {wine_};
        options.program = exe_;
        std::string reason;
        EXPECT_TRUE(demo.start(options, &reason)) << reason;
        std::optional<Origin> origin;
        std::string last = "no screenshot";
        // Wine's start takes a few seconds, more on a busy machine.
        xtest::poll_until(
            [&] {
                const auto shot = xtest::screenshot(0, &last);
                if (!shot) return !demo.running();
                origin = find_demo(*shot);
                if (origin) last = default_look_at(*shot, *origin);
                return (origin && last.empty()) || !demo.running();
            },
            90000, 200);
        EXPECT_TRUE(origin && last.empty()) << "the demonstration's window is not on the screen"
                                            << (origin ? ": " + last : "") << "\nstderr:\n"
                                            << demo.err();
        if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR"))
            if (auto shot = xtest::screenshot(0)) xtest::save_png(*shot, std::string(dir) + "/wine.png");
        return origin && last.empty() ? origin : std::nullopt;
    }

    static bool move_to(const Origin& o, int x, int y) { return xtest::move_pointer(0, o.x + x, o.y + y); }

    static ::testing::AssertionResult wait_look(const Origin& o, const Place& place,
                                                const std::vector<Probe>& probes) {
        std::string last = "no screenshot";
        const bool ok = xtest::poll_until(
            [&] {
                const auto shot = xtest::screenshot(0, &last);
                if (!shot) return false;
                last = mismatches_at(*shot, o.x, o.y, place, probes);
                return last.empty();
            },
            10000, 50);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << last;
    }

    // Its lines on standard error, which a Windows program ends with CR LF.
    static std::vector<std::string> lines_of(const Demo& demo) {
        std::vector<std::string> lines = demo.err_lines();
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\r') line.pop_back();
        return lines;
    }

    static ::testing::AssertionResult expect_lines(const Demo& demo, const std::vector<std::string>& lines) {
        demo.wait_lines(lines.size(), 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (lines_of(demo) == lines) return ::testing::AssertionSuccess();
        std::string want;
        for (const std::string& l : lines) want += l + "\n";
        return ::testing::AssertionFailure() << "standard error is:\n" << demo.err() << "--- instead of:\n" << want;
    }

    xtest::Xvfb xvfb_;
    std::string exe_, wine_;
};

TEST_F(WineDemo, LooksClicksKeysAndClose) {
    xtest::Watchdog watchdog(240, "WineDemo.LooksClicksKeysAndClose");
    Demo demo;
    const std::optional<Origin> o = launch(demo);
    ASSERT_TRUE(o.has_value());

    // Button 4's three looks follow the pointer; button 1 pressed and released.
    ASSERT_TRUE(move_to(*o, kButton4.x + 60, kButton4.y + 12));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_hovered())) << "button 4 hovered";
    ASSERT_TRUE(xtest::press(1));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_pressed())) << "button 4 pressed";
    ASSERT_TRUE(xtest::release(1));
    std::vector<std::string> expected = {kLine4};
    ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on button 4";
    ASSERT_TRUE(move_to(*o, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::press(1));
    EXPECT_TRUE(wait_look(*o, kButton1, button1_edges(true))) << "button 1 pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(*o, kButton1, button1_edges(false))) << "button 1 after the click";
    expected.push_back(kLine1);
    ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on button 1";

    // A click on each of the two others; outside every button, nothing.
    const Place places[] = {kButton2, kButton3};
    const char* const lines[] = {kLine2, kLine3};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(move_to(*o, places[i].x + places[i].width / 2, places[i].y + places[i].height / 2));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << lines[i] << "\"";
    }
    ASSERT_TRUE(move_to(*o, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, expected)) << "a click away from the buttons";

    // The keyboard: the focus is on button 3 (the last clicked); Tab moves
    // it to button 4 and space clicks it.
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "space"}));
    expected.push_back(kLine4);
    EXPECT_TRUE(expect_lines(demo, expected)) << "Tab then space";

    // A close request, as a window manager's close box sends it.
    const unsigned long window = xtest::find_window("Fen.*tre windows", 10000);
    ASSERT_NE(window, 0ul) << "no window titled \"Fenêtre windows\"";
    ASSERT_TRUE(xtest::send_close_request(window));
    const std::optional<int> status = demo.wait_exit(30000);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after a close request";
    EXPECT_EQ(*status, 0) << demo.err();
    EXPECT_TRUE(expect_lines(demo, expected)) << "nothing else on standard error";
}

}  // namespace
