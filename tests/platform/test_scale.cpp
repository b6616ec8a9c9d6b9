// The scale factor: where it comes from, and a scaled window's frame,
// canvases, pointer input and drawing, all driven in logical pixels.
#include "platform/runtime_internal.h"
#include "platform/scale.h"
#include <bouton/headless.h>
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using platform::detail::ScaleSources;

TEST(Scale, TheFirstSourceThatGivesOneWins) {
    struct Case {
        const char* bouton;
        const char* gdk;
        double xft, display, expected;
    } cases[] = {
        {nullptr, nullptr, 0, 0, 1.0},
        {"2", "3", 192, 288, 2.0},       // BOUTON_SCALE overrides everything
        {"1.5", nullptr, 0, 0, 1.5},
        {" 2", nullptr, 0, 0, 2.0},      // strtod skips leading blanks
        {"2x", "3", 0, 0, 3.0},          // not a number: the next source
        {"0", nullptr, 144, 0, 1.5},     // out of range: ignored
        {"100", nullptr, 0, 0, 1.0},
        {"nan", nullptr, 0, 0, 1.0},
        {"", "2", 0, 0, 2.0},
        {nullptr, "1.6", 0, 0, 2.0},     // GDK_SCALE is a whole number
        {nullptr, nullptr, 120, 0, 1.25},  // Xft.dpi in quarter steps from 96
        {nullptr, nullptr, 192, 96, 2.0},
        {nullptr, nullptr, 72, 0, 1.0},  // never below 1
        {nullptr, nullptr, 0, 100, 1.0}, // a display dpi near 96 is 1
        {nullptr, nullptr, 0, 210, 2.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bouton ? c.bouton : "-") + " / " + (c.gdk ? c.gdk : "-") + " / " +
                     std::to_string(c.xft) + " / " + std::to_string(c.display));
        ScaleSources s;
        s.bouton_scale = c.bouton;
        s.gdk_scale = c.gdk;
        s.xft_dpi = c.xft;
        s.display_dpi = c.display;
        EXPECT_DOUBLE_EQ(platform::detail::choose_scale(s), c.expected);
    }
}

