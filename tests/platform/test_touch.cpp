// Touch: the translator on a fake scene, SDL's own event sequences for a
// touch through the same filters the SDL backend and host use, and fingers
// pressing buttons through the test driver and the pixel-buffer host.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>
#include <bouton/pixels.h>
#include <bouton/testing.hpp>

#include "platform/backends/sdl_input.h"
#include "platform/touch.h"
#include "core/registry.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bt = bouton::testing;
using namespace bouton;

namespace {

using platform::Event;
using platform::RawTouch;

// Window 0 is 200 x 100. Canvas 1 covers x 10..109, y 10..39; canvas 2
// x 120..189, same rows; the rest is bare window.
class FakeScene final : public platform::CanvasScene {
public:
    std::int64_t canvas_at(std::int64_t window, std::int32_t x, std::int32_t y) const override {
        if (window != 0 || y < 10 || y > 39) return -1;
        if (x >= 10 && x <= 109) return 1;
        if (x >= 120 && x <= 189) return 2;
        return -1;
    }
    bool confines(std::int64_t) const override { return true; }
    bool in_window(std::int64_t window, std::int32_t x, std::int32_t y) const override {
        return window == 0 && x >= 0 && y >= 0 && x < 200 && y < 100;
    }
};

std::string describe(const Event& e) {
    if (e.code != platform::kEventGadget) return "code " + std::to_string(e.code);
    std::string type;
    switch (e.type) {
    case platform::kTypeTouchDown: type = "down"; break;
    case platform::kTypeTouchUp: type = "up"; break;
    case platform::kTypeTouchLeave: type = "leave"; break;
    case platform::kTypeTouchEnter: type = "enter"; break;
    case platform::kTypeTouchCancel: type = "cancel"; break;
    default: type = "type " + std::to_string(e.type);
    }
    return type + " " + std::to_string(e.gadget);
}

struct Step {
    RawTouch input;
    bool fits = true;  // what feed() says
};

Step down(std::int64_t finger, std::int32_t x, std::int32_t y, bool fits = true) {
    return {RawTouch{RawTouch::Down, 0, 0, finger, x, y}, fits};
}
Step move(std::int64_t finger, std::int32_t x, std::int32_t y, bool fits = true) {
    return {RawTouch{RawTouch::Move, 0, 0, finger, x, y}, fits};
}
Step up(std::int64_t finger, bool fits = true) { return {RawTouch{RawTouch::Up, 0, 0, finger, 0, 0}, fits}; }
Step cancel(std::int64_t finger, bool fits = true) { return {RawTouch{RawTouch::Cancel, 0, 0, finger, 0, 0}, fits}; }

struct TouchCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
};

