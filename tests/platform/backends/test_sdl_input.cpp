// Touches and game controllers as SDL delivers them, on SDL's "dummy" video
// driver: handed by a program to the SDL host (the events SDL queues for a
// touch, its made-up mouse events among them, and for a controller), and
// taken by the runtime's own SDL windows. Controllers are also SDL's own
// virtual joystick, so that SDL itself makes their events.
#include <bouton/bouton.h>
#include <bouton/runtime.h>
#include <bouton/sdl.h>

#include "core/registry.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace bouton;

namespace {

constexpr std::int64_t kGrey = 0xF0F0F0;

void two_buttons() {
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 80, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, kGrey, 0, 0, 0, 0, 0);
    BoutonGadget(2, 110, 10, 80, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, kGrey, 0, 0, 0, 0, 0);
    for (const std::int64_t n : {1, 2}) {
        InterieurBoutonGadget(n, "survolé", 0xFF0000, 0xFF0000, 1, 0, 1);
        InterieurBoutonGadget(n, "appuyé", 0x0000FF, 0x0000FF, 1, 0, 1);
    }
}

std::vector<std::int64_t> clicks() {
    std::vector<std::int64_t> out;
    while (const std::int64_t code = platform::poll_event())
        if (const std::int64_t b = TraiterEvenementBouton(code, platform::event_gadget(), platform::event_type());
            b >= 0)
            out.push_back(b);
    return out;
}

// The events SDL 2 queues for a touch of window `id` (200 x 100): for the
// first finger down, a made-up mouse motion and left press
// (SDL_TOUCH_MOUSEID) before the finger's own event, and the made-up
// release before its lift; other fingers have their finger events alone.
struct Touches {
    Uint32 id = 0;
    SDL_FingerID first = -1;  // the finger SDL makes the mouse from

    SDL_Event finger(Uint32 type, SDL_FingerID f, float x, float y) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 77;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = id;
        e.tfinger.pressure = 1;
        return e;
    }
    SDL_Event mouse(Uint32 type, float x, float y) const {
        SDL_Event e{};
        e.type = type;
        const int px = static_cast<int>(x * 200), py = static_cast<int>(y * 100);
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = SDL_TOUCH_MOUSEID;
            e.motion.windowID = id;
            e.motion.x = px;
            e.motion.y = py;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = SDL_TOUCH_MOUSEID;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = px;
            e.button.y = py;
        }
        return e;
    }
    // The events of each step, appended to `events`; chained calls keep
    // their order.
    std::vector<SDL_Event> events;
    Touches& down(SDL_FingerID f, float x, float y) {
        if (first < 0) {
            first = f;
            events.push_back(mouse(SDL_MOUSEMOTION, x, y));
            events.push_back(mouse(SDL_MOUSEBUTTONDOWN, x, y));
        }
        events.push_back(finger(SDL_FINGERDOWN, f, x, y));
        return *this;
    }
    Touches& move(SDL_FingerID f, float x, float y) {
        if (f == first) events.push_back(mouse(SDL_MOUSEMOTION, x, y));
        events.push_back(finger(SDL_FINGERMOTION, f, x, y));
        return *this;
    }
    Touches& up(SDL_FingerID f, float x, float y) {
        if (f == first) {
            first = -1;
            events.push_back(mouse(SDL_MOUSEBUTTONUP, x, y));
        }
        events.push_back(finger(SDL_FINGERUP, f, x, y));
        return *this;
    }
    // The events so far, taken.
    std::vector<SDL_Event> take() { return std::exchange(events, {}); }
};

// What handle_event answers for each event of a sequence.
std::string taken(const std::vector<SDL_Event>& events) {
    std::string out;
    for (const SDL_Event& e : events) out += sdl::handle_event(e) ? '1' : '0';
    return out;
}

SDL_Event pad_button(Uint32 type, int button, SDL_JoystickID which = 0) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = which;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

std::vector<SDL_Event> pad_press(int button) {
    return {pad_button(SDL_CONTROLLERBUTTONDOWN, button), pad_button(SDL_CONTROLLERBUTTONUP, button)};
}

