// The four painters: borders, interior, text and picture of one state.
#include "bouton_fixture.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;

// Each test here works on button 1 of the base fixture. BoutonVide recreates it in the default
// look, which VerifierZones then inspects pixel by pixel.
class Peintres : public BoutonTest {
protected:
    // A 128 x 25 button in the default look; an empty text keeps every pixel
    // for the band or interior under test.
    static void BoutonVide(std::int64_t largeur = 128, std::int64_t hauteur = 25) {
        BoutonSimple(1, largeur, hauteur, "");
    }
};

// Returns a new 24-bit image filled with one colour. If drawing on it cannot start, the image is
// returned unfilled.
std::int64_t ImageUnie(std::int64_t largeur, std::int64_t hauteur, std::uint32_t couleur) {
    const auto image = platform::create_image(largeur, hauteur, 24);
    if (platform::start_drawing_image(image)) {
        platform::box(0, 0, largeur, hauteur, couleur);
        platform::stop_drawing();
    }
    return image;
}

// A rectangle given by inclusive bounds that must hold one colour throughout; for example, x0 10
// and x1 12 cover three columns.
struct Zone {
    std::int64_t x0, x1, y0, y1;  // inclusive
    std::uint32_t couleur;
};

void VerifierZones(std::int64_t image, const std::vector<Zone>& zones) {
    // ASSERT_EQ returns from this function at the first wrong pixel, so one bad zone reports once
    // instead of once per pixel. The calling test keeps running.
    for (const Zone& z : zones)
        for (std::int64_t y = z.y0; y <= z.y1; ++y)
            for (std::int64_t x = z.x0; x <= z.x1; ++x)
                ASSERT_EQ(Pixel(image, x, y), z.couleur) << "pixel (" << x << ", " << y << ")";
}

// ---------------------------------------------------------------- borders

TEST_F(Peintres, BorderBandsByThickness) {
    // By these zones, the colour arguments are top, bottom, left, right. At thickness 1 the top
    // row covers columns 0 to 126 and the right column covers rows 0 to 23. Each band stops its
    // thickness short of one corner, leaving that corner to the next band clockwise. At thickness
    // 3 the interior left over is columns 3 to 124 and rows 3 to 21.
    struct Cas {
        std::int64_t epaisseur;
        std::vector<Zone> zones;
    };
    const Cas cas[] = {
        {1, {{0, 126, 0, 0, kRouge}, {127, 127, 0, 23, kBleu}, {1, 127, 24, 24, kOrange}, {0, 0, 1, 24, kVert},
             {1, 126, 1, 23, kFond}}},
        {3, {{0, 124, 0, 2, kRouge}, {125, 127, 0, 21, kBleu}, {3, 127, 22, 24, kOrange}, {0, 2, 3, 24, kVert},
             {3, 124, 3, 21, kFond}}},
        // Later bands paint over earlier ones: top, right, bottom, left.
        {20, {{0, 107, 0, 4, kRouge}, {108, 127, 0, 4, kBleu}, {0, 19, 5, 19, kRouge}, {20, 127, 5, 24, kOrange},
              {0, 19, 20, 24, kVert}}},
        // Taller than the button: negative sizes reach up or left and are clipped.
        {30, {{0, 29, 0, 24, kRouge}, {30, 127, 0, 24, kOrange}}},
    };
    // One button serves all cases. Each call replaces the normal image, so the zones only ever see
    // the latest thickness.
    BoutonVide();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.epaisseur);
        BordureBoutonGadget(1, "normal", kRouge, kOrange, kVert, kBleu, c.epaisseur);
        EXPECT_EQ(LireTailleDesBorduresBoutonNormale(1), c.epaisseur);
        VerifierZones(LireImageNormale(1), c.zones);
        // The canvas shows the new normal image at once.
        EXPECT_TRUE(FenetreMontre(LireImageNormale(1), 10, 10));
    }
}