TEST(TouchTranslation, EachFingerOwnsTheCanvasItWentDownOn) {
    const std::vector<TouchCase> cases = {
        {"tap", {down(0, 50, 20), up(0)}, {"down 1", "up 1"}},
        {"moving on the canvas says nothing", {down(0, 50, 20), move(0, 60, 25), up(0)}, {"down 1", "up 1"}},
        {"slide off and back", {down(0, 50, 20), move(0, 50, 60), move(0, 50, 20), up(0)},
         {"down 1", "leave 1", "enter 1", "up 1"}},
        {"slide off, lifted away", {down(0, 50, 20), move(0, 50, 60), up(0)}, {"down 1", "leave 1", "cancel 1"}},
        {"slide onto another canvas: only the owner hears", {down(0, 50, 20), move(0, 150, 20), up(0)},
         {"down 1", "leave 1", "cancel 1"}},
        {"slide out of the window", {down(0, 50, 20), move(0, -5, 20), move(0, 50, 120), up(0)},
         {"down 1", "leave 1", "cancel 1"}},
        {"two fingers on two canvases", {down(0, 50, 20), down(1, 150, 20), up(1), up(0)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"a second finger on an owned canvas owns nothing",
         {down(0, 50, 20), down(1, 60, 20), move(1, 150, 20), up(1), up(0)}, {"down 1", "up 1"}},
        {"down on no canvas, slid onto one", {down(0, 5, 5), move(0, 50, 20), up(0)}, {}},
        {"the system takes the touch away", {down(0, 50, 20), cancel(0)}, {"down 1", "cancel 1"}},
        {"a canvas is free again once its owner is lifted", {down(0, 50, 20), up(0), down(1, 50, 20), up(1)},
         {"down 1", "up 1", "down 1", "up 1"}},
        {"a finger down twice", {down(0, 50, 20), down(0, 150, 20, false), up(0)}, {"down 1", "up 1"}},
        {"moved, lifted or cancelled while not down", {move(3, 50, 20, false), up(3, false), cancel(3, false)}, {}},
    };
    const FakeScene scene;
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TouchTranslator t;
        std::vector<std::string> got;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            std::vector<Event> out;
            EXPECT_EQ(t.feed(c.steps[i].input, scene, out), c.steps[i].fits) << "step " << i;
            for (const Event& e : out) {
                EXPECT_EQ(e.window, 0);
                got.push_back(describe(e));
            }
        }
        EXPECT_EQ(got, c.events);
        EXPECT_EQ(t.fingers_down(), 0u);
    }
}

TEST(TouchTranslation, DevicesWindowsAndForgottenCanvases) {
    const FakeScene scene;
    platform::TouchTranslator t;
    std::vector<Event> out;
    // The same finger number on two devices is two fingers.
    EXPECT_TRUE(t.feed(RawTouch{RawTouch::Down, 0, 7, 0, 50, 20}, scene, out));
    EXPECT_TRUE(t.feed(RawTouch{RawTouch::Down, 0, 8, 0, 150, 20}, scene, out));
    EXPECT_EQ(t.owned_by(7, 0), 1);
    EXPECT_EQ(t.owned_by(8, 0), 2);
    // A finger answers in its own window only.
    EXPECT_FALSE(t.feed(RawTouch{RawTouch::Up, 1, 7, 0, 0, 0}, scene, out));
    EXPECT_EQ(t.window_of(7, 0), 0);
    // Its canvas went away: its lift says nothing, and the finger still counts.
    t.forget_gadget(1);
    out.clear();
    EXPECT_TRUE(t.feed(RawTouch{RawTouch::Up, 0, 7, 0, 0, 0}, scene, out));
    EXPECT_TRUE(out.empty());
    // Its window went away: forgotten, without events.
    t.forget_window(0);
    EXPECT_EQ(t.fingers_down(), 0u);
    EXPECT_EQ(t.window_of(8, 0), -1);
}

// ------------------------------------------------------------------ SDL's sequences

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = 1;
    return e;
}

