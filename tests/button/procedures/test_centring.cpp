// Centring strings for texts and pictures.
#include "bouton_fixture.h"

#include <cstdint>
#include <string>

using namespace bouton;

namespace {

using namespace bouton_test;
using Centring = BoutonTest;

std::int64_t ImageUnie(std::int64_t largeur, std::int64_t hauteur) {
    const auto image = platform::create_image(largeur, hauteur, 24);
    if (platform::start_drawing_image(image)) {
        platform::box(0, 0, largeur, hauteur, kRouge);
        platform::stop_drawing();
    }
    return image;
}

std::int64_t ChampX(const std::string& s) { return platform::value(platform::string_field(s, 1, "|")); }
std::int64_t ChampY(const std::string& s) { return platform::value(platform::string_field(s, 2, "|")); }

TEST_F(Centring, Table) {
    const auto police = platform::load_font("", 9, 0);
    ASSERT_NE(police, 0);
    platform::draw_font(police);
    const std::string long_texte = "Un texte bien trop long pour ce bouton";
    const auto lw = platform::text_width(long_texte), lh = platform::text_height(long_texte);
    ASSERT_GT(lw, 128);
    const auto sw = platform::text_width("Un simple bouton"), sh = platform::text_height("Un simple bouton");

    const auto freed = ImageUnie(16, 16);
    platform::free_image(freed);

    struct Cas {
        const char* quoi;
        std::int64_t largeur, hauteur;
        bool texte;
        std::string contenu;   // the text
        std::int64_t image;    // the picture
        std::string attendu;
    };
    const Cas cas[] = {
        {"picture 61x16", 128, 25, false, "", ImageUnie(61, 16), "33|4"},
        {"picture 131 wide", 128, 25, false, "", ImageUnie(131, 16), "-1|4"},
        {"difference -5 truncates toward zero", 128, 25, false, "", ImageUnie(133, 16), "-2|4"},
        {"picture 16x16", 128, 25, false, "", ImageUnie(16, 16), "56|4"},
        {"picture 40 high", 128, 25, false, "", ImageUnie(16, 40), "56|-7"},
        {"picture 0", 128, 25, false, "", 0, ""},
        {"freed picture", 128, 25, false, "", freed, ""},
        {"empty text", 128, 25, true, "", 0, "64|12"},
        {"empty text, odd sizes", 127, 25, true, "", 0, "63|12"},
        {"text", 128, 25, true, "Un simple bouton", 0, platform::str((128 - sw) / 2) + "|" + platform::str((25 - sh) / 2)},
        {"text wider than the button", 128, 25, true, long_texte, 0,
         platform::str((128 - lw) / 2) + "|" + platform::str((25 - lh) / 2)},
    };
    platform::draw_font(0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        BoutonGadget(1, 10, 10, c.largeur, c.hauteur, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        platform::draw_font(police);
        const std::string s = c.texte ? CentreTexteSurMonBouton(1, c.contenu) : CentreImageSurMonBouton(1, c.image);
        platform::draw_font(0);
        EXPECT_EQ(s, c.attendu);
    }
    // A text wider than the button starts left of it.
    EXPECT_LT(ChampX(cas[10].attendu), 0);

    // The empty string reads back as 0, 0.
    EXPECT_EQ(ChampX(""), 0);
    EXPECT_EQ(ChampY(""), 0);
    EXPECT_EQ(ChampX("-3|-7"), -3);
    EXPECT_EQ(ChampY("-3|-7"), -7);
}

TEST_F(Centring, NumberThatNamesNoRecord) {
    const auto picture = ImageUnie(16, 16);
    EXPECT_EQ(ChampX(CentreImageSurMonBouton(-1, picture)), 0);
    EXPECT_EQ(ChampY(CentreImageSurMonBouton(5000, picture)), 0);
    EXPECT_EQ(ChampX(CentreTexteSurMonBouton(5000, "abc")), 0);
}

}  // namespace