// A thickness of 0 or below is recorded and drawn as 1, and a colour of -1 is recorded as 0. So
// thickness 2 in black fills rows 0 and 1 over columns 0 to 125, that is 128 minus 2.
TEST_F(Peintres, BorderArgumentsNormalised) {
    BoutonVide();
    for (const std::int64_t epaisseur : {std::int64_t{0}, std::int64_t{-4}}) {
        SCOPED_TRACE(epaisseur);
        BordureBoutonGadget(1, "survolé", kRouge, kOrange, kVert, kBleu, epaisseur);
        EXPECT_EQ(LireTailleDesBorduresBoutonSurvoler(1), 1);
        VerifierZones(LireImageSurvoler(1), {{0, 126, 0, 0, kRouge}, {1, 126, 1, 23, kFond}});
    }
    BordureBoutonGadget(1, "appuyé", -1, kOrange, kVert, kBleu, 2);
    EXPECT_EQ(LireCouleurBordureHautBoutonAppuyer(1), 0);
    VerifierZones(LireImageAppuyer(1), {{0, 125, 0, 1, 0}});
    // The other states are untouched.
    EXPECT_EQ(LireTailleDesBorduresBoutonNormale(1), 1);
    // White is the default look's top colour for the normal state.
    EXPECT_EQ(LireCouleurBordureHautBoutonNormale(1), kBlanc);
}

// ---------------------------------------------------------------- interior

TEST_F(Peintres, FlatHalves) {
    // G is the default look's grey, which the odd-width case expects on the right border column.
    const std::uint32_t G = kGris;
    struct Cas {
        const char* quoi;
        std::int64_t largeur, option;
        std::vector<Zone> zones;
    };
    // With gradients off, option 0 splits the interior into left and right halves and option 1
    // into top and bottom. At width 128 the interior columns 1 to 126 split into 1 to 63 and 64 to
    // 126. The 23 interior rows split into 1 to 11 and 12 to 23.
    const Cas cas[] = {
        {"left and right, even width", 128, 0, {{1, 63, 1, 23, kVert}, {64, 126, 1, 23, kOrange}}},
        // Odd width: the last column is in neither half; the borders own it.
        {"left and right, odd width", 127, 0,
         {{1, 62, 1, 23, kVert}, {63, 125, 1, 23, kOrange}, {126, 126, 0, 23, G}, {126, 126, 24, 24, G}}},
        {"top and bottom", 128, 1, {{1, 126, 1, 11, kVert}, {1, 126, 12, 23, kOrange}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // A new button for each case, since the width differs between cases.
        BoutonVide(c.largeur);
        InterieurBoutonGadget(1, "normal", kVert, kOrange, 0, c.option, 1);
        VerifierZones(LireImageNormale(1), c.zones);
    }
}

TEST_F(Peintres, Gradients) {
    // A recorded thickness of 0 draws no bands, which leaves the outer rows
    // and columns of the interior visible.
    BoutonVide();
    // Written straight into the record rather than through a painter, so the next
    // InterieurBoutonGadget repaints with no bands.
    Bouton[1].TailleDesBorduresBoutonNormale = 0;

    // Option 0 runs the gradient from left to right. Columns 0 and 1 are pure red, column 127 has
    // green 196, and green never falls from one column to the next along row 12.
    InterieurBoutonGadget(1, "normal", kRouge, kOrange, 1, 0, 1);
    const auto h = LireImageNormale(1);
    VerifierZones(h, {{0, 1, 0, 24, kRouge}});
    EXPECT_EQ(Pixel(h, 127, 12), RGB(255, 196, 0));
    EXPECT_NE(Pixel(h, 2, 12), kRouge);
    for (std::int64_t x = 2; x < 128; ++x) EXPECT_GE(Vert(Pixel(h, x, 12)), Vert(Pixel(h, x - 1, 12))) << x;

    // Option 1 runs from top to bottom, starting from the second colour. Rows 0 and 1 are orange,
    // the bottom row at column 64 has green 138, and green never rises going down.
    InterieurBoutonGadget(1, "normal", kRouge, kOrange, 1, 1, 1);
    const auto v = LireImageNormale(1);
    VerifierZones(v, {{0, 127, 0, 1, kOrange}});
    EXPECT_EQ(Pixel(v, 64, 24), RGB(255, 138, 0));
    for (std::int64_t y = 2; y < 25; ++y) EXPECT_LE(Vert(Pixel(v, 64, y)), Vert(Pixel(v, 64, y - 1))) << y;

    // With the bands drawn, the visible columns and rows keep those values.
    BordureBoutonGadget(1, "normal", kBlanc, kGris, kBlanc, kGris, 1);
    InterieurBoutonGadget(1, "normal", kRouge, kOrange, 1, 0, 1);
    // Column 1 is now the first interior column and is still pure red, while the top band covers
    // row 0.
    VerifierZones(LireImageNormale(1), {{1, 1, 1, 23, kRouge}, {0, 126, 0, 0, kBlanc}});
}

// Each case gives the three switches as passed and as recorded: -1 is kept, values above 1 become
// 1, and an option of -2 is kept. The last two fields are the expected pixels at (30, 12) and
// (100, 12), in the middle of each half.
TEST_F(Peintres, InteriorSwitches) {
    struct Cas {
        std::int64_t activer, option, transparent;
        std::int64_t r_activer, r_option, r_transparent;
        std::uint32_t gauche, droite;  // pixels (30, 12) and (100, 12)
    };
    const Cas cas[] = {
        {0, 0, 1, 0, 0, 1, kVert, kOrange},
        {-1, 0, -1, -1, 0, -1, kVert, kOrange},   // like 0: two flat parts
        {7, 5, 3, 1, 1, 1, 0, 0},                 // vertical gradient (checked on row 1 below)
        {1, -2, 0, 1, -2, 0, kBlanc, kBlanc},     // gradient with no segment: white
        {0, -2, 0, 0, -2, 0, 0, 0},               // no box: black
        {-1, -1, -1, -1, -1, -1, 0, 0},
    };
    BoutonVide();
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.activer) + " " + std::to_string(c.option) + " " + std::to_string(c.transparent));
        InterieurBoutonGadget(1, "normal", kVert, kOrange, c.activer, c.option, c.transparent);
        EXPECT_EQ(LireActiverDegraderBoutonNormale(1), c.r_activer);
        EXPECT_EQ(LireOptionDegraderInterieurBoutonNormale(1), c.r_option);
        EXPECT_EQ(LireTexteTransparentBoutonNormale(1), c.r_transparent);
        EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(1), kVert);
        const auto image = LireImageNormale(1);
        // A vertical gradient changes down the rows, so only row 1 is checked, which holds the
        // second colour.
        if (c.r_activer == 1 && c.r_option == 1) {
            VerifierZones(image, {{1, 126, 1, 1, kOrange}});
        } else {
            EXPECT_EQ(Pixel(image, 30, 12), c.gauche);
            EXPECT_EQ(Pixel(image, 100, 12), c.droite);
        }
        // The borders are drawn as usual.
        EXPECT_EQ(Pixel(image, 5, 0), kBlanc);
    }
    // Colours of -1 are recorded as 0 and paint a black interior.
    InterieurBoutonGadget(1, "normal", -1, -1, 0, 0, 1);
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(1), 0);
    EXPECT_EQ(LireCouleurDegrader2InterieurBoutonNormale(1), 0);
    EXPECT_EQ(Pixel(LireImageNormale(1), 30, 12), 0u);
}

