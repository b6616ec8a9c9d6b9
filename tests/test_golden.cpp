// Golden images: the twelve state images of the demonstration's four buttons,
// compared by an FNV-1a 64 hash of the width, the height (each as 8 bytes,
// little-endian) and the pixel bytes.
//
// Text pixels depend on the installed font files: the table below was made
// with fonts-dejavu-core and fonts-crosextra-caladea from Debian 12. With
// other fonts the images that show text differ.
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

}  // namespace
