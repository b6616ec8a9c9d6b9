// Hosts: buttons drawn into a program's own pixel buffer or SDL window, the
// program feeding the input. The SDL host runs on SDL's "dummy" video
// driver, initialised by the test as a host program would.
#include "bouton_fixture.h"

#include <bouton/pixels.h>
#include <bouton/sdl.h>
#include "backends/sdl_keys.h"

#include <SDL.h>

#include <thread>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;

std::vector<std::int64_t> clicks() {
    std::vector<std::int64_t> out;
    while (const std::int64_t code = platform::poll_event())
        if (const std::int64_t b = TraiterEvenementBouton(code, platform::event_gadget(), platform::event_type());
            b >= 0)
            out.push_back(b);
    return out;
}

void make_two_buttons() {
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    BoutonGadget(2, 10, 50, 100, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    for (std::int64_t n : {1, 2}) {
        InterieurBoutonGadget(n, "survolé", kBleu, kBleu, 1, 0, 1);
        InterieurBoutonGadget(n, "appuyé", kRouge, kRouge, 1, 0, 1);
    }
}

void finish() {
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

void set_hand_cursor() { platform::set_gadget_attribute(1, platform::kAttributeCursor, platform::kCursorHand); }

struct ChannelOrder {
    pixels::Order order;
    int bytes;
    int r, g, b;  // byte index of each channel
};

// Whether the buffer's block at (x, y) holds `image`, in the buffer's order.
bool shows(const std::vector<std::uint8_t>& buffer, std::int64_t pitch, const ChannelOrder& o, std::int64_t image,
            std::int64_t x, std::int64_t y) {
    for (std::int64_t j = 0; j < platform::image_height(image); ++j)
        for (std::int64_t i = 0; i < platform::image_width(image); ++i) {
            const std::uint8_t* p = buffer.data() + (y + j) * pitch + (x + i) * o.bytes;
            const std::uint32_t c = Pixel(image, i, j);
            if (p[o.r] != Rouge(c) || p[o.g] != Vert(c) || p[o.b] != Bleu(c)) return false;
            if (o.bytes == 4 && p[3] != 255) return false;
        }
    return true;
}

// A buffer in each channel order, with padding at the end of its rows: the
// first update fills it all, each state change gives back only the button's
// rectangle, the padding is never written, and clicks come through the
// public input calls.
TEST(Hosts, PixelBufferInEachChannelOrder) {
    const ChannelOrder orders[] = {{pixels::Order::RGBA, 4, 0, 1, 2}, {pixels::Order::BGRA, 4, 2, 1, 0},
                            {pixels::Order::RGB, 3, 0, 1, 2}};
    for (const ChannelOrder& o : orders) {
        SCOPED_TRACE(o.bytes * 10 + o.r);
        platform::shutdown();
        constexpr std::int64_t L = 200, H = 100;
        const std::int64_t pitch = L * o.bytes + 13;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(pitch * H), 0xAB);
        std::string reason;
        ASSERT_TRUE(pixels::attach(0, buffer.data(), L, H, pitch, o.order, &reason)) << reason;
        EXPECT_EQ(platform::backend_name(), "host");
        make_two_buttons();
        const auto& whole = pixels::update(0);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0].right - whole[0].left, L);
        EXPECT_EQ(whole[0].bottom - whole[0].top, H);
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageNormale(1), 10, 10));
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageNormale(2), 10, 50));
        EXPECT_TRUE(pixels::update(0).empty());

        set_hand_cursor();
        pixels::pointer_move(0, 40, 20);
        EXPECT_TRUE(pixels::pointer_taken());
        EXPECT_EQ(pixels::cursor(0), platform::kCursorHand);
        EXPECT_TRUE(pixels::update(0).empty()) << "nothing drawn before the program handles the events";
        EXPECT_TRUE(clicks().empty());
        const auto& hover = pixels::update(0);
        ASSERT_EQ(hover.size(), 1u);
        EXPECT_EQ(hover[0].left, 10);
        EXPECT_EQ(hover[0].top, 10);
        EXPECT_EQ(hover[0].right, 110);
        EXPECT_EQ(hover[0].bottom, 40);
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageSurvoler(1), 10, 10));
        pixels::pointer_button(0, 1, true);
        EXPECT_TRUE(clicks().empty());
        pixels::update(0);
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageAppuyer(1), 10, 10));
        pixels::pointer_button(0, 1, false);
        EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1}));
        pixels::pointer_move(0, 40, 60);
        pixels::pointer_button(0, 1, true);
        pixels::pointer_button(0, 1, false);
        EXPECT_EQ(clicks(), (std::vector<std::int64_t>{2}));
        pixels::update(0);
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageNormale(1), 10, 10));
        EXPECT_TRUE(shows(buffer, pitch, o, LireImageSurvoler(2), 10, 50));
        pixels::pointer_move(0, 150, 90);
        EXPECT_FALSE(pixels::pointer_taken());
        EXPECT_EQ(pixels::cursor(0), platform::kCursorDefault);
        clicks();
        pixels::close_request(0);
        EXPECT_EQ(platform::poll_event(), platform::kEventCloseWindow);
        for (std::int64_t y = 0; y < H; ++y)
            for (std::int64_t k = L * o.bytes; k < pitch; ++k)
                ASSERT_EQ(buffer[static_cast<std::size_t>(y * pitch + k)], 0xAB) << y << " " << k;
        finish();
    }
}

