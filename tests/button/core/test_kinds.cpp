// Toggle buttons, default and cancel buttons, mnemonics and hidden buttons:
// each kind as a program uses it through the typed layer and the test
// driver, its pictures, its keys, its style-sheet pseudo-classes and what
// screen readers are told. The transition's rules for them are in
// test_behaviour.cpp.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>

#include "a11y/tree.h"
#include "core/behaviour.h"
#include "core/accessible_text.h"
#include "core/focus.h"
#include "core/state.h"
#include "core/fade.h"
#include "core/shapes.h"
#include "runtime_internal.h"
#include "core/registry.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bt = bouton::testing;
using namespace bouton;

namespace {

// ------------------------------------------------------------------ the typed layer, driven

// The colour a window shows at a point, as 0xRRGGBB.
std::uint32_t At(platform::Number window, int x, int y) {
    // Grabs a whole frame to read one pixel and frees it before returning, so a call made between
    // two live_image_count() readings leaves that count as it was.
    const platform::Number frame = platform::grab_window(window);
    const std::uint32_t native = platform::image_pixel(frame, x, y);
    platform::free_image(frame);
    return Colour::from_native(native).hex();
}
// Reads from an image the caller owns and keeps. Unlike At, it takes no frame and frees nothing.
std::uint32_t PixelOf(std::int64_t image, int x, int y) {
    return Colour::from_native(platform::image_pixel(image, x, y)).hex();
}

// Every pixel of an image (or of a window's part), row by row.
std::vector<std::uint32_t> Pixels(std::int64_t image, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    // A negative width or height stands for the image's full width or height. The values pushed
    // are raw native pixels, not hex, so a result is compared only with another Pixels or
    // WindowPixels result.
    if (w < 0) w = static_cast<int>(platform::image_width(image));
    if (h < 0) h = static_cast<int>(platform::image_height(image));
    std::vector<std::uint32_t> out;
    // Row by row: pixel (x, y) lands at index (y - y0) * w + (x - x0). For a 100-wide image from
    // the origin, (5, 5) is index 505.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.push_back(platform::image_pixel(image, x, y));
    return out;
}
// Reads just the given rectangle of a fresh frame. Comparing it with Pixels of a button's image
// checks that the window shows exactly that picture at the button's geometry.
std::vector<std::uint32_t> WindowPixels(platform::Number window, const Rect& r) {
    const platform::Number frame = platform::grab_window(window);
    auto out = Pixels(frame, r.x, r.y, r.width, r.height);
    platform::free_image(frame);
    return out;
}
// The whole window, used to check that hiding and showing again restore every pixel, stacking
// included.
std::vector<std::uint32_t> WindowPixels(platform::Number window) {
    const platform::Number frame = platform::grab_window(window);
    auto out = Pixels(frame);
    platform::free_image(frame);
    return out;
}

// Both dereference what the lookup returns without a check, so they are given buttons that have
// not been removed.
const SideEntry& Side(const Button& b) { return *side_entry(b.number()); }
const Caracteristiques& Record(const Button& b) { return *record_of(b.number()); }
// Checked image `k` of a button, 0 when it has none.
std::int64_t CheckedImage(const Button& b, int k) {
    // Index 0 is the checked look, 1 checked and hovered, 2 checked and pressed, as the messages
    // in CheckedLooksAreReadyPicturesThePressedOneByDefault show. The looks are absent before
    // set_checkable(true) and again after set_checkable(false).
    const SideEntry& e = Side(b);
    return e.checked_looks ? e.checked_looks->images[static_cast<std::size_t>(k)] : 0;
}

// Each test runs on a freshly started headless runtime. Windows and buttons are held through
// unique_ptr, so the references Open and Make hand out stay valid when the vectors grow.
class Kinds : public ::testing::Test {
protected:
    // ASSERT inside SetUp stops the test at once if the runtime cannot start.
    void SetUp() override { ASSERT_BOUTON_OK(bt::start()); }
    // Buttons are released before the windows they were made in, and both before the runtime
    // stops. The log is left alone, so tests that loop over TearDown/SetUp clear it themselves.
    void TearDown() override {
        buttons.clear();
        windows.clear();
        bt::stop();
    }
    // EXPECT rather than ASSERT: a window that failed to open is still returned, and its status
    // message is reported.
    Window& Open(const WindowOptions& options = {}, int width = 400, int height = 120) {
        auto& w = windows.emplace_back(std::make_unique<Window>("kinds", width, height, options));
        EXPECT_TRUE(*w) << w->status().message;
        return *w;
    }
    // Every button logs its label, captured by value, on each click, so log holds the clicks in
    // order with labels exactly as written, ampersands included.
    Button& Make(const Window& w, Rect r, const std::string& label, const Style& base = {}) {
        auto& b = buttons.emplace_back(std::make_unique<Button>(w, r, label, base));
        EXPECT_TRUE(*b) << b->status().message;
        b->on_click([this, label] { log.push_back(label); });
        return *b;
    }
    // A screen reader's click, as the accessible tree queues it.
    void Action(const Button& b) {
        // The event goes straight to the button's window queue, bypassing the pointer and the
        // keys. run_until_idle lets every handler run before Action returns.
        platform::detail::queue_event(
            platform::Event{platform::kEventGadget, platform::gadget_window(b.number()), b.number(), platform::kTypeActivate});
        bt::run_until_idle();
    }
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Button>> buttons;
    std::vector<std::string> log;
};

// ------------------------------------------------------------------ toggle buttons

TEST_F(Kinds, EveryActivationFlipsTheButtonThenReportsIt) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 30}, "Bold");
    Make(w, {120, 10, 100, 30}, "Other");
    // Five kinds of activation follow: the driver's click, Space, Return, a screen reader's action
    // and the program's own click(). Each flips the state.
    ASSERT_BOUTON_OK(b.set_checkable(true));
    b.on_toggled([&](bool on) { log.push_back(std::string("toggled ") + (on ? "on" : "off")); });

    // The log shows on_toggled fires before on_click for every activation: "toggled on" comes
    // before "Bold".
    ASSERT_BOUTON_OK(bt::click(b));
    EXPECT_TRUE(b.checked());
    // Space here clicks Other, which is not checkable, so only its label is logged.
    ASSERT_BOUTON_OK(bt::key(w, "Tab space"));  // Tab: Bold has the focus after the click, so Other
    ASSERT_BOUTON_OK(bt::key(w, "shift+Tab space"));
    EXPECT_FALSE(b.checked());
    // Return on the focused Bold is its own activation, not a default button's: no default is set
    // in this window.
    ASSERT_BOUTON_OK(bt::key(w, "Return"));
    Action(b);
    ASSERT_BOUTON_OK(b.click());
    EXPECT_EQ(log, (std::vector<std::string>{"toggled on", "Bold", "Other", "toggled off", "Bold", "toggled on",
                                             "Bold", "toggled off", "Bold", "toggled on", "Bold"}));
    EXPECT_TRUE(b.checked());
    ASSERT_BOUTON_OK(bt::advance(100));  // the click's flash ends
    ASSERT_BOUTON_OK(b.set_checked(false));

    // A handler that removes the button during on_toggled: on_click is not called on a removed button.
    log.clear();
    // The new handler replaces the logging one, then removes the button from inside the toggle
    // report.
    b.on_toggled([&](bool) { b.remove(); });
    // Other is activated first to show that its click still runs normally while Bold carries the
    // removing handler.
    Action(*buttons[1]);
    // Clicks by number, because the Button object is about to lose its button. The missing "Bold"
    // entry shows on_click is skipped once on_toggled has removed it.
    ASSERT_BOUTON_OK(bt::click(b.number()));
    EXPECT_FALSE(b);
    EXPECT_EQ(log, (std::vector<std::string>{"Other"}));
}

