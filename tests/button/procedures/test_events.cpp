// Button events, driven through the runtime's pointer translation: the
// demonstration's four buttons, fed with pointer input and dispatched the way
// the demonstration's event loop does it.
#include "bouton_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;

// Each test starts from the base fixture plus the demonstration's images and four buttons. The
// setup then requires each button's normal, hovered and pressed images to differ pairwise, because
// Vue tells the shown state apart only by comparing the canvas with those images.
class Evenements : public BoutonTest {
protected:
    void SetUp() override {
        BoutonTest::SetUp();
        ChargerImagesDemo();
        CreerBoutonsDemonstration();
        // Buttons 1 to 3 have identical normal and hovered images in the
        // default look; a blue hovered interior tells them apart.
        for (std::int64_t n = 1; n <= 3; ++n) InterieurBoutonGadget(n, "survolé", kBleu, kBleu, 1, 0, 1);
        // If two of these images matched, Vue would always report the earlier letter in its N, S,
        // A order, and the table's rows could not tell those states apart.
        for (std::int64_t n = 1; n <= 4; ++n) {
            ASSERT_FALSE(MemeImage(LireImageNormale(n), LireImageSurvoler(n))) << n;
            ASSERT_FALSE(MemeImage(LireImageNormale(n), LireImageAppuyer(n))) << n;
            ASSERT_FALSE(MemeImage(LireImageSurvoler(n), LireImageAppuyer(n))) << n;
        }
    }
};

// Every waiting event through the demonstration's dispatch; the buttons
// that reported a click, in order.
std::vector<std::int64_t> Pomper() {
    std::vector<std::int64_t> clics;
    // wait_event(0) returning 0 ends the loop. The gadget and type are read right after each wait,
    // for the event just taken. A nonzero TraiterEvenement result is the clicked button's number;
    // zero results are dropped.
    while (const std::int64_t Event = platform::wait_event(0))
        if (const std::int64_t clic = TraiterEvenement(Event, platform::event_gadget(), platform::event_type()))
            clics.push_back(clic);
    return clics;
}

// Which state image a button's canvas shows: 'N', 'S', 'A', or '?'.
char Vue(std::int64_t n) {
    // The demonstration's buttons sit at x 10, 26 rows apart from y 10: button 1 at y 10, button 2
    // at 36, button 3 at 62. The states are tried normal, hovered, pressed, so the first matching
    // image decides the letter.
    const std::int64_t y = 10 + (n - 1) * 26;
    if (FenetreMontre(LireImageNormale(n), 10, y)) return 'N';
    if (FenetreMontre(LireImageSurvoler(n), 10, y)) return 'S';
    if (FenetreMontre(LireImageAppuyer(n), 10, y)) return 'A';
    return '?';
}

// Bouger moves the pointer. The loop below maps the press and release actions to platform button 1
// for the left button and 3 for the right one.
enum class Action { Rien, Bouger, Appuyer, Relacher, AppuyerDroit, RelacherDroit, Molette };
// Expected EtasBouton value. Zero is 0, before any event. Normale is the normal image's handle,
// which also holds while the button is hovered. Appuyee is the pressed image's handle.
enum class Etas { Zero, Normale, Appuyee };

// One row: an action, the button whose record and canvas are checked afterwards, and the expected
// EtasBouton, left-press flag, canvas letter and clicks reported by the pump.
struct Etape {
    const char* quoi;
    Action action;
    std::int32_t x, y;  // for Bouger
    std::int64_t bouton;  // the button whose record and canvas are checked
    Etas etas;
    // Expected left-press flag: 1 from a press on this button until its release or a cancellation,
    // including while the pointer is away from the button.
    std::int64_t gauche;
    char vue;
    std::vector<std::int64_t> clics;
};

constexpr std::int32_t X1 = 20, Y1 = 20;   // over button 1
constexpr std::int32_t X2 = 20, Y2 = 45;   // over button 2
// Inside the window but over no button.
constexpr std::int32_t XV = 300, YV = 200; // the window's empty area
constexpr std::int32_t XD = -50, YD = 20;  // outside the window