TEST(Hosts, RefusedBuffers) {
    platform::shutdown();
    std::vector<std::uint8_t> t(64);
    struct Case {
        void* p;
        std::int64_t l, h, pitch;
    } cases[] = {{nullptr, 4, 4, 16}, {t.data(), 0, 4, 16}, {t.data(), 4, -1, 16}, {t.data(), 4, 4, 15},
               {t.data(), 40000, 1, 160000}, {t.data(), 4, 4, INT64_MAX}};
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(pixels::attach(0, c.p, c.l, c.h, c.pitch, pixels::Order::RGBA, &reason)) << c.l << " " << c.pitch;
        EXPECT_NE(reason, "");
        EXPECT_FALSE(platform::is_window(0));
    }
    // Calls on windows that are no pixel buffer do nothing.
    EXPECT_TRUE(pixels::update(3).empty());
    pixels::pointer_move(3, 1, 1);
    pixels::pointer_button(3, 1, true);
    pixels::invalidate(3);
    EXPECT_EQ(platform::poll_event(), 0);
    platform::shutdown();
}

// Keys through the public input calls: Tab gives button 1 the focus, Space
// clicks it on release, Shift+Tab wraps to button 2 and Return clicks it;
// losing the keyboard while Space is held cancels.
TEST(Hosts, PixelBufferKeyboard) {
    platform::shutdown();
    constexpr std::int64_t L = 200, H = 100;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(L * 4 * H));
    std::string reason;
    ASSERT_TRUE(pixels::attach(0, buffer.data(), L, H, L * 4, pixels::Order::RGBA, &reason)) << reason;
    make_two_buttons();
    pixels::key(0, platform::kKeyTab, true);
    pixels::key(0, platform::kKeyTab, false);
    pixels::key(0, platform::kKeySpace, true);
    EXPECT_TRUE(clicks().empty());
    pixels::key(0, platform::kKeySpace, false);
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1}));
    pixels::key(0, platform::kKeyTab, true, platform::kKeyShift);
    pixels::key(0, platform::kKeyTab, false, platform::kKeyShift);
    pixels::key(0, platform::kKeyReturn, true);
    pixels::key(0, platform::kKeyReturn, false);
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{2}));
    pixels::key(0, platform::kKeySpace, true);
    pixels::keyboard_lost(0);
    pixels::key(0, platform::kKeySpace, false);
    EXPECT_TRUE(clicks().empty());
    pixels::key(5, platform::kKeySpace, true);  // no such window: nothing
    EXPECT_EQ(platform::poll_event(), 0);
    finish();
}

