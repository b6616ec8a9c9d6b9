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
std::vector<std::int64_t> Pomper() {
    std::vector<std::int64_t> clics;
    while (const std::int64_t e = platform::wait_event(0)) {
        const std::int64_t clic = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
        EXPECT_GE(clic, -1);
        if (clic >= 0) clics.push_back(clic);
    }
    return clics;
}

std::vector<std::int64_t> Touche(std::int64_t touche, std::int64_t modificateurs = 0) {
    headless::key(0, touche, modificateurs);
    return Pomper();
}

// Pointer input, each step through the routine before the next one, as a
// program's loop takes them; the clicks of all the steps.
std::vector<std::int64_t> Bouger(std::int32_t x, std::int32_t y) {
    headless::move(0, x, y);
    return Pomper();
}
std::vector<std::int64_t> Appuyer() {
    headless::press();
    return Pomper();
}
std::vector<std::int64_t> Relacher() {
    headless::release();
    return Pomper();
}
std::vector<std::int64_t> Glisser(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    std::vector<std::int64_t> clics = Bouger(x1, y1);
    for (const auto& etape : {Appuyer(), Bouger(x2, y2), Relacher()}) clics.insert(clics.end(), etape.begin(), etape.end());
    return clics;
}

int Luminance(std::uint32_t c) { return (Rouge(c) * 77 + Vert(c) * 150 + Bleu(c) * 29) >> 8; }

// What a button's canvas shows: the view ('N', 'S', 'A', 'D' disabled, '?')
// and whether the focus indicator is drawn over it, in which colour.
struct Canevas {
    char vue = '?';
    bool indicateur = false;
    std::uint32_t couleur = 0;
};

bool SurChemin(std::int64_t x, std::int64_t y, std::int64_t L, std::int64_t H) {
    const bool dans = x >= 2 && x <= L - 3 && y >= 2 && y <= H - 3;
    return dans && (x == 2 || x == L - 3 || y == 2 || y == H - 3);
}

Canevas Lire(std::int64_t n, std::int64_t x0, std::int64_t y0) {
    const std::int64_t L = LireLargeur(n), H = LireHauteur(n);
    const std::int64_t copie = platform::grab_window(0);
    Canevas c;
    const std::pair<char, std::int64_t> images[] = {
        {'N', LireImageNormale(n)},
        {'S', LireImageSurvoler(n)},
        {'A', LireImageAppuyer(n)},
        {'D', LireActifBouton(n) ? 0 : view_image(n, behaviour::View::Disabled)}};
    for (const auto& [vue, image] : images) {
        if (!platform::is_image(image)) continue;
        bool pareil = true;
        std::vector<std::uint32_t> points;  // the dotted path's pixels
        for (std::int64_t y = 0; y < H && pareil; ++y)
            for (std::int64_t x = 0; x < L && pareil; ++x) {
                const std::uint32_t vu = Pixel(copie, x0 + x, y0 + y);
                if (SurChemin(x, y, L, H) && (x + y) % 2 == 0)
                    points.push_back(vu);
                else
                    pareil = vu == Pixel(image, x, y);
            }
        if (!pareil) continue;
        bool tous_image = true, un_seul = true;
        std::size_t i = 0;
        for (std::int64_t y = 0; y < H; ++y)
            for (std::int64_t x = 0; x < L; ++x)
                if (SurChemin(x, y, L, H) && (x + y) % 2 == 0) {
                    tous_image = tous_image && points[i] == Pixel(image, x, y);
                    un_seul = un_seul && points[i] == points[0] && (points[0] == 0 || points[0] == kBlanc);
                    ++i;
                }
        if (tous_image) {
            c.vue = vue;
            return platform::free_image(copie), c;
        }
        if (un_seul) {
            c.vue = vue;
            c.indicateur = true;
            c.couleur = points[0];
            return platform::free_image(copie), c;
        }
    }
    platform::free_image(copie);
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
    struct Cas {
        std::int64_t bouton;
        std::int32_t x, y;
        bool hors_fenetre;  // give up by leaving the window, not by a release on the empty area
    };
    for (const Cas& c : {Cas{1, 50, 20, false}, Cas{1, 50, 20, true}, Cas{7, 50, 210, false}, Cas{7, 50, 210, true}}) {
        SCOPED_TRACE("button " + std::to_string(c.bouton) + (c.hors_fenetre ? ", out of the window" : ", released on the empty area"));
        EXPECT_EQ(Glisser(c.x, c.y, c.hors_fenetre ? -40 : 300, 150), std::vector<std::int64_t>{});
        EXPECT_EQ(Bouger(c.x, c.y), std::vector<std::int64_t>{});
        EXPECT_EQ(Lire(c.bouton, 10, c.bouton == 1 ? 10 : 200).vue, 'S') << "hovered, not pressed";
        EXPECT_EQ(LireEtasBoutonGaucheSouris(c.bouton), 0);
        // A press on the empty area that ends over the button is no click.
        EXPECT_EQ(Glisser(300, 150, c.x, c.y), std::vector<std::int64_t>{});
        // A real click still is one.
        headless::press();
        headless::release();
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{c.bouton});
        headless::move(0, 300, 150);
        Pomper();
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
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{0});
    EXPECT_EQ(Touche(platform::kKeyTab), std::vector<std::int64_t>{});
    EXPECT_EQ(Touche(platform::kKeyReturn), std::vector<std::int64_t>{0});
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
    static Canevas Voir(std::int64_t n) { return Lire(n, 10, 10 + (n - 1) * 26); }
    // The button showing the indicator, 0 when none; every button's view.
    static std::string Ecran() {
        std::string s;
        for (std::int64_t n = 1; n <= 4; ++n) {
            const Canevas c = Voir(n);
            s += c.vue;
            if (c.indicateur) s += '*';
        }
        return s;
    }
};

