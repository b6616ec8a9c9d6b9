// Several windows, removing a button, window sizes and background colours,
// and the wake-up: on the headless backend and the "host" backend.
#include "bouton_fixture.h"

#include <bouton/pixels.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;

struct Received {
    std::int64_t code, window, gadget, type;
};

std::vector<Received> drain() {
    std::vector<Received> out;
    while (const std::int64_t code = platform::poll_event())
        out.push_back({code, platform::event_window(), platform::event_gadget(), platform::event_type()});
    return out;
}

// Two windows with two buttons each, at the same places: pointer input in
// one window only ever reaches that window's buttons, and a button goes
// into the window made current, not the last one opened.
TEST_F(BoutonTest, TwoWindowsEachWithItsButtonsAndItsEvents) {
    ASSERT_TRUE(platform::open_window(1, 0, 0, 500, 300, "Deuxième", 0));
    EXPECT_EQ(platform::current_window(), 1);
    EXPECT_FALSE(platform::use_window(7));
    EXPECT_EQ(platform::current_window(), 1);
    ASSERT_TRUE(platform::use_window(0));
    BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    BoutonGadget(2, 10, 50, 100, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    ASSERT_TRUE(platform::use_window(1));
    BoutonGadget(3, 10, 10, 100, 30, "Trois", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    BoutonGadget(4, 10, 50, 100, 30, "Quatre", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    for (std::int64_t n = 1; n <= 4; ++n) InterieurBoutonGadget(n, "survolé", kBleu, kBleu, 1, 0, 1);
    drain();

    const std::map<std::int64_t, std::int64_t> window_of{{1, 0}, {2, 0}, {3, 1}, {4, 1}};
    const std::int64_t before1 = platform::grab_window(1);

    // Window 0: over button 1, a click, over button 2, a click.
    std::vector<std::int64_t> clicks;
    auto pump = [&](std::int64_t expected_window) {
        for (const Received& e : drain()) {
            EXPECT_EQ(e.window, expected_window) << e.code << " " << e.gadget;
            if (e.code != platform::kEventGadget) continue;
            ASSERT_TRUE(window_of.count(e.gadget)) << e.gadget;
            EXPECT_EQ(window_of.at(e.gadget), e.window) << e.gadget;
            if (EventBouton(e.gadget, e.type)) clicks.push_back(e.gadget);
        }
    };
    for (std::int32_t y : {20, 60}) {
        platform::headless::move(0, 50, y);
        platform::headless::press();
        platform::headless::release();
        pump(0);
    }
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1, 2}));
    // Window 1 did not change while window 0 was used.
    const std::int64_t after1 = platform::grab_window(1);
    EXPECT_TRUE(MemeImage(before1, after1));
    platform::free_image(before1);
    platform::free_image(after1);

    // The pointer leaves window 0 and clicks in window 1.
    platform::headless::leave(0);
    pump(0);
    clicks.clear();
    platform::headless::move(1, 50, 60);
    platform::headless::press();
    platform::headless::release();
    pump(1);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{4}));
    EXPECT_EQ(LireEtasBouton(2), LireImageNormale(2));
}

