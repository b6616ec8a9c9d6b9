// The event routine (TraiterEvenementBouton) for every kind of event: no
// false click after a press given up away from the button, the keyboard
// (focus, Tab, Space, Return, Escape, the focus indicator), disabled
// buttons, restyles while a button is held, and records that stay put when
// a click handler creates a button.
#include "bouton_fixture.h"
#include "core/state.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;
namespace headless = platform::headless;

// Every waiting event through the library's routine; the clicked buttons.
std::vector<std::int64_t> pump() {
    std::vector<std::int64_t> clicks;
    while (const std::int64_t e = platform::wait_event(0)) {
        const std::int64_t click = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
        EXPECT_GE(click, -1);
        if (click >= 0) clicks.push_back(click);
    }
    return clicks;
}

std::vector<std::int64_t> press_key(std::int64_t key, std::int64_t modifiers = 0) {
    headless::key(0, key, modifiers);
    return pump();
}

// Pointer input, each step through the routine before the next one, as a
// program's loop takes them; the clicks of all the steps.
std::vector<std::int64_t> move_to(std::int32_t x, std::int32_t y) {
    headless::move(0, x, y);
    return pump();
}
std::vector<std::int64_t> press() {
    headless::press();
    return pump();
}
std::vector<std::int64_t> release() {
    headless::release();
    return pump();
}
std::vector<std::int64_t> drag(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    std::vector<std::int64_t> clicks = move_to(x1, y1);
    for (const auto& step : {press(), move_to(x2, y2), release()}) clicks.insert(clicks.end(), step.begin(), step.end());
    return clicks;
}

int luminance(std::uint32_t c) { return (Rouge(c) * 77 + Vert(c) * 150 + Bleu(c) * 29) >> 8; }

// What a button's canvas shows: the view ('N', 'S', 'A', 'D' disabled, '?')
// and whether the focus indicator is drawn over it, in which colour.
struct CanvasView {
    char view = '?';
    bool indicator = false;
    std::uint32_t colour = 0;
};

bool on_indicator_path(std::int64_t x, std::int64_t y, std::int64_t L, std::int64_t H) {
    const bool inside = x >= 2 && x <= L - 3 && y >= 2 && y <= H - 3;
    return inside && (x == 2 || x == L - 3 || y == 2 || y == H - 3);
}

CanvasView read_canvas(std::int64_t n, std::int64_t x0, std::int64_t y0) {
    const std::int64_t L = LireLargeur(n), H = LireHauteur(n);
    const std::int64_t grab = platform::grab_window(0);
    CanvasView c;
    const std::pair<char, std::int64_t> images[] = {
        {'N', LireImageNormale(n)},
        {'S', LireImageSurvoler(n)},
        {'A', LireImageAppuyer(n)},
        {'D', LireActifBouton(n) ? 0 : view_image(n, behaviour::View::Disabled)}};
    for (const auto& [view, image] : images) {
        if (!platform::is_image(image)) continue;
        bool same = true;
        std::vector<std::uint32_t> points;  // the dotted path's pixels
        for (std::int64_t y = 0; y < H && same; ++y)
            for (std::int64_t x = 0; x < L && same; ++x) {
                const std::uint32_t seen = Pixel(grab, x0 + x, y0 + y);
                if (on_indicator_path(x, y, L, H) && (x + y) % 2 == 0)
                    points.push_back(seen);
                else
                    same = seen == Pixel(image, x, y);
            }
        if (!same) continue;
        bool all_image = true, one_colour = true;
        std::size_t i = 0;
        for (std::int64_t y = 0; y < H; ++y)
            for (std::int64_t x = 0; x < L; ++x)
                if (on_indicator_path(x, y, L, H) && (x + y) % 2 == 0) {
                    all_image = all_image && points[i] == Pixel(image, x, y);
                    one_colour = one_colour && points[i] == points[0] && (points[0] == 0 || points[0] == kBlanc);
                    ++i;
                }
        if (all_image) {
            c.view = view;
            return platform::free_image(grab), c;
        }
        if (one_colour) {
            c.view = view;
            c.indicator = true;
            c.colour = points[0];
            return platform::free_image(grab), c;
        }
    }
    platform::free_image(grab);
    return c;
}

