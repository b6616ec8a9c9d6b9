// Random pointer sequences over the demonstration's four buttons, checked
// against a small reference model of press and hover and against the rules
// every sequence must keep. A second run adds the keys (Tab, Shift+Tab,
// Space, Return, Escape, the window losing the keyboard), enabling and
// disabling, and painter calls in between.
//
// Raw input (moves, left and right presses and releases, the pointer leaving
// the window) goes through the runtime's event translation; the events come
// back from wait_event(0) and go to TraiterEvenement exactly as the
// demonstration's loop does (the library's event routine). After each input the test reads the window's
// frame to see which state image each button shows, and compares it and the
// reported clicks with the model.
//
// BOUTON_MODEL_SEQUENCES and BOUTON_MODEL_SEED change the number of
// sequences and the seed.
#include <bouton/bouton.h>
#include "core/registry.h"
#include "demo/demo.h"
#include <bouton/headless.h>
#include "runtime_internal.h"
#include "core/render.h"
#include "core/state.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace bouton;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultSequences = 10000;
#else
constexpr long kDefaultSequences = 100000;
#endif

constexpr std::int64_t kWindow = Fenetre;
constexpr int kWindowWidth = 500, kWindowHeight = 300;

struct Area {
    int x, y, w, h;
};
// Buttons 1 to 4 in window coordinates (index 0 unused).
constexpr Area kAreas[5] = {{0, 0, 0, 0}, {10, 10, 115, 25}, {10, 36, 128, 25}, {10, 62, 128, 25}, {10, 88, 128, 25}};

enum Shown { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 3, kOther = 4 };
const char* shown_name(int m) {
    static const char* names[] = {"normal", "hovered", "pressed", "disabled", "something else"};
    return names[m];
}

// ------------------------------------------------------------------ input

struct Step {
    enum Kind {
        Move, Press, Release, Leave,
        Key,       // a key pressed and released: x the key code, y the modifiers
        SpaceDown,    // Space goes down (a repeat when it is down already)
        SpaceUp,   // Space comes up
        KeyboardLost, // the window loses the keyboard
        Enable,      // ActiverBouton(bouton, x)
        Paint,      // a painter (y: 0 borders, 1 interior, 2 text, 3 picture) on state x of `button`
    } kind = Move;
    int x = 0, y = 0;
    int button = 1;  // for presses and releases
    int seed = 0;  // the painter's values
};

std::string describe(const Step& p) {
    std::ostringstream o;
    switch (p.kind) {
    case Step::Move: o << "move(" << p.x << ", " << p.y << ")"; break;
    case Step::Press: o << "press(" << p.button << ")"; break;
    case Step::Release: o << "release(" << p.button << ")"; break;
    case Step::Leave: o << "leave()"; break;
    case Step::Key:
        o << "key(" << (p.x == platform::kKeyTab ? std::string(p.y ? "shift+Tab" : "Tab")
                        : p.x == platform::kKeyReturn ? std::string("Return")
                        : p.x == platform::kKeyEscape ? std::string("Escape")
                                                      : std::to_string(p.x))
          << ")";
        break;
    case Step::SpaceDown: o << "space-down"; break;
    case Step::SpaceUp: o << "space-up"; break;
    case Step::KeyboardLost: o << "keyboard-lost"; break;
    case Step::Enable: o << "ActiverBouton(" << p.button << ", " << p.x << ")"; break;
    case Step::Paint: o << "painter " << p.y << " on button " << p.button << " state " << p.x << " (" << p.seed << ")"; break;
    }
    return o.str();
}

int canvas_at(int x, int y) {
    if (x < 0 || y < 0 || x >= kWindowWidth || y >= kWindowHeight) return -1;
    for (int b = 1; b <= 4; ++b) {
        const Area& z = kAreas[b];
        if (x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h) return b;
    }
    return -1;
}

bool in_window(int x, int y) { return x >= 0 && y >= 0 && x < kWindowWidth && y < kWindowHeight; }

// The pointer on a button's own pixels.
bool on_button(int b, int x, int y) {
    if (b < 1 || b > 4) return false;
    const Area& z = kAreas[b];
    return x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h;
}

