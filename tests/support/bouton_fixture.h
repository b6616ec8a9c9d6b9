// Shared set-up for the button tests: the headless runtime, a fresh registry
// and window 0 of 500 x 300, plus small pixel helpers.
#pragma once

#include <bouton/bouton.h>
#include "core/registry.h"
#include "demo/demo.h"
#include <bouton/headless.h>
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace bouton;

namespace bouton_test {

constexpr std::uint32_t RGB(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr std::uint32_t kBlanc = RGB(255, 255, 255);
constexpr std::uint32_t kGris = RGB(160, 160, 160);
constexpr std::uint32_t kFond = RGB(240, 240, 240);
constexpr std::uint32_t kRouge = RGB(255, 0, 0);
constexpr std::uint32_t kOrange = RGB(255, 198, 0);
constexpr std::uint32_t kVert = RGB(0, 150, 0);
constexpr std::uint32_t kBleu = RGB(0, 0, 255);

inline int Rouge(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int Vert(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Bleu(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

class BoutonTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        AllouerRegistreBouton();
        ASSERT_TRUE(platform::open_window(0, 0, 0, 500, 300, "Boutons",
                                          platform::kWindowTitleBar | platform::kWindowSystemMenu, &reason))
            << reason;
    }
    void TearDown() override {
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
        Image1 = Image2 = Image3 = 0;
    }

    // A plain button in the default look: black centred text on RGB(240, 240, 240).
    static void BoutonSimple(std::int64_t id, std::int64_t largeur = 128, std::int64_t hauteur = 25,
                             const std::string& texte = "Un simple bouton", std::int64_t image = 0) {
        BoutonGadget(id, 10, 10, largeur, hauteur, texte, "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, image, 0, 0, 0);
    }

    // The three embedded pictures, decoded as the demonstration does (this
    // also clears the registry).
    static void ChargerImagesDemo() {
        DemarrerDemonstration();
        ASSERT_NE(Image1, 0);
        ASSERT_NE(Image2, 0);
        ASSERT_NE(Image3, 0);
    }
};

inline std::uint32_t Pixel(std::int64_t image, std::int64_t x, std::int64_t y) {
    return platform::image_pixel(image, x, y);
}

// Whether the w x h block of `a` at (ax, ay) equals the block of `b` at (bx, by).
inline bool MemeBloc(std::int64_t a, std::int64_t ax, std::int64_t ay, std::int64_t b, std::int64_t bx,
                     std::int64_t by, std::int64_t w, std::int64_t h) {
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            if (Pixel(a, ax + x, ay + y) != Pixel(b, bx + x, by + y)) return false;
    return true;
}

// Whether two images have the same size and pixels.
inline bool MemeImage(std::int64_t a, std::int64_t b) {
    if (!platform::is_image(a) || !platform::is_image(b)) return false;
    const auto w = platform::image_width(a), h = platform::image_height(a);
    if (w != platform::image_width(b) || h != platform::image_height(b) ||
        platform::image_depth(a) != platform::image_depth(b))
        return false;
    return std::memcmp(platform::image_data(a), platform::image_data(b),
                       static_cast<std::size_t>(w * h * platform::image_depth(a) / 8)) == 0;
}

// Whether window 0 shows `image` with its top-left corner at (x, y).
inline bool FenetreMontre(std::int64_t image, std::int64_t x, std::int64_t y) {
    const std::int64_t copie = platform::grab_window(0);
    const bool meme = platform::is_image(image) &&
                      MemeBloc(copie, x, y, image, 0, 0, platform::image_width(image), platform::image_height(image));
    platform::free_image(copie);
    return meme;
}

// The first field in which two records differ, "" when they are equal.
inline std::string ChampDifferent(const Caracteristiques& a, const Caracteristiques& b) {
#define BOUTON_COMPARER_COMMUN(k, nom) \
    if (a.nom != b.nom) return #nom;
    BOUTON_CHAMPS_COMMUNS(BOUTON_COMPARER_COMMUN)
#undef BOUTON_COMPARER_COMMUN
#define BOUTON_COMPARER_ETAT(k, souche, temps, S) \
    if (a.souche##S != b.souche##S) return #souche #S;
    BOUTON_ETATS(BOUTON_COMPARER_ETAT)
#undef BOUTON_COMPARER_ETAT
    return "";
}

}  // namespace bouton_test
