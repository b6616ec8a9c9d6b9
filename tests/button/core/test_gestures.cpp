// Press gestures: long press, auto-repeat, secondary click and a click from
// code. The typed layer through the test driver on the virtual clock; the
// procedures' events; and the SDL and pixel-buffer hosts on the real clock.
// Their rules, as a pure transition table, are in test_behaviour.cpp.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>
#include <bouton/pixels.h>
#include <bouton/sdl.h>

#include "backends/sdl_keys.h"
#include "core/state.h"
#include "runtime_internal.h"
#include "core/registry.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bt = bouton::testing;
namespace platform = bouton::platform;
using bouton::Button;
using bouton::Error;
using bouton::Window;

namespace {

// The runtime's key codes of the keys that make a secondary click.
TEST(GestureKeys, SdlKeyCodes) {
    using platform::detail::key_code;
    EXPECT_EQ(key_code(SDLK_APPLICATION), platform::kKeyMenu);
    EXPECT_EQ(key_code(SDLK_MENU), platform::kKeyMenu);
    EXPECT_EQ(key_code(SDLK_F10), platform::kKeyF10);
    EXPECT_EQ(key_code(SDLK_F1), platform::kKeyF1);
    EXPECT_EQ(key_code(SDLK_F12), platform::kKeyF12);
    EXPECT_EQ(key_code(SDLK_F13), 0);
}

// ------------------------------------------------------------------ the driver

class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("gestures", 300, 100);
        ASSERT_TRUE(*window) << window->status().message;
        for (int i = 0; i < 2; ++i) {
            auto& b = buttons.emplace_back(*window, bouton::Rect{10 + 110 * i, 10, 100, 30}, i == 0 ? "One" : "Two");
            ASSERT_TRUE(b) << b.status().message;
            b.style(bouton::State::Hovered, {.fill = 0x0050C8});
            b.style(bouton::State::Pressed, {.fill = 0xC80000});
            b.on_click([this, i] {
                ++clicks[i];
                click_times[i].push_back(platform::now_ms());
            });
            b.on_long_press([this, i] { ++long_presses[i]; });
            b.on_secondary_click([this, i] { ++secondary[i]; });
        }
    }
    void TearDown() override {
        buttons.clear();
        window.reset();
        bt::stop();
    }
    // What button b's canvas shows: "normal", "hovered", "pressed", "?".
    std::string shown(const Button& b) {
        const auto* f = bouton::record_of(b.number());
        const auto frame = platform::grab_window(window->number());
        const std::int64_t images[] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        const char* names[] = {"normal", "hovered", "pressed"};
        std::string out = "?";
        for (int s = 0; s < 3 && out == "?"; ++s) {
            bool same = true;
            for (int y = 0; y < 30 && same; y += 3)
                for (int x = 0; x < 100 && same; x += 3)
                    same = platform::image_pixel(frame, f->X + x, f->Y + y) == platform::image_pixel(images[s], x, y);
            if (same) out = names[s];
        }
        platform::free_image(frame);
        return out;
    }
    std::unique_ptr<Window> window;
    std::vector<Button> buttons;
    int clicks[2] = {0, 0}, long_presses[2] = {0, 0}, secondary[2] = {0, 0};
    std::vector<std::int64_t> click_times[2];
};

TEST_F(Gestures, LongPressCallsItsHandlerAndGivesNoClick) {
    EXPECT_BOUTON_OK(bt::long_press(buttons[0]));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(platform::now_ms(), 500);
    EXPECT_EQ(shown(buttons[0]), "hovered");
    // A shorter press is a click.
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 499));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(clicks[0], 1);
    // A longer one, still one long press.
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 3000));
    EXPECT_EQ(long_presses[0], 2);
    EXPECT_EQ(clicks[0], 1);
    // By number, and the other button alone.
    EXPECT_BOUTON_OK(bt::long_press(buttons[1].number()));
    EXPECT_EQ(long_presses[1], 1);
    EXPECT_EQ(long_presses[0], 2);
    // The look while it is held: pressed, before and after the long press.
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    EXPECT_BOUTON_OK(bt::advance(600));
    EXPECT_EQ(long_presses[0], 3);
    EXPECT_EQ(shown(buttons[0]), "pressed");
    EXPECT_BOUTON_OK(bt::release(buttons[0]));
    EXPECT_EQ(clicks[0], 1);
}

