// Game controllers: SDL's controller events as the runtime's input, the
// translator's buttons and stick (dead zone and hysteresis), and the
// buttons answering the D-pad, the stick, A and B through the test driver.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>
#include <bouton/testing.hpp>

#include "platform/backends/sdl_input.h"
#include "platform/gamepad.h"
#include "core/registry.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bt = bouton::testing;
namespace platform = bouton::platform;
using bouton::Button;
using bouton::Error;
using bouton::Status;
using bouton::Window;
using platform::Event;
using platform::RawPad;

namespace {

// Gives a button code a short name for test output. The table is indexed by the code, so its order
// must follow the runtime's button numbering for the expected strings in the cases below to match.
std::string name_of(std::int64_t button) {
    static const char* const names[] = {"?",     "A",     "B",      "X",     "Y",      "back",  "guide",
                                        "start", "lstick", "rstick", "lshoulder", "rshoulder", "up", "down",
                                        "left",  "right", "stick-up", "stick-down", "stick-left", "stick-right"};
    // 20 is the table's length. A negative or larger code, such as the 42 fed in one case, prints
    // as "code 42" instead of reading past the array.
    return button >= 0 && button < 20 ? names[button] : "code " + std::to_string(button);
}

// Turns a translated event into a string like "down A w0" or "up stick-right lost w2", so each
// case compares plain lists of strings and a failure prints readably.
std::string describe(const Event& e) {
    // The cases set this bit on a release that was given up rather than made: the window lost the
    // keyboard or the controller was unplugged.
    const std::string lost = (e.type & platform::kKeyLost) ? " lost" : "";
    // The lost bit is masked off before naming, so it cannot push the code out of the table's
    // range.
    const std::string what = name_of(e.type & platform::kKeyCodeMask) + lost + " w" + std::to_string(e.window);
    if (e.code == platform::kEventGamepadDown) return "down " + what;
    if (e.code == platform::kEventGamepadUp) return "up " + what;
    // Any other kind of event still yields a string, so it shows up as a mismatch instead of being
    // skipped.
    return "code " + std::to_string(e.code);
}

// Window 0 and controller 0 by default. The cases use window -1 for no window having the keyboard.
// The trailing zeros are the unused axis and value.
RawPad press(std::int64_t button, std::int64_t window = 0, std::int64_t pad = 0) {
    return RawPad{RawPad::ButtonDown, window, pad, button, 0, 0};
}
// No window here: the cases expect the up to go wherever the press went, so the translator has to
// remember it per button and controller.
RawPad release(std::int64_t button, std::int64_t pad = 0) { return RawPad{RawPad::ButtonUp, 0, pad, button, 0, 0}; }
// In the cases, axis 0 is horizontal and axis 1 vertical, with negative values left or up; values
// cover the signed 16-bit range.
RawPad stick(int axis, std::int32_t value, std::int64_t window = 0) {
    return RawPad{RawPad::Axis, window, 0, 0, axis, value};
}
// Only the window matters: the case "another window losing the keyboard" expects held buttons of
// other windows to be kept.
RawPad lost(std::int64_t window) { return RawPad{RawPad::WindowLost, window, 0, 0, 0, 0}; }
// The controller's removal carries window -1; only the controller number selects what is given up.
RawPad unplugged(std::int64_t pad = 0) { return RawPad{RawPad::Removed, -1, pad, 0, 0, 0}; }

// One scenario: its name for SCOPED_TRACE, the raw inputs fed in order, and the descriptions of
// every event they produce, all feeds together.
struct PadCase {
    const char* name;
    std::vector<RawPad> inputs;
    std::vector<std::string> events;
};

// From the stick cases: 16000 starts a direction while 15999 does not, and a held direction lasts
// down to 10000 and ends at 9999. Only one stick direction is held at a time.
TEST(GamepadTranslation, ButtonsAndTheStick) {
    using namespace platform;
    const std::vector<PadCase> cases = {
        {"a press", {press(kPadA), release(kPadA)}, {"down A w0", "up A w0"}},
        {"the release goes where the press went", {press(kPadB, 2), release(kPadB)}, {"down B w2", "up B w2"}},
        {"no window has the keyboard", {press(kPadA, -1), release(kPadA)}, {}},
        {"a button down twice, up twice", {press(kPadUp), press(kPadUp), release(kPadUp), release(kPadUp)},
         {"down up w0", "up up w0"}},
        {"two controllers", {press(kPadA, 0, 1), press(kPadA, 0, 2), release(kPadA, 2), release(kPadA, 1)},
         {"down A w0", "down A w0", "up A w0", "up A w0"}},
        {"the stick's directions are not buttons", {press(kPadStickUp), press(0), press(42)}, {}},
        {"the stick inside its dead zone", {stick(0, 15999), stick(1, -15999), stick(0, 0), stick(1, 0)}, {}},
        {"pushed right, held above the release point, let go",
         {stick(0, 16000), stick(0, 30000), stick(0, 10000), stick(0, 9999)},
         {"down stick-right w0", "up stick-right w0"}},
        {"pushed up and a little left: the axis pushed further wins",
         {stick(1, -15000), stick(0, -12000), stick(1, -25000), stick(1, 0), stick(0, 0)},
         {"down stick-up w0", "up stick-up w0"}},
        {"held one way, pushed further the other way: the held direction stays until let go",
         {stick(0, -20000), stick(1, -25000), stick(0, 0), stick(1, 0)},
         {"down stick-left w0", "up stick-left w0", "down stick-up w0", "up stick-up w0"}},
        {"swung from left to right", {stick(0, -32768), stick(0, 32767), stick(0, 0)},
         {"down stick-left w0", "up stick-left w0", "down stick-right w0", "up stick-right w0"}},
        {"one direction at a time: a second axis pushed while held",
         {stick(1, 30000), stick(0, 30000), stick(1, 0), stick(0, 0)},
         {"down stick-down w0", "up stick-down w0", "down stick-right w0", "up stick-right w0"}},
        {"the window loses the keyboard: what it held is given up, once",
         {press(kPadA), stick(0, 30000), lost(0), release(kPadA), stick(0, 20000), stick(0, 0), press(kPadA)},
         {"down A w0", "down stick-right w0", "up A lost w0", "up stick-right lost w0", "down A w0"}},
        {"unplugged while held", {press(kPadA), press(kPadA, 0, 1), unplugged(0), release(kPadA)},
         {"down A w0", "down A w0", "up A lost w0"}},
        {"another window losing the keyboard changes nothing", {press(kPadA), lost(3), release(kPadA)},
         {"down A w0", "up A w0"}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh translator per case keeps held buttons and stick state from carrying over into
        // the next case.
        GamepadTranslator t;
        std::vector<std::string> got;
        for (const RawPad& in : c.inputs) {
            // One feed may produce nothing, one event or two; swinging from left to right yields
            // the up of the left and the down of the right.
            std::vector<Event> out;
            t.feed(in, out);
            for (const Event& e : out) got.push_back(describe(e));
        }
        EXPECT_EQ(got, c.events);
    }
}

// Controller 4 by default lets the test check that the SDL device number reaches the translator's
// input unchanged. The state is set to agree with the type.
SDL_Event button_event(Uint32 type, int button, SDL_JoystickID which = 4) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = which;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event axis_event(int axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 4;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

// SDL's controller events as the translator's input: every button SDL
// names in its standard layout, the left stick, the controller's removal;
// nothing for the rest.
TEST(GamepadTranslation, SdlControllerEvents) {
    using namespace platform;
    // Pairs an SDL button of the standard layout with the runtime's code for it.
    struct Case {
        int sdl;
        std::int64_t ours;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, kPadA}, Case{SDL_CONTROLLER_BUTTON_B, kPadB},
                          Case{SDL_CONTROLLER_BUTTON_X, kPadX}, Case{SDL_CONTROLLER_BUTTON_Y, kPadY},
                          Case{SDL_CONTROLLER_BUTTON_BACK, kPadBack}, Case{SDL_CONTROLLER_BUTTON_GUIDE, kPadGuide},
                          Case{SDL_CONTROLLER_BUTTON_START, kPadStart},
                          Case{SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStickPress},
                          Case{SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStickPress},
                          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
                          Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight}}) {
        SCOPED_TRACE(c.sdl);
        // The second argument is the window that gets the input; 3 is checked to come back in the
        // result.
        const auto down = detail::pad_input(button_event(SDL_CONTROLLERBUTTONDOWN, c.sdl), 3);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->kind, RawPad::ButtonDown);
        EXPECT_EQ(down->button, c.ours);
        EXPECT_EQ(down->window, 3);
        EXPECT_EQ(down->device, 4);
        const auto up = detail::pad_input(button_event(SDL_CONTROLLERBUTTONUP, c.sdl), 3);
        ASSERT_TRUE(up);
        EXPECT_EQ(up->kind, RawPad::ButtonUp);
        EXPECT_EQ(up->button, c.ours);
    }
    // Buttons outside the standard layout give no input at all, not an unknown code.
    for (const int other : {int{SDL_CONTROLLER_BUTTON_MISC1}, int{SDL_CONTROLLER_BUTTON_PADDLE1},
                            int{SDL_CONTROLLER_BUTTON_TOUCHPAD}, int{SDL_CONTROLLER_BUTTON_INVALID}})
        EXPECT_FALSE(detail::pad_input(button_event(SDL_CONTROLLERBUTTONDOWN, other), 0)) << other;

    // The extreme value -32768 passes through unchanged, so the translator, not this step, decides
    // the dead zone.
    const auto x = detail::pad_input(axis_event(SDL_CONTROLLER_AXIS_LEFTX, -32768), 0);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->kind, RawPad::Axis);
    EXPECT_EQ(x->axis, 0);
    EXPECT_EQ(x->value, -32768);
    const auto y = detail::pad_input(axis_event(SDL_CONTROLLER_AXIS_LEFTY, 200), 0);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->axis, 1);
    // Only the left stick counts: the right stick and the trigger give nothing, even at 30000.
    for (const int other : {int{SDL_CONTROLLER_AXIS_RIGHTX}, int{SDL_CONTROLLER_AXIS_RIGHTY},
                            int{SDL_CONTROLLER_AXIS_TRIGGERLEFT}})
        EXPECT_FALSE(detail::pad_input(axis_event(other, 30000), 0)) << other;

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 4;
    const auto r = detail::pad_input(removed, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, RawPad::Removed);
    EXPECT_EQ(r->device, 4);
    // A copy of the removal event with only the type changed, so a false result comes from the
    // type alone.
    SDL_Event added = removed;
    added.type = SDL_CONTROLLERDEVICEADDED;
    EXPECT_FALSE(detail::pad_input(added, 0));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(detail::pad_input(key, 0));
}