// ------------------------------------------------------------ a lone button

class Routine : public BoutonTest {};

// The sequence that gave false clicks when only gadget events reached the
// buttons: with the routine, a press given up away from the button stays
// given up. Button 7 is there to show that numbers past the start-up
// registry are looked after too.
TEST_F(Routine, PressesGivenUpAwayFromTheButtonStayGivenUp) {
    BoutonSimple(1);
    BoutonGadget(7, 10, 200, 128, 25, "Sept", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    InterieurBoutonGadget(1, "survolé", kBleu, kBleu, 1, 0, 1);
    InterieurBoutonGadget(7, "survolé", kBleu, kBleu, 1, 0, 1);
    struct Case {
        std::int64_t button;
        std::int32_t x, y;
        bool leave_window;  // give up by leaving the window, not by a release on the empty area
    };
    for (const Case& c : {Case{1, 50, 20, false}, Case{1, 50, 20, true}, Case{7, 50, 210, false}, Case{7, 50, 210, true}}) {
        SCOPED_TRACE("button " + std::to_string(c.button) + (c.leave_window ? ", out of the window" : ", released on the empty area"));
        EXPECT_EQ(drag(c.x, c.y, c.leave_window ? -40 : 300, 150), std::vector<std::int64_t>{});
        EXPECT_EQ(move_to(c.x, c.y), std::vector<std::int64_t>{});
        EXPECT_EQ(read_canvas(c.button, 10, c.button == 1 ? 10 : 200).view, 'S') << "hovered, not pressed";
        EXPECT_EQ(LireEtasBoutonGaucheSouris(c.button), 0);
        // A press on the empty area that ends over the button is no click.
        EXPECT_EQ(drag(300, 150, c.x, c.y), std::vector<std::int64_t>{});
        // A real click still is one.
        headless::press();
        headless::release();
        EXPECT_EQ(pump(), std::vector<std::int64_t>{c.button});
        headless::move(0, 300, 150);
        pump();
    }
}

TEST_F(Routine, NumbersNeverCreatedAreIgnored) {
    // Record 0 exists in the start-up registry, but no button 0 was made.
    EXPECT_EQ(EventBouton(0, platform::kTypeLeftButtonDown), 0);
    EXPECT_EQ(EventBouton(0, platform::kTypeLeftButtonUp), 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(0), 0);
    BoutonSimple(1);
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{2}, std::int64_t{-1}, std::int64_t{5000}, INT64_MIN, INT64_MAX}) {
        SCOPED_TRACE(n);
        for (const std::int64_t type : {platform::kTypeMouseEnter, platform::kTypeLeftButtonDown, platform::kTypeLeftButtonUp}) {
            EXPECT_EQ(EventBouton(n, type), 0);
            EXPECT_EQ(TraiterEvenementBouton(platform::kEventGadget, n, type), -1);
        }
        EXPECT_EQ(ActiverBouton(n, 0), 0);
        EXPECT_EQ(LireActifBouton(n), 0);
    }
    EXPECT_EQ(LireEtasBouton(1), 0) << "the created button was left alone";
    // Codes the routine has no use for.
    for (const std::int64_t code : {std::int64_t{0}, std::int64_t{16}, std::int64_t{-5}, INT64_MAX})
        EXPECT_EQ(TraiterEvenementBouton(code, 1, platform::kTypeLeftButtonUp), -1);
}

// Button 0 is a valid number: its click is 0, not "none".
TEST_F(Routine, ButtonZeroClicks) {
    BoutonGadget(0, 10, 10, 100, 25, "Zero", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    headless::move(0, 20, 20);
    headless::press();
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{0});
    EXPECT_EQ(press_key(platform::kKeyTab), std::vector<std::int64_t>{});
    EXPECT_EQ(press_key(platform::kKeyReturn), std::vector<std::int64_t>{0});
}

