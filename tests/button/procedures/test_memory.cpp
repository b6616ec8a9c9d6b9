// Restyling never leaks: a button's states restyled over and over by the
// four painters (valid and invalid state names, fonts changing, pictures
// swapped, the button re-created now and then) keep the number of live
// images and fonts, and the resident memory, flat.
//
// BOUTON_MEMORY_RESTYLES changes the number of painter calls.
#include <bouton/bouton.h>
#include "demo/demo.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace bouton;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultRestyles = 40000;
#else
constexpr long kDefaultRestyles = 1000000;
#endif

std::size_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

TEST(Memory, RestylesKeepImagesFontsAndMemoryFlat) {
    long total = kDefaultRestyles;
    if (const char* e = std::getenv("BOUTON_MEMORY_RESTYLES"); e && *e) total = std::strtol(e, nullptr, 10);

    platform::shutdown();
    ASSERT_TRUE(platform::init("headless"));
    DemarrerDemonstration();
    ASSERT_TRUE(platform::open_window(Fenetre, 0, 0, 500, 300, "Fenêtre windows", platform::kWindowTitleBar));
    CreerBoutonsDemonstration();

    const char* states[] = {"normal", "survolé", "appuyé", "SURVOLÉ", "aucun"};
    const std::int64_t images[] = {Image1, Image2, Image3, 0};
    const char* fonts[] = {"", "Cambria", ""};
    long done = 0;
    // One round: every painter on every name, then a re-creation.
    auto restyle_round = [&](long k) {
        for (const char* state : states) {
            BordureBoutonGadget(MonBouton4, state, RGB(255, 0, 0), RGB(255, 198, 0), RGB(0, 150, 0), RGB(0, 0, 255),
                                1 + k % 3);
            InterieurBoutonGadget(MonBouton4, state, RGB(255, 0, 0), RGB(255, 198, 0), 1, k % 2, k % 2);
            TexteBoutonGadget(MonBouton4, state, 24, k % 2, fonts[k % 3], 8 + k % 2, RGB(255, 0, 0),
                              RGB(240, 240, 240), k % 2 ? "Bouton normal" : "Un texte un peu plus long", k % 4 ? 0 : -1);
            ImageBoutonGadget(MonBouton4, state, images[k % 4], 5, 5);
            done += 4;
        }
        if (k % 50 == 0)
            BoutonGadget(MonBouton3, 10, 62, 128, 25, "Un simple bouton", "Cambria", 8, 0, RGB(0, 0, 255),
                         RGB(255, 198, 0), 8, 0, 256, RGB(0, 150, 0), 4, Image2, 108, 5, 0);
    };

    // Warm up: caches fill, the allocator settles.
    long k = 0;
    for (; k < 60; ++k) restyle_round(k);
    const std::size_t images_before = platform::live_image_count();
    const std::size_t fonts_before = platform::live_font_count();
    const std::size_t memory_before = ResidentBytes();

    while (done < total) {
        restyle_round(k++);
        if (k % 1000 == 0) {
            ASSERT_EQ(platform::live_image_count(), images_before) << "after " << done << " restyles";
            ASSERT_EQ(platform::live_font_count(), fonts_before) << "after " << done << " restyles";
        }
    }
    EXPECT_EQ(platform::live_image_count(), images_before);
    EXPECT_EQ(platform::live_font_count(), fonts_before);
    const std::size_t memory_after = ResidentBytes();
    RecordProperty("restyles", std::to_string(done));
#if !defined(__SANITIZE_ADDRESS__)
    // Images and fonts are reused or freed; only allocator noise may remain.
    EXPECT_LT(static_cast<double>(memory_after) - static_cast<double>(memory_before), 16.0 * 1024 * 1024)
        << "resident memory grew from " << memory_before << " to " << memory_after << " bytes over " << done
        << " restyles";
#else
    (void)memory_after;
#endif
    platform::shutdown();
}

}  // namespace