TEST(Scale, XftDpiIsReadFromTheResourceString) {
    EXPECT_DOUBLE_EQ(platform::detail::xft_dpi("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144);
    EXPECT_DOUBLE_EQ(platform::detail::xft_dpi("Xft.dpi: 96"), 96);
    EXPECT_DOUBLE_EQ(platform::detail::xft_dpi("Xft.dpix:\t144\n"), 0);
    EXPECT_DOUBLE_EQ(platform::detail::xft_dpi("Xft.dpi:\tmany\n"), 0);
    EXPECT_DOUBLE_EQ(platform::detail::xft_dpi(""), 0);
}

// A window opened under BOUTON_SCALE on the headless backend.
class ScaledWindow : public ::testing::Test {
protected:
    void open(const char* scale) {
        ASSERT_TRUE(platform::init("headless"));
        setenv("BOUTON_SCALE", scale, 1);
        std::string reason;
        const bool ok = platform::open_window(0, 0, 0, 100, 60, "scaled", 0, &reason);
        unsetenv("BOUTON_SCALE");
        ASSERT_TRUE(ok) << reason;
    }
    void TearDown() override { platform::shutdown(); }
    static std::uint32_t FramePixel(std::int64_t x, std::int64_t y) {
        const platform::Number grab = platform::grab_window(0);
        const std::uint32_t c = platform::image_pixel(grab, x, y);
        platform::free_image(grab);
        return c;
    }
};

TEST_F(ScaledWindow, FrameCanvasAndDrawingAreInDevicePixels) {
    open("2");
    const platform::Number grab = platform::grab_window(0);
    EXPECT_EQ(platform::image_width(grab), 200);
    EXPECT_EQ(platform::image_height(grab), 120);
    platform::free_image(grab);
    ASSERT_TRUE(platform::canvas_gadget(1, 10, 10, 40, 20, 0));
    ASSERT_TRUE(platform::start_drawing_canvas(1));
    platform::box(1, 2, 3, 4, 0x0000FF);  // logical: device (22, 24) to (28, 32)
    platform::plot(30, 15, 0x00FF00);     // a 2 x 2 block at device (80, 50)
    platform::stop_drawing();
    EXPECT_EQ(FramePixel(22, 24), 0x0000FFu);
    EXPECT_EQ(FramePixel(27, 31), 0x0000FFu);
    EXPECT_EQ(FramePixel(28, 31), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(27, 32), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(21, 24), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(80, 50), 0x00FF00u);
    EXPECT_EQ(FramePixel(81, 51), 0x00FF00u);
    EXPECT_EQ(FramePixel(82, 51), 0xFFFFFFu);
    // The canvas (white) covers device (20, 20) to (100, 60).
    EXPECT_EQ(FramePixel(99, 59), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(100, 59), 0xF0F0F0u);
    EXPECT_EQ(FramePixel(19, 20), 0xF0F0F0u);
    // Text is rasterised at twice the size: an H's ink is twice as tall.
    auto ink_rows = [](platform::Number image, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h) {
        int rows = 0;
        for (std::int64_t y = y0; y < y0 + h; ++y)
            for (std::int64_t x = x0; x < x0 + w; ++x)
                if ((platform::image_pixel(image, x, y) & 0xFF) < 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const platform::Number one = platform::create_image(40, 20, 24);
    ASSERT_TRUE(platform::start_drawing_image(one));
    platform::box(0, 0, 40, 20, 0xFFFFFF);
    platform::draw_text(0, 0, "H", 0, 0xFFFFFF);
    platform::stop_drawing();
    ASSERT_TRUE(platform::start_drawing_canvas(1));
    platform::draw_text(0, 0, "H", 0, 0xFFFFFF);
    platform::stop_drawing();
    const platform::Number two = platform::grab_window(0);
    const int n1 = ink_rows(one, 0, 0, 40, 20), n2 = ink_rows(two, 20, 20, 80, 40);
    EXPECT_GT(n1, 5);
    EXPECT_GE(n2, 2 * n1 - 3);
    EXPECT_LE(n2, 2 * n1 + 3);
    platform::free_image(one);
    platform::free_image(two);
}

TEST_F(ScaledWindow, PointerInputIsLogical) {
    open("2");
    ASSERT_TRUE(platform::canvas_gadget(1, 10, 10, 40, 20, 0));
    // Device (21, 21) is logical (10, 10): the canvas's corner.
    platform::headless::move(0, 21, 21);
    platform::Number gadget = -1;
    for (int i = 0; i < 5; ++i)
        if (platform::wait_event(0) == platform::kEventGadget && platform::event_type() == platform::kTypeMouseEnter)
            gadget = platform::event_gadget();
    EXPECT_EQ(gadget, 1);
    // Device (19, 19) is logical (9, 9): outside.
    platform::headless::move(0, 19, 19);
    bool left = false;
    for (int i = 0; i < 5; ++i)
        if (platform::wait_event(0) == platform::kEventGadget && platform::event_type() == platform::kTypeMouseLeave)
            left = true;
    EXPECT_TRUE(left);
    // Screen positions are logical too: the rectangle and the pointer agree.
    platform::headless::move(0, 30, 30);
    while (platform::wait_event(0) != 0) {
    }
    platform::Rect r;
    ASSERT_TRUE(platform::gadget_screen_rect(1, r));
    const platform::Point p = platform::pointer_position();
    EXPECT_EQ(p.x - r.left, 5);
    EXPECT_EQ(p.y - r.top, 5);
    EXPECT_EQ(r.right - r.left, 40);
}

TEST_F(ScaledWindow, FractionalScaleRoundsEdgesAndRefusesHugeFrames) {
    open("1.5");
    const platform::Number grab = platform::grab_window(0);
    EXPECT_EQ(platform::image_width(grab), 150);
    EXPECT_EQ(platform::image_height(grab), 90);
    platform::free_image(grab);
    setenv("BOUTON_SCALE", "8", 1);
    std::string reason;
    EXPECT_FALSE(platform::open_window(2, 0, 0, 30000, 10, "huge", 0, &reason));
    unsetenv("BOUTON_SCALE");
    EXPECT_NE(reason.find("scale"), std::string::npos) << reason;
}

// A picture drawn on a scaled output is resampled, not repeated: an
// opaque 2 x 2 checker becomes a smooth 4 x 4 block whose corners keep
// their colours.
TEST_F(ScaledWindow, PicturesAreResampled) {
    open("2");
    const platform::Number picture = platform::create_image(2, 2, 24);
    ASSERT_TRUE(platform::start_drawing_image(picture));
    platform::plot(0, 0, 0xFFFFFF);
    platform::plot(1, 1, 0xFFFFFF);
    platform::stop_drawing();
    ASSERT_TRUE(platform::canvas_gadget(1, 0, 0, 10, 10, 0));
    ASSERT_TRUE(platform::start_drawing_canvas(1));
    platform::draw_image(picture, 1, 1);
    platform::stop_drawing();
    EXPECT_EQ(FramePixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(5, 2), 0x000000u);
    const std::uint32_t middle = FramePixel(3, 3);
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_LT(middle & 0xFF, 255u);
    EXPECT_EQ(FramePixel(6, 6), 0xFFFFFFu);  // the canvas beyond

    // A picture made for 2x screens is copied pixel for pixel.
    platform::set_image_scale(picture, 2.0);
    EXPECT_EQ(platform::image_scale(picture), 2.0);
    platform::set_image_scale(picture, 0.0);  // ignored
    EXPECT_EQ(platform::image_scale(picture), 2.0);
    ASSERT_TRUE(platform::start_drawing_canvas(1));
    platform::box(0, 0, 10, 10, 0x0000FF);
    platform::draw_image(picture, 1, 1);
    platform::stop_drawing();
    EXPECT_EQ(FramePixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(3, 2), 0x000000u);
    EXPECT_EQ(FramePixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(4, 4), 0x0000FFu);
    EXPECT_EQ(platform::image_scale(12345), 0.0);
}

}  // namespace