// ------------------------------------------------------------------ buttons

// Buttons 0 1 in a row, 2 under 0.
class Gamepad : public ::testing::Test {
protected:
    // Each button's click handler records its index, so the order of clicks can be checked.
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("pad", 300, 100);
        ASSERT_TRUE(*window) << window->status().message;
        const bouton::Rect places[] = {{10, 10, 100, 30}, {120, 10, 100, 30}, {10, 50, 100, 30}};
        for (int i = 0; i < 3; ++i) {
            auto& b = buttons.emplace_back(*window, places[i], "P" + std::to_string(i));
            ASSERT_TRUE(b) << b.status().message;
            b.on_click([this, i] { clicked.push_back(i); });
        }
    }
    // Buttons, then their window, then the driver: the reverse of the order SetUp made them in.
    void TearDown() override {
        buttons.clear();
        window.reset();
        bt::stop();
    }
    // -1 when no button has the focus.
    int focused() const {
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
            if (buttons[static_cast<std::size_t>(i)].has_focus()) return i;
        return -1;
    }
    // Samples a 3-pixel grid of the window's picture, inside a 5-pixel margin, against the same
    // spots in the button's pressed image; a 100 by 30 button checks x 5, 8 up to 104 and y 5, 8
    // up to 23, so the dotted focus rectangle stays outside.
    bool pressed(int i) const {
        const auto* f = bouton::record_of(buttons[static_cast<std::size_t>(i)].number());
        const auto frame = platform::grab_window(window->number());
        const bouton::Rect g = buttons[static_cast<std::size_t>(i)].geometry();
        bool same = true;
        // Inside the focus indicator's dotted rectangle.
        for (int y = 5; y < g.height - 5 && same; y += 3)
            for (int x = 5; x < g.width - 5 && same; x += 3)
                same = platform::image_pixel(frame, g.x + x, g.y + y) == platform::image_pixel(f->ImageAppuyer, x, y);
        // Freed on every path, since the loops only stop early and never return.
        platform::free_image(frame);
        return same;
    }
    std::unique_ptr<Window> window;
    std::vector<Button> buttons;
    std::vector<int> clicked;
};