// A finger's press is a press like the mouse's: held still it is a long
// press (no click, no hover left behind), with auto-repeat it repeats.
TEST_F(Gestures, AFingerHeldIsALongPressOrRepeats) {
    EXPECT_BOUTON_OK(bt::touch_down(*window, 0, 60, 25));
    EXPECT_BOUTON_OK(bt::advance(600));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(shown(buttons[0]), "pressed");
    EXPECT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(shown(buttons[0]), "normal");
    ASSERT_BOUTON_OK(buttons[1].set_auto_repeat(300, 50));
    EXPECT_BOUTON_OK(bt::touch_down(*window, 3, 170, 25));
    EXPECT_BOUTON_OK(bt::advance(1000));
    EXPECT_BOUTON_OK(bt::touch_up(*window, 3));
    EXPECT_EQ(clicks[1], 15);
    EXPECT_EQ(long_presses[1], 0);
    // A tap shorter than the delay is one click.
    EXPECT_BOUTON_OK(bt::touch(buttons[1]));
    EXPECT_EQ(clicks[1], 16);
}

TEST_F(Gestures, LongPressTime) {
    ASSERT_BOUTON_OK(buttons[0].set_long_press_time(200));
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 199));
    EXPECT_EQ(long_presses[0], 0);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_BOUTON_OK(bt::long_press(buttons[0]));  // the button's own time
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(platform::now_ms(), 399);
    for (int bad : {-1, 0, 60001}) EXPECT_BOUTON_ERROR(buttons[0].set_long_press_time(bad), Error::BadArgument) << bad;
    EXPECT_BOUTON_OK(buttons[0].set_long_press_time(60000));
    Button gone(*window, {10, 60, 50, 20}, "Gone");
    gone.remove();
    EXPECT_BOUTON_ERROR(gone.set_long_press_time(100), Error::NoSuchButton);
    // Without a handler a held press is a click.
    buttons[1].on_long_press(nullptr);
    EXPECT_BOUTON_OK(bt::hold(buttons[1], 2000));
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(long_presses[1], 0);
}

// A long press is a press held still: a move past the slop disarms it (the
// release is then a click); a move within it does not.
TEST_F(Gestures, MovingPastTheSlopIsNoLongPress) {
    EXPECT_BOUTON_OK(bt::press(buttons[0], 50, 15));
    EXPECT_BOUTON_OK(bt::hover(buttons[0], 54, 18));  // 5 pixels
    EXPECT_BOUTON_OK(bt::advance(500));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_BOUTON_OK(bt::release(buttons[0], 54, 18));
    EXPECT_EQ(clicks[0], 0);

    EXPECT_BOUTON_OK(bt::press(buttons[0], 50, 15));
    EXPECT_BOUTON_OK(bt::advance(300));
    EXPECT_BOUTON_OK(bt::hover(buttons[0], 60, 15));  // 10 pixels
    EXPECT_BOUTON_OK(bt::advance(1000));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_BOUTON_OK(bt::release(buttons[0], 60, 15));
    EXPECT_EQ(clicks[0], 1);

    // Leaving the button disarms it; coming back with the press held arms it
    // again, from then.
    EXPECT_BOUTON_OK(bt::press(buttons[0], 50, 15));
    EXPECT_BOUTON_OK(bt::advance(400));
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));
    EXPECT_BOUTON_OK(bt::advance(400));
    EXPECT_BOUTON_OK(bt::hover(buttons[0], 50, 15));
    EXPECT_BOUTON_OK(bt::advance(499));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_BOUTON_OK(bt::advance(1));
    EXPECT_EQ(long_presses[0], 2);
    EXPECT_BOUTON_OK(bt::release(buttons[0], 50, 15));
    EXPECT_EQ(clicks[0], 1);
}

