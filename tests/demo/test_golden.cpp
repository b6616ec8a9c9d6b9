// Golden images: the twelve state images of the demonstration's four buttons,
// compared by an FNV-1a 64 hash of the width, the height (each as 8 bytes,
// little-endian) and the pixel bytes.
//
// Text pixels depend on the installed font files: the table below was made
// with fonts-dejavu-core and fonts-crosextra-caladea from Debian 12. With
// other fonts the images that show text differ.
//
// The second table holds shaped text in other scripts and faces; it was made
// with fonts-kacst-one and fonts-motoya-l-cedar installed as well (the
// Latin + CJK label needs a second face).
//
// To refresh the table after a deliberate change of the look:
//   BOUTON_GOLDEN_UPDATE=1 bouton_tests --gtest_filter='Golden.*'
// prints a new table, ready to paste over the one below. Adding
//   BOUTON_GOLDEN_DUMP=<directory>
// also writes each image there as <button>_<state>.png, for a person to
// review before the new table is accepted.
#include "bouton_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;
using Golden = BoutonTest;

std::uint64_t Fnv1a64(std::int64_t image) {
    std::uint64_t h = 14695981039346656037ull;
    auto octet = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    const std::int64_t w = platform::image_width(image), hgt = platform::image_height(image);
    for (const std::int64_t v : {w, hgt})
        for (int i = 0; i < 8; ++i) octet(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    const std::uint8_t* p = platform::image_data(image);
    const std::size_t n = static_cast<std::size_t>(w * hgt * platform::image_depth(image) / 8);
    for (std::size_t i = 0; p && i < n; ++i) octet(p[i]);
    return h;
}

struct Reference {
    std::int64_t bouton;
    const char* etat;
    std::uint64_t hash;
};

// clang-format off
const Reference kReferences[] = {
    {1, "normal", 0x2bdaee07c8ab2249ull},
    {1, "survolé", 0x2bdaee07c8ab2249ull},
    {1, "appuyé", 0xc6d360cf94672329ull},
    {2, "normal", 0xb3172dda8fe83b54ull},
    {2, "survolé", 0xb3172dda8fe83b54ull},
    {2, "appuyé", 0x7d871d0b195b4308ull},
    {3, "normal", 0x76f11d458bd7dabcull},
    {3, "survolé", 0x76f11d458bd7dabcull},
    {3, "appuyé", 0xc0fa748338d86b2cull},
    {4, "normal", 0x963085ee8c6db5faull},
    {4, "survolé", 0x6c29f5507b64133aull},
    {4, "appuyé", 0xb8982911790a2d21ull},
};
// clang-format on

std::int64_t ImageDe(std::int64_t bouton, const std::string& etat) {
    if (etat == "normal") return LireImageNormale(bouton);
    if (etat == "survolé") return LireImageSurvoler(bouton);
    return LireImageAppuyer(bouton);
}

const char* NomFichier(const std::string& etat) {
    return etat == "normal" ? "normal" : etat == "survolé" ? "hovered" : "pressed";
}

TEST_F(Golden, DemonstrationStateImages) {
    ChargerImagesDemo();
    CreerBoutonsDemonstration();

    const bool mise_a_jour = std::getenv("BOUTON_GOLDEN_UPDATE") != nullptr &&
                             std::string(std::getenv("BOUTON_GOLDEN_UPDATE")) == "1";
    const char* dump = std::getenv("BOUTON_GOLDEN_DUMP");
    std::string table;
    for (const Reference& r : kReferences) {
        SCOPED_TRACE(std::to_string(r.bouton) + " " + r.etat);
        const std::int64_t image = ImageDe(r.bouton, r.etat);
        ASSERT_TRUE(platform::is_image(image));
        const std::uint64_t h = Fnv1a64(image);
        if (mise_a_jour) {
            char ligne[96];
            std::snprintf(ligne, sizeof ligne, "    {%lld, \"%s\", 0x%016llxull},\n", static_cast<long long>(r.bouton),
                          r.etat, static_cast<unsigned long long>(h));
            table += ligne;
            if (dump) {
                std::vector<std::uint8_t> png;
                ASSERT_TRUE(platform::encode_png(image, png));
                const std::string chemin =
                    std::string(dump) + "/" + std::to_string(r.bouton) + "_" + NomFichier(r.etat) + ".png";
                std::ofstream out(chemin, std::ios::binary);
                out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                EXPECT_TRUE(out.good()) << chemin;
            }
        } else {
            EXPECT_EQ(h, r.hash) << std::hex << "0x" << h;
        }
    }
    if (mise_a_jour) std::printf("const Reference kReferences[] = {\n%s};\n", table.c_str());
}


// Labels that need shaping, bidi ordering or a second face, each on its own
// plain button (state "normal"), plus the opaque box test of text with
// descenders and an overhang.
struct TextReference {
    const char* name;
    const char* texte;
    std::int64_t largeur, hauteur;
    std::int64_t x, y;  // 0: centred
    std::uint64_t hash;
};

// clang-format off
const TextReference kTextReferences[] = {
    {"arabic", "\u0645\u0631\u062d\u0628\u0627", 128, 25, 0, 0, 0x45b9c0b025e3ea39ull},
    {"hebrew_latin", "\u05e9\u05dc\u05d5\u05dd Qt \u05e2\u05d5\u05dc\u05dd", 160, 25, 0, 0, 0xcf4795049b174a9bull},
    {"latin_cjk", "Menu \u65e5\u672c\u8a9e", 128, 25, 0, 0, 0xd95aee8d1768bc39ull},
    {"descenders_opaque", "gjpqy Wf", 160, 40, 24, 10, 0x4d6db1416cb5c1c1ull},
};
// clang-format on

// BOUTON_GOLDEN_UPDATE=1: print new tables instead of checking.
bool MiseAJourDemandee() {
    const char* v = std::getenv("BOUTON_GOLDEN_UPDATE");
    return v != nullptr && std::string(v) == "1";
}

void Ecrire(std::int64_t image, const std::string& chemin) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(platform::encode_png(image, png));
    std::ofstream out(chemin, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(out.good()) << chemin;
}

TEST_F(Golden, ShapedTextLabels) {
    const bool mise_a_jour = MiseAJourDemandee();
    const char* dump = std::getenv("BOUTON_GOLDEN_DUMP");
    std::string table;
    std::int64_t id = 1;
    for (const TextReference& r : kTextReferences) {
        SCOPED_TRACE(r.name);
        // Black text on a yellow box over the default grey: the box shows.
        BoutonGadget(id, 10, 10, r.largeur, r.hauteur, "", "", 0, 0, 0, 0, 9, 0, 0, kFond, 0, 0, 0, 0, 0);
        TexteBoutonGadget(id, "normal", r.x, r.y, "", 9, RGB(0, 0, 0), RGB(255, 255, 0), r.texte, 0);
        const std::int64_t image = LireImageNormale(id);
        ASSERT_TRUE(platform::is_image(image));
        const std::uint64_t h = Fnv1a64(image);
        if (mise_a_jour) {
            char ligne[200];
            std::snprintf(ligne, sizeof ligne, "    {\"%s\", ..., 0x%016llxull},\n", r.name,
                          static_cast<unsigned long long>(h));
            table += ligne;
            if (dump) Ecrire(image, std::string(dump) + "/text_" + r.name + ".png");
        } else {
            EXPECT_EQ(h, r.hash) << std::hex << "0x" << h;
        }
        ++id;
    }
    if (mise_a_jour) std::printf("kTextReferences hashes:\n%s", table.c_str());
}


// Button 4 of the demonstration in a window at scale 2: state images of
// 256 x 50 device pixels, borders 2, 4 and 6 pixels thick, the hovered
// state's gradient computed over the 256 device columns with the same
// formula, and text rasterised at 24 pixels (9 points times 2), which is
// exactly what an 18-point font draws at scale 1.
struct ScaledReference {
    const char* etat;
    std::uint64_t hash;
};
// clang-format off
const ScaledReference kScaledReferences[] = {
    {"normal", 0xcbd304127eb99fcaull},
    {"survolé", 0x5e871e121d3659b9ull},
    {"appuyé", 0xfa7f5d2751ff35d9ull},
};
// clang-format on

TEST_F(Golden, DemonstrationButton4AtScale2) {
    setenv("BOUTON_SCALE", "2", 1);
    std::string raison;
    const bool ouverte = platform::open_window(0, 0, 0, 500, 300, "Boutons", platform::kWindowTitleBar, &raison);
    unsetenv("BOUTON_SCALE");
    ASSERT_TRUE(ouverte) << raison;
    ChargerImagesDemo();
    CreerBoutonsDemonstration();

    const bool mise_a_jour = MiseAJourDemandee();
    const char* dump = std::getenv("BOUTON_GOLDEN_DUMP");
    std::string table;
    const std::int64_t epaisseurs[] = {2, 4, 6};
    const std::uint32_t hauts[] = {kRouge, kRouge, kOrange};
    int i = 0;
    for (const ScaledReference& r : kScaledReferences) {
        SCOPED_TRACE(r.etat);
        const std::int64_t image = ImageDe(4, r.etat);
        ASSERT_EQ(platform::image_width(image), 256);
        ASSERT_EQ(platform::image_height(image), 50);
        // The top border: exactly 2, 4 or 6 rows of its colour.
        for (std::int64_t y = 0; y < 10; ++y)
            EXPECT_EQ(Pixel(image, 64, y) == hauts[i], y < epaisseurs[i]) << "row " << y;
        const std::uint64_t h = Fnv1a64(image);
        if (mise_a_jour) {
            char ligne[96];
            std::snprintf(ligne, sizeof ligne, "    {\"%s\", 0x%016llxull},\n", r.etat, static_cast<unsigned long long>(h));
            table += ligne;
            if (dump) Ecrire(image, std::string(dump) + "/4_" + NomFichier(r.etat) + "_x2.png");
        } else {
            EXPECT_EQ(h, r.hash) << std::hex << "0x" << h;
        }
        ++i;
    }
    if (mise_a_jour) std::printf("kScaledReferences:\n%s", table.c_str());

    // The hovered state rebuilt by hand at device size: the gradient from
    // column 256 to column 1, then the text in an 18-point bold font at
    // (60, 10). Inside the borders and right of the picture, every pixel matches.
    const std::int64_t survole = LireImageSurvoler(4);
    const std::int64_t attendu = platform::create_image(256, 50, 24);
    ASSERT_TRUE(platform::start_drawing_image(attendu));
    platform::drawing_mode(platform::kModeGradient);
    platform::linear_gradient(1, 1, 256, 1);
    platform::gradient_color(1.0, kRouge);
    platform::linear_gradient(256, 1, 1, 1);
    platform::gradient_color(0.0, kOrange);
    platform::box(0, 0, 256, 50, 0);
    platform::drawing_mode(platform::kModeTransparent);
    const std::int64_t police = platform::load_font("", 18, platform::kBold | platform::kHighQuality);
    platform::draw_font(police);
    platform::draw_text(60, 10, "Bouton survolé", kBleu, 0);
    platform::stop_drawing();
    platform::free_font(police);
    for (std::int64_t y = 4; y < 46; ++y)
        for (std::int64_t x = 50; x < 252; ++x)
            ASSERT_EQ(Pixel(survole, x, y), Pixel(attendu, x, y)) << x << "," << y;
    platform::free_image(attendu);
}

}  // namespace