// With the gradient on, the blue cell behind the text appears when both interior colours are equal
// and the flag is 0 or -2. It does not appear when the colours differ or the flag is 1.
TEST_F(Peintres, TextTransparencyRule) {
    BoutonVide();
    // Black text on a blue background cell, so any blue pixel comes from the cell.
    TexteBoutonGadget(1, "normal", 0, 0, "", 9, 0, kBleu, "Texte", 0);
    struct Cas {
        std::uint32_t c1, c2;
        std::int64_t drapeau;
        bool cellule;
    };
    for (const Cas& c : {Cas{kFond, kFond, 0, true}, Cas{kFond, RGB(241, 240, 240), 0, false},
                         Cas{kFond, kFond, 1, false}, Cas{kFond, kFond, -2, true}}) {
        SCOPED_TRACE(std::to_string(c.c2) + " " + std::to_string(c.drapeau));
        InterieurBoutonGadget(1, "normal", c.c1, c.c2, 1, 0, c.drapeau);
        int bleus = 0;
        for (std::int64_t y = 0; y < 25; ++y)
            for (std::int64_t x = 0; x < 128; ++x) bleus += Pixel(LireImageNormale(1), x, y) == kBleu;
        EXPECT_EQ(bleus > 0, c.cellule) << bleus;
    }
    // A picture and two interior colours: still transparent.
    const auto picture = ImageUnie(16, 16, kRouge);
    InterieurBoutonGadget(1, "normal", kFond, RGB(241, 240, 240), 1, 0, 0);
    ImageBoutonGadget(1, "normal", picture, 2, 2);
    int bleus = 0;
    for (std::int64_t y = 0; y < 25; ++y)
        for (std::int64_t x = 0; x < 128; ++x) bleus += Pixel(LireImageNormale(1), x, y) == kBleu;
    EXPECT_EQ(bleus, 0);
}