// Rows run in order on the same buttons, so each row starts from the state the previous rows left.
// Reordering or removing a row changes what every later row must expect.
TEST_F(Evenements, TransitionTable) {
    using A = Action;
    using E = Etas;
    const Etape etapes[] = {
        {"before any event", A::Rien, 0, 0, 1, E::Zero, 0, 'N', {}},
        {"enter", A::Bouger, X1, Y1, 1, E::Normale, 0, 'S', {}},
        {"move over it (ignored)", A::Bouger, X1 + 1, Y1 + 1, 1, E::Normale, 0, 'S', {}},
        {"wheel (ignored)", A::Molette, 0, 0, 1, E::Normale, 0, 'S', {}},
        {"right press (ignored)", A::AppuyerDroit, 0, 0, 1, E::Normale, 0, 'S', {}},
        {"right release (ignored)", A::RelacherDroit, 0, 0, 1, E::Normale, 0, 'S', {}},
        {"press", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"release: click", A::Relacher, 0, 0, 1, E::Normale, 0, 'S', {1}},
        {"press again", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"leave while pressed", A::Bouger, XV, YV, 1, E::Normale, 1, 'N', {}},
        {"come back: pressed again", A::Bouger, X1, Y1, 1, E::Appuyee, 1, 'A', {}},
        {"release: click", A::Relacher, 0, 0, 1, E::Normale, 0, 'S', {1}},
        {"double click, first press", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"first release", A::Relacher, 0, 0, 1, E::Normale, 0, 'S', {1}},
        {"second press", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"second release: second click", A::Relacher, 0, 0, 1, E::Normale, 0, 'S', {1}},
        {"press on 1", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"move onto 2: 1 pressed, pointer away", A::Bouger, X2, Y2, 1, E::Normale, 1, 'N', {}},
        {"2 hovered", A::Rien, 0, 0, 2, E::Normale, 0, 'S', {}},
        {"release over 2: no click", A::Relacher, 0, 0, 2, E::Normale, 0, 'S', {}},
        {"1's press is cancelled", A::Rien, 0, 0, 1, E::Normale, 0, 'N', {}},
        {"back onto 1: hovered, not pressed", A::Bouger, X1, Y1, 1, E::Normale, 0, 'S', {}},
        {"press on 1", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"onto the empty area", A::Bouger, XV, YV, 1, E::Normale, 1, 'N', {}},
        {"release there (514 cancels)", A::Relacher, 0, 0, 1, E::Normale, 0, 'N', {}},
        {"back onto 1: hovered", A::Bouger, X1, Y1, 1, E::Normale, 0, 'S', {}},
        {"press on 1", A::Appuyer, 0, 0, 1, E::Appuyee, 1, 'A', {}},
        {"out of the window (160 cancels)", A::Bouger, XD, YD, 1, E::Normale, 0, 'N', {}},
        {"back onto 1: hovered", A::Bouger, X1, Y1, 1, E::Normale, 0, 'S', {}},
        {"release: no click", A::Relacher, 0, 0, 1, E::Normale, 0, 'S', {}},
        {"2 left alone", A::Rien, 0, 0, 2, E::Normale, 0, 'N', {}},
        {"3 never entered: set to rest by the cancellations", A::Rien, 0, 0, 3, E::Normale, 0, 'N', {}},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.quoi);
        switch (e.action) {
        case A::Rien: break;
        case A::Bouger: platform::headless::move(0, e.x, e.y); break;
        case A::Appuyer: platform::headless::press(1); break;
        case A::Relacher: platform::headless::release(1); break;
        case A::AppuyerDroit: platform::headless::press(3); break;
        case A::RelacherDroit: platform::headless::release(3); break;
        case A::Molette: platform::headless::wheel(); break;
        }
        // Pomper drains the whole queue, so each row's clicks come from its own action only.
        EXPECT_EQ(Pomper(), e.clics);
        const auto n = e.bouton;
        // Handles are read per row rather than stored once, since the expected value is whichever
        // image the state currently holds.
        const std::int64_t etas = e.etas == E::Zero ? 0 : e.etas == E::Normale ? LireImageNormale(n) : LireImageAppuyer(n);
        EXPECT_EQ(LireEtasBouton(n), etas);
        EXPECT_EQ(LireEtasBoutonGaucheSouris(n), e.gauche);
        EXPECT_EQ(Vue(n), e.vue);
    }
}