// ------------------------------------------------------------ the demonstration's four buttons

class RoutineDemo : public BoutonTest {
protected:
    void SetUp() override {
        BoutonTest::SetUp();
        ChargerImagesDemo();
        CreerBoutonsDemonstration();
        for (std::int64_t n = 1; n <= 3; ++n) InterieurBoutonGadget(n, "survolé", kBleu, kBleu, 1, 0, 1);
    }
    static CanvasView see(std::int64_t n) { return read_canvas(n, 10, 10 + (n - 1) * 26); }
    // The button showing the indicator, 0 when none; every button's view.
    static std::string screen() {
        std::string s;
        for (std::int64_t n = 1; n <= 4; ++n) {
            const CanvasView c = see(n);
            s += c.view;
            if (c.indicator) s += '*';
        }
        return s;
    }
};

TEST_F(RoutineDemo, TabThenSpaceClicksTheFirstButton) {
    EXPECT_EQ(screen(), "NNNN") << "no indicator before any key";
    EXPECT_EQ(press_key(platform::kKeyTab), std::vector<std::int64_t>{});
    EXPECT_EQ(screen(), "N*NNN");
    headless::key_down(0, platform::kKeySpace);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    EXPECT_EQ(screen(), "A*NNN") << "pressed while Space is held";
    headless::key_down(0, platform::kKeySpace);  // auto-repeat
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{1});
    EXPECT_EQ(screen(), "N*NNN");
    // The keys leave the record's pointer fields alone.
    EXPECT_EQ(LireEtasBouton(1), 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
}

TEST_F(RoutineDemo, FourTabsThenReturnClicksTheFourth) {
    for (int i = 0; i < 4; ++i) press_key(platform::kKeyTab);
    EXPECT_EQ(screen(), "NNNN*");
    headless::key_down(0, platform::kKeyReturn);
    headless::key_down(0, platform::kKeyReturn);  // a held key repeats: still one click
    EXPECT_EQ(pump(), std::vector<std::int64_t>{4});
    headless::key_up(0, platform::kKeyReturn);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    EXPECT_EQ(screen(), "NNNN*") << "the pressed image was shown only briefly";
    EXPECT_EQ(press_key(platform::kKeyKeypadEnter), std::vector<std::int64_t>{4});
    EXPECT_EQ(press_key(platform::kKeyReturn, platform::kKeyControl), std::vector<std::int64_t>{})
        << "Control+Return is the program's";
}

TEST_F(RoutineDemo, TabAndShiftTabMoveInCreationOrderAndWrap) {
    const std::int64_t tab = platform::kKeyTab, shift = platform::kKeyShift;
    struct Step {
        std::int64_t modifiers;
        const char* screen_text;
    };
    const Step steps[] = {{shift, "NNNN*"}, {shift, "NNN*N"}, {0, "NNNN*"}, {0, "N*NNN"},
                       {0, "NN*NN"}, {shift, "N*NNN"}, {shift, "NNNN*"}};
    for (const Step& p : steps) {
        press_key(tab, p.modifiers);
        EXPECT_EQ(screen(), p.screen_text) << (p.modifiers ? "Shift+Tab" : "Tab");
    }
}