// One step a user can make: a button goes down only when it is up, and up
// only when it is down (held: which of buttons 1 and 3 are held; index 0:
// Space). With `with_keys`, keys, enabling and painter calls too (without it
// the sequences are exactly the pointer-only ones).
Step random_step(std::mt19937_64& g, bool (&held)[4], bool with_keys = false) {
    auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    Step p;
    if (with_keys && between(0, 99) < 30) {
        const int k = between(0, 99);
        if (k < 25) {
            p.kind = Step::Key, p.x = platform::kKeyTab;
        } else if (k < 37) {
            p.kind = Step::Key, p.x = platform::kKeyTab, p.y = static_cast<int>(platform::kKeyShift);
        } else if (k < 62) {
            const bool repeat = held[0] && between(0, 4) == 0;
            p.kind = held[0] && !repeat ? Step::SpaceUp : Step::SpaceDown;
            if (!repeat) held[0] = !held[0];
        } else if (k < 72) {
            p.kind = Step::Key, p.x = platform::kKeyReturn;
        } else if (k < 78) {
            p.kind = Step::Key, p.x = platform::kKeyEscape;
        } else if (k < 83) {
            p.kind = Step::KeyboardLost;
            held[0] = false;
        } else if (k < 93) {
            p.kind = Step::Enable, p.button = between(1, 4), p.x = between(0, 2) == 0 ? 1 : 0;
        } else {
            p.kind = Step::Paint, p.button = between(1, 4), p.x = between(0, 2), p.y = between(0, 3);
            p.seed = between(0, 1 << 24);
        }
        return p;
    }
    const int r = between(0, 99);
    if (r < 50) {
        p.kind = Step::Move;
        const int where = between(0, 9);
        if (where <= 4) {  // inside a button, often on its edges
            const Area& z = kAreas[between(1, 4)];
            p.x = between(0, 3) == 0 ? (between(0, 1) ? z.x : z.x + z.w - 1) : between(z.x, z.x + z.w - 1);
            p.y = between(0, 3) == 0 ? (between(0, 1) ? z.y : z.y + z.h - 1) : between(z.y, z.y + z.h - 1);
        } else if (where == 5) {  // the 1-pixel gaps between buttons and the columns just right of them
            static const int gaps[] = {35, 61, 87, 113, 9};
            if (between(0, 1)) {
                p.x = between(5, 140);
                p.y = gaps[between(0, 4)];
            } else {
                p.x = between(0, 1) ? 125 : 138;
                p.y = between(5, 115);
            }
        } else if (where <= 7) {  // anywhere in the window
            p.x = between(0, kWindowWidth - 1);
            p.y = between(0, kWindowHeight - 1);
        } else {  // outside the window
            p.x = between(0, 1) ? between(-50, -1) : between(kWindowWidth, kWindowWidth + 50);
            p.y = between(-50, kWindowHeight + 50);
            if (between(0, 1)) std::swap(p.x, p.y), p.x = between(-50, kWindowWidth + 50),
                                                  p.y = between(0, 1) ? between(-50, -1) : between(kWindowHeight, 350);
        }
    } else if (r < 94) {
        p.button = between(0, 5) == 0 ? 3 : 1;
        p.kind = held[p.button] ? Step::Release : Step::Press;
        held[p.button] = !held[p.button];
    } else {
        p.kind = Step::Leave;
    }
    return p;
}

// ------------------------------------------------------------------ model