// A mouse event as SDL makes it up from the first finger.
SDL_Event made_up(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = SDL_TOUCH_MOUSEID;
        e.motion.windowID = 1;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.windowID = 1;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// What the SDL backend and host do with an event sequence, on the fake
// scene of a 200 x 100 window: mouse events made from touches dropped, the
// others counted as the mouse's; finger events turned into touch input, a
// lift fed as a move to its place first.
struct Translated {
    std::vector<std::string> events;
    int mouse = 0;  // events left to the mouse
};

Translated translate(const std::vector<SDL_Event>& sequence) {
    const FakeScene scene;
    platform::TouchTranslator t;
    Translated r;
    for (const SDL_Event& e : sequence) {
        if (platform::detail::made_from_touch(e)) continue;
        const auto input = platform::detail::touch_input(e, 0, 200, 100);
        if (!input) {
            ++r.mouse;
            continue;
        }
        std::vector<Event> out;
        if (input->kind == RawTouch::Up) {
            RawTouch there = *input;
            there.kind = RawTouch::Move;
            t.feed(there, scene, out);
        }
        t.feed(*input, scene, out);
        for (const Event& ev : out) r.events.push_back(describe(ev));
    }
    return r;
}

// The events SDL 2 queues for touches (SDL_SendTouch, SDL_SendTouchMotion):
// for the first finger, its made-up mouse motion and button before each
// finger event; for other fingers, the finger events alone.
TEST(TouchTranslation, SdlSequencesGiveOneClickPerTap) {
    // (0.25, 0.2) of 200 x 100 is (50, 20), on canvas 1; (0.75, 0.2) on 2.
    const std::vector<SDL_Event> tap = {
        made_up(SDL_MOUSEMOTION, 50, 20), made_up(SDL_MOUSEBUTTONDOWN, 50, 20),
        finger(SDL_FINGERDOWN, 0, 0.25f, 0.2f), made_up(SDL_MOUSEBUTTONUP, 50, 20),
        finger(SDL_FINGERUP, 0, 0.25f, 0.2f)};
    EXPECT_EQ(translate(tap).events, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_EQ(translate(tap).mouse, 0);

    const std::vector<SDL_Event> two = {
        made_up(SDL_MOUSEMOTION, 50, 20), made_up(SDL_MOUSEBUTTONDOWN, 50, 20),
        finger(SDL_FINGERDOWN, 0, 0.25f, 0.2f), finger(SDL_FINGERDOWN, 1, 0.75f, 0.2f),
        finger(SDL_FINGERUP, 1, 0.75f, 0.2f), made_up(SDL_MOUSEBUTTONUP, 50, 20),
        finger(SDL_FINGERUP, 0, 0.25f, 0.2f)};
    EXPECT_EQ(translate(two).events, (std::vector<std::string>{"down 1", "down 2", "up 2", "up 1"}));

    // A slide off canvas 1 to the bare window, lifted there: the lift's own
    // position counts.
    const std::vector<SDL_Event> slide = {
        made_up(SDL_MOUSEMOTION, 50, 20), made_up(SDL_MOUSEBUTTONDOWN, 50, 20),
        finger(SDL_FINGERDOWN, 0, 0.25f, 0.2f), made_up(SDL_MOUSEMOTION, 50, 60),
        finger(SDL_FINGERMOTION, 0, 0.25f, 0.6f), made_up(SDL_MOUSEBUTTONUP, 50, 60),
        finger(SDL_FINGERUP, 0, 0.25f, 0.6f)};
    EXPECT_EQ(translate(slide).events, (std::vector<std::string>{"down 1", "leave 1", "cancel 1"}));
    const std::vector<SDL_Event> lifted_away = {finger(SDL_FINGERDOWN, 0, 0.25f, 0.2f),
                                                finger(SDL_FINGERUP, 0, 0.25f, 0.9f)};
    EXPECT_EQ(translate(lifted_away).events, (std::vector<std::string>{"down 1", "leave 1", "cancel 1"}));

    // Finger events SDL makes up from the mouse are the mouse's.
    const std::vector<SDL_Event> from_mouse = {finger(SDL_FINGERDOWN, 0, 0.25f, 0.2f, SDL_MOUSE_TOUCHID),
                                               finger(SDL_FINGERUP, 0, 0.25f, 0.2f, SDL_MOUSE_TOUCHID)};
    EXPECT_TRUE(translate(from_mouse).events.empty());
    EXPECT_EQ(translate(from_mouse).mouse, 2);
}

TEST(TouchTranslation, NormalisedPositionsAsWindowPixels) {
    struct Case {
        float at;
        std::int64_t size;
        std::int32_t pixel;
    };
    for (const Case& c : {Case{0.0f, 200, 0}, Case{0.25f, 200, 50}, Case{0.999f, 200, 199}, Case{1.0f, 200, 199},
                          Case{-0.2f, 200, 0}, Case{1.5f, 200, 199}, Case{0.5f, 1, 0}, Case{0.5f, 0, 0},
                          Case{0.5f, 1000, 500}}) {
        SCOPED_TRACE(std::to_string(c.at) + " of " + std::to_string(c.size));
        EXPECT_EQ(platform::detail::touch_pixel(c.at, c.size), c.pixel);
    }
}

// ------------------------------------------------------------------ buttons

class Touch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("touched", 300, 100);
        ASSERT_TRUE(*window) << window->status().message;
        for (int i = 0; i < 2; ++i) {
            auto& b = buttons.emplace_back(*window, bouton::Rect{10 + 110 * i, 10, 100, 30}, i == 0 ? "Save" : "Quit");
            ASSERT_TRUE(b) << b.status().message;
            b.style(State::Hovered, {.fill = 0x0050C8});
            b.style(State::Pressed, {.fill = 0xC80000});
            b.on_click([this, i] { ++clicks[i]; });
        }
    }
    void TearDown() override {
        buttons.clear();
        window.reset();
        bt::stop();
    }
    // The state image button `b`'s canvas shows: 'N', 'H', 'P' (or '?').
    char shown(const Button& b) const {
        const Caracteristiques* f = record_of(b.number());
        const std::int64_t frame = platform::grab_window(window->number());
        const Rect g = b.geometry();
        char state = '?';
        const std::pair<char, std::int64_t> images[] = {{'N', f->ImageNormale}, {'H', f->ImageSurvoler}, {'P', f->ImageAppuyer}};
        for (const auto& [name, image] : images) {
            bool same = true;
            for (int y = 0; y < g.height && same; y += 3)
                for (int x = 0; x < g.width && same; x += 3)
                    same = platform::image_pixel(frame, g.x + x, g.y + y) == platform::image_pixel(image, x, y);
            if (same) {
                state = name;
                break;
            }
        }
        platform::free_image(frame);
        return state;
    }
    std::string looks() const { return {shown(buttons[0]), shown(buttons[1])}; }

    std::unique_ptr<Window> window;
    std::vector<Button> buttons;
    int clicks[2] = {0, 0};
};