// A removed button gives back every image and font it had, leaves the list
// and its record, paints its area with the background, takes no more input,
// and its number works again.
TEST_F(BoutonTest, RemovingAButtonGivesBackItsResourcesAndItsNumber) {
    ChargerImagesDemo();
    BoutonSimple(0);  // a neighbour that stays
    const std::size_t images = platform::live_image_count();
    const std::size_t fonts = platform::live_font_count();
    const Caracteristiques empty{};

    for (int pass = 0; pass < 3; ++pass) {
        BoutonGadget(3, 10, 60, 140, 40, "Trois", "DejaVu Serif", 0, 0, 0, 0, 12, 1, -1, kFond, 3, Image1, 0, 0, 0);
        TexteBoutonGadget(3, "survolé", 0, 0, "", 14, kBleu, kBlanc, "Survolé", 0);
        TexteBoutonGadget(3, "appuyé", 0, 0, "DejaVu Sans Mono", 10, kRouge, kBlanc, "Appuyé", 256);
        ImageBoutonGadget(3, "appuyé", Image2, 0, 0);
        ASSERT_GT(platform::live_image_count(), images);
        ASSERT_GT(platform::live_font_count(), fonts);
        ASSERT_EQ(LireLargeur(3), 140);

        EXPECT_EQ(SupprimerBouton(3), 1);
        EXPECT_EQ(platform::live_image_count(), images) << pass;
        EXPECT_EQ(platform::live_font_count(), fonts) << pass;
        EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{0}));
        EXPECT_EQ(ChampDifferent(*record_of(3), empty), "");
        EXPECT_EQ(LireLargeur(3), 0);
        EXPECT_EQ(LireTexteBoutonNormale(3), "");
        EXPECT_FALSE(platform::is_gadget(3));
        // The area is background again, the caller's pictures are still there.
        const std::int64_t grab = platform::grab_window(0);
        EXPECT_EQ(Pixel(grab, 10, 60), kFond);
        EXPECT_EQ(Pixel(grab, 149, 99), kFond);
        platform::free_image(grab);
        EXPECT_TRUE(platform::is_image(Image1));
        EXPECT_TRUE(platform::is_image(Image2));
        // Pointer input there reaches no button.
        drain();
        platform::headless::move(0, 60, 80);
        platform::headless::press();
        platform::headless::release();
        for (const Received& e : drain()) EXPECT_NE(e.code, platform::kEventGadget) << e.gadget;
        platform::headless::move(0, 400, 250);
        drain();
    }
    // The number works again, and the neighbour was never touched.
    BoutonGadget(3, 10, 60, 140, 40, "Encore", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LireLargeur(3), 140);
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{0, 3}));
    EXPECT_TRUE(FenetreMontre(LireImageNormale(3), 10, 60));
    EXPECT_TRUE(FenetreMontre(LireImageNormale(0), 10, 10));

    // Numbers that name no button: nothing happens.
    for (std::int64_t n : {std::int64_t{-1}, std::int64_t{2}, std::int64_t{5000}, INT64_MIN, INT64_MAX})
        EXPECT_EQ(SupprimerBouton(n), 0) << n;
    EXPECT_EQ(SupprimerBouton(3), 1);
    EXPECT_EQ(SupprimerBouton(3), 0);
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{0}));
}

