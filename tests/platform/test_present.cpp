// When drawing reaches the screen: drawing marks parts of a window dirty,
// and they are presented together, one present a window, when the program
// next waits for or polls events (or calls present()). Read through the
// headless backend's record of its presents.
#include "bouton_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using namespace bouton_test;

// "(left,top,right,bottom)" per rectangle, "|" between presents.
std::string Presents(std::int64_t window = 0) {
    std::string out;
    for (const auto& present : platform::headless::take_presents(window)) {
        if (!out.empty()) out += "|";
        for (const platform::Rect& r : present)
            out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                   "," + std::to_string(r.bottom) + ")";
    }
    return out;
}

void draw_box(std::int64_t canvas) {
    ASSERT_TRUE(platform::start_drawing_canvas(canvas)) << canvas;
    platform::box(0, 0, 5, 5, kRouge);
    platform::stop_drawing();
}

using Presentation = BoutonTest;

TEST_F(Presentation, TheDemonstrationWindowIsPresentedOnceWholeWhenTheProgramFirstWaits) {
    ChargerImagesDemo();
    CreerBoutonsDemonstration();
    EXPECT_EQ(Presents(), "") << "nothing is shown while the window is being composed";
    EXPECT_EQ(platform::wait_event(0), 0);
    EXPECT_EQ(Presents(), "(0,0,500,300)");
    EXPECT_EQ(platform::wait_event(0), 0);
    EXPECT_EQ(Presents(), "") << "nothing drawn, nothing presented";
}

TEST_F(Presentation, AHoverReachesTheScreenAsOnePresentOfTheButtonAtTheNextWait) {
    ChargerImagesDemo();
    CreerBoutonsDemonstration();
    platform::wait_event(0);
    Presents();
    platform::headless::move(0, 20, 95);  // onto button 4 (10, 88, 128 x 25)
    const std::int64_t event = platform::wait_event(0);
    ASSERT_EQ(event, platform::kEventGadget);
    ASSERT_EQ(platform::event_type(), platform::kTypeMouseEnter);
    TraiterEvenement(event, platform::event_gadget(), platform::event_type());
    EXPECT_TRUE(FenetreMontre(LireImageSurvoler(MonBouton4), 10, 88)) << "the frame has the hovered image";
    EXPECT_EQ(Presents(), "") << "presented when the loop comes back to wait";
    EXPECT_EQ(platform::wait_event(0), 0);
    EXPECT_EQ(Presents(), "(10,88,138,113)");
}

TEST_F(Presentation, DirtyRectanglesAreClippedAndMergedIntoOnePresent) {
    // Two canvases side by side, a large one with a small one on it, one
    // reaching past the window's right edge, one with a sunken frame.
    ASSERT_TRUE(platform::canvas_gadget(1, 10, 10, 20, 20, 0));
    ASSERT_TRUE(platform::canvas_gadget(2, 40, 10, 20, 20, 0));
    ASSERT_TRUE(platform::canvas_gadget(3, 100, 100, 100, 100, 0));
    ASSERT_TRUE(platform::canvas_gadget(4, 120, 120, 10, 10, 0));
    ASSERT_TRUE(platform::canvas_gadget(5, 480, 0, 50, 10, 0));
    ASSERT_TRUE(platform::canvas_gadget(6, 300, 10, 20, 20, platform::kCanvasBorder));
    platform::wait_event(0);
    Presents();
    struct Case {
        const char* what;
        std::vector<std::int64_t> canvases;
        const char* expected;
    };
    const Case cases[] = {
        {"one canvas", {1}, "(10,10,30,30)"},
        {"the same canvas twice", {1, 1}, "(10,10,30,30)"},
        {"two canvases", {1, 2}, "(10,10,30,30)(40,10,60,30)"},
        {"a canvas inside one already dirty", {3, 4}, "(100,100,200,200)"},
        {"a canvas around one already dirty", {4, 3}, "(100,100,200,200)"},
        {"clipped to the window", {5}, "(480,0,500,10)"},
        {"inside the sunken frame", {6}, "(302,12,318,28)"},
    };
    for (const Case& c : cases) {
        for (std::int64_t canvas : c.canvases) draw_box(canvas);
        platform::wait_event(0);
        EXPECT_EQ(Presents(), c.expected) << c.what;
    }
    // Freeing a gadget repaints the background where it was.
    platform::free_gadget(2);
    platform::wait_event(0);
    EXPECT_EQ(Presents(), "(40,10,60,30)");
}

TEST_F(Presentation, ManySeparateRectanglesBecomeTheirBoundingBox) {
    for (std::int64_t n = 0; n < 40; ++n) ASSERT_TRUE(platform::canvas_gadget(n, 10 + n * 12, 50, 10, 10, 0));
    platform::wait_event(0);
    Presents();
    // The 33rd separate rectangle turns the list into the box around all 33;
    // the next ones are added beside it.
    for (std::int64_t n = 0; n < 40; ++n) draw_box(n);
    platform::wait_event(0);
    std::string expected = "(10,50,404,60)";
    for (std::int64_t n = 33; n < 40; ++n)
        expected += "(" + std::to_string(10 + n * 12) + ",50," + std::to_string(20 + n * 12) + ",60)";
    EXPECT_EQ(Presents(), expected);
}

TEST_F(Presentation, PresentShowsWithoutWaitingAndAClosedWindowDropsWhatWasPending) {
    ASSERT_TRUE(platform::canvas_gadget(1, 10, 10, 20, 20, 0));
    platform::present();
    EXPECT_EQ(Presents(), "(0,0,500,300)");
    draw_box(1);
    platform::present();
    EXPECT_EQ(Presents(), "(10,10,30,30)");
    draw_box(1);
    platform::close_window(0);
    EXPECT_EQ(platform::wait_event(0), 0);
    EXPECT_EQ(Presents(), "");
    // Each window gets its own present.
    std::string reason;
    ASSERT_TRUE(platform::open_window(1, 0, 0, 100, 100, "a", 0, &reason)) << reason;
    ASSERT_TRUE(platform::open_window(2, 0, 0, 50, 60, "b", 0, &reason)) << reason;
    platform::wait_event(0);
    EXPECT_EQ(Presents(1), "(0,0,100,100)");
    EXPECT_EQ(Presents(2), "(0,0,50,60)");
}

}  // namespace