// ---------------------------------------------------------------- text

TEST_F(Peintres, TextPositionsAndPressedShift) {
    BoutonVide();
    // Both states get x 24 and y 1. The pressed state records and draws them one pixel further on,
    // so its image equals the normal one shifted by (1, 1) over the 125 by 22 block compared
    // below.
    TexteBoutonGadget(1, "normal", 24, 1, "", 9, kRouge, kFond, "Bouton", 0);
    TexteBoutonGadget(1, "appuyé", 24, 1, "", 9, kRouge, kFond, "Bouton", 0);
    EXPECT_EQ(LireXTexteBoutonNormale(1), 24);
    EXPECT_EQ(LireYTexteBoutonNormale(1), 1);
    EXPECT_EQ(LireXTexteBoutonAppuyer(1), 25);
    EXPECT_EQ(LireYTexteBoutonAppuyer(1), 2);
    EXPECT_TRUE(MemeBloc(LireImageNormale(1), 1, 1, LireImageAppuyer(1), 2, 2, 125, 22));
    // No red left of column 24 in the normal image, nor left of 25 when pressed.
    for (std::int64_t y = 0; y < 25; ++y) {
        for (std::int64_t x = 0; x < 24; ++x) ASSERT_NE(Pixel(LireImageNormale(1), x, y), kRouge);
        for (std::int64_t x = 0; x < 25; ++x) ASSERT_NE(Pixel(LireImageAppuyer(1), x, y), kRouge);
    }

    // Centring is worked out for each call's own text.
    const auto police = platform::load_font("", 9, platform::kHighQuality);
    platform::draw_font(police);
    const auto court = platform::text_width("I"), long_ = platform::text_width("Un texte plus long");
    platform::draw_font(0);
    platform::free_font(police);
    TexteBoutonGadget(1, "normal", 0, 5, "", 9, kRouge, kFond, "I", 0);
    // An x of 0 centres the text: for a text width w the recorded x is (128 - w) / 2, while the y
    // of 5 is kept.
    EXPECT_EQ(LireXTexteBoutonNormale(1), (128 - court) / 2);
    EXPECT_EQ(LireYTexteBoutonNormale(1), 5);
    TexteBoutonGadget(1, "normal", 0, 5, "", 9, kRouge, kFond, "Un texte plus long", 0);
    EXPECT_EQ(LireXTexteBoutonNormale(1), (128 - long_) / 2);
    EXPECT_NE((128 - court) / 2, (128 - long_) / 2);
    // Negative positions become 0 and centre; an empty text centres at (64, 12).
    TexteBoutonGadget(1, "appuyé", -5, -5, "", 9, kRouge, kFond, "", 0);
    // An empty text has width 0, so x centres to 128 / 2 = 64 and y to 25 / 2 = 12. The pressed
    // shift then adds 1 to each.
    EXPECT_EQ(LireXTexteBoutonAppuyer(1), 65);
    EXPECT_EQ(LireYTexteBoutonAppuyer(1), 13);
}

TEST_F(Peintres, TextOptionsAndSize) {
    BoutonVide();
    struct Cas {
        std::int64_t option, enregistre;
    };
    // Negative options are recorded as 796. Other values are recorded with 16 set: 0 gives 16, 256
    // gives 272, 772 gives 788, and 16 stays 16.
    for (const Cas& c : {Cas{-5, 796}, Cas{-1, 796}, Cas{0, 16}, Cas{256, 272}, Cas{772, 788}, Cas{16, 16}}) {
        TexteBoutonGadget(1, "survolé", 0, 0, "", 9, 0, 0, "Texte", c.option);
        EXPECT_EQ(LireOptionTexteBoutonSurvoler(1), c.enregistre) << c.option;
    }
    // A size of -3 becomes 0 and colours of -1 become 0. The font name is kept, and a font is
    // still loaded for the state.
    TexteBoutonGadget(1, "survolé", 0, 0, "Arial", -3, -1, -1, "Texte", 0);
    EXPECT_EQ(LireTailleTexteBoutonSurvoler(1), 0);
    EXPECT_EQ(LirePocileTexteBoutonSurvoler(1), "Arial");
    EXPECT_EQ(LireCouleurTexteBoutonSurvoler(1), 0);
    EXPECT_EQ(LireCouleurFondTexteBoutonSurvoler(1), 0);
    EXPECT_TRUE(platform::is_font(LireNumeroPoliceBoutonSurvoler(1)));
}