TEST_F(RoutineDemo, SpaceIsGivenUpByEscapeFocusMovesAndLosingTheKeyboard) {
    press_key(platform::kKeyTab);
    struct Case {
        const char* what;
        void (*abandon)();
    };
    const Case cases[] = {
        {"Escape", [] { headless::key(0, platform::kKeyEscape); }},
        {"the window loses the keyboard", [] { headless::keyboard_lost(0); }},
        {"Tab moves the focus", [] {
             headless::key(0, platform::kKeyTab);
             headless::key(0, platform::kKeyTab, platform::kKeyShift);
         }},
        {"a mouse press on another button", [] {
             drag(50, 48, 300, 200);
             headless::key(0, platform::kKeyTab, platform::kKeyShift);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::key_down(0, platform::kKeySpace);
        EXPECT_EQ(pump(), std::vector<std::int64_t>{});
        EXPECT_EQ(see(1).view, 'A');
        c.abandon();
        EXPECT_EQ(pump(), std::vector<std::int64_t>{});
        headless::key_up(0, platform::kKeySpace);
        EXPECT_EQ(pump(), std::vector<std::int64_t>{});
        EXPECT_EQ(screen(), "N*NNN");
    }
}

TEST_F(RoutineDemo, TheIndicatorContrastsAndIsNeverBakedIn) {
    std::vector<std::vector<std::uint8_t>> before;
    for (std::int64_t n = 1; n <= 4; ++n)
        for (const std::int64_t image : {LireImageNormale(n), LireImageSurvoler(n), LireImageAppuyer(n)})
            before.emplace_back(platform::image_data(image), platform::image_data(image) + LireLargeur(n) * 25 * 3);
    for (int i = 0; i < 3; ++i) press_key(platform::kKeyTab);
    const CanvasView green = see(3);
    EXPECT_TRUE(green.indicator);
    EXPECT_EQ(green.colour, kBlanc) << "white on the dark green interior";
    headless::move(0, 50, 70);  // hovered: still the indicator, over the hovered image
    pump();
    EXPECT_EQ(see(3).view, 'S');
    EXPECT_TRUE(see(3).indicator);
    press_key(platform::kKeyTab, platform::kKeyShift);
    press_key(platform::kKeyTab, platform::kKeyShift);
    EXPECT_EQ(see(1).colour, 0u) << "black on the light grey interior";
    EXPECT_FALSE(see(3).indicator);
    std::size_t i = 0;
    for (std::int64_t n = 1; n <= 4; ++n)
        for (const std::int64_t image : {LireImageNormale(n), LireImageSurvoler(n), LireImageAppuyer(n)})
            EXPECT_EQ(before[i++], std::vector<std::uint8_t>(platform::image_data(image),
                                                            platform::image_data(image) + LireLargeur(n) * 25 * 3));
    // A restyle of the focused button's normal state keeps the indicator.
    BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 1);
    EXPECT_EQ(see(1).view, 'N');
    EXPECT_TRUE(see(1).indicator);
}

TEST_F(RoutineDemo, AMousePressGivesTheFocusWithoutDrawingTheIndicator) {
    headless::move(0, 50, 70);
    headless::press();
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{3});
    EXPECT_EQ(screen(), "NNSN") << "a mouse-only program sees no indicator";
    press_key(platform::kKeyTab);
    EXPECT_EQ(screen(), "NNSN*") << "Tab goes on from the clicked button";
}

TEST_F(RoutineDemo, FocusBelongsToEachWindow) {
    ASSERT_TRUE(platform::open_window(1, 0, 0, 200, 60, "Deux", 0));
    BoutonGadget(10, 10, 10, 100, 25, "Dix", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    headless::key(1, platform::kKeyTab);
    headless::key(1, platform::kKeyTab);
    headless::key(1, platform::kKeyReturn);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{10});
    EXPECT_EQ(screen(), "NNNN") << "window 0 has no focus yet";
    EXPECT_EQ(press_key(platform::kKeyReturn), std::vector<std::int64_t>{});
    press_key(platform::kKeyTab);
    EXPECT_EQ(press_key(platform::kKeySpace), std::vector<std::int64_t>{1});
}

// ------------------------------------------------------------ disabled buttons