class SdlHost : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("hote", 0, 0, 200, 100, 0);
        other = SDL_CreateWindow("autre", 0, 0, 200, 100, 0);
        ASSERT_TRUE(window && other) << SDL_GetError();
    }
    void TearDown() override {
        finish();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_DestroyWindow(other);
        SDL_Quit();
    }
    SDL_Event mouse_event(Uint32 type, SDL_Window* w, int x, int y) const {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(w);
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(w);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // A click at (x, y) of an SDL window; whether handle_event took each step.
    std::vector<bool> click(SDL_Window* w, int x, int y) const {
        return {sdl::handle_event(mouse_event(SDL_MOUSEMOTION, w, x, y)),
                sdl::handle_event(mouse_event(SDL_MOUSEBUTTONDOWN, w, x, y)),
                sdl::handle_event(mouse_event(SDL_MOUSEBUTTONUP, w, x, y))};
    }
    SDL_Window* window = nullptr;
    SDL_Window* other = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The window surface: clicks from the program's SDL events, events of other
// windows left alone, the surface showing each state, and the runtime
// opening nothing of its own.
TEST_F(SdlHost, WindowSurface) {
    std::string reason;
    ASSERT_TRUE(sdl::attach_surface(0, window, &reason)) << reason;
    EXPECT_EQ(platform::backend_name(), "host");
    make_two_buttons();
    EXPECT_EQ(sdl::update(0), 1u);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    auto read = [&](int x, int y) {
        Uint32 v = 0;
        std::memcpy(&v, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    static_cast<std::size_t>(s->format->BytesPerPixel));
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        return RGB(r, g, b);
    };
    EXPECT_EQ(read(150, 90), kFond);
    EXPECT_EQ(read(50, 15), Pixel(LireImageNormale(1), 40, 5));

    EXPECT_EQ(click(other, 40, 20), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(platform::poll_event(), 0);
    EXPECT_EQ(click(window, 40, 20), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(sdl::update(0), 1u);
    EXPECT_EQ(read(50, 15), Pixel(LireImageSurvoler(1), 40, 5));
    EXPECT_EQ(click(window, 150, 90), (std::vector<bool>{false, false, false}));  // beside the buttons
    EXPECT_EQ(click(window, 40, 60), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{2}));

    // Keys: Tab and Space are the buttons' (and click button 1), a letter is not.
    auto key = [&](SDL_Keycode k, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.keysym.sym = k;
        return sdl::handle_event(e);
    };
    EXPECT_TRUE(key(SDLK_TAB, SDL_KEYDOWN));
    EXPECT_TRUE(key(SDLK_TAB, SDL_KEYUP));
    EXPECT_TRUE(key(SDLK_SPACE, SDL_KEYDOWN));
    EXPECT_TRUE(key(SDLK_SPACE, SDL_KEYUP));
    EXPECT_FALSE(key(SDLK_a, SDL_KEYDOWN));
    EXPECT_FALSE(key(SDLK_a, SDL_KEYUP));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1}));

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window);
    EXPECT_FALSE(sdl::handle_event(close));
    EXPECT_EQ(platform::poll_event(), platform::kEventCloseWindow);
    EXPECT_EQ(platform::event_window(), 0);
}

// Keys as assistive technologies hear of them, in the X terms their
// protocol speaks: a keysym, its name or the character typed, the modifier
// mask. Num Lock turns the keypad's digits from moves into digits; Shift
// and Caps Lock cancel out on letters.
TEST(KeyNotices, SdlKeysInXTerms) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        std::uint32_t keysym;
        const char* text;
        std::uint32_t modifiers;
    } cases[] = {
        {SDLK_TAB, KMOD_NONE, 0xff09, "Tab", 0},
        {SDLK_KP_ENTER, KMOD_NONE, 0xff8d, "KP_Enter", 0},
        {SDLK_INSERT, KMOD_NONE, 0xff63, "Insert", 0},
        {SDLK_SPACE, KMOD_NONE, 0x20, "space", 0},
        {SDLK_APPLICATION, KMOD_NONE, 0xff67, "Menu", 0},
        {SDLK_KP_7, KMOD_NONE, 0xff95, "KP_Home", 0},
        {SDLK_KP_7, KMOD_NUM, 0xffb7, "KP_7", 16},
        {SDLK_a, KMOD_NONE, 'a', "a", 0},
        {SDLK_a, KMOD_LSHIFT, 'A', "A", 1},
        {SDLK_a, KMOD_CAPS, 'A', "A", 2},
        {SDLK_a, static_cast<Uint16>(KMOD_CAPS | KMOD_RSHIFT), 'a', "a", 3},
        {SDLK_s, static_cast<Uint16>(KMOD_LALT | KMOD_LCTRL | KMOD_LGUI), 's', "s", 4 | 8 | 64},
        {0xE9, KMOD_NONE, 0xE9, "\xC3\xA9", 0},            // é: Latin-1 keysyms are the code point
        {0x20AC, KMOD_NONE, 0x10020AC, "\xE2\x82\xAC", 0},  // €: past Latin-1, 0x1000000 plus it
        {SDLK_F13, KMOD_NONE, 0, "", 0},                    // no keysym known: nothing to match
    };
    for (const Case& c : cases) {
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYUP;
        e.timestamp = 77;
        e.keysym.sym = c.key;
        e.keysym.mod = c.mod;
        const platform::detail::KeyNotice k = platform::detail::key_notice(e, 3);
        EXPECT_EQ(k.keysym, c.keysym) << c.key;
        EXPECT_EQ(k.text, c.text) << c.key;
        EXPECT_EQ(k.modifiers, c.modifiers) << c.key;
        EXPECT_FALSE(k.down);
        EXPECT_EQ(k.window, 3);
        EXPECT_EQ(k.time_ms, 77u);
    }
    // The runtime's own codes (the pixel-buffer host's keys).
    EXPECT_EQ(platform::detail::key_notice(platform::kKeyKeypadEnter, 0).text, "KP_Enter");
    EXPECT_EQ(platform::detail::key_notice('q', platform::kKeyShift).keysym, static_cast<std::uint32_t>('Q'));
    EXPECT_EQ(platform::detail::key_notice(platform::kKeyTab, platform::kKeyAlt).modifiers, 8u);
}