TEST_F(Gamepad, DirectionsMoveTheFocusAndAClicks) {
    struct Step {
        const char* name;
        int focus;
    };
    // Right from button 1 stays on 1, as nothing lies right of it; up from 0 stays on 0. Names are
    // matched whatever their case, and x or start leave the focus where it is. The first direction
    // focuses button 0.
    for (const Step& s : {Step{"dpad_right", 0}, Step{"dpad_right", 1}, Step{"dpad_right", 1}, Step{"dpad_left", 0},
                          Step{"DPAD_DOWN", 2}, Step{"stick_up", 0}, Step{"stick_right", 1},
                          Step{"stick_left", 0}, Step{"dpad_up", 0}, Step{"x", 0}, Step{"start", 0}}) {
        SCOPED_TRACE(s.name);
        ASSERT_BOUTON_OK(bt::gamepad(s.name));
        EXPECT_EQ(focused(), s.focus);
    }
    // A tapped is a press and a release together, so the click comes from this single call.
    ASSERT_BOUTON_OK(bt::gamepad("a"));
    EXPECT_EQ(clicked, std::vector<int>{0});
    // A held shows the press; the release clicks.
    ASSERT_BOUTON_OK(bt::gamepad("dpad_right"));
    ASSERT_BOUTON_OK(bt::gamepad_down("a"));
    EXPECT_TRUE(pressed(1));
    EXPECT_EQ(clicked, std::vector<int>{0});
    ASSERT_BOUTON_OK(bt::gamepad_up("a"));
    EXPECT_FALSE(pressed(1));
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
    // B gives up a press in progress.
    ASSERT_BOUTON_OK(bt::gamepad_down("A"));
    ASSERT_BOUTON_OK(bt::gamepad("b"));
    EXPECT_FALSE(pressed(1));
    ASSERT_BOUTON_OK(bt::gamepad_up("a"));
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
    // The window losing the keyboard while A is held: no click.
    ASSERT_BOUTON_OK(bt::gamepad_down("a"));
    // The loss is handled first, so the release that follows finds no press left to complete.
    platform::headless::keyboard_lost(window->number());
    bt::run_until_idle();
    ASSERT_BOUTON_OK(bt::gamepad_up("a"));
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
    // A disabled button is passed over by the stick too.
    buttons[2].set_enabled(false);
    ASSERT_BOUTON_OK(bt::gamepad("dpad_left"));
    ASSERT_BOUTON_OK(bt::gamepad("stick_down"));
    EXPECT_EQ(focused(), 0);
}