// State names match in any case, including the accented capital in SURVOLÉ and the mixed case of
// Appuyé.
TEST_F(Peintres, StateNamesInCapitals) {
    BoutonVide();
    TexteBoutonGadget(1, "NORMAL", 0, 0, "", 9, 0, 0, "Majuscules", 0);
    EXPECT_EQ(LireTexteBoutonNormale(1), "Majuscules");
    BordureBoutonGadget(1, "SURVOLÉ", kRouge, kRouge, kRouge, kRouge, 2);
    EXPECT_EQ(LireTailleDesBorduresBoutonSurvoler(1), 2);
    InterieurBoutonGadget(1, "Appuyé", kVert, kVert, 1, 0, 1);
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonAppuyer(1), kVert);
}

// A name that selects no state, or a button without its canvas: nothing the
// caller can see changes.
TEST_F(Peintres, NothingChangesWithoutStateOrGadget) {
    ChargerImagesDemo();
    BoutonSimple(1, 128, 25, "Un simple bouton", Image1);
    const std::vector<std::function<void(const std::string&)>> peintres = {
        [](const std::string& nom) { BordureBoutonGadget(1, nom, kRouge, kRouge, kRouge, kRouge, 3); },
        [](const std::string& nom) { InterieurBoutonGadget(1, nom, kRouge, kVert, 1, 1, 0); },
        [](const std::string& nom) { TexteBoutonGadget(1, nom, 3, 3, "", 12, kRouge, kVert, "Autre", 512); },
        [](const std::string& nom) { ImageBoutonGadget(1, nom, Image2, 3, 3); },
    };
    // A copy of the whole record; the test expects ChampDifferent to return an empty string while
    // no field has changed.
    const Caracteristiques avant = Bouton[1];
    const auto images = platform::live_image_count(), polices = platform::live_font_count();
    // A pixel copy of the normal image, made after the counts were taken, which is why the checks
    // below expect one more image.
    const auto normal = platform::create_image(128, 25, 24);
    ASSERT_TRUE(platform::start_drawing_image(normal));
    platform::draw_image(LireImageNormale(1), 0, 0);
    platform::stop_drawing();
    // An English name, an empty name and a misspelt one each select no state.
    for (const std::string nom : {"pressed", "", "normale"}) {
        for (const auto& peindre : peintres) {
            peindre(nom);
            EXPECT_EQ(ChampDifferent(Bouton[1], avant), "") << nom;
            EXPECT_EQ(platform::live_image_count(), images + 1) << nom;
            EXPECT_EQ(platform::live_font_count(), polices) << nom;
            EXPECT_TRUE(FenetreMontre(normal, 10, 10)) << nom;
            EXPECT_TRUE(MemeImage(normal, LireImageNormale(1))) << nom;
        }
    }
    // With the gadget freed, even a valid state name leaves the record and the resource counts as
    // they were.
    platform::free_gadget(1);
    for (const auto& peindre : peintres) {
        peindre("normal");
        EXPECT_EQ(ChampDifferent(Bouton[1], avant), "");
        EXPECT_EQ(platform::live_image_count(), images + 1);
        EXPECT_EQ(platform::live_font_count(), polices);
    }
}

// ---------------------------------------------------------------- picture