TEST_F(Touch, ATapClicksOnceAndLeavesNoHoverBehind) {
    const platform::Point pointer = platform::pointer_position();
    ASSERT_BOUTON_OK(bt::touch(buttons[0]));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(looks(), "NN");
    ASSERT_BOUTON_OK(bt::touch(buttons[1].number(), 5, 5));
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(looks(), "NN");
    // The mouse did not move, and its hover is its own: a tap under the
    // hovering mouse leaves the hovered look, as the mouse wants.
    EXPECT_EQ(platform::pointer_position().x, pointer.x);
    EXPECT_EQ(platform::pointer_position().y, pointer.y);
    ASSERT_BOUTON_OK(bt::hover(buttons[0]));
    ASSERT_BOUTON_OK(bt::touch(buttons[0]));
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(looks(), "HN");
    // A tap gives the focus, as a click does, without the indicator.
    EXPECT_TRUE(buttons[0].has_focus());
}

TEST_F(Touch, TwoFingersPressAndClickTwoButtons) {
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    ASSERT_BOUTON_OK(bt::touch_down(*window, 1, 160, 20));
    EXPECT_EQ(looks(), "PP");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 1));
    EXPECT_EQ(looks(), "PN");
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0], 0);
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(looks(), "NN");
}

TEST_F(Touch, AFingerThatSlidesOffGivesItsPressUpAsTheMouseDoes) {
    // Off and back: pressed again, and the lift clicks.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    ASSERT_BOUTON_OK(bt::touch_move(*window, 0, 50, 80));
    EXPECT_EQ(looks(), "NN");
    ASSERT_BOUTON_OK(bt::touch_move(*window, 0, 60, 25));
    EXPECT_EQ(looks(), "PN");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 1);
    // Off, lifted elsewhere (even on another button): no click anywhere.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    ASSERT_BOUTON_OK(bt::touch_move(*window, 0, 160, 20));
    EXPECT_EQ(looks(), "NN");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    EXPECT_EQ(looks(), "NN");
    // The press is given up: coming back later shows nothing pressed.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 2, 250, 80));
    ASSERT_BOUTON_OK(bt::touch_move(*window, 2, 50, 20));
    EXPECT_EQ(looks(), "NN");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 2));
    EXPECT_EQ(clicks[0], 1);
}