TEST_F(RoutineDemo, TabThenSpaceClicksTheFirstButton) {
    EXPECT_EQ(Ecran(), "NNNN") << "no indicator before any key";
    EXPECT_EQ(Touche(platform::kKeyTab), std::vector<std::int64_t>{});
    EXPECT_EQ(Ecran(), "N*NNN");
    headless::key_down(0, platform::kKeySpace);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    EXPECT_EQ(Ecran(), "A*NNN") << "pressed while Space is held";
    headless::key_down(0, platform::kKeySpace);  // auto-repeat
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1});
    EXPECT_EQ(Ecran(), "N*NNN");
    // The keys leave the record's pointer fields alone.
    EXPECT_EQ(LireEtasBouton(1), 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
}

TEST_F(RoutineDemo, FourTabsThenReturnClicksTheFourth) {
    for (int i = 0; i < 4; ++i) Touche(platform::kKeyTab);
    EXPECT_EQ(Ecran(), "NNNN*");
    headless::key_down(0, platform::kKeyReturn);
    headless::key_down(0, platform::kKeyReturn);  // a held key repeats: still one click
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{4});
    headless::key_up(0, platform::kKeyReturn);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    EXPECT_EQ(Ecran(), "NNNN*") << "the pressed image was shown only briefly";
    EXPECT_EQ(Touche(platform::kKeyKeypadEnter), std::vector<std::int64_t>{4});
    EXPECT_EQ(Touche(platform::kKeyReturn, platform::kKeyControl), std::vector<std::int64_t>{})
        << "Control+Return is the program's";
}

TEST_F(RoutineDemo, TabAndShiftTabMoveInCreationOrderAndWrap) {
    const std::int64_t tab = platform::kKeyTab, shift = platform::kKeyShift;
    struct Pas {
        std::int64_t modificateurs;
        const char* ecran;
    };
    const Pas pas[] = {{shift, "NNNN*"}, {shift, "NNN*N"}, {0, "NNNN*"}, {0, "N*NNN"},
                       {0, "NN*NN"}, {shift, "N*NNN"}, {shift, "NNNN*"}};
    for (const Pas& p : pas) {
        Touche(tab, p.modificateurs);
        EXPECT_EQ(Ecran(), p.ecran) << (p.modificateurs ? "Shift+Tab" : "Tab");
    }
}