// What the user sees: the pointer enters and leaves buttons, presses and
// releases. Each button remembers a pending left press (left_pending) and whether
// its press is the live one (pressed_live). The cancellations follow the rules of
// the event routine: a left release over no button, or the pointer leaving
// the window, cancels every pending press unless the pointer is still on the
// latest event's button.
//
// The keys: Tab and Shift+Tab move the focus among the enabled buttons in
// creation order, wrapping; Space held on the focused button shows it
// pressed and clicks on release; Escape, a focus move, the window losing
// the keyboard or disabling give that up; Return clicks the focused button.
// The focus indicator shows on the focused button once a key has been used.
// A disabled button shows its disabled image and takes no part.
//
// What a canvas shows (shows, indicator) changes only when the button is
// drawn: on its own pointer events, when its view or indicator changes
// through a key or enabling, and when a painter shows an image (the normal
// one always, the pressed one when it is shown).
struct Model {
    int x = -10, y = -10;
    int hover_on = -1;        // button the pointer counts as inside
    bool inside = false;    // the pointer counts as inside the window
    std::int64_t latest = -1;  // button of the latest gadget event
    bool left_pending[5] = {};
    bool pressed_live[5] = {};
    int shows[5] = {kNormal, kNormal, kNormal, kNormal, kNormal};
    bool indicator[5] = {};
    bool enabled[5] = {true, true, true, true, true};
    int focus = -1;          // focused button, -1 none
    bool key_used = false;    // a key the buttons react to was used
    int space_on = -1;     // button on which Space is held, -1 none
    // What the user did, for the rules.
    bool left_held = false;  // left button held
    int origin = -1;   // button under the pointer when the held press began
    bool space_held = false;  // Space held

    int View(int b) const {
        if (!enabled[b]) return kDisabled;
        if (pressed_live[b] || space_on == b) return kPressed;
        return hover_on == b ? kHovered : kNormal;
    }
    bool shows_indicator(int b) const { return key_used && focus == b && enabled[b]; }
    void draw(int b) { shows[b] = View(b), indicator[b] = shows_indicator(b); }

    struct Snapshot {
        int views[5];
        bool indicator[5];
    };
    Snapshot take() const {
        Snapshot i{};
        for (int b = 1; b <= 4; ++b) i.views[b] = View(b), i.indicator[b] = shows_indicator(b);
        return i;
    }
    // Draws the buttons whose view or indicator changed since `before`.
    void redraw_changed(const Snapshot& before) {
        for (int b = 1; b <= 4; ++b)
            if (before.views[b] != View(b) || before.indicator[b] != shows_indicator(b)) draw(b);
    }

    void cancel_presses() {
        for (int b = 1; b <= 4; ++b) left_pending[b] = false, pressed_live[b] = false;
    }
    // An activation completed: every press of the button ends.
    void finish(int b) {
        left_pending[b] = pressed_live[b] = false;
        if (space_on == b) space_on = -1;
    }

    bool focus_valid() const { return focus >= 1 && focus <= 4 && enabled[focus]; }

    void change_focus(int next) {
        if (focus == next) return;
        const Snapshot before = take();
        if (space_on == focus) space_on = -1;
        focus = next;
        redraw_changed(before);
    }

    // One event of button b; returns b on a click.
    int event(int b, std::int64_t type) {
        latest = b;
        if (!enabled[b]) {
            // Only the hover counts (kept by hover); a release over it
            // gives up the presses begun elsewhere.
            if (type == platform::kTypeLeftButtonUp) cancel_presses();
            return 0;
        }
        switch (type) {
        case platform::kTypeMouseEnter:
            pressed_live[b] = left_pending[b];
            draw(b);
            return 0;
        case platform::kTypeMouseLeave:
            pressed_live[b] = false;
            draw(b);
            return 0;
        case platform::kTypeLeftButtonDown:
            change_focus(b);
            pressed_live[b] = left_pending[b] = true;
            draw(b);
            return 0;
        case platform::kTypeLeftButtonUp:
            if (pressed_live[b] && left_pending[b]) {
                finish(b);
                draw(b);
                return b;
            }
            cancel_presses();
            return 0;
        default:
            return 0;
        }
    }

    void off_button() {  // codes 514 and 160
        if (!on_button(static_cast<int>(latest), x, y)) cancel_presses();
    }

    void hover(int under) {
        if (under == hover_on) return;
        const int before = hover_on;
        hover_on = -1;
        if (before >= 0) event(before, platform::kTypeMouseLeave);
        hover_on = under;
        if (under >= 0) event(under, platform::kTypeMouseEnter);
    }

    void go_out() {
        if (!inside) return;
        inside = false;
        off_button();
    }

    // Tab (direction 1) or Shift+Tab (-1).
    void tab_move(int direction) {
        int order[4], n = 0, i = -1;
        for (int b = 1; b <= 4; ++b)
            if (enabled[b]) {
                if (b == focus) i = n;
                order[n++] = b;
            }
        if (n == 0) return;
        change_focus(order[i < 0 ? (direction > 0 ? 0 : n - 1) : ((i + direction) % n + n) % n]);
    }