// One press at a time a button: the pointer that began it owns it, and the
// others change only the mouse's hover.
TEST_F(Touch, APressBelongsToThePointerThatBeganIt) {
    // A second finger on the same button neither clicks nor ends the first's press.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    ASSERT_BOUTON_OK(bt::touch_down(*window, 1, 60, 20));
    ASSERT_BOUTON_OK(bt::touch_up(*window, 1));
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(looks(), "PN");
    // The mouse over a finger's press: a press and release click nothing.
    ASSERT_BOUTON_OK(bt::click(buttons[0]));
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(looks(), "PN");
    // Nor does the mouse released away from the buttons end it.
    ASSERT_BOUTON_OK(bt::drag_off(buttons[1]));
    EXPECT_EQ(looks(), "PN");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    // The record keeps the mouse's press alone.
    EXPECT_EQ(LireEtasBoutonGaucheSouris(buttons[0].number()), 0);

    // The other way round: a tap on a button the mouse holds does nothing;
    // the mouse's release clicks it once.
    ASSERT_BOUTON_OK(bt::press(buttons[1]));
    ASSERT_BOUTON_OK(bt::touch(buttons[1]));
    EXPECT_EQ(clicks[1], 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(buttons[1].number()), 1);
    ASSERT_BOUTON_OK(bt::release(buttons[1]));
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(Touch, DisabledRemovedAndRecreatedButtons) {
    buttons[0].set_enabled(false);
    ASSERT_BOUTON_OK(bt::touch(buttons[0]));
    EXPECT_EQ(clicks[0], 0);
    // Disabled while a finger holds it: the press is gone for good.
    buttons[0].set_enabled(true);
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    buttons[0].set_enabled(false);
    buttons[0].set_enabled(true);
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(looks(), "NN");
    // Moved (made again) under the finger: the finger owns nothing any more.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 50, 20));
    ASSERT_BOUTON_OK(buttons[0].resize(100, 31));
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[0], 0);
    // Removed under the finger.
    ASSERT_BOUTON_OK(bt::touch_down(*window, 0, 160, 20));
    buttons[1].remove();
    ASSERT_BOUTON_OK(bt::touch_up(*window, 0));
    EXPECT_EQ(clicks[1], 0);
}