// A spent press given up away from the buttons (released over nothing):
// the next press is a fresh one, which clicks.
TEST_F(Gestures, APressGivenUpAwayLeavesNothingBehind) {
    namespace h = platform::headless;
    const auto w = window->number();
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    EXPECT_BOUTON_OK(bt::advance(500));
    EXPECT_EQ(long_presses[0], 1);
    h::move(w, 5, 90);
    bt::run_until_idle();
    h::release(1);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));  // the driver's pointer where it really is
    EXPECT_BOUTON_OK(bt::click(buttons[0]));
    EXPECT_EQ(clicks[0], 1);
    // The same with auto-repeat.
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(300, 50));
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    EXPECT_BOUTON_OK(bt::advance(400));
    EXPECT_EQ(clicks[0], 4);
    h::move(w, 5, 90);
    bt::run_until_idle();
    h::release(1);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::advance(1000));
    EXPECT_EQ(clicks[0], 4);
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));
    EXPECT_BOUTON_OK(bt::click(buttons[0]));
    EXPECT_EQ(clicks[0], 5);
    EXPECT_EQ(platform::deferred_due_ms(), -1);
    // Switching the repeat off in a tick's handler: the ticks stop, and the
    // release still adds no click.
    buttons[0].on_click([this] {
        if (++clicks[0] == 7) buttons[0].set_auto_repeat(0, 0);
    });
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 1000));
    EXPECT_EQ(clicks[0], 7);
}

// Space held on the focused button is a press like the pointer's.
TEST_F(Gestures, SpaceMakesLongPressesToo) {
    namespace h = platform::headless;
    const auto w = window->number();
    EXPECT_BOUTON_OK(bt::key("Tab"));
    h::key_down(w, platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::advance(500));
    EXPECT_EQ(long_presses[0], 1);
    h::key_up(w, platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_EQ(clicks[0], 0);
    // Escape gives the press up before its time.
    h::key_down(w, platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::advance(300));
    EXPECT_BOUTON_OK(bt::key("Escape"));
    EXPECT_BOUTON_OK(bt::advance(1000));
    h::key_up(w, platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(clicks[0], 0);
}

TEST_F(Gestures, SecondaryClick) {
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[0]));
    EXPECT_EQ(secondary[0], 1);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[1].number(), 5, 5));
    EXPECT_EQ(secondary[1], 1);
    EXPECT_EQ(secondary[0], 1);
    // The keys, on the focused button: Menu and Shift+F10; F10 alone is not one.
    EXPECT_BOUTON_OK(bt::key("Tab menu"));
    EXPECT_EQ(secondary[0], 2);
    EXPECT_BOUTON_OK(bt::key("shift+F10 f10 ctrl+menu"));
    EXPECT_EQ(secondary[0], 3);
    EXPECT_EQ(clicks[0] + clicks[1], 0);
    // A right press on one button released on the other: nothing.
    namespace h = platform::headless;
    EXPECT_BOUTON_OK(bt::hover(buttons[0]));
    h::press(3);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));
    h::release(3);
    bt::run_until_idle();
    EXPECT_EQ(secondary[0], 3);
    EXPECT_EQ(secondary[1], 1);
    // Disabled: none.
    ASSERT_BOUTON_OK(buttons[1].set_enabled(false));
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[1]));
    EXPECT_EQ(secondary[1], 1);
    // No handler: nothing, nothing breaks.
    buttons[0].on_secondary_click(nullptr);
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[0]));
    EXPECT_EQ(secondary[0], 3);
    EXPECT_EQ(clicks[0], 0);
    // The right button during a left press leaves the left press alone.
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[0]));
    const auto* f = bouton::record_of(buttons[0].number());
    EXPECT_EQ(f->EtasBouton, f->ImageAppuyer);
    EXPECT_EQ(f->EtasBoutonGaucheSouris, 1);
    EXPECT_BOUTON_OK(bt::release(buttons[0]));
    EXPECT_EQ(clicks[0], 1);
}