class SdlHostInput : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("host", 0, 0, 200, 100, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::string reason;
        ASSERT_TRUE(sdl::attach_surface(0, window, &reason)) << reason;
        two_buttons();
        sdl::update(0);
        touches.id = SDL_GetWindowID(window);
    }
    void TearDown() override {
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Whether the surface shows button `n`'s image of state `image` at its
    // centre (0 normal, 1 hovered, 2 pressed).
    bool shows(std::int64_t n, int image) {
        sdl::update(0);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        const Caracteristiques* f = record_of(n);
        const std::int64_t images[] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        const int x = static_cast<int>(f->X) + 5, y = static_cast<int>(f->Y) + 15;
        Uint32 v = 0;
        std::memcpy(&v, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    static_cast<std::size_t>(s->format->BytesPerPixel));
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        const std::uint32_t want = platform::image_pixel(images[image], 5, 15);
        return (std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16)) == want;
    }
    SDL_Window* window = nullptr;
    Touches touches;
};

TEST_F(SdlHostInput, ATapIsOneClickAndLeavesNoHover) {
    // (0.25, 0.25) is (50, 25): button 1.
    const platform::Point mouse = platform::pointer_position();
    const auto tap = touches.down(0, 0.25f, 0.25f).up(0, 0.25f, 0.25f).take();
    // The made-up motion is nobody's; the made-up press and release over a
    // button, and the finger's own events, are the buttons'.
    EXPECT_EQ(taken(tap), "01111");
    EXPECT_EQ(clicks(), std::vector<std::int64_t>{1});
    EXPECT_TRUE(shows(1, 0)) << "normal, not hovered";
    EXPECT_EQ(platform::pointer_position().x, mouse.x) << "the mouse did not move";
    EXPECT_EQ(platform::pointer_position().y, mouse.y);
    // Beside the buttons: nothing is the buttons'.
    EXPECT_EQ(taken(touches.down(0, 0.5f, 0.8f).up(0, 0.5f, 0.8f).take()), "00000");
    EXPECT_TRUE(clicks().empty());
}

TEST_F(SdlHostInput, TwoFingersAndASlide) {
    // Fingers on buttons 1 and 2 (x 0.75 is 150): both pressed, both click.
    EXPECT_EQ(taken(touches.down(3, 0.25f, 0.25f).down(9, 0.75f, 0.25f).take()), "0111");
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(shows(1, 2));
    EXPECT_TRUE(shows(2, 2));
    EXPECT_EQ(taken(touches.up(9, 0.75f, 0.25f).up(3, 0.25f, 0.25f).take()), "111");
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{2, 1}));
    // Slid off button 1 and back: still a click; slid off and lifted away: none.
    EXPECT_EQ(taken(touches.down(3, 0.25f, 0.25f).move(3, 0.25f, 0.8f).take()), "01101");
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(shows(1, 0));
    taken(touches.move(3, 0.3f, 0.3f).up(3, 0.3f, 0.3f).take());
    EXPECT_EQ(clicks(), std::vector<std::int64_t>{1});
    taken(touches.down(3, 0.25f, 0.25f).move(3, 0.25f, 0.8f).up(3, 0.25f, 0.8f).take());
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(shows(1, 0));
    // Finger events SDL makes up from the mouse are left to the mouse's own.
    SDL_Event from_mouse = touches.finger(SDL_FINGERDOWN, 0, 0.25f, 0.25f);
    from_mouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_FALSE(sdl::handle_event(from_mouse));
    EXPECT_EQ(platform::poll_event(), 0);
}

TEST_F(SdlHostInput, ControllerEventsMoveTheFocusAndClick) {
    // No window has SDL's keyboard on the dummy driver: the attached one takes them.
    EXPECT_EQ(taken(pad_press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)), "00");
    EXPECT_EQ(taken(pad_press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)), "00");
    EXPECT_EQ(taken(pad_press(SDL_CONTROLLER_BUTTON_A)), "11");
    EXPECT_EQ(clicks(), std::vector<std::int64_t>{2});
    // The stick, back left; A held shows the press; B gives it up.
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -30000;
    EXPECT_FALSE(sdl::handle_event(stick));
    stick.caxis.value = 0;
    sdl::handle_event(stick);
    EXPECT_TRUE(sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)));
    clicks();
    EXPECT_TRUE(shows(1, 2));
    EXPECT_TRUE(sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)));
    EXPECT_TRUE(sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)));
    EXPECT_TRUE(sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)));
    EXPECT_TRUE(clicks().empty());
    // Unplugged with A held: given up.
    sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 0;
    EXPECT_FALSE(sdl::handle_event(removed));
    sdl::handle_event(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(shows(1, 0));
}