    // Returns the clicked button, 0 when none.
    int play(const Step& p) {
        int click = 0;
        const Snapshot before = take();
        switch (p.kind) {
        case Step::Move: {
            x = p.x, y = p.y;
            const bool in = in_window(x, y);
            hover(in ? canvas_at(x, y) : -1);
            if (in)
                inside = true;
            else
                go_out();
            break;
        }
        case Step::Press: {
            const bool in = in_window(x, y);
            const int under = in ? canvas_at(x, y) : -1;
            hover(under);
            if (in) inside = true;
            if (p.button == 1) {
                left_held = true;
                origin = under;
            }
            if (under >= 0)
                event(under, p.button == 1 ? platform::kTypeLeftButtonDown : platform::kTypeRightButtonDown);
            break;
        }
        case Step::Release: {
            const bool in = in_window(x, y);
            const int under = in ? canvas_at(x, y) : -1;
            hover(under);
            if (under >= 0)
                click = event(under, p.button == 1 ? platform::kTypeLeftButtonUp : platform::kTypeRightButtonUp);
            else if (p.button == 1)
                off_button();
            if (!in) go_out();
            if (p.button == 1) left_held = false, origin = -1;
            break;
        }
        case Step::Leave:
            hover(-1);
            go_out();
            break;
        case Step::Key:
            if (p.x == platform::kKeyTab) {
                key_used = true;
                redraw_changed(before);
                tab_move(p.y ? -1 : 1);
            } else if (p.x == platform::kKeyReturn) {
                key_used = true;
                redraw_changed(before);
                if (focus_valid()) {
                    click = focus;
                    finish(focus);
                    draw(focus);  // after the pressed image shown briefly
                }
            } else if (p.x == platform::kKeyEscape) {
                if (focus_valid() && space_on == focus) space_on = -1;
                redraw_changed(before);
            }
            break;
        case Step::SpaceDown:
            if (space_held) break;  // a repeat
            space_held = true;
            key_used = true;
            if (focus_valid()) space_on = focus;
            redraw_changed(before);
            break;
        case Step::SpaceUp:
            space_held = false;
            if (focus_valid() && space_on == focus) {
                click = focus;
                finish(focus);
            }
            redraw_changed(before);
            break;
        case Step::KeyboardLost:
            space_held = false;
            if (focus_valid() && space_on == focus) space_on = -1;
            redraw_changed(before);
            break;
        case Step::Enable: {
            const int b = p.button;
            if (enabled[b] == (p.x > 0)) break;
            if (p.x > 0) {
                enabled[b] = true;
            } else {
                finish(b);
                enabled[b] = false;
                if (focus == b) focus = -1;
            }
            draw(b);
            break;
        }
        case Step::Paint: {
            const int b = p.button;
            if (p.x == 0)
                draw(b), shows[b] = enabled[b] ? kNormal : kDisabled;
            else if (p.x == 2 && shows[b] == kPressed)
                indicator[b] = shows_indicator(b);
            break;
        }
        }
        return click;
    }
};

// ------------------------------------------------------------------ the system

class EventModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::shutdown();
        ASSERT_TRUE(platform::init("headless"));
        DemarrerDemonstration();
        ASSERT_TRUE(platform::open_window(kWindow, 327, 177, kWindowWidth, kWindowHeight, "Fenêtre windows",
                                          13238273));
        CreerBoutonsDemonstration();
        // Buttons 1 to 3 look the same at rest and hovered; a hovered border of
        // their own lets the frame tell the two apart.
        for (int b = 1; b <= 3; ++b) BordureBoutonGadget(b, "survolé", 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 1);
    }
    static void TearDownTestSuite() { platform::shutdown(); }

    // Back to rest: the pointer away, no button or key held, every button
    // enabled and normal, no focus and no key used yet.
    static void rest() {
        platform::headless::release(1);
        platform::headless::release(3);
        platform::headless::move(kWindow, -10, -10);
        platform::headless::leave(kWindow);
        platform::headless::keyboard_lost(kWindow);
        while (const std::int64_t e = platform::wait_event(0))
            TraiterEvenement(e, platform::event_gadget(), platform::event_type());
        for (int b = 1; b <= 4; ++b) ActiverBouton(b, 1);
        window_keys(kWindow) = WindowKeys{};
        for (int b = 1; b <= 4; ++b) {
            Caracteristiques* f = record_of(b);
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
            show_on_canvas(b, behaviour::View::Normal);
        }
    }

    // Which state image button b's canvas shows, read from the window's
    // frame, and whether the focus indicator (a dotted rectangle inset 2
    // pixels, in one colour, black or white) is drawn over it.
    static int shown_state(int b, int expected, bool* indicator_seen = nullptr) {
        const platform::detail::WindowRecord* w = platform::detail::find_window(kWindow);
        const Caracteristiques* f = record_of(b);
        const std::int64_t images[4] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer,
                                        LireActifBouton(b) ? 0 : view_image(b, behaviour::View::Disabled)};
        const Area& z = kAreas[b];
        auto dotted = [&](int x, int y) {
            const bool on_border = x >= 2 && y >= 2 && x <= z.w - 3 && y <= z.h - 3 &&
                              (x == 2 || y == 2 || x == z.w - 3 || y == z.h - 3);
            return on_border && (x + y) % 2 == 0;
        };
        // 0: not this image; 1: this image; 2: this image under the indicator.
        auto matches = [&](std::int64_t image) {
            const std::uint8_t* src = platform::image_data(image);
            if (!src) return 0;
            const std::size_t row_bytes = static_cast<std::size_t>(z.w) * 3;
            const std::uint8_t* frame = w->frame.pixels.get() + z.y * w->frame.pitch() + z.x * 3;
            bool exact = true;
            for (int row = 0; row < z.h && exact; ++row)
                exact = std::memcmp(frame + row * w->frame.pitch(), src + row * row_bytes, row_bytes) == 0;
            if (exact) return 1;
            int ink = -1;
            for (int y = 0; y < z.h; ++y)
                for (int x = 0; x < z.w; ++x) {
                    const std::uint8_t* v = frame + y * w->frame.pitch() + x * 3;
                    const std::uint8_t* i = src + y * row_bytes + x * 3;
                    if (!dotted(x, y)) {
                        if (std::memcmp(v, i, 3) != 0) return 0;
                        continue;
                    }
                    const int c = v[0] == 0 && v[1] == 0 && v[2] == 0 ? 0 : v[0] == 255 && v[1] == 255 && v[2] == 255 ? 1 : -2;
                    if (c < 0 || (ink >= 0 && c != ink)) return 0;
                    ink = c;
                }
            return 2;
        };
        auto found = [&](int m) {
            const int r = matches(images[m]);
            if (r && indicator_seen) *indicator_seen = r == 2;
            return r != 0;
        };
        if (expected >= 0 && expected < 4 && found(expected)) return expected;
        for (int m = 0; m < 4; ++m)
            if (found(m)) return m;
        return kOther;
    }

    // The painter of a step, on the state it names.
    static void paint(const Step& p, int state) {
        static const char* names[] = {"normal", "survolé", "appuyé"};
        const std::string name = names[state];
        const std::int64_t c1 = (p.seed * 2654435761u) & 0xFFFFFF, c2 = (p.seed * 40503u + 12345) & 0xFFFFFF;
        switch (p.y) {
        case 0: BordureBoutonGadget(p.button, name, c1, c2, c2, c1, 1 + p.seed % 3); break;
        case 1: InterieurBoutonGadget(p.button, name, c1, c2, 1, p.seed % 2, 1); break;
        case 2: {
            static const char* texts[] = {"Un", "Deux boutons", "Trois"};
            TexteBoutonGadget(p.button, name, 0, 0, "", 9, c1, c2, texts[p.seed % 3], 0);
            break;
        }
        default: ImageBoutonGadget(p.button, name, p.seed % 3 == 0 ? Image1 : p.seed % 3 == 1 ? Image2 : Image3, 5, 5); break;
        }
    }

    // Plays a sequence from rest; "" when it behaved, else what went wrong.
    static std::string play(const std::vector<Step>& sequence) {
        rest();
        Model m;
        m.latest = platform::event_gadget();
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            Step p = sequence[i];
            // A hovered image being shown stays on the canvas when its state
            // is restyled (the old picture, which no test can name): such a
            // restyle goes to the normal state instead.
            if (p.kind == Step::Paint && p.x == 1 && m.shows[p.button] == kHovered) p.x = 0;
            switch (p.kind) {
            case Step::Move: platform::headless::move(kWindow, p.x, p.y); break;
            case Step::Press: platform::headless::press(p.button); break;
            case Step::Release: platform::headless::release(p.button); break;
            case Step::Leave: platform::headless::leave(kWindow); break;
            case Step::Key: platform::headless::key(kWindow, p.x, p.y); break;
            case Step::SpaceDown: platform::headless::key_down(kWindow, platform::kKeySpace); break;
            case Step::SpaceUp: platform::headless::key_up(kWindow, platform::kKeySpace); break;
            case Step::KeyboardLost: platform::headless::keyboard_lost(kWindow); break;
            case Step::Enable: ActiverBouton(p.button, p.x); break;
            case Step::Paint: paint(p, p.x); break;
            }
            std::vector<std::int64_t> clicks;
            while (const std::int64_t e = platform::wait_event(0))
                if (const std::int64_t c = TraiterEvenement(e, platform::event_gadget(), platform::event_type()))
                    clicks.push_back(c);
            const bool left_release = p.kind == Step::Release && p.button == 1;
            const int origin = m.origin, under = in_window(m.x, m.y) ? canvas_at(m.x, m.y) : -1;
            const int focus = m.focus;
            const bool space_was_held = m.space_held;
            bool enabled_before[5];
            for (int b = 1; b <= 4; ++b) enabled_before[b] = m.enabled[b];
            const int expected_click = m.play(p);

            std::ostringstream fault;
            const std::string where = "after step " + std::to_string(i + 1) + " (" + describe(p) + "): ";
            // The model.
            if (clicks.size() > 1 || (clicks.empty() ? 0 : clicks[0]) != expected_click)
                fault << where << "clicks reported " << (clicks.empty() ? 0 : clicks[0]) << " (" << clicks.size()
                      << " in all), model " << expected_click << "\n";
            int shown[5] = {};
            int active_count = 0;
            for (int b = 1; b <= 4; ++b) {
                bool indicator_seen = false;
                shown[b] = shown_state(b, m.shows[b], &indicator_seen);
                if (shown[b] != m.shows[b])
                    fault << where << "button " << b << " shows " << shown_name(shown[b]) << ", model "
                          << shown_name(m.shows[b]) << "\n";
                else if (indicator_seen != m.indicator[b])
                    fault << where << "button " << b << (indicator_seen ? " shows" : " lacks") << " the focus indicator\n";
                // Space held on the focused button shows it pressed; apart
                // from that, one button at most is hovered or pressed.
                const bool space_on_it = m.space_held && m.focus == b;
                if ((shown[b] == kHovered || shown[b] == kPressed) && !(shown[b] == kPressed && space_on_it)) ++active_count;
                // A pressed image only while the press that began on it is
                // held over it, or while Space is held on it.
                if (shown[b] == kPressed && !(m.left_held && m.origin == b && canvas_at(m.x, m.y) == b) && !space_on_it)
                    fault << where << "button " << b << " shows pressed, but the held press "
                          << (m.left_held ? "began on " + std::to_string(m.origin) : std::string("is over"))
                          << " and the pointer is over " << canvas_at(m.x, m.y) << (m.space_held ? "" : ", Space is up")
                          << "\n";
                if (!m.enabled[b] && shown[b] != kDisabled && shown[b] != kOther)
                    fault << where << "button " << b << " is disabled but shows " << shown_name(shown[b]) << "\n";
            }
            if (active_count > 1) fault << where << active_count << " buttons show hovered or pressed\n";
            // A click only for a completed activation of an enabled button:
            // a left release over the button where the held press began,
            // Space coming up on the focused button, Return on it.
            for (const std::int64_t c : clicks) {
                const bool by_mouse = left_release && origin == c && under == c;
                const bool by_space = p.kind == Step::SpaceUp && space_was_held && focus == c;
                const bool by_return = p.kind == Step::Key && p.x == platform::kKeyReturn && focus == c;
                if (!by_mouse && !by_space && !by_return)
                    fault << where << "click on " << c << " but the press began on " << origin << ", the release is over "
                          << under << " and the focus is on " << focus << "\n";
                if (c < 1 || c > 4 || !enabled_before[c]) fault << where << "click on " << c << ", not an enabled button\n";
            }
            if (!fault.str().empty()) return fault.str();
        }
        return {};
    }

    // Whether a sequence keeps to what a user can do with two buttons and
    // the keyboard.
    static bool possible(const std::vector<Step>& s) {
        bool held[4] = {};
        for (const Step& p : s) {
            if (p.kind == Step::SpaceDown) held[0] = true;
            if (p.kind == Step::KeyboardLost) held[0] = false;
            if (p.kind == Step::SpaceUp) {
                if (!held[0]) return false;
                held[0] = false;
            }
            if (p.kind != Step::Press && p.kind != Step::Release) continue;
            if (held[p.button] != (p.kind == Step::Release)) return false;
            held[p.button] = !held[p.button];
        }
        return true;
    }

    // Drops steps (keeping the sequence possible) while it still fails.
    static std::vector<Step> shrink(std::vector<Step> s) {
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t i = 0; i < s.size(); ++i) {
                std::vector<Step> t = s;
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
                if (possible(t) && !play(t).empty()) {
                    s = std::move(t);
                    progress = true;
                    --i;
                }
            }
        }
        return s;
    }
};