TEST_F(Peintres, PicturePlacement) {
    BoutonVide();
    const auto carre = ImageUnie(16, 16, kRouge), haut = ImageUnie(16, 40, kBleu);

    // Position (0, 0) centres. The 16-pixel square on the 128 by 25 button gets x (128 - 16) / 2 =
    // 56 and y (25 - 16) / 2 = 4, and is drawn over columns 56 to 71 and rows 4 to 19.
    ImageBoutonGadget(1, "normal", carre, 0, 0);
    EXPECT_EQ(LireImageBoutonBoutonNormale(1), carre);
    EXPECT_EQ(LireXImageBoutonNormale(1), 56);
    EXPECT_EQ(LireYImageBoutonNormale(1), 4);
    VerifierZones(LireImageNormale(1), {{56, 71, 4, 19, kRouge}, {55, 55, 4, 19, kFond}, {72, 72, 4, 19, kFond}});

    // 40 pixels high on 25: Y -7, clipped at both edges.
    ImageBoutonGadget(1, "survolé", haut, 0, 0);
    EXPECT_EQ(LireXImageBoutonSurvoler(1), 56);
    // Rows 0 to 24 are all blue, so the picture runs past both the top and the bottom edge.
    EXPECT_EQ(LireYImageBoutonSurvoler(1), -7);
    VerifierZones(LireImageSurvoler(1), {{56, 71, 0, 24, kBleu}});

    // (5, 5) is drawn at (6, 6) when pressed and recorded as (5, 5).
    ImageBoutonGadget(1, "appuyé", carre, 5, 5);
    EXPECT_EQ(LireXImageBoutonAppuyer(1), 5);
    EXPECT_EQ(LireYImageBoutonAppuyer(1), 5);
    VerifierZones(LireImageAppuyer(1), {{6, 21, 6, 21, kRouge}, {5, 5, 6, 21, kFond}, {6, 21, 5, 5, kFond}});

    // A new picture replaces the old one.
    ImageBoutonGadget(1, "appuyé", haut, 60, 5);
    // The old square's area is background again. The tall picture starts at (61, 6) and its last
    // visible row is 23, above the bottom border.
    VerifierZones(LireImageAppuyer(1), {{6, 21, 6, 21, kFond}, {61, 76, 6, 23, kBleu}});

    // A negative position centres.
    ImageBoutonGadget(1, "normal", carre, -5, 3);
    EXPECT_EQ(LireXImageBoutonNormale(1), 56);
    EXPECT_EQ(LireYImageBoutonNormale(1), 3);
}

// Handle 0, an image already freed and -7 are each rejected as a picture, while the record keeps
// the square and its position.
TEST_F(Peintres, InvalidPictureKeepsTheRecordedOne) {
    BoutonVide();
    const auto carre = ImageUnie(16, 16, kRouge);
    ImageBoutonGadget(1, "normal", carre, 5, 5);
    const auto liberee = ImageUnie(8, 8, kBleu);
    platform::free_image(liberee);
    for (const std::int64_t invalide : {std::int64_t{0}, liberee, std::int64_t{-7}}) {
        SCOPED_TRACE(invalide);
        ImageBoutonGadget(1, "normal", invalide, 30, 7);
        EXPECT_EQ(LireImageBoutonBoutonNormale(1), carre);
        EXPECT_EQ(LireXImageBoutonNormale(1), 5);
        EXPECT_EQ(LireYImageBoutonNormale(1), 5);
        // Rendered without any picture.
        VerifierZones(LireImageNormale(1), {{5, 20, 5, 20, kFond}});
        // Another painter draws the recorded picture again.
        BordureBoutonGadget(1, "normal", kBlanc, kGris, kBlanc, kGris, 1);
        VerifierZones(LireImageNormale(1), {{5, 20, 5, 20, kRouge}});
    }
}