// A virtual controller, a real device to SDL: SDL makes the events, the
// program opens the controller and hands them over.
TEST_F(SdlHostInput, SdlsOwnControllerEvents) {
    // The dummy driver gives no window the keyboard; SDL would hold the
    // controller's events back without this.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // An SDL built without controllers (the Windows cross-build's) has none to test.
        ASSERT_NE(std::strstr(SDL_GetError(), "not built"), nullptr) << SDL_GetError();
        GTEST_SKIP() << SDL_GetError();
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "bouton test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_GameController* pad = nullptr;
    std::vector<std::int64_t> got;
    auto pump = [&] {
        SDL_Event e;
        for (int i = 0; i < 3; ++i) {
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_CONTROLLERDEVICEADDED && !pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                sdl::handle_event(e);
            }
            SDL_Delay(2);
        }
        for (const std::int64_t c : clicks()) got.push_back(c);
    };
    pump();
    ASSERT_NE(pad, nullptr) << "the virtual controller was not announced";
    SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
    auto button = [&](int b, bool down) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
        pump();
    };
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // no focus yet: the first button
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);  // the stick: on to button 2
    pump();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    pump();
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(shows(2, 2));
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(got, std::vector<std::int64_t>{2});
    SDL_GameControllerClose(pad);
    SDL_JoystickDetachVirtual(index);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

// ------------------------------------------------------------------ the runtime's own windows

// The runtime's SDL backend, on the dummy driver: finger events pushed into
// SDL's queue as SDL would queue them, and a virtual controller, reach the
// buttons of a window of its own.
class SdlBackendInput : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        const char* before = std::getenv("SDL_VIDEODRIVER");
        had_driver = before != nullptr;
        if (before) old_driver = before;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string reason;
        ASSERT_TRUE(platform::init("sdl", &reason)) << reason;
        ASSERT_TRUE(platform::open_window(0, 0, 0, 200, 100, "own", 0, &reason)) << reason;
        two_buttons();
        platform::wait_event(0);  // the first picture out; controllers looked for
    }
    void TearDown() override {
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
        if (had_driver)
            setenv("SDL_VIDEODRIVER", old_driver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // Every event until the queue stays empty for a moment, through the
    // event routine.
    std::vector<std::int64_t> run() {
        std::vector<std::int64_t> out;
        for (int quiet = 0; quiet < 3;) {
            const std::int64_t code = platform::wait_event(5);
            if (code == 0) {
                ++quiet;
                continue;
            }
            if (const std::int64_t b = TraiterEvenementBouton(code, platform::event_gadget(), platform::event_type());
                b >= 0)
                out.push_back(b);
        }
        return out;
    }
    bool had_driver = false;
    std::string old_driver;
};

TEST_F(SdlBackendInput, FingersAndAVirtualController) {
    Touches touches;
    SDL_Window* own = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; id < 16 && !own; ++id) own = SDL_GetWindowFromID(id);
    ASSERT_NE(own, nullptr);
    touches.id = SDL_GetWindowID(own);
    for (SDL_Event e : touches.down(0, 0.25f, 0.25f).down(1, 0.75f, 0.25f).up(1, 0.75f, 0.25f).up(0, 0.25f, 0.25f).take())
        SDL_PushEvent(&e);
    EXPECT_EQ(run(), (std::vector<std::int64_t>{2, 1}));
    for (SDL_Event e : touches.down(0, 0.25f, 0.25f).up(0, 0.25f, 0.9f).take()) SDL_PushEvent(&e);
    EXPECT_TRUE(run().empty()) << "lifted away from the button";

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "bouton test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 && std::strstr(SDL_GetError(), "not built")) GTEST_SKIP() << SDL_GetError();
    ASSERT_GE(index, 0) << SDL_GetError();
    run();  // the runtime opens it
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    for (const int b : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}) {
        SDL_JoystickSetVirtualButton(stick, b, 1);
        EXPECT_TRUE(run().empty());
        SDL_JoystickSetVirtualButton(stick, b, 0);
        const auto got = run();
        if (b == SDL_CONTROLLER_BUTTON_A) {
            EXPECT_EQ(got, std::vector<std::int64_t>{2});
        }
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    EXPECT_TRUE(run().empty());
}

}  // namespace