TEST_F(RoutineDemo, SpaceIsGivenUpByEscapeFocusMovesAndLosingTheKeyboard) {
    Touche(platform::kKeyTab);
    struct Cas {
        const char* quoi;
        void (*abandon)();
    };
    const Cas cas[] = {
        {"Escape", [] { headless::key(0, platform::kKeyEscape); }},
        {"the window loses the keyboard", [] { headless::keyboard_lost(0); }},
        {"Tab moves the focus", [] {
             headless::key(0, platform::kKeyTab);
             headless::key(0, platform::kKeyTab, platform::kKeyShift);
         }},
        {"a mouse press on another button", [] {
             Glisser(50, 48, 300, 200);
             headless::key(0, platform::kKeyTab, platform::kKeyShift);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        headless::key_down(0, platform::kKeySpace);
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
        EXPECT_EQ(Voir(1).vue, 'A');
        c.abandon();
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
        headless::key_up(0, platform::kKeySpace);
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
        EXPECT_EQ(Ecran(), "N*NNN");
    }
}

TEST_F(RoutineDemo, TheIndicatorContrastsAndIsNeverBakedIn) {
    std::vector<std::vector<std::uint8_t>> avant;
    for (std::int64_t n = 1; n <= 4; ++n)
        for (const std::int64_t image : {LireImageNormale(n), LireImageSurvoler(n), LireImageAppuyer(n)})
            avant.emplace_back(platform::image_data(image), platform::image_data(image) + LireLargeur(n) * 25 * 3);
    for (int i = 0; i < 3; ++i) Touche(platform::kKeyTab);
    const Canevas vert = Voir(3);
    EXPECT_TRUE(vert.indicateur);
    EXPECT_EQ(vert.couleur, kBlanc) << "white on the dark green interior";
    headless::move(0, 50, 70);  // hovered: still the indicator, over the hovered image
    Pomper();
    EXPECT_EQ(Voir(3).vue, 'S');
    EXPECT_TRUE(Voir(3).indicateur);
    Touche(platform::kKeyTab, platform::kKeyShift);
    Touche(platform::kKeyTab, platform::kKeyShift);
    EXPECT_EQ(Voir(1).couleur, 0u) << "black on the light grey interior";
    EXPECT_FALSE(Voir(3).indicateur);
    std::size_t i = 0;
    for (std::int64_t n = 1; n <= 4; ++n)
        for (const std::int64_t image : {LireImageNormale(n), LireImageSurvoler(n), LireImageAppuyer(n)})
            EXPECT_EQ(avant[i++], std::vector<std::uint8_t>(platform::image_data(image),
                                                            platform::image_data(image) + LireLargeur(n) * 25 * 3));
    // A restyle of the focused button's normal state keeps the indicator.
    BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 1);
    EXPECT_EQ(Voir(1).vue, 'N');
    EXPECT_TRUE(Voir(1).indicateur);
}

TEST_F(RoutineDemo, AMousePressGivesTheFocusWithoutDrawingTheIndicator) {
    headless::move(0, 50, 70);
    headless::press();
    headless::release();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{3});
    EXPECT_EQ(Ecran(), "NNSN") << "a mouse-only program sees no indicator";
    Touche(platform::kKeyTab);
    EXPECT_EQ(Ecran(), "NNSN*") << "Tab goes on from the clicked button";
}

TEST_F(RoutineDemo, FocusBelongsToEachWindow) {
    ASSERT_TRUE(platform::open_window(1, 0, 0, 200, 60, "Deux", 0));
    BoutonGadget(10, 10, 10, 100, 25, "Dix", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    headless::key(1, platform::kKeyTab);
    headless::key(1, platform::kKeyTab);
    headless::key(1, platform::kKeyReturn);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{10});
    EXPECT_EQ(Ecran(), "NNNN") << "window 0 has no focus yet";
    EXPECT_EQ(Touche(platform::kKeyReturn), std::vector<std::int64_t>{});
    Touche(platform::kKeyTab);
    EXPECT_EQ(Touche(platform::kKeySpace), std::vector<std::int64_t>{1});
}

// ------------------------------------------------------------ disabled buttons