// The rule of set_auto_repeat: a press shorter than the delay is one click;
// a longer one clicks at the delay and every interval, its release none.
TEST_F(Gestures, AutoRepeat) {
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(300, 50));
    const std::int64_t t0 = platform::now_ms();
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 1000));
    EXPECT_EQ(clicks[0], 15);
    std::vector<std::int64_t> expected;
    for (std::int64_t t = 300; t <= 1000; t += 50) expected.push_back(t0 + t);
    EXPECT_EQ(click_times[0], expected) << "each tick with the clock at its own time";
    EXPECT_EQ(long_presses[0], 0) << "auto-repeat wins over the long press";
    EXPECT_EQ(shown(buttons[0]), "hovered");
    // Shorter than the delay: one ordinary click, on release.
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 299));
    EXPECT_EQ(clicks[0], 16);
    EXPECT_EQ(click_times[0].back(), t0 + 1000 + 299);
    // Exactly the delay: the tick, and no click on release.
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 300));
    EXPECT_EQ(clicks[0], 17);
    // A plain click.
    EXPECT_BOUTON_OK(bt::click(buttons[0]));
    EXPECT_EQ(clicks[0], 18);
    // Space held repeats too (the focus is the button's since its presses).
    namespace h = platform::headless;
    h::key_down(window->number(), platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_BOUTON_OK(bt::advance(400));
    h::key_up(window->number(), platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_EQ(clicks[0], 21);
    // Off again: a long hold is one click (and, with a handler, a long press).
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(0, 0));
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 1000));
    EXPECT_EQ(clicks[0], 21);
    EXPECT_EQ(long_presses[0], 1);
    buttons[0].on_long_press(nullptr);
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 1000));
    EXPECT_EQ(clicks[0], 22);
}

// Leaving the button stops the repeat; coming back starts it after the delay.
TEST_F(Gestures, AutoRepeatStopsOffTheButton) {
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(300, 50));
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    EXPECT_BOUTON_OK(bt::advance(400));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));
    EXPECT_BOUTON_OK(bt::advance(1000));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_BOUTON_OK(bt::hover(buttons[0]));
    EXPECT_BOUTON_OK(bt::advance(299));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_BOUTON_OK(bt::advance(51));
    EXPECT_EQ(clicks[0], 5);
    EXPECT_BOUTON_OK(bt::release(buttons[0]));
    EXPECT_EQ(clicks[0], 5);
    EXPECT_EQ(platform::deferred_due_ms(), -1) << "no timer left running";
}

TEST_F(Gestures, AutoRepeatArguments) {
    struct Case {
        int delay, interval;
        bool ok;
    };
    for (const Case& c : {Case{0, 0, true}, Case{300, 50, true}, Case{1, 1, true}, Case{60000, 60000, true},
                          Case{-1, 50, false}, Case{300, -1, false}, Case{-1, -1, false}, Case{300, 0, false},
                          Case{0, 50, false}, Case{60001, 50, false}, Case{300, 60001, false}}) {
        SCOPED_TRACE(std::to_string(c.delay) + ", " + std::to_string(c.interval));
        const auto s = buttons[1].set_auto_repeat(c.delay, c.interval);
        if (c.ok) {
            EXPECT_BOUTON_OK(s);
        } else {
            EXPECT_EQ(s.error, Error::BadArgument);
            EXPECT_NE(s.message.find("set_auto_repeat(" + std::to_string(c.delay)), std::string::npos) << s.message;
        }
    }
    // A refused change leaves the repeat as it was: (60000, 60000) here.
    EXPECT_BOUTON_OK(bt::hold(buttons[1], 1000));
    EXPECT_EQ(clicks[1], 1);
    Button gone(*window, {10, 60, 50, 20}, "Gone");
    gone.remove();
    EXPECT_BOUTON_ERROR(gone.set_auto_repeat(300, 50), Error::NoSuchButton);
    // hold with a negative time.
    EXPECT_BOUTON_ERROR(bt::hold(buttons[1], -5), Error::BadArgument);
    EXPECT_BOUTON_ERROR(bt::hold(gone, 100), Error::NoSuchButton);
    EXPECT_BOUTON_ERROR(bt::long_press(77), Error::NoSuchButton);
    EXPECT_BOUTON_ERROR(bt::secondary_click(buttons[0], 500, 5), Error::BadArgument);
}