TEST_F(Touch, DriverCallsThatDoNotFit) {
    struct Case {
        const char* name;
        std::function<Status()> call;
        Error error;
        const char* says;
    };
    ASSERT_BOUTON_OK(bt::touch_down(*window, 4, 50, 20));
    Window other("other", 100, 100);
    Window closed("closed", 100, 100);
    closed.close();
    const std::vector<Case> cases = {
        {"negative finger", [&] { return bt::touch_down(*window, -1, 50, 20); }, Error::BadArgument, "negative"},
        {"finger already down", [&] { return bt::touch_down(*window, 4, 60, 20); }, Error::BadArgument,
         "already down"},
        {"point left of the window", [&] { return bt::touch_down(*window, 0, -1, 20); }, Error::BadArgument,
         "outside window"},
        {"point past the window", [&] { return bt::touch_down(*window, 0, 300, 20); }, Error::BadArgument,
         "outside window"},
        {"move of a finger not down", [&] { return bt::touch_move(*window, 0, 50, 20); }, Error::BadArgument,
         "not down"},
        {"move outside", [&] { return bt::touch_move(*window, 4, 50, 100); }, Error::BadArgument, "outside window"},
        {"lift of a finger not down", [&] { return bt::touch_up(*window, 0); }, Error::BadArgument, "not down"},
        {"lift in another window", [&] { return bt::touch_up(other, 4); }, Error::BadArgument,
         "down in window"},
        {"closed window", [&] { return bt::touch_down(closed, 0, 5, 5); }, Error::NoWindow, "not open"},
        {"no such button", [&] { return bt::touch(99); }, Error::NoSuchButton, "does not exist"},
        {"point outside the button", [&] { return bt::touch(buttons[0], 100, 5); }, Error::BadArgument,
         "outside button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status s = c.call();
        EXPECT_EQ(s.error, c.error) << s.message;
        EXPECT_NE(s.message.find(c.says), std::string::npos) << s.message;
    }
    // Nothing was sent: finger 4 still holds Save, and lifts to click it.
    EXPECT_EQ(looks(), "PN");
    ASSERT_BOUTON_OK(bt::touch_up(*window, 4));
    EXPECT_EQ(clicks[0], 1);
}

// ------------------------------------------------------------------ procedures and hosts

std::vector<std::int64_t> Clicks() {
    std::vector<std::int64_t> out;
    while (const std::int64_t code = platform::poll_event())
        if (const std::int64_t b = TraiterEvenementBouton(code, platform::event_gadget(), platform::event_type());
            b >= 0)
            out.push_back(b);
    return out;
}

// A program of the procedures on a pixel buffer: the touch calls say which
// input was a button's, and a tap is one click from the event routine.
TEST(TouchHost, PixelBufferFingers) {
    platform::shutdown();
    std::vector<std::uint8_t> buffer(200 * 100 * 4);
    std::string reason;
    ASSERT_TRUE(pixels::attach(0, buffer.data(), 200, 100, 200 * 4, pixels::Order::RGBA, &reason)) << reason;
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    BoutonGadget(2, 120, 10, 70, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(pixels::touch_down(0, 11, 50, 20));
    EXPECT_TRUE(pixels::touch_down(0, 12, 150, 20));
    EXPECT_FALSE(pixels::touch_down(0, 13, 5, 80)) << "on no button";
    EXPECT_FALSE(pixels::touch_down(0, 11, 50, 20)) << "already down";
    EXPECT_TRUE(pixels::touch_move(0, 11, 55, 20));
    EXPECT_FALSE(pixels::touch_move(0, 13, 50, 20)) << "slid onto a button it does not own";
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
    EXPECT_TRUE(pixels::touch_up(0, 12));
    EXPECT_TRUE(pixels::touch_up(0, 11));
    EXPECT_FALSE(pixels::touch_up(0, 13));
    EXPECT_FALSE(pixels::touch_up(0, 13)) << "not down any more";
    EXPECT_EQ(Clicks(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_TRUE(pixels::touch_down(0, 11, 50, 20));
    EXPECT_TRUE(pixels::touch_cancel(0, 11));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(pixels::touch_down(5, 1, 50, 20)) << "no such window";
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

// The procedure alone, as a loop that filters its gadgets calls it: the
// finger's types run the press rules.
TEST(TouchHost, EventBoutonTakesTheFingersTypes) {
    platform::shutdown();
    ASSERT_TRUE(platform::init("headless"));
    AllouerRegistreBouton();
    ASSERT_TRUE(platform::open_window(0, 0, 0, 200, 100, "w", 0));
    BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchDown), 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchLeave), 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchEnter), 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchUp), 1);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchUp), 0) << "no press left";
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchDown), 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchCancel), 0);
    EXPECT_EQ(EventBouton(1, platform::kTypeTouchUp), 0);
    EXPECT_EQ(EventBouton(99, platform::kTypeTouchDown), 0);
    EXPECT_EQ(LireEtasBouton(1), 0) << "the record's state waits for the mouse's first event";
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

}  // namespace