TEST_F(Peintres, ImageThatCannotBeCreated) {
    const auto carre = ImageUnie(16, 16, kRouge);
    // A record whose height is 0: the painters record their values and the
    // state keeps its image.
    BoutonVide();
    const auto normale = LireImageNormale(1), appui = LireImageAppuyer(1);
    // Written into the record directly, after the button's images exist, so the old handles can be
    // compared afterwards.
    Bouton[1].Hauteur = 0;
    const auto images = platform::live_image_count();
    ImageBoutonGadget(1, "normal", carre, 7, 8);
    TexteBoutonGadget(1, "appuyé", 4, 3, "", 9, kRouge, 0, "Autre", 0);
    BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 4);
    InterieurBoutonGadget(1, "appuyé", kVert, kVert, 0, 1, 1);
    EXPECT_EQ(LireImageNormale(1), normale);
    EXPECT_EQ(LireImageAppuyer(1), appui);
    EXPECT_TRUE(platform::is_image(normale));
    // None of the four painter calls created or freed an image.
    EXPECT_EQ(platform::live_image_count(), images);
    EXPECT_EQ(LireImageBoutonBoutonNormale(1), carre);
    EXPECT_EQ(LireXImageBoutonNormale(1), 7);
    EXPECT_EQ(LireYImageBoutonNormale(1), 8);
    EXPECT_EQ(LireTexteBoutonAppuyer(1), "Autre");
    // The pressed text given at (4, 3) is recorded as (5, 4), even though nothing is drawn.
    EXPECT_EQ(LireXTexteBoutonAppuyer(1), 5);
    EXPECT_EQ(LireYTexteBoutonAppuyer(1), 4);
    EXPECT_EQ(LireTailleDesBorduresBoutonNormale(1), 4);
    EXPECT_EQ(LireOptionDegraderInterieurBoutonAppuyer(1), 1);

    // Created too wide (32001) or 0 high: no image at all, values recorded.
    for (const auto& [largeur, hauteur] : std::vector<std::pair<std::int64_t, std::int64_t>>{{32001, 25}, {128, 0}}) {
        SCOPED_TRACE(largeur);
        BoutonGadget(2, 10, 40, largeur, hauteur, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        ImageBoutonGadget(2, "survolé", carre, 0, 5);
        EXPECT_EQ(LireImageSurvoler(2), 0);
        EXPECT_EQ(LireImageBoutonBoutonSurvoler(2), carre);
        // The x of 0 is still centred against the recorded width: (32001 - 16) / 2 = 15992, and
        // (128 - 16) / 2 = 56.
        EXPECT_EQ(LireXImageBoutonSurvoler(2), (largeur - 16) / 2);
        EXPECT_EQ(LireYImageBoutonSurvoler(2), 5);
    }
}

// ---------------------------------------------------------------- canvas and resources

TEST_F(Peintres, OnlyTheNormalStateIsShownAtOnce) {
    BoutonVide();
    BordureBoutonGadget(1, "normal", kRouge, kOrange, kVert, kBleu, 1);
    EXPECT_TRUE(FenetreMontre(LireImageNormale(1), 10, 10));
    const auto normale = LireImageNormale(1);
    // Restyling the hovered and pressed states replaces only their images; the normal handle and
    // the canvas stay as they were.
    for (const char* nom : {"survolé", "appuyé"}) {
        BordureBoutonGadget(1, nom, kBleu, kBleu, kBleu, kBleu, 2);
        InterieurBoutonGadget(1, nom, kVert, kOrange, 1, 0, 1);
        TexteBoutonGadget(1, nom, 0, 0, "", 9, 0, 0, "Texte", 0);
        ImageBoutonGadget(1, nom, ImageUnie(8, 8, kRouge), 0, 0);
        EXPECT_EQ(LireImageNormale(1), normale);
        EXPECT_TRUE(FenetreMontre(normale, 10, 10)) << nom;
    }
}

// tour restyles all three states with each painter, then calls the text painter with a name that
// selects no state.
TEST_F(Peintres, RestylingFreesWhatItReplaces) {
    ChargerImagesDemo();
    BoutonSimple(1, 128, 25, "Un simple bouton", Image1);
    auto tour = [] {
        for (const char* nom : {"normal", "survolé", "appuyé"}) {
            BordureBoutonGadget(1, nom, kRouge, kOrange, kVert, kBleu, 2);
            InterieurBoutonGadget(1, nom, kRouge, kOrange, 1, 1, 0);
            TexteBoutonGadget(1, nom, 0, 0, "", 9, kBleu, kFond, "Texte", 772);
            ImageBoutonGadget(1, nom, Image2, 5, 5);
        }
        TexteBoutonGadget(1, "pressed", 0, 0, "", 9, kBleu, kFond, "Texte", 0);
    };
    // The first round creates the images and fonts that later rounds replace, so the counts are
    // taken after it.
    tour();
    const auto images = platform::live_image_count(), polices = platform::live_font_count();
    EXPECT_EQ(polices, 3u);  // one per state
    for (int i = 0; i < 200; ++i) tour();
    EXPECT_EQ(platform::live_image_count(), images);
    EXPECT_EQ(platform::live_font_count(), polices);
    // Re-creating the button frees its old state images and fonts too.
    for (int i = 0; i < 20; ++i) BoutonSimple(1, 128, 25, "Un simple bouton", Image1);
    EXPECT_EQ(platform::live_image_count(), images);
    EXPECT_EQ(platform::live_font_count(), polices);
}

// ---------------------------------------------------------------- extreme arguments