TEST_F(Gamepad, NamesThatDoNotFit) {
    const Status unknown = bt::gamepad("select");
    EXPECT_EQ(unknown.error, Error::BadArgument);
    // The message quotes the unknown name and lists the names that fit. The commas after a and b
    // keep those single letters from matching inside other words.
    for (const char* listed : {"\"select\"", "dpad_up", "dpad_down", "dpad_left", "dpad_right", "a,", "b,"})
        EXPECT_NE(unknown.message.find(listed), std::string::npos) << listed << " in: " << unknown.message;
    EXPECT_EQ(bt::gamepad_up("a").error, Error::BadArgument) << "not held";
    ASSERT_BOUTON_OK(bt::gamepad_down("a"));
    EXPECT_EQ(bt::gamepad_down("a").error, Error::BadArgument) << "held already";
    EXPECT_EQ(bt::gamepad("a").error, Error::BadArgument) << "held already";
    EXPECT_EQ(bt::gamepad_down("").error, Error::BadArgument);
    ASSERT_BOUTON_OK(bt::gamepad_up("a"));
    EXPECT_TRUE(clicked.empty()) << "no focus: A clicked nothing";
    // With the window closed, a button press has nowhere to go.
    window->close();
    EXPECT_EQ(bt::gamepad("a").error, Error::NoWindow);
}

}  // namespace