TEST_F(RoutineDemo, ADisabledButtonShowsAFadedImageAndIgnoresEverything) {
    const auto images = platform::live_image_count();
    EXPECT_EQ(LireActifBouton(2), 1);
    EXPECT_EQ(ActiverBouton(2, 0), 1);
    EXPECT_EQ(LireActifBouton(2), 0);
    EXPECT_EQ(platform::live_image_count(), images + 1);
    // Desaturated and faded half-way towards RGB(240, 240, 240).
    const std::int64_t normal_image = LireImageNormale(2), grey_image = view_image(2, behaviour::View::Disabled);
    for (std::int64_t y = 0; y < 25; y += 3)
        for (std::int64_t x = 0; x < 128; x += 5) {
            const std::uint32_t d = Pixel(grey_image, x, y);
            ASSERT_EQ(Rouge(d), Vert(d));
            ASSERT_EQ(Vert(d), Bleu(d));
            ASSERT_EQ(Rouge(d), (luminance(Pixel(normal_image, x, y)) + 240) / 2) << x << "," << y;
        }
    EXPECT_EQ(screen(), "NDNN");
    // The pointer: no hover, no press, no click.
    headless::move(0, 50, 45);
    headless::press();
    EXPECT_EQ(screen(), "NDNN");
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    EXPECT_EQ(screen(), "NDNN");
    // The keys: Tab skips it.
    press_key(platform::kKeyTab);
    press_key(platform::kKeyTab);
    EXPECT_EQ(screen(), "NDN*N");
    // Enabling it with the pointer over it shows it hovered; the faded
    // image goes.
    EXPECT_EQ(ActiverBouton(2, 1), 1);
    EXPECT_EQ(screen(), "NSN*N");
    EXPECT_EQ(platform::live_image_count(), images);
    headless::press();
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{2});
    // Any value above 0 enables, 0 and below disable.
    EXPECT_EQ(ActiverBouton(2, -7), 1);
    EXPECT_EQ(LireActifBouton(2), 0);
    headless::move(0, 300, 200);
    pump();
    EXPECT_EQ(ActiverBouton(2, 9), 1);
    EXPECT_EQ(screen(), "NNNN") << "enabled with the pointer away: normal; disabling took its focus";
}

TEST_F(RoutineDemo, DisablingDropsPressesAndFocus) {
    // A pending mouse press.
    headless::move(0, 50, 20);
    headless::press();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    ActiverBouton(1, 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
    EXPECT_EQ(LireEtasBouton(1), LireImageNormale(1));
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    ActiverBouton(1, 1);
    EXPECT_EQ(see(1).view, 'S');
    headless::press();
    headless::release();
    EXPECT_EQ(pump(), std::vector<std::int64_t>{1}) << "enabled again, it clicks";
    // Space held on the focused button.
    press_key(platform::kKeyTab);
    press_key(platform::kKeyTab, platform::kKeyShift);
    headless::key_down(0, platform::kKeySpace);
    pump();
    ActiverBouton(1, 0);
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{});
    EXPECT_EQ(press_key(platform::kKeyReturn), std::vector<std::int64_t>{}) << "no focus left on it";
    // A release over a disabled button gives up the press begun elsewhere.
    EXPECT_EQ(drag(50, 100, 50, 20), std::vector<std::int64_t>{});
    EXPECT_EQ(move_to(50, 100), std::vector<std::int64_t>{});
    EXPECT_EQ(see(4).view, 'S') << "hovered, not pressed";
}

TEST_F(RoutineDemo, ARestyleOfTheNormalStateMakesTheDisabledImageAgain) {
    ActiverBouton(4, 0);
    const std::int64_t before = view_image(4, behaviour::View::Disabled);
    InterieurBoutonGadget(4, "normal", kBleu, kBleu, 1, 0, 1);
    const std::int64_t after = view_image(4, behaviour::View::Disabled);
    EXPECT_NE(after, before);
    EXPECT_FALSE(platform::is_image(before));
    EXPECT_EQ(see(4).view, 'D');
    EXPECT_EQ(Pixel(after, 125, 2) & 0xFF, static_cast<std::uint32_t>((luminance(kBleu) + 240) / 2));
    // Other states leave it.
    InterieurBoutonGadget(4, "survolé", kVert, kVert, 1, 0, 1);
    EXPECT_EQ(view_image(4, behaviour::View::Disabled), after);
    EXPECT_EQ(see(4).view, 'D');
    // Creating the button again keeps it disabled, in its new look.
    BoutonGadget(4, 10, 88, 128, 25, "Encore", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireActifBouton(4), 0);
    EXPECT_EQ(see(4).view, 'D');
}

// ------------------------------------------------------------ restyles while held