TEST_F(RoutineDemo, ADisabledButtonShowsAFadedImageAndIgnoresEverything) {
    const auto images = platform::live_image_count();
    EXPECT_EQ(LireActifBouton(2), 1);
    EXPECT_EQ(ActiverBouton(2, 0), 1);
    EXPECT_EQ(LireActifBouton(2), 0);
    EXPECT_EQ(platform::live_image_count(), images + 1);
    // Desaturated and faded half-way towards RGB(240, 240, 240).
    const std::int64_t normale = LireImageNormale(2), grise = view_image(2, behaviour::View::Disabled);
    for (std::int64_t y = 0; y < 25; y += 3)
        for (std::int64_t x = 0; x < 128; x += 5) {
            const std::uint32_t d = Pixel(grise, x, y);
            ASSERT_EQ(Rouge(d), Vert(d));
            ASSERT_EQ(Vert(d), Bleu(d));
            ASSERT_EQ(Rouge(d), (Luminance(Pixel(normale, x, y)) + 240) / 2) << x << "," << y;
        }
    EXPECT_EQ(Ecran(), "NDNN");
    // The pointer: no hover, no press, no click.
    headless::move(0, 50, 45);
    headless::press();
    EXPECT_EQ(Ecran(), "NDNN");
    headless::release();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    EXPECT_EQ(Ecran(), "NDNN");
    // The keys: Tab skips it.
    Touche(platform::kKeyTab);
    Touche(platform::kKeyTab);
    EXPECT_EQ(Ecran(), "NDN*N");
    // Enabling it with the pointer over it shows it hovered; the faded
    // image goes.
    EXPECT_EQ(ActiverBouton(2, 1), 1);
    EXPECT_EQ(Ecran(), "NSN*N");
    EXPECT_EQ(platform::live_image_count(), images);
    headless::press();
    headless::release();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{2});
    // Any value above 0 enables, 0 and below disable.
    EXPECT_EQ(ActiverBouton(2, -7), 1);
    EXPECT_EQ(LireActifBouton(2), 0);
    headless::move(0, 300, 200);
    Pomper();
    EXPECT_EQ(ActiverBouton(2, 9), 1);
    EXPECT_EQ(Ecran(), "NNNN") << "enabled with the pointer away: normal; disabling took its focus";
}

TEST_F(RoutineDemo, DisablingDropsPressesAndFocus) {
    // A pending mouse press.
    headless::move(0, 50, 20);
    headless::press();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    ActiverBouton(1, 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
    EXPECT_EQ(LireEtasBouton(1), LireImageNormale(1));
    headless::release();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    ActiverBouton(1, 1);
    EXPECT_EQ(Voir(1).vue, 'S');
    headless::press();
    headless::release();
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1}) << "enabled again, it clicks";
    // Space held on the focused button.
    Touche(platform::kKeyTab);
    Touche(platform::kKeyTab, platform::kKeyShift);
    headless::key_down(0, platform::kKeySpace);
    Pomper();
    ActiverBouton(1, 0);
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
    EXPECT_EQ(Touche(platform::kKeyReturn), std::vector<std::int64_t>{}) << "no focus left on it";
    // A release over a disabled button gives up the press begun elsewhere.
    EXPECT_EQ(Glisser(50, 100, 50, 20), std::vector<std::int64_t>{});
    EXPECT_EQ(Bouger(50, 100), std::vector<std::int64_t>{});
    EXPECT_EQ(Voir(4).vue, 'S') << "hovered, not pressed";
}

TEST_F(RoutineDemo, ARestyleOfTheNormalStateMakesTheDisabledImageAgain) {
    ActiverBouton(4, 0);
    const std::int64_t avant = view_image(4, behaviour::View::Disabled);
    InterieurBoutonGadget(4, "normal", kBleu, kBleu, 1, 0, 1);
    const std::int64_t apres = view_image(4, behaviour::View::Disabled);
    EXPECT_NE(apres, avant);
    EXPECT_FALSE(platform::is_image(avant));
    EXPECT_EQ(Voir(4).vue, 'D');
    EXPECT_EQ(Pixel(apres, 125, 2) & 0xFF, static_cast<std::uint32_t>((Luminance(kBleu) + 240) / 2));
    // Other states leave it.
    InterieurBoutonGadget(4, "survolé", kVert, kVert, 1, 0, 1);
    EXPECT_EQ(view_image(4, behaviour::View::Disabled), apres);
    EXPECT_EQ(Voir(4).vue, 'D');
    // Creating the button again keeps it disabled, in its new look.
    BoutonGadget(4, 10, 88, 128, 25, "Encore", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireActifBouton(4), 0);
    EXPECT_EQ(Voir(4).vue, 'D');
}