TEST_F(Peintres, ExtremeIntegerArgumentsAreSafe) {
    // Each argument in turn takes each extreme value while the others keep ordinary values. The
    // loops check nothing, so they pass as long as every call returns; only the final block checks
    // values.
    const std::int64_t extremes[] = {INT64_MIN, INT64_MAX, -1, 0};
    BoutonVide();
    const auto picture = ImageUnie(16, 16, kRouge);

    // BoutonGadget: 18 integer arguments.
    for (int i = 0; i < 18; ++i) {
        for (const std::int64_t v : extremes) {
            SCOPED_TRACE("BoutonGadget argument " + std::to_string(i) + " = " + std::to_string(v));
            // Ordinary values for BoutonGadget's 18 integer arguments, in call order, starting
            // with button 1.
            std::int64_t a[18] = {1, 10, 10, 128, 25, 0, 0, 0, 0, 9, 1, 0, static_cast<std::int64_t>(kFond), 3,
                                  picture, 0, 0, 0};
            a[i] = v;
            BoutonGadget(a[0], a[1], a[2], a[3], a[4], "Texte", "", a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                         a[13], a[14], a[15], a[16], a[17]);
        }
    }
    BoutonVide();
    const char* noms[] = {"normal", "survolé", "appuyé"};
    for (const char* nom : noms) {
        for (const std::int64_t v : extremes) {
            SCOPED_TRACE(std::string(nom) + " " + std::to_string(v));
            for (int i = 0; i < 6; ++i) {
                std::int64_t a[6] = {1, kRouge, kOrange, kVert, kBleu, 3};
                a[i] = v;
                BordureBoutonGadget(a[0], nom, a[1], a[2], a[3], a[4], a[5]);
            }
            // Ordinary borders are restored before the interior calls, so those calls start from a
            // valid border record.
            BordureBoutonGadget(1, nom, kRouge, kOrange, kVert, kBleu, 1);
            for (int i = 0; i < 6; ++i) {
                std::int64_t a[6] = {1, kRouge, kOrange, 1, 0, 1};
                a[i] = v;
                InterieurBoutonGadget(a[0], nom, a[1], a[2], a[3], a[4], a[5]);
            }
            for (int i = 0; i < 7; ++i) {
                std::int64_t a[7] = {1, 0, 0, 9, kRouge, kFond, 0};
                a[i] = v;
                TexteBoutonGadget(a[0], nom, a[1], a[2], "", a[3], a[4], a[5], "Texte", a[6]);
            }
            // An ordinary text is restored before the picture calls, for the same reason.
            TexteBoutonGadget(1, nom, 0, 0, "", 9, 0, 0, "Texte", 0);
            for (int i = 0; i < 4; ++i) {
                std::int64_t a[4] = {1, picture, 0, 0};
                a[i] = v;
                ImageBoutonGadget(a[0], nom, a[1], a[2], a[3]);
            }
        }
    }
    // The pressed shift of the largest position saturates.
    BoutonGadget(1, 10, 10, 128, 25, "Texte", "", INT64_MAX, INT64_MAX, 0, 0, 9, 1, 0, kFond, 0, picture, INT64_MAX,
                 INT64_MAX, 0);
    // Adding the one-pixel pressed shift to INT64_MAX would overflow. The recorded pressed
    // positions stay at INT64_MAX, and the text and picture painters below follow the same rule.
    EXPECT_EQ(Bouton[1].XTexteBoutonAppuyer, INT64_MAX);
    EXPECT_EQ(Bouton[1].YImageBoutonAppuyer, INT64_MAX);
    TexteBoutonGadget(1, "appuyé", INT64_MAX, INT64_MAX, "", 9, 0, 0, "Texte", 0);
    EXPECT_EQ(Bouton[1].XTexteBoutonAppuyer, INT64_MAX);
    ImageBoutonGadget(1, "appuyé", picture, INT64_MAX, INT64_MAX);
    EXPECT_EQ(Bouton[1].XImageBoutonAppuyer, INT64_MAX);
    BordureBoutonGadget(1, "appuyé", kRouge, kOrange, kVert, kBleu, INT64_MAX);
    // A thickness of INT64_MAX is recorded unchanged.
    EXPECT_EQ(Bouton[1].TailleDesBorduresBoutonAppuyer, INT64_MAX);
}

}  // namespace
