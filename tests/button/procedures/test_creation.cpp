// Button creation: the record, the canvas and the three state images in the
// default look.
#include "bouton_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;
using Creation = BoutonTest;

// Pairs a field's label with the value read and the value expected, so a failing check names the
// field.
struct Champ {
    const char* nom;
    std::int64_t lu;
    std::int64_t attendu;
};

// Each mismatch is reported with its label, and every field is checked even after one fails.
void VerifierChamps(const std::vector<Champ>& champs) {
    for (const Champ& c : champs) EXPECT_EQ(c.lu, c.attendu) << c.nom;
}

// The text width of "Un simple bouton" in the default face at 9 points.
std::int64_t LargeurTexte(const std::string& texte, std::int64_t style) {
    // Loads the default face at 9 points in the given style, measures, then deselects and frees
    // the font so the measurement leaves no font alive.
    const auto police = platform::load_font("", 9, style);
    platform::draw_font(police);
    const auto largeur = platform::text_width(texte);
    platform::draw_font(0);
    platform::free_font(police);
    return largeur;
}
// Same as LargeurTexte, but for the height.
std::int64_t HauteurTexte(const std::string& texte, std::int64_t style) {
    const auto police = platform::load_font("", 9, style);
    platform::draw_font(police);
    const auto hauteur = platform::text_height(texte);
    platform::draw_font(0);
    platform::free_font(police);
    return hauteur;
}