// A restyle of the pressed state while the button is held: the press
// survives (EtasBouton names the new pressed image), the new image is shown
// at once, and the release is a click. Each painter, through the
// demonstration's dispatch.
TEST_F(Evenements, RestyleWhileHeldKeepsTheClick) {
    // Each painter restyles the pressed state of button 1, and so replaces its pressed image while
    // the left button is held.
    const std::vector<void (*)()> peintres = {
        [] { TexteBoutonGadget(1, "appuyé", 0, 0, "", 9, kRouge, 0, "appuyé", 0); },
        [] { BordureBoutonGadget(1, "appuyé", kRouge, kRouge, kVert, kVert, 2); },
        [] { InterieurBoutonGadget(1, "APPUYÉ", kVert, kOrange, 1, 0, 1); },
        [] { ImageBoutonGadget(1, "appuyé", Image3, 4, 4); },
    };
    // The pointer enters button 1 first, so the presses below start on it and the view after each
    // release is the hovered one.
    platform::headless::move(0, X1, Y1);
    Pomper();
    for (std::size_t i = 0; i < peintres.size(); ++i) {
        SCOPED_TRACE(i);
        platform::headless::press(1);
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{});
        // Handle taken before the restyle, so the test can check that the painter replaced it and
        // freed it.
        const std::int64_t ancienne = LireImageAppuyer(1);
        peintres[i]();
        EXPECT_NE(LireImageAppuyer(1), ancienne);
        EXPECT_FALSE(platform::is_image(ancienne));
        // EtasBouton follows the new pressed image, which keeps the press alive until the release.
        EXPECT_EQ(LireEtasBouton(1), LireImageAppuyer(1));
        EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 1);
        EXPECT_EQ(Vue(1), 'A');
        platform::headless::release(1);
        // The release still reports a click for button 1, once per painter.
        EXPECT_EQ(Pomper(), std::vector<std::int64_t>{1});
        EXPECT_EQ(Vue(1), 'S');
    }
}

// EventBouton is called directly here, without the dispatch loop, and every call in this test must
// return 0.
TEST_F(Evenements, IgnoredTypesAndUnknownNumbers) {
    // The enter event makes button 1 hovered first. Each ignored type must then leave it hovered,
    // with its normal image as EtasBouton and no left press.
    EventBouton(1, platform::kTypeMouseEnter);
    // Besides the platform's event types, 0, 3 and -1 check numbers that match no handled type.
    const std::vector<std::int64_t> ignores = {platform::kTypeMouseMove,      platform::kTypeRightButtonDown,
                                               platform::kTypeRightButtonUp,  platform::kTypeMiddleButtonDown,
                                               platform::kTypeMouseWheel, 0, 3, -1};
    for (const std::int64_t type : ignores) {
        SCOPED_TRACE(type);
        EXPECT_EQ(EventBouton(1, type), 0);
        EXPECT_EQ(LireEtasBouton(1), LireImageNormale(1));
        EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
        EXPECT_EQ(Vue(1), 'S');
    }
    // A number that names no record does nothing.
    for (const std::int64_t n : {std::int64_t{-1}, std::int64_t{5000}, INT64_MIN, INT64_MAX})
        for (const std::int64_t type : std::vector<std::int64_t>{platform::kTypeMouseEnter, platform::kTypeLeftButtonDown,
                                                                 platform::kTypeLeftButtonUp, platform::kTypeMouseLeave})
            EXPECT_EQ(EventBouton(n, type), 0);
}

// The hit test is inclusive at the rectangle's right and bottom. x 125 and y 35 count as over
// button 1, while 126 and 36 do not, nor does 9 on either axis.
TEST_F(Evenements, MouseOverGadgetIncludesTheRightAndBottomEdges) {
    // Button 1 covers window columns 10..124 and rows 10..34; its rectangle's
    // right is 125 and its bottom 35 (exclusive by the window system's rule).
    struct Cas {
        std::int32_t x, y;
        std::int64_t attendu;
    };
    for (const Cas& c : {Cas{10, 10, 1}, Cas{124, 20, 1}, Cas{125, 20, 1}, Cas{126, 20, 0}, Cas{20, 35, 1},
                         Cas{20, 36, 0}, Cas{9, 20, 0}, Cas{20, 9, 0}, Cas{125, 35, 1}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        platform::headless::move(0, c.x, c.y);
        // Each move is pumped, so the runtime has processed the pointer position before the query.
        Pomper();
        EXPECT_EQ(IsMouseOverGadget(1), c.attendu);
    }
    platform::headless::move(0, 20, 20);
    Pomper();
    EXPECT_EQ(IsMouseOverGadget(1), 1);
    // Numbers that name no record answer 0. After free_gadget, button 1 also answers 0 even with
    // the pointer still over its former area.
    for (const std::int64_t n : {std::int64_t{99}, std::int64_t{-1}, INT64_MIN, INT64_MAX})
        EXPECT_EQ(IsMouseOverGadget(n), 0) << n;
    platform::free_gadget(1);
    EXPECT_EQ(IsMouseOverGadget(1), 0);
}

}  // namespace