namespace {
int heard_keys = 0;
bool take_keypad_enter(const platform::detail::KeyNotice& key) {
    ++heard_keys;
    return key.keysym == 0xff8d;
}
}  // namespace

// A key the listener (the screen reader's registry) takes is nobody else's:
// the host claims it and the program gets no event; other keys go on; the
// window is active between the focus events.
TEST_F(SdlHost, AKeyTheScreenReaderTakesIsNotThePrograms) {
    std::string reason;
    ASSERT_TRUE(sdl::attach_surface(0, window, &reason)) << reason;
    make_two_buttons();
    auto event = [&](Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.keysym.sym = k;
        return sdl::handle_event(e);
    };
    auto focus = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window);
        sdl::handle_event(e);
    };
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(platform::window_active(0));
    heard_keys = 0;
    platform::detail::set_key_listener(&take_keypad_enter);
    EXPECT_TRUE(event(SDL_KEYDOWN, SDLK_TAB));
    EXPECT_TRUE(event(SDL_KEYUP, SDLK_TAB));
    EXPECT_TRUE(event(SDL_KEYDOWN, SDLK_KP_ENTER));
    EXPECT_TRUE(event(SDL_KEYUP, SDLK_KP_ENTER));
    EXPECT_FALSE(event(SDL_KEYDOWN, SDLK_INSERT));  // heard, not a key of the buttons
    platform::detail::set_key_listener(nullptr);
    EXPECT_EQ(heard_keys, 5);
    // Tab came through (button 1 has the focus), KP_Enter did not (no click).
    std::vector<std::int64_t> keys;
    while (const std::int64_t e = platform::poll_event())
        if (e == platform::kEventKeyDown) keys.push_back(platform::event_type() & platform::kKeyCodeMask);
    EXPECT_EQ(keys, (std::vector<std::int64_t>{platform::kKeyTab}));
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(platform::window_active(0));
}

// The renderer's streaming texture: updated in the dirty rectangles only,
// drawn under the program's control; a wake from another thread arrives as
// an SDL event the host recognises.
TEST_F(SdlHost, RendererTexture) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    std::string reason;
    ASSERT_TRUE(sdl::attach_renderer(0, window, renderer, &reason)) << reason;
    EXPECT_FALSE(sdl::attach_renderer(1, window, nullptr, &reason));
    EXPECT_EQ(sdl::texture(5), nullptr);
    ASSERT_NE(sdl::texture(0), nullptr);
    make_two_buttons();
    EXPECT_EQ(sdl::update(0), 1u);
    EXPECT_EQ(sdl::update(0), 0u);
    EXPECT_EQ(click(window, 40, 20), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(sdl::update(0), 1u) << "only button 1's rectangle";

    // The program's scene in green, the buttons over it.
    SDL_SetRenderDrawColor(renderer, 0, 150, 0, 255);
    SDL_RenderClear(renderer);
    sdl::render_gadgets(0);
    std::vector<Uint32> read_back(200 * 100);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, read_back.data(), 200 * 4), 0) << SDL_GetError();
    auto pixel = [&](int x, int y) { return read_back[static_cast<std::size_t>(y * 200 + x)] & 0xFFFFFF; };
    EXPECT_EQ(pixel(150, 90), kVert);
    EXPECT_EQ(pixel(50, 15), Pixel(LireImageSurvoler(1), 40, 5));
    EXPECT_EQ(pixel(50, 55), Pixel(LireImageNormale(2), 40, 5));

    // wake() on another thread: the program's own SDL wait ends with an
    // event that handle_event claims.
    ASSERT_NE(sdl::wake_event_type(), 0u);
    std::thread waker([] { platform::wake(); });
    SDL_Event e{};
    bool woken = false;
    for (int i = 0; i < 50 && !woken; ++i)
        if (SDL_WaitEventTimeout(&e, 100) && e.type == sdl::wake_event_type()) woken = sdl::handle_event(e);
    waker.join();
    EXPECT_TRUE(woken);
}

}  // namespace