// ------------------------------------------------------------ restyles while held

TEST_F(RoutineDemo, ARestyleWhileHeldKeepsTheClick) {
    struct Peintre {
        const char* nom;
        void (*peindre)(const std::string& etat);
    };
    const Peintre peintres[] = {
        {"text", [](const std::string& e) { TexteBoutonGadget(1, e, 0, 0, "", 9, kRouge, 0, "appuyé !", 0); }},
        {"borders", [](const std::string& e) { BordureBoutonGadget(1, e, kRouge, kVert, kBleu, kOrange, 2); }},
        {"interior", [](const std::string& e) { InterieurBoutonGadget(1, e, kVert, kOrange, 1, 1, 1); }},
        {"picture", [](const std::string& e) { ImageBoutonGadget(1, e, Image1, 3, 3); }},
    };
    headless::move(0, 50, 20);
    Pomper();
    for (const Peintre& p : peintres) {
        SCOPED_TRACE(p.nom);
        headless::press();
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
        const std::int64_t ancienne = LireImageAppuyer(1);
        p.peindre("appuyé");
        EXPECT_NE(LireImageAppuyer(1), ancienne);
        EXPECT_EQ(LireEtasBouton(1), LireImageAppuyer(1)) << "the state follows the new image";
        EXPECT_EQ(Voir(1).vue, 'A') << "the new pressed image is on the canvas";
        // The hovered state's restyle shows nothing new (as always).
        p.peindre("survolé");
        EXPECT_EQ(Voir(1).vue, 'A');
        headless::release();
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1});
        // A restyle of the normal state shows it at once, and the press
        // still clicks.
        headless::press();
        Pomper();
        p.peindre("normal");
        EXPECT_EQ(Voir(1).vue, 'N');
        p.peindre("appuyé");
        EXPECT_EQ(Voir(1).vue, 'N') << "the pressed image is not the one being shown";
        headless::release();
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1});
    }
    // Space held: the same (the mouse presses gave button 1 the focus).
    Touche(platform::kKeyTab);
    Touche(platform::kKeyTab, platform::kKeyShift);
    headless::key_down(0, platform::kKeySpace);
    Pomper();
    BordureBoutonGadget(1, "appuyé", kBleu, kBleu, kBleu, kBleu, 3);
    EXPECT_EQ(Voir(1).vue, 'A');
    EXPECT_TRUE(Voir(1).indicateur);
    headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1});
}

// A click handler that creates a button while the release of button 1 is
// being handled (as a typed layer calling user code from inside the
// routine will): the record in use must not move. Under AddressSanitizer a
// moved record is a use after free.
TEST_F(RoutineDemo, AClickHandlerCreatingAButtonLeavesTheRecordInPlace) {
    Caracteristiques* const fiche = record_of(1);
    auto gestionnaire = [] {
        BoutonGadget(900, 300, 10, 100, 25, "Neuf cents", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    };
    // The routine's release handling, with the handler in its middle.
    auto relacher = [&](Caracteristiques& b) {
        const bool clic = b.EtasBouton == b.ImageAppuyer && b.EtasBoutonGaucheSouris == 1;
        if (clic) gestionnaire();
        b.EtasBouton = b.ImageNormale;
        b.EtasBoutonGaucheSouris = 0;
        return clic;
    };
    headless::move(0, 50, 20);
    headless::press();
    Pomper();
    EXPECT_TRUE(relacher(*fiche));
    EXPECT_EQ(record_of(1), fiche);
    EXPECT_EQ(LireEtasBouton(1), LireImageNormale(1));
    EXPECT_TRUE(platform::is_gadget(900));
    // And through the routine itself: a loop whose handler creates buttons.
    for (std::int64_t n = 901; n < 1000; n += 7) {
        headless::press();
        headless::release();
        for (const std::int64_t clic : Pomper())
            if (clic == 1) BoutonGadget(n, 300, 40, 50, 20, "x", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        EXPECT_TRUE(platform::is_gadget(n));
    }
    EXPECT_EQ(record_of(1), fiche);
}

}  // namespace