TEST_F(RoutineDemo, ARestyleWhileHeldKeepsTheClick) {
    struct Painter {
        const char* name;
        void (*paint)(const std::string& state);
    };
    const Painter painters[] = {
        {"text", [](const std::string& e) { TexteBoutonGadget(1, e, 0, 0, "", 9, kRouge, 0, "appuyé !", 0); }},
        {"borders", [](const std::string& e) { BordureBoutonGadget(1, e, kRouge, kVert, kBleu, kOrange, 2); }},
        {"interior", [](const std::string& e) { InterieurBoutonGadget(1, e, kVert, kOrange, 1, 1, 1); }},
        {"picture", [](const std::string& e) { ImageBoutonGadget(1, e, Image1, 3, 3); }},
    };
    headless::move(0, 50, 20);
    pump();
    for (const Painter& p : painters) {
        SCOPED_TRACE(p.name);
        headless::press();
        EXPECT_EQ(pump(), std::vector<std::int64_t>{});
        const std::int64_t old = LireImageAppuyer(1);
        p.paint("appuyé");
        EXPECT_NE(LireImageAppuyer(1), old);
        EXPECT_EQ(LireEtasBouton(1), LireImageAppuyer(1)) << "the state follows the new image";
        EXPECT_EQ(see(1).view, 'A') << "the new pressed image is on the canvas";
        // The hovered state's restyle shows nothing new (as always).
        p.paint("survolé");
        EXPECT_EQ(see(1).view, 'A');
        headless::release();
        EXPECT_EQ(pump(), std::vector<std::int64_t>{1});
        // A restyle of the normal state shows it at once, and the press
        // still clicks.
        headless::press();
        pump();
        p.paint("normal");
        EXPECT_EQ(see(1).view, 'N');
        p.paint("appuyé");
        EXPECT_EQ(see(1).view, 'N') << "the pressed image is not the one being shown";
        headless::release();
        EXPECT_EQ(pump(), std::vector<std::int64_t>{1});
    }
    // Space held: the same (the mouse presses gave button 1 the focus).
    press_key(platform::kKeyTab);
    press_key(platform::kKeyTab, platform::kKeyShift);
    headless::key_down(0, platform::kKeySpace);
    pump();
    BordureBoutonGadget(1, "appuyé", kBleu, kBleu, kBleu, kBleu, 3);
    EXPECT_EQ(see(1).view, 'A');
    EXPECT_TRUE(see(1).indicator);
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(pump(), std::vector<std::int64_t>{1});
}

// A click handler that creates a button while the release of button 1 is
// being handled (as a typed layer calling user code from inside the
// routine will): the record in use must not move. Under AddressSanitizer a
// moved record is a use after free.
TEST_F(RoutineDemo, AClickHandlerCreatingAButtonLeavesTheRecordInPlace) {
    Caracteristiques* const record = record_of(1);
    auto handler = [] {
        BoutonGadget(900, 300, 10, 100, 25, "Neuf cents", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    };
    // The routine's release handling, with the handler in its middle.
    auto routine_release = [&](Caracteristiques& b) {
        const bool click = b.EtasBouton == b.ImageAppuyer && b.EtasBoutonGaucheSouris == 1;
        if (click) handler();
        b.EtasBouton = b.ImageNormale;
        b.EtasBoutonGaucheSouris = 0;
        return click;
    };
    headless::move(0, 50, 20);
    headless::press();
    pump();
    EXPECT_TRUE(routine_release(*record));
    EXPECT_EQ(record_of(1), record);
    EXPECT_EQ(LireEtasBouton(1), LireImageNormale(1));
    EXPECT_TRUE(platform::is_gadget(900));
    // And through the routine itself: a loop whose handler creates buttons.
    for (std::int64_t n = 901; n < 1000; n += 7) {
        headless::press();
        headless::release();
        for (const std::int64_t click : pump())
            if (click == 1) BoutonGadget(n, 300, 40, 50, 20, "x", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        EXPECT_TRUE(platform::is_gadget(n));
    }
    EXPECT_EQ(record_of(1), record);
}

}  // namespace