// A click from code: the pressed look at once, the handler before click()
// returns, the look back when the flash ends.
TEST_F(Gestures, ClickFromCode) {
    EXPECT_EQ(shown(buttons[0]), "normal");
    ASSERT_BOUTON_OK(buttons[0].click());
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(shown(buttons[0]), "pressed");
    EXPECT_BOUTON_OK(bt::advance(99));
    EXPECT_EQ(shown(buttons[0]), "pressed");
    EXPECT_BOUTON_OK(bt::advance(1));
    EXPECT_EQ(shown(buttons[0]), "normal");
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    // Hovered, it comes back hovered.
    EXPECT_BOUTON_OK(bt::hover(buttons[1]));
    ASSERT_BOUTON_OK(buttons[1].click());
    EXPECT_EQ(clicks[1], 1);
    EXPECT_BOUTON_OK(bt::advance(100));
    EXPECT_EQ(shown(buttons[1]), "hovered");
    // Disabled: no click, nothing shown.
    ASSERT_BOUTON_OK(buttons[1].set_enabled(false));
    const auto s = buttons[1].click();
    EXPECT_EQ(s.error, Error::Disabled);
    EXPECT_NE(s.message.find("disabled"), std::string::npos) << s.message;
    EXPECT_STREQ(bouton::error_name(Error::Disabled), "Disabled");
    EXPECT_EQ(clicks[1], 1);
    // No button; a closed window.
    Button gone(*window, {10, 60, 50, 20}, "Gone");
    gone.remove();
    EXPECT_BOUTON_ERROR(gone.click(), Error::NoSuchButton);
    window->close();
    EXPECT_BOUTON_ERROR(buttons[0].click(), Error::NoWindow);
    EXPECT_EQ(clicks[0], 1);
}

// A handler may remove its own button mid-gesture: its timer goes with it.
TEST_F(Gestures, RemovingAButtonStopsItsTimer) {
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(100, 10));
    buttons[0].on_click([this] {
        if (++clicks[0] == 3) buttons[0].remove();
    });
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 1000));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_EQ(platform::deferred_due_ms(), -1);
    // A long press that closes the window.
    buttons[1].on_long_press([this] { window->close(); });
    EXPECT_BOUTON_OK(bt::long_press(buttons[1]));
    EXPECT_FALSE(window->is_open());
}

// A tick that closes the window: the button repeats no more.
TEST_F(Gestures, ClosingTheWindowStopsTheRepeat) {
    ASSERT_BOUTON_OK(buttons[1].set_auto_repeat(100, 10));
    buttons[1].on_click([this] {
        ++clicks[1];
        window->close();
    });
    EXPECT_BOUTON_OK(bt::hold(buttons[1], 1000));
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(platform::deferred_due_ms(), -1);
}

// ------------------------------------------------------------------ the procedures' events

// What a program's loop sees: the timer's event, then the reports.
TEST_F(Gestures, TheProceduresSeeTheGesturesAsEvents) {
    std::vector<bouton::Event> seen;
    std::vector<std::int64_t> returned;
    bt::on_event([&](const bouton::Event& e) {
        if (e.code == platform::kEventGadget && e.type >= bouton::kTypeGestureTimer) seen.push_back(e);
        returned.push_back(bouton::dispatch(e));
    });
    const auto n0 = buttons[0].number();
    EXPECT_BOUTON_OK(bt::long_press(buttons[0]));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, bouton::kTypeGestureTimer);
    EXPECT_EQ(seen[1].type, bouton::kTypeLongPress);
    EXPECT_EQ(seen[1].gadget, n0);
    EXPECT_EQ(seen[1].window, window->number());
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(std::count(returned.begin(), returned.end(), n0), 0) << "a long press is no click";
    seen.clear();
    EXPECT_BOUTON_OK(bt::secondary_click(buttons[0]));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, bouton::kTypeSecondaryClick);
    seen.clear();
    returned.clear();
    ASSERT_BOUTON_OK(buttons[0].set_auto_repeat(300, 50));
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 400));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::count(returned.begin(), returned.end(), n0), 3) << "each tick returns the button: a click";
    // The routine itself: reports and stale timers return -1.
    EXPECT_EQ(bouton::TraiterEvenementBouton(platform::kEventGadget, n0, bouton::kTypeLongPress), -1);
    EXPECT_EQ(bouton::TraiterEvenementBouton(platform::kEventGadget, n0, bouton::kTypeSecondaryClick), -1);
    EXPECT_EQ(bouton::TraiterEvenementBouton(platform::kEventGadget, n0, bouton::kTypeGestureTimer), -1);
    EXPECT_EQ(bouton::TraiterEvenementBouton(platform::kEventGadget, 999, bouton::kTypeGestureTimer), -1);
}