// Standard error goes to /dev/null while it lives (or until restore()).
struct QuietStderr {
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(2);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2), close(null_fd);
    }
    ~QuietStderr() { restore(); }
    static void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    static inline int saved = -1;
};

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST_F(EventModel, StateImagesCanBeToldApart) {
    for (int b = 1; b <= 4; ++b) {
        const Caracteristiques* f = record_of(b);
        EXPECT_EQ(shown_state(b, -1), kNormal) << b;
        const std::int64_t images[3] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_NE(0, std::memcmp(platform::image_data(images[i]), platform::image_data(images[j]),
                                         static_cast<std::size_t>(kAreas[b].w * kAreas[b].h * 3)))
                    << "button " << b << " states " << i << " and " << j;
    }
}

// Sequences a user can make by hand, one behaviour each.
TEST_F(EventModel, HandMadeSequences) {
    const std::vector<std::vector<Step>> cases = {
        // Press and release on a button: a click.
        {{Step::Move, 50, 20}, {Step::Press}, {Step::Release}},
        // Press, drag out and back, release: a click.
        {{Step::Move, 50, 45}, {Step::Press}, {Step::Move, 300, 200}, {Step::Move, 60, 50}, {Step::Release}},
        // Press on one button, release on its neighbour: no click.
        {{Step::Move, 50, 70}, {Step::Press}, {Step::Move, 50, 100}, {Step::Release}},
        // Fast jumps across all four, then out of the window while held.
        {{Step::Move, 20, 12}, {Step::Move, 20, 110}, {Step::Move, 20, 40}, {Step::Press},
         {Step::Move, 600, 40}, {Step::Release}, {Step::Move, 20, 40}},
        // A double click.
        {{Step::Move, 30, 100}, {Step::Press}, {Step::Release}, {Step::Press}, {Step::Release}},
        // A release on the column just right of button 2, outside every
        // canvas, cancels its press: coming back shows it hovered.
        // A press that then begins elsewhere and ends over it is no click.
        {{Step::Move, 75, 51}, {Step::Press}, {Step::Move, 138, 61}, {Step::Release}, {Step::Move, 22, 36},
         {Step::Move, 300, 200}, {Step::Press}, {Step::Move, 22, 40}, {Step::Release}},
        // The right button does nothing; leaving the window ends the hover.
        {{Step::Move, 30, 30}, {Step::Press, 0, 0, 3}, {Step::Release, 0, 0, 3}, {Step::Leave}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(play(cases[i]), "") << "case " << i;
}

// Random sequences of `n` runs (with keys, enabling and painters when
// `with_keys`); the first failure, shrunk, as a test failure.
void run_random_sequences(long n, bool with_keys, std::string (*play_fn)(const std::vector<Step>&),
            std::vector<Step> (*shrink_fn)(std::vector<Step>)) {
    const auto seed = static_cast<std::uint64_t>(env_number("BOUTON_MODEL_SEED", 20240601));
    std::mt19937_64 g(seed);
    QuietStderr quiet;  // the demonstration writes a line per click
    for (long k = 0; k < n; ++k) {
        std::vector<Step> s(std::uniform_int_distribution<int>(1, 24)(g));
        bool held[4] = {};
        for (Step& p : s) p = random_step(g, held, with_keys);
        const std::string fault = play_fn(s);
        if (fault.empty()) continue;
        QuietStderr::restore();
        const std::vector<Step> shortest = shrink_fn(s);
        std::ostringstream o;
        o << "seed " << seed << ", sequence " << k << " fails:\n" << fault << "smallest failing sequence:";
        for (const Step& p : shortest) o << " " << describe(p);
        o << "\n" << play_fn(shortest);
        FAIL() << o.str();
    }
}

TEST_F(EventModel, RandomSequencesFollowTheModel) {
    run_random_sequences(env_number("BOUTON_MODEL_SEQUENCES", kDefaultSequences), false, play, shrink);
}

// Keys, enabling and disabling, and painter calls (a restyle while a button
// is held keeps its click) interleaved with the pointer.
TEST_F(EventModel, RandomSequencesWithKeysEnablingAndRestyles) {
    run_random_sequences(env_number("BOUTON_MODEL_SEQUENCES", kDefaultSequences) / 4, true, play, shrink);
}

// Sequences with keys and restyles by hand, one behaviour each.
TEST_F(EventModel, HandMadeSequencesWithKeys) {
    const int tab = static_cast<int>(platform::kKeyTab), shift = static_cast<int>(platform::kKeyShift);
    const int ret = static_cast<int>(platform::kKeyReturn), escape = static_cast<int>(platform::kKeyEscape);
    const Step paint_pressed{Step::Paint, 2, 0, 1, 77};
    const std::vector<std::vector<Step>> cases = {
        // Tab then Space: a click on button 1.
        {{Step::Key, tab}, {Step::SpaceDown}, {Step::SpaceUp}},
        // Shift+Tab then Return: button 4.
        {{Step::Key, tab, shift}, {Step::Key, ret}},
        // Space given up by Escape, by Tab, by the window losing the keyboard.
        {{Step::Key, tab}, {Step::SpaceDown}, {Step::Key, escape}, {Step::SpaceUp}},
        {{Step::Key, tab}, {Step::SpaceDown}, {Step::Key, tab}, {Step::SpaceUp}},
        {{Step::Key, tab}, {Step::SpaceDown}, {Step::KeyboardLost}},
        // A disabled button is skipped by Tab and ignores a click.
        {{Step::Enable, 0, 0, 2}, {Step::Key, tab}, {Step::Key, tab}, {Step::Move, 50, 45}, {Step::Press},
         {Step::Release}, {Step::Enable, 1, 0, 2}},
        // Press, restyle the pressed state, release: still a click.
        {{Step::Move, 50, 20}, {Step::Press}, {Step::Paint, 2, 0, 1, 77}, {Step::Release}},
        // The same with each painter, and Space.
        {{Step::Move, 50, 45}, {Step::Press}, {Step::Paint, 2, 1, 2, 5}, {Step::Paint, 2, 2, 2, 6},
         {Step::Paint, 2, 3, 2, 7}, {Step::Paint, 0, 0, 2, 8}, {Step::Release}},
        {{Step::Key, tab}, {Step::SpaceDown}, paint_pressed, {Step::SpaceUp}},
        // Disabled while held: no click at the release.
        {{Step::Move, 50, 70}, {Step::Press}, {Step::Enable, 0, 0, 3}, {Step::Release}, {Step::Enable, 1, 0, 3}},
        // A mouse click gives the focus; Tab goes on from there.
        {{Step::Move, 50, 45}, {Step::Press}, {Step::Release}, {Step::Key, tab}, {Step::Key, ret}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(play(cases[i]), "") << "case " << i;
}

}  // namespace