TEST_F(Kinds, CheckedLooksAreReadyPicturesThePressedOneByDefault) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 30}, "Bold");
    Button& away = Make(w, {200, 10, 100, 30}, "Away");
    // The hovered and pressed styles are set before set_checkable, so the checked pictures are
    // built from them.
    b.style(State::Hovered, {.fill = 0x3050C0});
    b.style(State::Pressed, {.fill = 0xC03020, .text_colour = 0xFFFFFF});
    ASSERT_BOUTON_OK(b.set_checkable(true));
    // All three checked pictures start as copies of ImageAppuyer, pixel for pixel, because no
    // checked style has been given yet.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(platform::is_image(CheckedImage(b, k))) << k;
        EXPECT_EQ(Pixels(CheckedImage(b, k)), Pixels(Record(b).ImageAppuyer)) << k;
    }
    EXPECT_EQ(b.style_checked_of(State::Normal).fill, Colour(0xC03020));

    // Each state change of a checked button is one copy of a ready picture.
    const std::size_t images = platform::live_image_count();
    // The click checks the button while the pointer stays on it, hence checked and hovered.
    ASSERT_BOUTON_OK(bt::click(b));
    EXPECT_EQ(Side(b).shown_image, CheckedImage(b, 1)) << "checked and hovered";
    ASSERT_BOUTON_OK(bt::hover(away));
    EXPECT_EQ(Side(b).shown_image, CheckedImage(b, 0)) << "checked";
    EXPECT_EQ(At(w.number(), 15, 15), 0xC03020u);
    ASSERT_BOUTON_OK(bt::press(b));
    EXPECT_EQ(Side(b).shown_image, CheckedImage(b, 2)) << "checked and pressed";
    // Releasing completes a click, which unchecks it; the pointer is still over it, so
    // ImageSurvoler is shown.
    ASSERT_BOUTON_OK(bt::release(b));
    EXPECT_EQ(Side(b).shown_image, Record(b).ImageSurvoler) << "unchecked and hovered";
    EXPECT_EQ(platform::live_image_count(), images);

    // A checked look of its own; the others still follow the pressed look.
    ASSERT_BOUTON_OK(b.style_checked(State::Normal, {.fill = 0x20A040}));
    ASSERT_BOUTON_OK(b.set_checked(true));
    ASSERT_BOUTON_OK(bt::hover(away));
    EXPECT_EQ(At(w.number(), 15, 15), 0x20A040u);
    // Changing the pressed style re-renders the checked looks that still follow it (hovered and
    // pressed) but not the one with its own fill.
    ASSERT_BOUTON_OK(b.style(State::Pressed, {.fill = 0x802080}));
    EXPECT_EQ(At(w.number(), 15, 15), 0x20A040u) << "its own fill stays";
    // (5, 5) lies inside the border, in the fill.
    EXPECT_EQ(PixelOf(CheckedImage(b, 1), 5, 5), 0x802080u) << "the hovered one follows the pressed look";
    EXPECT_EQ(b.style_checked_of(State::Hovered).fill, Colour(0x802080));

    // Moved and resized, it stays checked and keeps its checked looks.
    ASSERT_BOUTON_OK(b.move_to(20, 50));
    ASSERT_BOUTON_OK(b.resize(120, 40));
    EXPECT_TRUE(b.checked());
    EXPECT_EQ(At(w.number(), 25, 55), 0x20A040u);
    EXPECT_EQ(platform::image_width(CheckedImage(b, 0)), 120);
}

TEST_F(Kinds, SetCheckedIsTheProgramsOwnAndReportsNothing) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 30}, "Bold");
    int toggled = 0;
    b.on_toggled([&](bool) { ++toggled; });
    // set_checked on a button that is not checkable is refused and leaves it unchecked.
    EXPECT_BOUTON_ERROR(b.set_checked(true), Error::BadArgument);
    EXPECT_FALSE(b.checked());
    // A checked style is accepted before the button is checkable; it is used once
    // set_checkable(true) builds the checked looks.
    ASSERT_BOUTON_OK(b.style_checked(State::Normal, {.fill = 0x20A040}));  // kept for later

    ASSERT_BOUTON_OK(b.set_checkable(true));
    ASSERT_BOUTON_OK(b.set_checked(true));
    // Setting the same value twice is accepted. Neither call fires on_toggled or on_click, since
    // set_checked is the program's own change.
    ASSERT_BOUTON_OK(b.set_checked(true));
    EXPECT_TRUE(b.checked());
    EXPECT_EQ(At(w.number(), 15, 15), 0x20A040u);
    EXPECT_EQ(toggled, 0);
    EXPECT_TRUE(log.empty());

    // Disabled, it shows its checked look faded.
    ASSERT_BOUTON_OK(b.set_enabled(false));
    const std::int64_t faded = make_disabled_image(CheckedImage(b, 0));
    EXPECT_EQ(WindowPixels(w.number(), b.geometry()), Pixels(faded));
    platform::free_image(faded);
    // Unchecking while disabled switches to the faded plain picture without enabling the button
    // first.
    ASSERT_BOUTON_OK(b.set_checked(false));
    const std::int64_t plain = make_disabled_image(Record(b).ImageNormale);
    EXPECT_EQ(WindowPixels(w.number(), b.geometry()), Pixels(plain));
    platform::free_image(plain);
    ASSERT_BOUTON_OK(b.set_enabled(true));

    // No longer checkable: unchecked, its checked pictures gone.
    ASSERT_BOUTON_OK(b.set_checked(true));
    ASSERT_BOUTON_OK(b.set_checkable(false));
    EXPECT_FALSE(b.checked());
    EXPECT_FALSE(b.checkable());
    EXPECT_EQ(Side(b).checked_looks, nullptr);
    EXPECT_EQ(WindowPixels(w.number(), b.geometry()), Pixels(Record(b).ImageNormale));
    // Now an ordinary button: a click logs its label and nothing toggles.
    ASSERT_BOUTON_OK(bt::click(b));
    EXPECT_FALSE(b.checked());
    EXPECT_EQ(toggled, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Bold"}));

    // After removal, the setters report NoSuchButton and checked() reads false rather than
    // failing.
    b.remove();
    EXPECT_BOUTON_ERROR(b.set_checkable(true), Error::NoSuchButton);
    EXPECT_BOUTON_ERROR(b.set_checked(true), Error::NoSuchButton);
    EXPECT_FALSE(b.checked());
}