// A timer's event still queued when its press ended does nothing, even
// when a new press has begun meanwhile.
TEST_F(Gestures, ATimersEventLeftOverFromAnEndedPressDoesNothing) {
    namespace h = platform::headless;
    std::vector<std::int64_t> types;
    bt::on_event([&](const bouton::Event& e) {
        types.push_back(e.type);
        bouton::dispatch(e);
    });
    EXPECT_BOUTON_OK(bt::press(buttons[0]));
    // The release and a new press come in before the timer's event is handled.
    h::release(1);
    ASSERT_TRUE(platform::detail::run_next_due(platform::now_ms() + 500));
    h::press(1);
    bt::run_until_idle();
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(long_presses[0], 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), bouton::kTypeGestureTimer), 1);
    // The new press makes its own long press at its own time.
    EXPECT_BOUTON_OK(bt::advance(499));
    EXPECT_EQ(long_presses[0], 0);
    EXPECT_BOUTON_OK(bt::advance(1));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_BOUTON_OK(bt::release(buttons[0]));
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(Gestures, Procedures) {
    using namespace bouton;
    const auto n = buttons[0].number();
    EXPECT_EQ(AppuiLongBouton(n, 250), 1);
    EXPECT_EQ(AppuiLongBouton(n, 0), 0);
    EXPECT_EQ(AppuiLongBouton(n, -5), 0);
    EXPECT_EQ(AppuiLongBouton(999, 250), 0);
    EXPECT_EQ(AppuiLongBouton(-1, 250), 0);
    EXPECT_EQ(RepetitionBouton(n, 300, 50), 1);
    EXPECT_EQ(RepetitionBouton(n, 300, 0), 0);
    EXPECT_EQ(RepetitionBouton(n, -1, 50), 0);
    EXPECT_EQ(RepetitionBouton(999, 300, 50), 0);
    EXPECT_EQ(CliquerBouton(999), 0);
    EXPECT_EQ(CliquerBouton(n), 1);
    EXPECT_EQ(clicks[0], 0) << "the procedure leaves the handler to its caller";
    EXPECT_EQ(shown(buttons[0]), "pressed");
    EXPECT_BOUTON_OK(bt::advance(100));
    EXPECT_EQ(shown(buttons[0]), "normal");
    ActiverBouton(n, 0);
    EXPECT_EQ(CliquerBouton(n), 0);
    // Long press on, by the procedure, with its time.
    ActiverBouton(n, 1);
    EXPECT_EQ(AppuiLongBouton(n, 250), 1);
    EXPECT_BOUTON_OK(bt::hold(buttons[0], 250));
    EXPECT_EQ(long_presses[0], 1);
    EXPECT_EQ(clicks[0], 0);
}

// ------------------------------------------------------------------ hosts, on the real clock

// Events through the routine: the clicks it returns and the reports.
struct Seen {
    std::vector<std::int64_t> clicks, long_presses, secondary;
};
void Pump(Seen& seen) {
    while (const std::int64_t code = platform::poll_event()) {
        const std::int64_t gadget = platform::event_gadget(), type = platform::event_type();
        const std::int64_t b = bouton::TraiterEvenementBouton(code, gadget, type);
        if (b >= 0) seen.clicks.push_back(b);
        if (code == platform::kEventGadget && type == bouton::kTypeLongPress) seen.long_presses.push_back(gadget);
        if (code == platform::kEventGadget && type == bouton::kTypeSecondaryClick) seen.secondary.push_back(gadget);
    }
}