// Button 1 of the demonstration.
void CreerBouton1() {
    // 115 x 25 at (10, 10) in the default look: text option 0, pointer shape 0, no picture and no
    // canvas flags.
    BoutonGadget(1, 10, 10, 115, 25, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
}

TEST_F(Creation, DemoButtonOneImagesInteriorCornersAndBorders) {
    CreerBouton1();
    const std::int64_t L = 115, H = 25;
    // All three handles must name live images; only the normal one's size is checked.
    const auto normal = LireImageNormale(1), survol = LireImageSurvoler(1), appui = LireImageAppuyer(1);
    ASSERT_TRUE(platform::is_image(normal));
    ASSERT_TRUE(platform::is_image(survol));
    ASSERT_TRUE(platform::is_image(appui));
    EXPECT_EQ(platform::image_width(normal), L);
    EXPECT_EQ(platform::image_height(normal), H);
    // The top-left corner is white when normal and grey when pressed: the pressed state swaps the
    // light and dark borders.
    EXPECT_EQ(Pixel(normal, 0, 0), kBlanc);
    EXPECT_EQ(Pixel(appui, 0, 0), kGris);
    // The hovered image is drawn exactly like the normal one.
    EXPECT_TRUE(MemeImage(normal, survol));
    // The canvas shows the normal image.
    EXPECT_TRUE(FenetreMontre(normal, 10, 10));

    struct Cas {
        const char* etat;
        std::int64_t image;
        std::uint32_t haut_gauche, bas_droite;
    };
    for (const Cas& c : {Cas{"normal", normal, kBlanc, kGris}, Cas{"survolé", survol, kBlanc, kGris},
                         Cas{"appuyé", appui, kGris, kBlanc}}) {
        SCOPED_TRACE(c.etat);
        // Interior away from the text.
        EXPECT_EQ(Pixel(c.image, 2, 2), kFond);
        EXPECT_EQ(Pixel(c.image, L - 3, H - 3), kFond);
        // The loop bounds fix which segment's colour each corner must have: the top row covers
        // (0,0), the right column (L-1,0), the bottom row (L-1,H-1) and the left column (0,H-1);
        // for L = 115 the top row is checked over x 0..113.
        for (std::int64_t x = 0; x <= L - 2; ++x) ASSERT_EQ(Pixel(c.image, x, 0), c.haut_gauche) << "top " << x;
        for (std::int64_t y = 0; y <= H - 2; ++y) ASSERT_EQ(Pixel(c.image, L - 1, y), c.bas_droite) << "right " << y;
        for (std::int64_t x = 1; x <= L - 1; ++x) ASSERT_EQ(Pixel(c.image, x, H - 1), c.bas_droite) << "bottom " << x;
        for (std::int64_t y = 1; y <= H - 1; ++y) ASSERT_EQ(Pixel(c.image, 0, y), c.haut_gauche) << "left " << y;
    }

    // The text is there, and one pixel further right and down when pressed.
    bool encre = false;
    for (std::int64_t y = 1; y < H - 1; ++y)
        for (std::int64_t x = 1; x < L - 1; ++x) encre = encre || Pixel(normal, x, y) != kFond;
    EXPECT_TRUE(encre);
    // The pressed interior from (2, 2) matches the normal one from (1, 1) over 112 x 22 pixels,
    // and the unshifted comparison differs, so the match is not just two blank interiors.
    EXPECT_TRUE(MemeBloc(normal, 1, 1, appui, 2, 2, L - 3, H - 3));
    EXPECT_FALSE(MemeBloc(normal, 1, 1, appui, 1, 1, L - 3, H - 3));
}

TEST_F(Creation, DemoButtonOneRecord) {
    CreerBouton1();
    // The normal state's text is placed using style 16 and the hovered and pressed states' using
    // style 0, matching the text options 16 and 0 checked below; e.g. a 90-pixel text gives (115 -
    // 90) / 2 = 12.
    const std::int64_t xn = (115 - LargeurTexte("Un simple bouton", 16)) / 2;
    const std::int64_t yn = (25 - HauteurTexte("Un simple bouton", 16)) / 2;
    const std::int64_t xs = (115 - LargeurTexte("Un simple bouton", 0)) / 2;
    const std::int64_t ys = (25 - HauteurTexte("Un simple bouton", 0)) / 2;
    VerifierChamps({
        {"BoutonID", LireBoutonID(1), 1},
        {"X", LireX(1), 10},
        {"Y", LireY(1), 10},
        {"Largeur", LireLargeur(1), 115},
        {"Hauteur", LireHauteur(1), 25},
        {"Curseur", LireCurseur(1), 0},
        {"OptionBouton", LireOptionBouton(1), 0},
        {"EtasBouton", LireEtasBouton(1), 0},
        {"EtasBoutonGaucheSouris", LireEtasBoutonGaucheSouris(1), 0},
        {"cursor attribute", platform::gadget_attribute(1, platform::kAttributeCursor), 0},
        {"confinement attribute", platform::gadget_attribute(1, platform::kAttributeClipMouse), 1},
    });
// Checks one state's record: the top and left borders share one colour, the bottom and right the
// other, and the text fields carry the given position and option.
#define BOUTON_VERIFIER_ETAT(S, haut, bas, x, y, options)                                   \
    do {                                                                                     \
        SCOPED_TRACE(#S);                                                                    \
        EXPECT_EQ(LireTexteBouton##S(1), "Un simple bouton");                                \
        EXPECT_EQ(LirePocileTexteBouton##S(1), "");                                          \
        EXPECT_NE(LireNumeroPoliceBouton##S(1), 0);                                          \
        VerifierChamps({                                                                     \
            {"CouleurBordureHaut", LireCouleurBordureHautBouton##S(1), haut},                \
            {"CouleurBordureGauche", LireCouleurBordureGaucheBouton##S(1), haut},            \
            {"CouleurBordureBas", LireCouleurBordureBasBouton##S(1), bas},                   \
            {"CouleurBordureDroite", LireCouleurBordureDroiteBouton##S(1), bas},             \
            {"TailleDesBordures", LireTailleDesBorduresBouton##S(1), 1},                     \
            {"CouleurDegrader1", LireCouleurDegrader1InterieurBouton##S(1), kFond},          \
            {"CouleurDegrader2", LireCouleurDegrader2InterieurBouton##S(1), kFond},          \
            {"OptionDegrader", LireOptionDegraderInterieurBouton##S(1), 0},                  \
            {"ActiverDegrader", LireActiverDegraderBouton##S(1), 1},                         \
            {"XTexte", LireXTexteBouton##S(1), x},                                           \
            {"YTexte", LireYTexteBouton##S(1), y},                                           \
            {"TailleTexte", LireTailleTexteBouton##S(1), 9},                                 \
            {"CouleurTexte", LireCouleurTexteBouton##S(1), 0},                               \
            {"CouleurFondTexte", LireCouleurFondTexteBouton##S(1), 0},                       \
            {"TexteTransparent", LireTexteTransparentBouton##S(1), 1},                       \
            {"OptionTexte", LireOptionTexteBouton##S(1), options},                           \
            {"ImageBouton", LireImageBoutonBouton##S(1), 0},                                 \
            {"XImage", LireXImageBouton##S(1), 0},                                           \
            {"YImage", LireYImageBouton##S(1), 0},                                           \
        });                                                                                  \
    } while (0)
    // Normal and hovered have light top-left borders; pressed has them dark and its text one pixel
    // right and down.
    BOUTON_VERIFIER_ETAT(Normale, kBlanc, kGris, xn, yn, 16);
    BOUTON_VERIFIER_ETAT(Survoler, kBlanc, kGris, xs, ys, 0);
    BOUTON_VERIFIER_ETAT(Appuyer, kGris, kBlanc, xs + 1, ys + 1, 0);
#undef BOUTON_VERIFIER_ETAT
    // Every state has a font of its own.
    EXPECT_NE(LireNumeroPoliceBoutonNormale(1), LireNumeroPoliceBoutonSurvoler(1));
    EXPECT_NE(LireNumeroPoliceBoutonSurvoler(1), LireNumeroPoliceBoutonAppuyer(1));
}

// Height 0: the canvas exists but no images or fonts are made; size, pointer shape, texts and text
// colours are written, the normal state's interior, flags and option stay 0 while hovered and
// pressed get the background, 1 and option 256, and the face name "DejaVu Sans" is not stored.
TEST_F(Creation, ZeroHeightWritesOnlyTheAlwaysWrittenFields) {
    BoutonGadget(1, 10, 10, 128, 0, "Texte", "DejaVu Sans", 0, 0, RGB(1, 2, 3), RGB(4, 5, 6), 9, 1, 256, kFond, 3, 0,
                 0, 0, 0);
    EXPECT_TRUE(platform::is_gadget(1));
    EXPECT_EQ(platform::live_image_count(), 0u);
    EXPECT_EQ(platform::live_font_count(), 0u);
    VerifierChamps({
        {"Hauteur", LireHauteur(1), 0},
        {"Largeur", LireLargeur(1), 128},
        {"Curseur", LireCurseur(1), 3},
        {"ImageNormale", LireImageNormale(1), 0},
        {"ImageSurvoler", LireImageSurvoler(1), 0},
        {"ImageAppuyer", LireImageAppuyer(1), 0},
        // The pointer shape is set with the normal image only.
        {"cursor attribute", platform::gadget_attribute(1, platform::kAttributeCursor), 0},
    });
#define BOUTON_VERIFIER_ETAT(S, interieur, ecrit, options)                           \
    do {                                                                              \
        SCOPED_TRACE(#S);                                                             \
        EXPECT_EQ(LireTexteBouton##S(1), "Texte");                                    \
        EXPECT_EQ(LirePocileTexteBouton##S(1), "");                                   \
        VerifierChamps({                                                              \
            {"CouleurTexte", LireCouleurTexteBouton##S(1), RGB(1, 2, 3)},             \
            {"CouleurFondTexte", LireCouleurFondTexteBouton##S(1), RGB(4, 5, 6)},     \
            {"CouleurDegrader1", LireCouleurDegrader1InterieurBouton##S(1), interieur}, \
            {"CouleurDegrader2", LireCouleurDegrader2InterieurBouton##S(1), interieur}, \
            {"ActiverDegrader", LireActiverDegraderBouton##S(1), ecrit},              \
            {"OptionDegrader", LireOptionDegraderInterieurBouton##S(1), 0},           \
            {"TexteTransparent", LireTexteTransparentBouton##S(1), ecrit},            \
            {"OptionTexte", LireOptionTexteBouton##S(1), options},                    \
            {"TailleTexte", LireTailleTexteBouton##S(1), 0},                          \
            {"NumeroPolice", LireNumeroPoliceBouton##S(1), 0},                        \
            {"CouleurBordureHaut", LireCouleurBordureHautBouton##S(1), 0},            \
            {"CouleurBordureBas", LireCouleurBordureBasBouton##S(1), 0},              \
            {"TailleDesBordures", LireTailleDesBorduresBouton##S(1), 0},              \
            {"XTexte", LireXTexteBouton##S(1), 0},                                    \
            {"YTexte", LireYTexteBouton##S(1), 0},                                    \
        });                                                                           \
    } while (0)
    BOUTON_VERIFIER_ETAT(Normale, 0, 0, 0);
    BOUTON_VERIFIER_ETAT(Survoler, kFond, 1, 256);
    BOUTON_VERIFIER_ETAT(Appuyer, kFond, 1, 256);
#undef BOUTON_VERIFIER_ETAT
}

TEST_F(Creation, WidthOneDrawsOnlyTheLeftAndRightSegments) {
    BoutonGadget(1, 10, 10, 1, 25, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    // Row 0 is the right segment's (the top one draws nothing); rows 1..24
    // the left segment's, drawn last (the bottom one draws nothing).
    struct Cas {
        std::int64_t image;
        std::uint32_t gauche, droite;
    };
    // Normal and pressed swap colours, so the column's split between rows 0 and 1 flips too.
    for (const Cas& c : {Cas{LireImageNormale(1), kBlanc, kGris}, Cas{LireImageAppuyer(1), kGris, kBlanc}}) {
        ASSERT_TRUE(platform::is_image(c.image));
        EXPECT_EQ(Pixel(c.image, 0, 0), c.droite);
        for (std::int64_t y = 1; y < 25; ++y) EXPECT_EQ(Pixel(c.image, 0, y), c.gauche) << y;
    }
}

// Any negative option reads 796 in every state; a non-negative one is kept for hovered and pressed
// while normal reads 16 more, e.g. 256 gives 272 and 772 gives 788.
TEST_F(Creation, TextOptionsPerState) {
    struct Cas {
        std::int64_t option, normale, survoler, appuyer;
    };
    for (const Cas& c : {Cas{-5, 796, 796, 796}, Cas{-1, 796, 796, 796}, Cas{0, 16, 0, 0}, Cas{256, 272, 256, 256},
                         Cas{772, 788, 772, 772}}) {
        SCOPED_TRACE(c.option);
        BoutonGadget(1, 10, 10, 128, 25, "Texte", "", 0, 0, 0, 0, 9, 1, c.option, kFond, 0, 0, 0, 0, 0);
        EXPECT_EQ(LireOptionTexteBoutonNormale(1), c.normale);
        EXPECT_EQ(LireOptionTexteBoutonSurvoler(1), c.survoler);
        EXPECT_EQ(LireOptionTexteBoutonAppuyer(1), c.appuyer);
    }
}

TEST_F(Creation, TextTransparencyFlag) {
    // A blue text background makes the box visible.
    struct Cas {
        std::int64_t drapeau, enregistre;
        bool boite;
    };
    // 7 is stored as 1, while 0 and -3 are stored as given; only the stored 1 leaves the box
    // undrawn, so blue pixels appear for 0 and -3 in all three images.
    for (const Cas& c : {Cas{7, 1, false}, Cas{1, 1, false}, Cas{0, 0, true}, Cas{-3, -3, true}}) {
        SCOPED_TRACE(c.drapeau);
        // kBleu is the text background colour; with transparent text it never reaches the image.
        BoutonGadget(1, 10, 10, 128, 25, "Texte", "", 0, 0, 0, kBleu, 9, c.drapeau, 0, kFond, 0, 0, 0, 0, 0);
        EXPECT_EQ(LireTexteTransparentBoutonNormale(1), c.enregistre);
        EXPECT_EQ(LireTexteTransparentBoutonSurvoler(1), c.enregistre);
        EXPECT_EQ(LireTexteTransparentBoutonAppuyer(1), c.enregistre);
        for (const auto image : {LireImageNormale(1), LireImageSurvoler(1), LireImageAppuyer(1)}) {
            int bleus = 0;
            for (std::int64_t y = 0; y < 25; ++y)
                for (std::int64_t x = 0; x < 128; ++x) bleus += Pixel(image, x, y) == kBleu;
            EXPECT_EQ(bleus > 0, c.boite) << bleus;
        }
    }
}

// Shapes 12 and -1 are stored, but the canvas attribute stays 0, the arrow, while 3 and 11 are
// applied as given.
TEST_F(Creation, PointerShapeOutsideTheTableLeavesTheArrow) {
    struct Cas {
        std::int64_t curseur;
        std::int32_t lu;
        std::int64_t attribut;
    };
    for (const Cas& c : {Cas{12, 12, 0}, Cas{-1, -1, 0}, Cas{3, 3, 3}, Cas{11, 11, 11}}) {
        SCOPED_TRACE(c.curseur);
        BoutonGadget(1, 10, 10, 128, 25, "Texte", "", 0, 0, 0, 0, 9, 1, 0, kFond, c.curseur, 0, 0, 0, 0);
        EXPECT_EQ(LireCurseur(1), c.lu);
        EXPECT_EQ(platform::gadget_attribute(1, platform::kAttributeCursor), c.attribut);
    }
}

// A negative picture x is replaced by the centred column (128 - 16) / 2 = 56 while y 5 is kept;
// the pressed state adds one to each, giving 57 and 6.
TEST_F(Creation, NegativeXImageCentresWhileNegativeXTexteIsUsed) {
    // A 16 x 16 red picture.
    const auto picture = platform::create_image(16, 16, 24);
    ASSERT_TRUE(platform::start_drawing_image(picture));
    platform::box(0, 0, 16, 16, kRouge);
    platform::stop_drawing();

    BoutonGadget(1, 10, 10, 128, 25, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, picture, -5, 5, 0);
    EXPECT_EQ(LireImageBoutonBoutonNormale(1), picture);
    EXPECT_EQ(LireXImageBoutonNormale(1), 56);
    EXPECT_EQ(LireYImageBoutonNormale(1), 5);
    EXPECT_EQ(LireXImageBoutonAppuyer(1), 57);
    EXPECT_EQ(LireYImageBoutonAppuyer(1), 6);
    // Red at the centred column and background one column to its left show that the picture starts
    // exactly there.
    EXPECT_EQ(Pixel(LireImageNormale(1), 56, 5), kRouge);
    EXPECT_EQ(Pixel(LireImageNormale(1), 55, 5), kFond);
    EXPECT_EQ(Pixel(LireImageAppuyer(1), 57, 6), kRouge);
    EXPECT_EQ(Pixel(LireImageAppuyer(1), 56, 6), kFond);

    // XTexte -5 draws from -5 (-4 pressed): the same pixels as XTexte 5, ten
    // columns further left.
    BoutonGadget(2, 10, 40, 128, 25, "Un simple bouton", "", -5, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    BoutonGadget(3, 10, 70, 128, 25, "Un simple bouton", "", 5, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireXTexteBoutonNormale(2), -5);
    EXPECT_EQ(LireXTexteBoutonSurvoler(2), -5);
    EXPECT_EQ(LireXTexteBoutonAppuyer(2), -4);
    // Text at -5 versus 5 shifts the drawing by 10 columns: columns 1 onward of button 2 match
    // columns 11 onward of button 3 over 116 columns, stopping before the right border at 127.
    EXPECT_TRUE(MemeBloc(LireImageNormale(2), 1, 1, LireImageNormale(3), 11, 1, 128 - 12, 23));
    // Pressed rows start at 2 because pressed text sits one row lower; 22 rows stay inside the
    // border.
    EXPECT_TRUE(MemeBloc(LireImageAppuyer(2), 1, 2, LireImageAppuyer(3), 11, 2, 128 - 12, 22));
}

// Recreating number 2 moves and resizes its canvas and redraws its images, but keeps its single
// entry in EnumerationBouton in first place.
TEST_F(Creation, RecreatingKeepsOneListEntryAndReplacesTheCanvas) {
    BoutonGadget(2, 10, 10, 128, 25, "Deux", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    BoutonGadget(1, 10, 40, 128, 25, "Un", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    const auto images = platform::live_image_count(), polices = platform::live_font_count();
    BoutonGadget(2, 200, 100, 100, 30, "Deux encore", "", 0, 0, 0, 0, 9, 1, 0, kVert, 0, 0, 0, 0, 0);
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{2, 1}));
    platform::Rect rect;
    ASSERT_TRUE(platform::gadget_screen_rect(2, rect));
    // The screen rectangle is the headless window's screen origin plus the new position (200,
    // 100).
    EXPECT_EQ(rect.left, platform::headless::kWindowScreenX + 200);
    EXPECT_EQ(rect.top, platform::headless::kWindowScreenY + 100);
    EXPECT_TRUE(FenetreMontre(LireImageNormale(2), 200, 100));
    EXPECT_EQ(LireX(2), 200);
    // The replaced images and fonts are freed.
    EXPECT_EQ(platform::live_image_count(), images);
    EXPECT_EQ(platform::live_font_count(), polices);
    // Creation leaves the event fields alone.
    Bouton[2].EtasBoutonGaucheSouris = 1;
    BoutonGadget(2, 200, 100, 100, 30, "Deux encore", "", 0, 0, 0, 0, 9, 1, 0, kVert, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(2), 1);
}

// A button far too big for memory: refused cleanly, like a zero size.
TEST_F(Creation, AHugeButtonIsRefusedCleanly) {
    // 32000 x 32000 is 1,024,000,000 pixels per image; creation keeps the record and canvas but
    // makes no image and leaks none.
    const auto images = platform::live_image_count();
    BoutonGadget(1, 0, 0, 32000, 32000, "Immense", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_TRUE(platform::is_gadget(1));
    EXPECT_EQ(LireLargeur(1), 32000);
    EXPECT_EQ(LireHauteur(1), 32000);
    EXPECT_EQ(LireImageNormale(1), 0);
    EXPECT_EQ(LireImageSurvoler(1), 0);
    EXPECT_EQ(LireImageAppuyer(1), 0);
    EXPECT_EQ(platform::live_image_count(), images);
    // The painters refuse it the same way and keep working.
    BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 3);
    EXPECT_EQ(LireImageNormale(1), 0);
    EXPECT_EQ(LireTailleDesBorduresBoutonNormale(1), 3);
}

// A negative number is treated as 0, and only 0..1023 are accepted.
TEST_F(Creation, ButtonNumbersAreNormalisedAndBounded) {
    BoutonGadget(-3, 10, 10, 50, 20, "Zero", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(platform::is_gadget(0));
    EXPECT_EQ(LireTexteBoutonNormale(0), "Zero");

    // The registry grows up to number 1023; 1024 and beyond do nothing.
    BoutonGadget(1023, 10, 40, 50, 20, "Dernier", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireTexteBoutonNormale(1023), "Dernier");
    EXPECT_TRUE(platform::is_gadget(1023));
    // Taken so that the refused 1024 can be shown to allocate no images.
    const auto images = platform::live_image_count();
    BoutonGadget(1024, 10, 70, 50, 20, "Trop", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_FALSE(platform::is_gadget(1024));
    // Reading a number past the registry gives the empty text.
    EXPECT_EQ(LireTexteBoutonNormale(1024), "");
    EXPECT_EQ(platform::live_image_count(), images);
    // Only the accepted numbers are listed, in creation order.
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{0, 1023}));
}

}  // namespace