TEST_F(Kinds, StyleCheckedRefusesWhatStyleRefuses) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 30}, "Bold");
    ASSERT_BOUTON_OK(b.set_checkable(true));
    // The handle of the shown checked picture is kept, so the comparison below catches any
    // re-render, not just a change of pixels.
    const std::int64_t shown = CheckedImage(b, 0);
    EXPECT_BOUTON_ERROR(b.style_checked(State::Normal, {.fill = "#12G"}), Error::BadColour);
    EXPECT_BOUTON_ERROR(b.style_checked(State::Hovered, {.shadow = Shadow{.blur = 40}}), Error::BadArgument);
    EXPECT_BOUTON_ERROR(b.style_checked(State::Pressed, {.border_width = 0}), Error::BadArgument);
    // None of the three refused calls above replaced the checked picture.
    EXPECT_EQ(CheckedImage(b, 0), shown) << "a refused call changes nothing";
    EXPECT_BOUTON_ERROR(b.style_checked(State::Normal, {.font = "NoSuchFontAtAll"}), Error::FontNotFound);
    b.remove();
    EXPECT_BOUTON_ERROR(b.style_checked(State::Normal, {.fill = 0x20A040}), Error::NoSuchButton);
}

// Checked looks are rendered again with the others: a shaped checked look
// follows the window's colour, and a checked shadow moves every body.
TEST_F(Kinds, CheckedLooksFollowTheWindowAndTheBody) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 40}, "Round", {.corner_radius = 10});
    ASSERT_BOUTON_OK(b.set_checkable(true));
    ASSERT_BOUTON_OK(b.style_checked(State::Normal, {.fill = 0x20A040}));
    // The window colour changes after the checked looks exist, so the corner pixel shows that
    // checked looks are rendered again along with the others.
    platform::set_window_color(w.number(), 0x102030);
    // With corner_radius 10, pixel (0, 0) lies outside the rounded body and takes the window's
    // colour, converted the same way as the picture.
    EXPECT_EQ(PixelOf(CheckedImage(b, 0), 0, 0), Colour::from_native(0x102030).hex()) << "the corner";
    EXPECT_EQ(PixelOf(CheckedImage(b, 0), 50, 5), 0x20A040u);

    // The first row at column 50 of the plain picture that is not window colour is where the
    // normal body starts.
    const int top_before = [&] {
        for (int y = 0; y < 40; ++y)
            if (PixelOf(Record(b).ImageNormale, 50, y) != Colour::from_native(0x102030).hex()) return y;
        return -1;
    }();
    // The shadow is given only to the checked hovered look, yet every body must leave room for its
    // reach.
    ASSERT_BOUTON_OK(b.style_checked(State::Hovered, {.shadow = Shadow{.dx = 0, .dy = 0, .blur = 4}}));
    int top_after = -1;
    // The first white row at column 50 marks the moved top border in the plain picture.
    for (int y = 0; y < 40 && top_after < 0; ++y)
        if (PixelOf(Record(b).ImageNormale, 50, y) == 0xFFFFFFu) top_after = y;  // the white top border
    EXPECT_GT(top_after, top_before) << "the normal body moved in with the checked shadow's reach";
    // Two rows below that border row, the checked picture shows its own fill, so the checked body
    // moved by the same amount.
    EXPECT_EQ(PixelOf(CheckedImage(b, 0), 50, top_after + 2), 0x20A040u) << "and the checked one with it";
}

// ------------------------------------------------------------------ default and cancel buttons

TEST_F(Kinds, ReturnClicksTheDefaultButtonAndEscapeTheCancelButton) {
    // `before`, when set, runs after OK and Cancel are made default and cancel and before the keys
    // are sent, to take one of them out of play.
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::string> clicked;
        std::function<void(Window&, Button& ok, Button& cancel)> before = {};
    };
    // With no focus at the start, the first Tab focuses OK, the second Cancel and the third Other.
    // A focused button takes Return itself, while Escape goes to the cancel button wherever the
    // focus is.
    const Case cases[] = {
        {"Return, no focus: the default", "Return", {"OK"}},
        {"keypad Enter too", "kp_enter", {"OK"}},
        {"a focused button takes Return itself", "Tab Tab Return", {"Cancel"}},
        {"the third one too", "Tab Tab Tab Return", {"Other"}},
        {"Escape: the cancel button, with no focus", "Escape", {"Cancel"}},
        {"wherever the focus is", "Tab Escape", {"Cancel"}},
        {"no default button", "Return", {}, [](Window& w, Button&, Button&) { w.clear_default_button(); }},
        {"no cancel button: Escape does nothing", "Escape", {},
         [](Window& w, Button&, Button&) { w.clear_cancel_button(); }},
        {"a disabled default", "Return", {}, [](Window&, Button& ok, Button&) { ok.set_enabled(false); }},
        {"a hidden cancel button", "Escape", {}, [](Window&, Button&, Button& c) { c.set_visible(false); }},
        {"a removed default", "Return", {}, [](Window&, Button& ok, Button&) { ok.remove(); }},
        {"Alt+Return is the program's", "alt+Return", {}},
    };
    // Each case restarts the runtime, so focus, removed buttons and the previous case's default
    // and cancel settings do not carry over. log is cleared by hand because TearDown leaves it.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        log.clear();
        Window& w = Open();
        Button& ok = Make(w, {10, 10, 100, 30}, "OK");
        Button& cancel = Make(w, {120, 10, 100, 30}, "Cancel");
        Make(w, {230, 10, 100, 30}, "Other");
        ASSERT_BOUTON_OK(w.set_default_button(ok));
        ASSERT_BOUTON_OK(w.set_cancel_button(cancel));
        if (c.before) c.before(w, ok, cancel);
        ASSERT_BOUTON_OK(bt::key(w, c.keys)) << c.what;
        EXPECT_EQ(log, c.clicked) << c.what;
    }
}