// Polls until `done` or a few seconds have passed.
template <class Done>
void PumpUntil(Seen& seen, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
        Pump(seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Pump(seen);
}

void TwoButtons() {
    bouton::AllouerRegistreBouton();
    bouton::BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    bouton::BoutonGadget(2, 10, 50, 100, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
}

void EndHost() {
    platform::shutdown();
    bouton::Bouton.clear();
    bouton::EnumerationBouton.clear();
}

TEST(GestureHosts, PixelBuffer) {
    platform::shutdown();
    std::vector<std::uint8_t> rgba(200 * 100 * 4);
    std::string why;
    ASSERT_TRUE(bouton::pixels::attach(0, rgba.data(), 200, 100, 200 * 4, bouton::pixels::Order::RGBA, &why)) << why;
    TwoButtons();
    Seen seen;
    namespace px = bouton::pixels;
    // A right click: a secondary click, no click.
    px::pointer_move(0, 40, 20);
    px::pointer_button(0, 3, true);
    px::pointer_button(0, 3, false);
    Pump(seen);
    EXPECT_EQ(seen.secondary, std::vector<std::int64_t>{1});
    EXPECT_TRUE(seen.clicks.empty());
    // The Menu key on the focused button.
    px::key(0, platform::kKeyTab, true);
    px::key(0, platform::kKeyTab, false);
    px::key(0, platform::kKeyMenu, true);
    px::key(0, platform::kKeyMenu, false);
    Pump(seen);
    EXPECT_EQ(seen.secondary, (std::vector<std::int64_t>{1, 1}));
    // A long press, on the real clock.
    ASSERT_EQ(bouton::AppuiLongBouton(1, 40), 1);
    const auto start = std::chrono::steady_clock::now();
    px::pointer_button(0, 1, true);
    PumpUntil(seen, [&] { return !seen.long_presses.empty(); });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    px::pointer_button(0, 1, false);
    Pump(seen);
    EXPECT_EQ(seen.long_presses, std::vector<std::int64_t>{1});
    EXPECT_TRUE(seen.clicks.empty()) << "the long press's release is no click";
    // Auto-repeat, on the real clock: ticks while held, none on release.
    ASSERT_EQ(bouton::RepetitionBouton(2, 20, 10), 1);
    px::pointer_move(0, 40, 60);
    px::pointer_button(0, 1, true);
    PumpUntil(seen, [&] { return seen.clicks.size() >= 3; });
    px::pointer_button(0, 1, false);
    Pump(seen);
    const std::size_t ticks = seen.clicks.size();
    EXPECT_GE(ticks, 3u);
    for (std::int64_t b : seen.clicks) EXPECT_EQ(b, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Pump(seen);
    EXPECT_EQ(seen.clicks.size(), ticks);
    EXPECT_EQ(platform::deferred_due_ms(), -1) << "no timer left";
    EndHost();
}

TEST(GestureHosts, Sdl) {
    platform::shutdown();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gestures", 0, 0, 200, 100, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string why;
    ASSERT_TRUE(bouton::sdl::attach_surface(0, window, &why)) << why;
    TwoButtons();
    const Uint32 id = SDL_GetWindowID(window);
    auto mouse = [&](Uint32 type, int x, int y, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = id;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return bouton::sdl::handle_event(e);
    };
    auto key = [&](SDL_Keycode k, Uint32 type, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return bouton::sdl::handle_event(e);
    };
    Seen seen;
    // A right click on button 1.
    EXPECT_TRUE(mouse(SDL_MOUSEMOTION, 40, 20, 0));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, 40, 20, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, 40, 20, SDL_BUTTON_RIGHT));
    Pump(seen);
    EXPECT_EQ(seen.secondary, std::vector<std::int64_t>{1});
    EXPECT_TRUE(seen.clicks.empty());
    // The Menu key and Shift+F10 on the focused button are the buttons' keys.
    EXPECT_TRUE(key(SDLK_TAB, SDL_KEYDOWN));
    EXPECT_TRUE(key(SDLK_TAB, SDL_KEYUP));
    EXPECT_TRUE(key(SDLK_APPLICATION, SDL_KEYDOWN));
    EXPECT_TRUE(key(SDLK_APPLICATION, SDL_KEYUP));
    EXPECT_TRUE(key(SDLK_F10, SDL_KEYDOWN, KMOD_LSHIFT));
    EXPECT_TRUE(key(SDLK_F10, SDL_KEYUP, KMOD_LSHIFT));
    EXPECT_FALSE(key(SDLK_F10, SDL_KEYDOWN));
    EXPECT_FALSE(key(SDLK_F10, SDL_KEYUP));
    Pump(seen);
    EXPECT_EQ(seen.secondary, (std::vector<std::int64_t>{1, 1, 1}));
    // A long press through SDL's events, on the real clock.
    ASSERT_EQ(bouton::AppuiLongBouton(1, 40), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, 40, 20, SDL_BUTTON_LEFT));
    PumpUntil(seen, [&] { return !seen.long_presses.empty(); });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, 40, 20, SDL_BUTTON_LEFT));
    Pump(seen);
    EXPECT_EQ(seen.long_presses, std::vector<std::int64_t>{1});
    EXPECT_TRUE(seen.clicks.empty());
    // A short press is still a click.
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, 40, 20, SDL_BUTTON_LEFT));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, 40, 20, SDL_BUTTON_LEFT));
    Pump(seen);
    EXPECT_EQ(seen.clicks, std::vector<std::int64_t>{1});
    EndHost();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