// A removed button that was pressed leaves no capture or hover behind: the
// next button under the pointer gets a plain enter.
TEST_F(BoutonTest, RemovingAButtonWhilePressed) {
    BoutonSimple(1);
    BoutonGadget(2, 200, 10, 100, 30, "Deux", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    platform::headless::move(0, 20, 20);
    platform::headless::press();
    for (const Received& e : drain())
        if (e.code == platform::kEventGadget) EventBouton(e.gadget, e.type);
    EXPECT_EQ(SupprimerBouton(1), 1);
    platform::headless::move(0, 250, 20);
    platform::headless::release();
    std::vector<std::int64_t> types;
    for (const Received& e : drain())
        if (e.code == platform::kEventGadget) {
            EXPECT_EQ(e.gadget, 2);
            types.push_back(e.type);
        }
    EXPECT_EQ(types, (std::vector<std::int64_t>{platform::kTypeMouseEnter, platform::kTypeLeftButtonUp}));
}

// The background colour repaints around the gadgets; a new size keeps the
// gadgets in place, repaints the rest and says so with an event.
TEST(RuntimeWindows, BackgroundColourAndNewSize) {
    platform::shutdown();
    std::vector<std::uint8_t> small(120 * 80 * 3), large(300 * 200 * 3);
    ASSERT_TRUE(pixels::attach(0, small.data(), 120, 80, 120 * 3, pixels::Order::RGB));
    AllouerRegistreBouton();
    EXPECT_EQ(platform::window_color(0), kFond);
    BoutonGadget(1, 10, 10, 100, 30, "Un", "", 0, 0, 0, 0, 9, 1, 0, kRouge, 0, 0, 0, 0, 0);
    const std::uint32_t button_colour = Pixel(LireImageNormale(1), 50, 15);
    InterieurBoutonGadget(1, "survolé", kBleu, kBleu, 1, 0, 1);
    // Shows the hovered image, as a mouse enter would.
    auto show_state = [](std::int64_t n) { EventBouton(n, platform::kTypeMouseEnter); };

    auto pixel = [](const std::vector<std::uint8_t>& b, std::int64_t width, std::int64_t x, std::int64_t y) {
        const std::uint8_t* p = b.data() + (y * width + x) * 3;
        return RGB(p[0], p[1], p[2]);
    };
    platform::set_window_color(0, kVert);
    EXPECT_EQ(platform::window_color(0), kVert);
    pixels::update(0);
    EXPECT_EQ(pixel(small, 120, 5, 5), kVert);
    EXPECT_EQ(pixel(small, 120, 119, 79), kVert);
    EXPECT_EQ(pixel(small, 120, 60, 25), button_colour);
    EXPECT_EQ(platform::poll_event(), 0) << "a colour change is no size change";

    ASSERT_TRUE(pixels::resize(0, large.data(), 300, 200, 300 * 3));
    EXPECT_EQ(platform::window_width(0), 300);
    EXPECT_EQ(platform::window_height(0), 200);
    EXPECT_EQ(platform::poll_event(), platform::kEventSizeWindow);
    EXPECT_EQ(platform::event_window(), 0);
    const auto& areas = pixels::update(0);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].right, 300);
    EXPECT_EQ(areas[0].bottom, 200);
    EXPECT_EQ(pixel(large, 300, 60, 25), button_colour);
    EXPECT_EQ(pixel(large, 300, 250, 150), kVert);
    EXPECT_EQ(pixel(large, 300, 10, 79), kVert);
    // Smaller than the button, even 1 x 1, and back: the button is whole,
    // also after a state change while it was out of sight.
    ASSERT_TRUE(pixels::resize(0, small.data(), 50, 20, 120 * 3));
    EXPECT_EQ(platform::window_width(0), 50);
    EXPECT_EQ(pixels::update(0).size(), 1u);
    EXPECT_EQ(pixel(small, 120, 30, 15), button_colour);
    ASSERT_TRUE(pixels::resize(0, small.data(), 1, 1, 120 * 3));
    show_state(1);
    ASSERT_TRUE(pixels::resize(0, large.data(), 300, 200, 300 * 3));
    pixels::update(0);
    EXPECT_EQ(pixel(large, 300, 30, 15), Pixel(LireImageSurvoler(1), 20, 5));
    EXPECT_EQ(pixel(large, 300, 100, 35), Pixel(LireImageSurvoler(1), 90, 25));
    EXPECT_EQ(pixel(large, 300, 150, 25), kVert);
    // Bad buffers leave the window as it was.
    EXPECT_FALSE(pixels::resize(0, nullptr, 300, 200, 900));
    EXPECT_FALSE(pixels::resize(0, large.data(), 300, 200, 10));
    EXPECT_FALSE(pixels::resize(5, large.data(), 300, 200, 900));
    EXPECT_EQ(platform::window_width(0), 300);
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

// wake() from another thread ends a blocking wait, on the "host" backend
// where nothing else would.
TEST(RuntimeWindows, WakeFromAnotherThread) {
    platform::shutdown();
    ASSERT_TRUE(platform::init("host"));
    EXPECT_EQ(platform::backend_name(), "host");
    std::string reason;
    EXPECT_FALSE(platform::open_window(0, 0, 0, 100, 100, "", 0, &reason));
    EXPECT_NE(reason, "");
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        std::thread waker([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            platform::wake();
        });
        EXPECT_EQ(platform::wait_event(-1), 0);
        waker.join();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(40));
        EXPECT_LT(elapsed, std::chrono::seconds(5));
    }
    // A wake with nobody waiting ends the next wait at once; the handler runs.
    int calls = 0;
    platform::set_wake_handler([](void* d) { ++*static_cast<int*>(d); }, &calls);
    platform::wake();
    EXPECT_EQ(platform::wait_event(-1), 0);
    EXPECT_EQ(calls, 1);
    platform::set_wake_handler(nullptr, nullptr);
    platform::wake();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(platform::wait_event(10), 0);
    platform::shutdown();
}

}  // namespace