// Escape first gives up a Space press; the next Escape clicks the cancel button.
TEST_F(Kinds, EscapeGivesUpASpacePressBeforeCancelling) {
    // No default button is set here; only Escape's handling is under test.
    Window& w = Open();
    Button& ok = Make(w, {10, 10, 100, 30}, "OK");
    Button& cancel = Make(w, {120, 10, 100, 30}, "Cancel");
    ASSERT_BOUTON_OK(w.set_cancel_button(cancel));
    ASSERT_BOUTON_OK(bt::key(w, "Tab"));
    namespace h = platform::headless;
    // A raw key-down with no key-up leaves a Space press in progress on the focused OK, shown by
    // its ImageAppuyer.
    h::key_down(w.number(), platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_EQ(Side(ok).shown_image, Record(ok).ImageAppuyer);
    // This Escape only gives the press up, and does not click Cancel.
    ASSERT_BOUTON_OK(bt::key(w, "Escape"));
    EXPECT_EQ(Side(ok).shown_image, Record(ok).ImageNormale) << "the press is given up";
    // The key-up that would have completed the press now clicks nothing.
    h::key_up(w.number(), platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_TRUE(log.empty());
    ASSERT_BOUTON_OK(bt::key(w, "Escape"));
    EXPECT_EQ(log, (std::vector<std::string>{"Cancel"}));
    // A game controller's B is Escape.
    ASSERT_BOUTON_OK(bt::gamepad("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"Cancel", "Cancel"}));
    // The Tab moves the focus on from OK. The A held down then presses whichever button has the
    // focus, and B gives that press up instead of cancelling.
    ASSERT_BOUTON_OK(bt::key(w, "Tab"));
    ASSERT_BOUTON_OK(bt::gamepad_down("a"));
    ASSERT_BOUTON_OK(bt::gamepad("b"));
    ASSERT_BOUTON_OK(bt::gamepad_up("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"Cancel", "Cancel"})) << "B gave A's press up, and clicked nothing";
    // Leaves one "Cancel", so the held Escape below must add exactly one.
    log.pop_back();
    // A held Escape is one activation.
    h::key_down(w.number(), platform::kKeyEscape);
    h::key_down(w.number(), platform::kKeyEscape);
    h::key_up(w.number(), platform::kKeyEscape);
    bt::run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"Cancel", "Cancel"}));
}

TEST_F(Kinds, DefaultAndCancelButtonsBelongToTheirWindow) {
    Window& w = Open();
    Window& other = Open();
    Button& ok = Make(w, {10, 10, 100, 30}, "OK");
    Button& elsewhere = Make(other, {10, 10, 100, 30}, "Elsewhere");
    // -1 stands for no default button.
    EXPECT_EQ(w.default_button(), -1);
    // A button made in another window is refused as default or cancel.
    EXPECT_BOUTON_ERROR(w.set_default_button(elsewhere), Error::BadArgument);
    EXPECT_BOUTON_ERROR(w.set_cancel_button(elsewhere), Error::BadArgument);
    // The moved-from object no longer names a button, so using it reports NoSuchButton rather than
    // BadArgument.
    Button moved = std::move(elsewhere);
    EXPECT_BOUTON_ERROR(w.set_default_button(elsewhere), Error::NoSuchButton);
    ASSERT_BOUTON_OK(w.set_default_button(ok));
    // One button may be both default and cancel at once.
    ASSERT_BOUTON_OK(w.set_cancel_button(ok));
    EXPECT_EQ(w.default_button(), ok.number());
    EXPECT_EQ(w.cancel_button(), ok.number());
    // Removing the button clears both of the window's settings.
    ok.remove();
    EXPECT_EQ(w.default_button(), -1) << "a removed button is no longer the default";
    EXPECT_EQ(w.cancel_button(), -1);
    Button& again = Make(w, {10, 10, 100, 30}, "Again");
    other.close();
    // A closed window refuses the setting with NoWindow.
    EXPECT_BOUTON_ERROR(other.set_default_button(again), Error::NoWindow);
    // A window number opened again starts without them.
    ASSERT_BOUTON_OK(w.set_default_button(again));
    // The number is kept so the next window can be opened with it.
    const platform::Number number = w.number();
    w.close();
    // The window is opened again with the old number through its options. It starts with no
    // default, although "again" was the default of the window that had this number.
    Window reopened("again", 200, 100, {.number = static_cast<int>(number)});
    EXPECT_EQ(reopened.default_button(), -1);
}

TEST_F(Kinds, TheDefaultButtonShowsAFrameInItsPictures) {
    Window& w = Open();
    Button& light = Make(w, {10, 10, 100, 30}, "Light");
    // A dark fill is chosen so that the frame's colour has to change to stand out.
    Button& dark = Make(w, {120, 10, 100, 30}, "Dark", {.fill = 0x202020, .border = 0x101010, .text_colour = 0xFFFFFF});
    Button& round = Make(w, {230, 10, 100, 30}, "Round", {.corner_radius = 8});
    // Checkable, so its checked looks exist and must carry the frame too.
    ASSERT_BOUTON_OK(round.set_checkable(true));
    auto images = [](const Button& b) {
        return std::vector<std::int64_t>{Record(b).ImageNormale, Record(b).ImageSurvoler, Record(b).ImageAppuyer};
    };
    std::vector<std::vector<std::uint32_t>> before;
    // The plain, ImageSurvoler and ImageAppuyer pictures are kept as they were before any default
    // is set, for comparison afterwards.
    for (const std::int64_t image : images(light)) before.push_back(Pixels(image));
    EXPECT_EQ(PixelOf(Record(light).ImageNormale, 0, 0), 0xFFFFFFu) << "the light top-left border";

    ASSERT_BOUTON_OK(w.set_default_button(light));
    for (std::size_t s = 0; s < 3; ++s) {
        const std::int64_t image = images(light)[s];
        // In a 100x30 picture, x 99 and y 29 are the last column and row. The four corners and two
        // edge midpoints cover every side of the frame.
        for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 29}, {99, 29}, {50, 0}, {0, 15}})
            EXPECT_EQ(PixelOf(image, x, y), 0x000000u) << x << ", " << y;
        // Index 5 * 100 + 5 is pixel (5, 5) of the 100-wide picture in Pixels' row order.
        EXPECT_EQ(platform::image_pixel(image, 5, 5), before[s][5 * 100 + 5]) << "the inside stays";
    }
    // The window shows the framed picture without any further event.
    EXPECT_EQ(WindowPixels(w.number(), light.geometry()), Pixels(Record(light).ImageNormale)) << "shown at once";

    // Another default: the frame moves; white over a dark button.
    ASSERT_BOUTON_OK(w.set_default_button(dark));
    // The old default's pictures return to exactly their pixels from before.
    for (std::size_t s = 0; s < 3; ++s) EXPECT_EQ(Pixels(images(light)[s]), before[s]) << "as it was";
    // Over the dark button the frame is white, not black.
    EXPECT_EQ(PixelOf(Record(dark).ImageNormale, 50, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(Record(dark).ImageNormale, 0, 15), 0xFFFFFFu);

    // A rounded one: the frame follows its corners, and its checked looks have it.
    const std::uint32_t corner = PixelOf(Record(round).ImageNormale, 0, 0);
    ASSERT_BOUTON_OK(w.set_default_button(round));
    // The corner pixel is unchanged, so the frame follows the rounded outline rather than the
    // picture's square edge.
    EXPECT_EQ(PixelOf(Record(round).ImageNormale, 0, 0), corner) << "outside the corner: the window";
    EXPECT_EQ(PixelOf(Record(round).ImageNormale, 50, 0), 0x000000u);
    EXPECT_EQ(PixelOf(CheckedImage(round, 0), 50, 0), 0x000000u);
    EXPECT_EQ(PixelOf(CheckedImage(round, 0), 50, 29), 0x000000u);
    // Clearing the default takes the frame off the plain picture and the checked one alike.
    w.clear_default_button();
    EXPECT_NE(PixelOf(Record(round).ImageNormale, 50, 0), 0x000000u);
    EXPECT_NE(PixelOf(CheckedImage(round, 0), 50, 0), 0x000000u);
}

// ------------------------------------------------------------------ mnemonics

TEST_F(Kinds, LabelsMarkMnemonicsInAWindowThatHasThem) {
    // The same labels go into a window with mnemonics and one without, to compare the two.
    Window& w = Open({.mnemonics = true});
    Window& literal = Open();
    struct Case {
        std::string label, shown;
        // A byte offset into the shown text, not a character count.
        std::size_t underlined;  // the byte, npos for none
    };
    constexpr std::size_t none = std::string::npos;
    // Trace: "&&" is a literal ampersand. In "R&&&D" the pair gives '&' and the single '&' marks
    // the D, now at byte 2 of "R&D". An ampersand before a space or at the end is kept as written.
    // Every marker is removed, but only the first marked character is underlined. Offsets in
    // multi-byte labels count bytes.
    const Case cases[] = {
        {"&Save", "Save", 0},
        {"Save &As", "Save As", 5},
        {"&&Co", "&Co", none},
        {"R&&&D", "R&D", 2},
        {"Tom & Jerry", "Tom & Jerry", none},
        {"End&", "End&", none},
        {"&Open &Now", "Open Now", 0},
        {"Ou&vrir \xC3\xA9t\xC3\xA9", "Ouvrir \xC3\xA9t\xC3\xA9", 2},
        {"&\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", 0},
        {"", "", none},
    };
    // x advances by 35 for buttons 30 wide, so no two buttons in a window overlap.
    int x = 0;
    for (const Case& c : cases) {
        Button& b = Make(w, {x, 10, 30, 30}, c.label);
        Button& plain = Make(literal, {x, 10, 30, 30}, c.label);
        x += 35;
        EXPECT_EQ(Record(b).TexteBoutonNormale, c.shown) << c.label;
        // Screen readers get the shown text, without the markers.
        EXPECT_EQ(accessible_name(b.number()), c.shown) << c.label;
        const Underline u = underline_of(b.number(), 0);
        EXPECT_EQ(u.active() ? u.at : none, c.underlined) << c.label;
        // style_of still returns the label the program gave, ampersands and all.
        EXPECT_EQ(b.style_of(State::Normal).text, c.label) << "the program's label is kept";
        EXPECT_EQ(Record(plain).TexteBoutonNormale, c.label) << "without mnemonics, as written";
        EXPECT_FALSE(underline_of(plain.number(), 0).active());
    }
    // Each case made two buttons, one per window, so buttons[2k] is case k's button in the
    // mnemonics window: [0] is "&Save", [2] "Save &As", [16] the ninth case.
    EXPECT_EQ(mnemonic_of(buttons[0]->number()), U's');
    // The mnemonic is stored lower-cased, as the expected value shows.
    EXPECT_EQ(mnemonic_of(buttons[16]->number()), U'\u00E9') << "lower-cased";
    // The binding is "<Alt>" followed by the lower-cased character's bytes.
    EXPECT_EQ(accessible_key_binding(buttons[16]->number()), "<Alt>\xC3\xA9");
    // Only the mnemonics window's button shows "Save As"; the literal one shows "Save &As", so it
    // is not found.
    auto found = bt::find_button("Save As");
    ASSERT_BOUTON_OK(found);
    EXPECT_EQ(found.value(), buttons[2]->number());
    // A relabel keeps its mnemonic up to date.
    ASSERT_BOUTON_OK(buttons[0]->set_text("&Keep"));
    EXPECT_EQ(accessible_key_binding(buttons[0]->number()), "<Alt>k");
}

TEST_F(Kinds, AltAndTheLetterClicksItsButton) {
    Window& w = Open({.mnemonics = true});
    Button& save = Make(w, {10, 10, 80, 30}, "&Save");
    Make(w, {100, 10, 80, 30}, "&Quit");
    Make(w, {190, 10, 80, 30}, "&&Co");
    struct Case {
        const char* keys;
        std::vector<std::string> clicked;
    };
    // Shift and letter case do not matter; Ctrl with Alt, or the letter alone, click nothing.
    // "&&Co" has no mnemonic, so Alt+C finds no button, and nothing is marked with Z.
    const Case cases[] = {
        {"alt+s", {"&Save"}},
        {"alt+S", {"&Save"}},
        {"alt+shift+s", {"&Save"}},
        {"alt+q alt+s", {"&Quit", "&Save"}},
        {"ctrl+alt+s", {}},
        {"s", {}},
        {"alt+c alt+z", {}},
    };
    for (const Case& c : cases) {
        log.clear();
        ASSERT_BOUTON_OK(bt::key(w, c.keys));
        EXPECT_EQ(log, c.clicked) << c.keys;
    }
    // The button clicked took the focus: Return clicks it again.
    log.clear();
    // Alt+S clicks Save and gives it the focus, so the Return that follows clicks the focused Save
    // again.
    ASSERT_BOUTON_OK(bt::key(w, "alt+s Return"));
    EXPECT_EQ(log, (std::vector<std::string>{"&Save", "&Save"}));
    EXPECT_TRUE(read_state(save.number()).focus);

    // Without mnemonics, Alt and a letter is the program's, and '&' is a letter.
    Window& plain = Open();
    // Same label, but this window was opened without mnemonics.
    Make(plain, {10, 10, 80, 30}, "&Save");
    log.clear();
    ASSERT_BOUTON_OK(bt::key(plain, "alt+s"));
    EXPECT_TRUE(log.empty());
}

TEST_F(Kinds, ButtonsSharingAMnemonicTakeTheFocusInTurn) {
    Window& w = Open({.mnemonics = true});
    Button& apple = Make(w, {10, 10, 80, 30}, "&Apple");
    Button& apricot = Make(w, {100, 10, 80, 30}, "&Apricot");
    Button& avocado = Make(w, {190, 10, 80, 30}, "&Avocado");
    // Reads the window's own record of the focused button number.
    auto focus = [&] { return window_keys(w.number()).focus; };
    // While several buttons share a letter, Alt+letter moves the focus among them in creation
    // order and clicks none.
    ASSERT_BOUTON_OK(bt::key(w, "alt+a"));
    EXPECT_EQ(focus(), apple.number());
    ASSERT_BOUTON_OK(bt::key(w, "alt+a"));
    EXPECT_EQ(focus(), apricot.number());
    // The third press reaches Avocado and the fourth wraps back to Apple.
    ASSERT_BOUTON_OK(bt::key(w, "alt+a alt+a"));
    EXPECT_EQ(focus(), apple.number()) << "wrapping around";
    EXPECT_TRUE(log.empty());
    ASSERT_BOUTON_OK(bt::key(w, "Return"));
    EXPECT_EQ(log, (std::vector<std::string>{"&Apple"}));

    // Disabled and hidden buttons are passed over; one left clicks.
    log.clear();
    // Focus is on Apple; with Apricot disabled, the next press skips it and reaches Avocado.
    ASSERT_BOUTON_OK(apricot.set_enabled(false));
    ASSERT_BOUTON_OK(bt::key(w, "alt+a"));
    EXPECT_EQ(focus(), avocado.number());
    // With Avocado hidden, Apple is the only match left, so Alt+A clicks it instead of moving the
    // focus.
    ASSERT_BOUTON_OK(avocado.set_visible(false));
    ASSERT_BOUTON_OK(bt::key(w, "alt+a"));
    EXPECT_EQ(log, (std::vector<std::string>{"&Apple"}));
}

// The columns and rows where two images of one size differ.
struct Difference {
    // left and top start high and right and bottom at -1, so the first differing pixel sets all
    // four. A count of 0 means the images are equal and the box means nothing.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
    std::uint32_t colour = 0;
};
// Walks a's width and height only, so both images must have the same size. colour ends as a's
// native value at the last difference found.
Difference Compare(std::int64_t a, std::int64_t b) {
    Difference d;
    for (int y = 0; y < platform::image_height(a); ++y)
        for (int x = 0; x < platform::image_width(a); ++x) {
            if (platform::image_pixel(a, x, y) == platform::image_pixel(b, x, y)) continue;
            d.left = std::min(d.left, x), d.right = std::max(d.right, x);
            d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
            d.colour = platform::image_pixel(a, x, y);
            ++d.count;
        }
    return d;
}

// The mnemonic is underlined under its own glyph, in the text's colour, in
// every state (pressed: moved with the text), and at the window's scale.
TEST_F(Kinds, TheMnemonicIsUnderlinedUnderItsGlyph) {
    for (const char* scale : {"1", "2"}) {
        TearDown();
        // The variable is set before the runtime starts and the window opens, and is removed once
        // the window exists so later tests run unscaled.
        setenv("BOUTON_SCALE", scale, 1);
        SetUp();
        Window& w = Open({.mnemonics = true});
        unsetenv("BOUTON_SCALE");
        // The scale as a number: "2" gives 2.
        const int s = scale[0] - '0';
        const Style blue{.text_colour = 0x0000C0};
        Button& marked = Make(w, {10, 10, 100, 30}, "Sa&ve", blue);
        Button& plain = Make(w, {10, 50, 100, 30}, "Save", blue);
        // Both drawn by the painters (the creation draws at the logical size).
        ASSERT_BOUTON_OK(plain.set_text("Save"));
        ASSERT_BOUTON_OK(marked.set_text("Sa&ve"));
        // Widths are measured in logical pixels with the font loaded here. The width of "Sa" is
        // where the v starts and the width of "Sav" is where it ends.
        const platform::Number font = platform::load_font("", 9, 0);
        platform::draw_font(font);
        const int before_v = static_cast<int>(platform::text_width("Sa"));
        const int through_v = static_cast<int>(platform::text_width("Sav"));
        platform::draw_font(0);
        platform::free_font(font);
        // States 0 to 2 are read through state_image. Both buttons show "Save", so the only
        // difference between them is the underline.
        for (int state = 0; state < 3; ++state) {
            const std::int64_t a = state_image(*record_of(marked.number()), state);
            const std::int64_t b = state_image(*record_of(plain.number()), state);
            ASSERT_EQ(platform::image_width(a), 100 * s);
            const Difference d = Compare(a, b);
            ASSERT_GT(d.count, 0) << scale << " state " << state;
            EXPECT_EQ(Colour::from_native(d.colour).hex(), 0x0000C0u) << scale;
            // The pressed state adds one logical pixel to the text's start, matching the shifted
            // text.
            const int x = static_cast<int>(Record(marked).XTexteBoutonNormale) + (state == 2);
            // Each bound allows one device pixel either way. At scale 2 with a text start of 20
            // and before_v 12, the underline may start no earlier than (20 + 12) * 2 - 1 = 63.
            EXPECT_GE(d.left, (x + before_v) * s - 1) << scale << " state " << state;
            EXPECT_LE(d.right, (x + through_v) * s + 1) << scale << " state " << state;
            EXPECT_GE(d.right - d.left + 1, (through_v - before_v) * s - 2) << scale << " state " << state;
            // Every pixel in the bounding box differs, so the underline is one solid rectangle and
            // not scattered marks.
            EXPECT_EQ(d.count, (d.right - d.left + 1) * (d.bottom - d.top + 1)) << "one solid line";
            EXPECT_GE(d.bottom - d.top + 1, s) << scale << " thicker at scale 2";
        }
    }
}

// ------------------------------------------------------------------ hiding

TEST_F(Kinds, AHiddenButtonShowsWhatLiesUnderIt) {
    Window& w = Open();
    Button& under = Make(w, {10, 10, 100, 30}, "Under", {.fill = 0x3050C0});
    Button& over = Make(w, {60, 20, 100, 30}, "Over", {.fill = 0xC03020});
    // The window as it looks with both buttons shown, Over on top where they overlap.
    const auto whole = WindowPixels(w.number());
    // The background is read from the window and converted like the pixels, so the test does not
    // depend on the default colour.
    const std::uint32_t background = Colour::from_native(platform::window_color(w.number())).hex();

    ASSERT_BOUTON_OK(over.set_visible(false));
    EXPECT_FALSE(over.visible());
    EXPECT_EQ(WindowPixels(w.number(), under.geometry()), Pixels(Record(under).ImageNormale)) << "whole again";
    // (150, 45) lies in Over's rectangle (60..160, 20..50) and outside Under's, so once Over is
    // hidden the window's own colour shows there.
    EXPECT_EQ(At(w.number(), 150, 45), background) << "the window's background";
    ASSERT_BOUTON_OK(over.set_visible(true));
    // Showing Over again restores the exact picture, so it is still drawn on top of Under.
    EXPECT_EQ(WindowPixels(w.number()), whole) << "back as it was, on top";

    ASSERT_BOUTON_OK(under.set_visible(false));
    EXPECT_EQ(At(w.number(), 15, 15), background);
    EXPECT_EQ(WindowPixels(w.number(), over.geometry()), Pixels(Record(over).ImageNormale));
    ASSERT_BOUTON_OK(under.set_visible(true));
    // Under comes back beneath Over, not on top of it.
    EXPECT_EQ(WindowPixels(w.number()), whole) << "back under the other";
}

TEST_F(Kinds, AHiddenButtonTakesNoInputAndComesBackAsItWas) {
    Window& w = Open();
    Button& first = Make(w, {10, 10, 100, 30}, "First");
    Button& hidden = Make(w, {120, 10, 100, 30}, "Hidden");
    Button& last = Make(w, {230, 10, 100, 30}, "Last");
    ASSERT_BOUTON_OK(hidden.style(State::Normal, {.fill = 0x20A040}));
    ASSERT_BOUTON_OK(hidden.set_checkable(true));
    ASSERT_BOUTON_OK(hidden.set_checked(true));
    ASSERT_BOUTON_OK(w.set_default_button(hidden));
    // With no focus, the first Tab goes to First and the second to Hidden.
    ASSERT_BOUTON_OK(bt::key(w, "Tab Tab"));
    EXPECT_TRUE(read_state(hidden.number()).focus);

    // Hidden while checked, default and focused, to show each of these is set aside and kept.
    ASSERT_BOUTON_OK(hidden.set_visible(false));
    EXPECT_FALSE(read_state(hidden.number()).focus) << "it gives up the focus";
    // The driver refuses to point at it.
    for (const auto& act : std::vector<std::function<Status()>>{
             [&] { return bt::click(hidden); }, [&] { return bt::hover(hidden); },
             [&] { return bt::press(hidden.number()); }, [&] { return bt::double_click(hidden, 5, 5); },
             [&] { return bt::drag_off(hidden); }, [&] { return hidden.click(); }, [&] { return bt::touch(hidden); },
             [&] { return bt::long_press(hidden); }, [&] { return hidden.focus(); }}) {
        // Every driver action and the program's own click() and focus() are refused with
        // Error::Hidden, and the message names the cause.
        const Status s = act();
        EXPECT_EQ(s.error, Error::Hidden);
        EXPECT_NE(s.message.find("hidden"), std::string::npos) << s.message;
    }
    // A user's pointer there reaches nothing; keys and screen readers pass it by.
    namespace h = platform::headless;
    // A raw press and release at (170, 25), inside Hidden's rectangle, click nothing.
    h::move(w.number(), 170, 25);
    h::press();
    h::release();
    bt::run_until_idle();
    // With the focus gone, the Tabs go First, Last, First; the Space clicks First.
    ASSERT_BOUTON_OK(bt::key(w, "Tab Tab Tab space"));
    EXPECT_TRUE(read_state(first.number()).focus) << "Tab: First, Last, First again, passing it by";
    ASSERT_BOUTON_OK(bt::key(w, "right"));
    EXPECT_TRUE(read_state(last.number()).focus) << "the arrows pass it by too";
    // Back to First, skipping the hidden button again.
    ASSERT_BOUTON_OK(bt::key(w, "left"));
    log.clear();
    // No cancel button is set, so Escape clicks nothing, and the screen reader's action on the
    // hidden button is ignored.
    ASSERT_BOUTON_OK(bt::key(w, "Escape"));
    Action(hidden);
    // Shift+Tab from First wraps to Last, so only "Last" is logged.
    ASSERT_BOUTON_OK(bt::key(w, "shift+Tab Return"));
    EXPECT_EQ(log, (std::vector<std::string>{"Last"})) << "Return went to the focused button, never to it";
    log.clear();
    // The focus is cleared directly so that Return can only go to the default button, which is
    // hidden.
    window_keys(w.number()).focus = -1;
    ASSERT_BOUTON_OK(bt::key(w, "Return"));
    EXPECT_TRUE(log.empty()) << "a hidden default button is not clicked";

    // Moved while hidden, it stays hidden; shown, it is as it was.
    ASSERT_BOUTON_OK(hidden.move_to(120, 60));
    EXPECT_FALSE(hidden.visible());
    EXPECT_TRUE(platform::gadget_hidden(hidden.number()));
    // Shown again: still checked, unfocused, with the pointer elsewhere, so the plain checked
    // picture is on screen.
    ASSERT_BOUTON_OK(hidden.set_visible(true));
    EXPECT_TRUE(hidden.checked());
    EXPECT_EQ(WindowPixels(w.number(), hidden.geometry()), Pixels(CheckedImage(hidden, 0)));
    // Return clicks it as the default again and unchecks it; the driver's click checks it once
    // more. Hence two logs and a checked button.
    ASSERT_BOUTON_OK(bt::key(w, "Return"));
    ASSERT_BOUTON_OK(bt::click(hidden));
    EXPECT_EQ(log, (std::vector<std::string>{"Hidden", "Hidden"}));
    EXPECT_TRUE(hidden.checked());
}

// Hidden while pressed, a button gives its press up: no click on release,
// and the press's gestures stop.
TEST_F(Kinds, HidingGivesUpAPressInProgress) {
    Window& w = Open();
    Button& b = Make(w, {10, 10, 100, 30}, "Held");
    // First repeat after 300 ms, then every 50 ms.
    ASSERT_BOUTON_OK(b.set_auto_repeat(300, 50));
    ASSERT_BOUTON_OK(bt::press(b));
    ASSERT_BOUTON_OK(bt::advance(400));
    const std::size_t repeated = log.size();
    // Trace: repeats at 300, 350 and 400 ms into the press give three logs.
    EXPECT_EQ(repeated, 3u);
    // Hiding gives the press up: the repeat timer stops and the later release is no click.
    ASSERT_BOUTON_OK(b.set_visible(false));
    ASSERT_BOUTON_OK(bt::advance(1000));
    platform::headless::release();
    bt::run_until_idle();
    ASSERT_BOUTON_OK(b.set_visible(true));
    EXPECT_EQ(log.size(), repeated) << "no repeat while hidden, no click on release";
    // A timer_id of 0 shows the repeat timer was cancelled, not merely idle.
    EXPECT_EQ(Side(b).timer_id, 0u);

    // Hidden in the middle of a fade, it comes back showing its view exactly.
    ASSERT_BOUTON_OK(b.set_transition(120));
    ASSERT_BOUTON_OK(bt::hover(b, 5, 5));
    ASSERT_BOUTON_OK(bt::advance(48));
    EXPECT_TRUE(fading(b.number()));
    // Hiding ends the fade, and showing starts none; the pointer counts as having left, so the
    // plain picture is shown.
    ASSERT_BOUTON_OK(b.set_visible(false));
    EXPECT_FALSE(fading(b.number()));
    ASSERT_BOUTON_OK(b.set_visible(true));
    EXPECT_FALSE(fading(b.number())) << "shown at once";
    EXPECT_EQ(WindowPixels(w.number(), b.geometry()), Pixels(Record(b).ImageNormale)) << "the pointer left it when hidden";

    // Hidden under its tooltip, it takes the tooltip with it.
    ASSERT_BOUTON_OK(b.set_tooltip("Holds on"));
    ASSERT_BOUTON_OK(bt::hover(b, 6, 6));
    ASSERT_BOUTON_OK(bt::advance(800));
    EXPECT_EQ(bt::tooltip(), "Holds on");
    // Hiding closes the tooltip, and another 800 ms does not bring it back.
    ASSERT_BOUTON_OK(b.set_visible(false));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::advance(800));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(b.set_visible(true));
    EXPECT_EQ(WindowPixels(w.number(), b.geometry()), Pixels(Record(b).ImageNormale));
    // Removal is allowed while hidden; afterwards set_visible reports NoSuchButton.
    EXPECT_BOUTON_OK(b.set_visible(false));
    b.remove();
    EXPECT_BOUTON_ERROR(b.set_visible(true), Error::NoSuchButton);
}

// What a screen reader's tree is told of hiding, checking and the default.
struct Heard final : a11y::Listener {
    // One line per reported event, in arrival order, read and emptied by take().
    std::vector<std::string> lines;
    // Frames are named "w" and push buttons "b" followed by their number, so lines can be built
    // from button and window numbers. The application is "app" with no number.
    static std::string Name(const a11y::Node& n) {
        return (n.role == a11y::Role::Frame ? "w" : n.role == a11y::Role::PushButton ? "b" : "app") +
               (n.role == a11y::Role::Application ? std::string() : std::to_string(n.number));
    }
    // Records the parent, whether the child was added or removed, its index and the child.
    void children_changed(const a11y::Node& p, bool added, int index, const a11y::Node& c) override {
        lines.push_back(Name(p) + (added ? " add " : " remove ") + std::to_string(index) + " " + Name(c));
    }
    void name_changed(const a11y::Node& n, const std::string& name) override { lines.push_back(Name(n) + " name " + name); }
    void description_changed(const a11y::Node&, const std::string&) override {}
    // Builds the state names from the same BOUTON_A11Y_STATES list and indexes them by the enum
    // value, which assumes the enum follows the list's order.
    void state_changed(const a11y::Node& n, a11y::State s, bool v) override {
        const char* names[] = {
#define BOUTON_TEST_STATE(name) #name,
            BOUTON_A11Y_STATES(BOUTON_TEST_STATE)
#undef BOUTON_TEST_STATE
        };
        if (s == a11y::State::focused) return;  // not the point here
        lines.push_back(Name(n) + " " + names[static_cast<int>(s)] + " " + (v ? "1" : "0"));
    }
    void focus(const a11y::Node&) override {}
    void window_opened(const a11y::Node&) override {}
    void window_closed(const a11y::Node&) override {}
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

TEST_F(Kinds, ScreenReadersSeeToggleDefaultMnemonicAndHiding) {
    Window& w = Open({.mnemonics = true});
    Button& first = Make(w, {10, 10, 100, 30}, "&First");
    Button& second = Make(w, {120, 10, 100, 30}, "Second");
    // Built after the buttons exist; the listener is attached next and hears only changes made
    // from then on.
    a11y::Tree tree("kinds");
    Heard heard;
    tree.set_listener(&heard);
    const a11y::Node b1{a11y::Role::PushButton, first.number()}, b2{a11y::Role::PushButton, second.number()};
    const a11y::Node frame{a11y::Role::Frame, w.number()};
    const std::string n1 = "b" + std::to_string(first.number()), n2 = "b" + std::to_string(second.number());
    const std::string wn = "w" + std::to_string(w.number());
    EXPECT_EQ(tree.name(b1), "First");
    // "&First" in a mnemonics window gives Alt+F; Second has no marker, hence an empty binding.
    EXPECT_EQ(tree.key_binding(b1), "<Alt>f");
    EXPECT_EQ(tree.key_binding(b2), "");
    // A button that is not checkable offers no toggle to screen readers.
    EXPECT_FALSE(tree.toggle(b2));

    ASSERT_BOUTON_OK(second.set_checkable(true));
    EXPECT_TRUE(tree.toggle(b2));
    // The click checks Second and set_checked unchecks it, so both checked lines are expected.
    ASSERT_BOUTON_OK(bt::click(second));
    ASSERT_BOUTON_OK(second.set_checked(false));
    ASSERT_BOUTON_OK(w.set_default_button(first));
    EXPECT_TRUE(tree.states(b1).is_default);
    EXPECT_TRUE(tree.states(b2).checkable);
    const auto lines = heard.take();
    // Only presence is checked, not order or count, since more lines may be reported along the
    // way.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(n2 + " checkable 1"));
    EXPECT_TRUE(has(n2 + " checked 1"));
    EXPECT_TRUE(has(n2 + " checked 0"));
    EXPECT_TRUE(has(n1 + " is_default 1"));

    // Hiding takes the button out of the tree, reported as one removal at index 0 of the window.
    ASSERT_BOUTON_OK(first.set_visible(false));
    EXPECT_EQ(heard.take(), (std::vector<std::string>{wn + " remove 0 " + n1}));
    EXPECT_EQ(tree.children(frame), (std::vector<a11y::Node>{b2}));
    EXPECT_FALSE(tree.exists(b1));
    // Shown again, it goes back at index 0 ahead of Second, still the default.
    ASSERT_BOUTON_OK(first.set_visible(true));
    EXPECT_EQ(heard.take(), (std::vector<std::string>{wn + " add 0 " + n1}));
    EXPECT_EQ(tree.children(frame), (std::vector<a11y::Node>{b1, b2}));
    EXPECT_TRUE(tree.states(b1).is_default);
    // heard is declared after tree, so it is destroyed first; detaching keeps the tree from
    // reporting to it afterwards.
    tree.set_listener(nullptr);
}

// ------------------------------------------------------------------ style sheets

TEST_F(Kinds, StyleSheetsStyleCheckedAndDefaultButtons) {
    Window& w = Open();
    Button& toggle = Make(w, {10, 10, 100, 30}, "Toggle");
    Button& ok = Make(w, {120, 10, 100, 30}, "OK");
    Button& away = Make(w, {230, 10, 100, 30}, "Away");
    ASSERT_BOUTON_OK(toggle.set_checkable(true));
    // A 3px border, so pixel 1 from the edge lies in the border and pixel 0 under the default
    // button's frame.
    auto theme = Theme::parse(R"(
        button                 { background: #E0E0E0; border: 3px solid #808080; }
        button:active          { background: #A0A0A0; }
        button:checked         { background: #20A040; }
        button:checked:hover   { background: #3050C0; }
        button:default         { border-color: #C03020; }
    )");
    ASSERT_BOUTON_OK(theme);
    // An empty skipped() means the sheet parsed with every rule understood.
    EXPECT_TRUE(theme->skipped().empty());
    ASSERT_BOUTON_OK(w.set_theme(*theme));
    ASSERT_BOUTON_OK(w.set_default_button(ok));

    // (50, 5) lies in the fill, below the 3px border.
    auto centre = [](std::int64_t image) { return PixelOf(image, 50, 5); };
    EXPECT_EQ(centre(Record(toggle).ImageNormale), 0xE0E0E0u);
    EXPECT_EQ(centre(Record(toggle).ImageAppuyer), 0xA0A0A0u);
    EXPECT_EQ(centre(CheckedImage(toggle, 0)), 0x20A040u);
    EXPECT_EQ(centre(CheckedImage(toggle, 1)), 0x3050C0u);
    // The checked and pressed picture takes :checked:hover, since a pressed button counts as
    // hovered too.
    EXPECT_EQ(centre(CheckedImage(toggle, 2)), 0x3050C0u) << "a pressed button is hovered too";
    // The sheet's :default border colour is seen just inside the frame the default button gets.
    EXPECT_EQ(PixelOf(Record(ok).ImageNormale, 1, 15), 0xC03020u) << ":default borders, inside the frame";
    const std::uint32_t frame = PixelOf(Record(ok).ImageNormale, 0, 15);
    EXPECT_TRUE(frame == 0x000000u || frame == 0xFFFFFFu) << "the frame, over them: " << std::hex << frame;
    EXPECT_EQ(PixelOf(Record(away).ImageNormale, 1, 15), 0x808080u);

    // The click checks the toggle; hovering away leaves it showing its plain checked look at
    // window point (60, 15).
    ASSERT_BOUTON_OK(bt::click(toggle));
    ASSERT_BOUTON_OK(bt::hover(away));
    EXPECT_EQ(At(w.number(), 60, 15), 0x20A040u);
    // The program's checked style goes over the sheet's.
    ASSERT_BOUTON_OK(toggle.style_checked(State::Normal, {.fill = 0x802080}));
    EXPECT_EQ(At(w.number(), 60, 15), 0x802080u);
    // The default moves: the sheet's :default follows it.
    ASSERT_BOUTON_OK(w.set_default_button(away));
    EXPECT_EQ(PixelOf(Record(ok).ImageNormale, 1, 15), 0x808080u);
    EXPECT_EQ(PixelOf(Record(away).ImageNormale, 1, 15), 0xC03020u);
}

}  // namespace
