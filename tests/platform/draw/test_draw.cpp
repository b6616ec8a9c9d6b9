// Software drawing: boxes, lines, gradients, images and text on images.
#include "platform/runtime_internal.h"
#include "platform/draw/rows.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using platform::Number;

// The extreme 64-bit values serve as coordinates and sides. Their sums with other values leave the
// int64 range, so the box, line, gradient, image and text cases below check those calls at the
// very edges of the number line.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Red goes in the low byte, green in bits 8 to 15 and blue in bits 16 to 23, the same layout
// image_pixel returns. For example, rgb(12, 34, 56) is 0x38220C.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr std::uint32_t kRed = rgb(255, 0, 0);
constexpr std::uint32_t kWhite = rgb(255, 255, 255);
// A fresh image reads back as 0 everywhere, as several tests below check after create_image with
// no drawing.
constexpr std::uint32_t kBlack = 0;
// Ink and paper differ from each other and from black, white and red, so picture() can tell every
// pixel apart.
constexpr std::uint32_t kInk = rgb(12, 34, 56);
constexpr std::uint32_t kPaper = rgb(200, 201, 202);

// These three helpers undo rgb(), taking one channel out of a packed colour so a test can check it
// alone.
std::uint32_t red_of(std::uint32_t c) { return c & 0xFF; }
std::uint32_t green_of(std::uint32_t c) { return (c >> 8) & 0xFF; }
std::uint32_t blue_of(std::uint32_t c) { return (c >> 16) & 0xFF; }

// Each test runs between a headless init and a shutdown. Images some tests never free, and outputs
// they leave open, are left to TearDown's shutdown.
class Draw : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // If init fails, the test is aborted with the reason the runtime gave.
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    }
    void TearDown() override { platform::shutdown(); }

    // A 24-bit image filled with `fill`, left open as the drawing output.
    Number open_image(std::int64_t width, std::int64_t height, std::uint32_t fill = kPaper, int depth = 24) {
        const Number image = platform::create_image(width, height, depth);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_NE(image, 0);
        EXPECT_TRUE(platform::start_drawing_image(image));
        // Covering the whole image means any pixel the test does not draw reads as paper, shown as
        // '.' by picture().
        platform::box(0, 0, width, height, fill);
        return image;
    }

    // Writes one RGBA pixel straight into a 32-bit image.
    static void set_rgba(Number image, std::int64_t x, std::int64_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t a) {
        // This helper reaches the raw pixel buffer instead of drawing, because box writes alpha
        // 255 (see BoxOnA32BitImageIsOpaque), so a partly transparent pixel can only be made by
        // hand.
        auto* rec = platform::detail::find_image(image);
        ASSERT_NE(rec, nullptr);
        // Only 32-bit images have a fourth byte per pixel. A failed ASSERT here leaves only this
        // helper, not the calling test.
        ASSERT_EQ(rec->depth, 32);
        // The byte offset is row y times the pitch plus four bytes per pixel, in the order R, G,
        // B, A. For example, x 2 on row 0 starts at byte 8.
        std::uint8_t* p = rec->pixels.get() + y * rec->pitch() + x * 4;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// Rows of '#' (ink) and '.' (paper), for readable failures.
std::string picture(Number image) {
    // The picture has one character per pixel and one line per row, so a failed EXPECT_EQ between
    // two pictures prints both images whole.
    std::string out;
    for (std::int64_t y = 0; y < platform::image_height(image); ++y) {
        for (std::int64_t x = 0; x < platform::image_width(image); ++x) {
            const std::uint32_t c = platform::image_pixel(image, x, y);
            // Any colour other than ink or paper prints '?', as the red pixel in
            // DrawImageCopiesInPlainMode does.
            out += c == kInk ? '#' : c == kPaper ? '.' : '?';
        }
        out += '\n';
    }
    return out;
}

// The picture expected when exactly [x0, x1) x [y0, y1) is ink.
std::string expected_picture(std::int64_t width, std::int64_t height, std::int64_t x0, std::int64_t y0,
                             std::int64_t x1, std::int64_t y1) {
    // When x0 equals x1 the rectangle is empty and the whole picture is paper. For example, width
    // 3, height 2 and [1, 2) x [0, 1) give ".#.\n...\n".
    std::string out;
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) out += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------- boxes

struct BoxCase {
    const char* name;
    // These are the arguments passed to box unchanged, negative and extreme values included.
    std::int64_t x, y, width, height;
    std::int64_t x0, y0, x1, y1;  // covered pixels, [x0, x1) x [y0, y1); empty when x0 == x1
};

TEST_F(Draw, BoxCoversItsRectangleClippedToTheImage) {
    constexpr std::int64_t W = 20, H = 15;
    // A negative side spans [start + side, start). For example, x 10 with width -3 covers [7, 10).
    // kMin plus kMax is -1, so "minimum corner, maximum sides" covers [kMin, -1), all left of the
    // image. "Maximum corner, minimum sides" covers [-1, kMax), all of it. In the last case, kMin
    // plus 5 ends far left of the image, so nothing shows.
    const BoxCase cases[] = {
        {"plain", 2, 3, 4, 5, 2, 3, 6, 8},
        {"negative sides extend left and up", 10, 10, -3, -2, 7, 8, 10, 10},
        {"clipped left", -5, 2, 8, 3, 0, 2, 3, 5},
        {"clipped right", 17, 2, 10, 3, 17, 2, 20, 5},
        {"clipped top", 2, -4, 3, 6, 2, 0, 5, 2},
        {"clipped bottom", 2, 13, 3, 10, 2, 13, 5, 15},
        {"negative width past the left edge", 3, 1, -10, 2, 0, 1, 3, 3},
        {"negative height past the top edge", 1, 2, 2, -10, 1, 0, 3, 2},
        {"larger than the image", -1, -1, 22, 17, 0, 0, W, H},
        {"zero width", 5, 5, 0, 3, 0, 0, 0, 0},
        {"zero height", 5, 5, 3, 0, 0, 0, 0, 0},
        {"just right of the image", W, 0, 5, 5, 0, 0, 0, 0},
        {"just left of the image", -5, 0, 5, 5, 0, 0, 0, 0},
        {"just below the image", 0, H, 5, 5, 0, 0, 0, 0},
        {"just above the image", 0, -5, 5, 5, 0, 0, 0, 0},
        {"maximum sides from 0", 0, 0, kMax, kMax, 0, 0, W, H},
        {"minimum sides from 5", 5, 5, kMin, kMin, 0, 0, 5, 5},
        {"minimum corner, maximum sides ends at -1", kMin, kMin, kMax, kMax, 0, 0, 0, 0},
        {"maximum corner, minimum sides starts at -1", kMax, kMax, kMin, kMin, 0, 0, W, H},
        {"minimum corner, minimum sides", kMin, kMin, kMin, kMin, 0, 0, 0, 0},
        {"maximum corner, maximum sides", kMax, kMax, kMax, kMax, 0, 0, 0, 0},
        {"maximum corner, one pixel back", kMax, 3, -1, 2, 0, 0, 0, 0},
        {"from -1 over everything", -1, 3, kMax, 2, 0, 3, W, 5},
        {"from the maximum back past 0", kMax, 4, kMin, 1, 0, 4, W, 5},
        {"minimum x, everything else small", kMin, 2, 5, 5, 0, 0, 0, 0},
    };
    // A fresh image for each case keeps one case's ink out of the next.
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Number image = open_image(W, H);
        platform::box(c.x, c.y, c.width, c.height, kInk);
        // The output is stopped before the next case's open_image, which could not start drawing
        // while this image is still the output.
        platform::stop_drawing();
        EXPECT_EQ(picture(image), expected_picture(W, H, c.x0, c.y0, c.x1, c.y1));
        platform::free_image(image);
    }
}

TEST_F(Draw, BoxOnA32BitImageIsOpaque) {
    const Number image = platform::create_image(4, 3, 32);
    ASSERT_TRUE(platform::start_drawing_image(image));
    // The byte above the colour is set here. The expected alpha of 255 therefore comes from box
    // making pixels opaque, not from that byte.
    platform::box(1, 1, 2, 1, kInk | 0xFF000000u);  // bits above the colour are ignored
    platform::stop_drawing();
    EXPECT_EQ(platform::image_pixel(image, 1, 1), kInk);
    EXPECT_EQ(platform::image_alpha(image, 1, 1), 255);
    EXPECT_EQ(platform::image_alpha(image, 2, 1), 255);
    // The pixel beside the box keeps a new 32-bit image's alpha of 0 and black colour.
    EXPECT_EQ(platform::image_alpha(image, 0, 1), 0);
    EXPECT_EQ(platform::image_pixel(image, 0, 0), kBlack);
}

TEST_F(Draw, NothingIsDrawnWithoutAnOutput) {
    // No start_drawing here, so none of the three calls below has an output. Each pixel must stay
    // black.
    const Number image = platform::create_image(4, 4);
    platform::box(0, 0, 4, 4, kWhite);
    platform::line(0, 0, 3, 0, kWhite);
    platform::draw_text(0, 0, "x", kWhite, kWhite);
    for (std::int64_t y = 0; y < 4; ++y)
        for (std::int64_t x = 0; x < 4; ++x) EXPECT_EQ(platform::image_pixel(image, x, y), kBlack);
}

// ---------------------------------------------------------------- lines

struct LineCase {
    const char* name;
    std::int64_t x1, y1, x2, y2;
    // Each string is one row, so a case reads like the picture it expects.
    std::vector<std::string> rows;  // expected picture of a 10 x 6 image
};

TEST_F(Draw, LineIncludesBothEndsAndIgnoresBackwardSegments) {
    // Every case whose end lies left of or above its start expects this blank picture.
    const std::vector<std::string> blank(6, "..........");
    // Both ends are inked, so "horizontal" from 2 to 6 gives five '#'. "Long shallow diagonal"
    // runs 18 columns over 3 rows, and only x 0 to 9 show. In "2^62 each way, rising 4", x 0 is
    // halfway along, so the visible columns all fall on row 2.
    const LineCase cases[] = {
        {"horizontal", 2, 3, 6, 3, {"..........", "..........", "..........", "..#####...", "..........", ".........."}},
        {"vertical", 4, 1, 4, 4, {"..........", "....#.....", "....#.....", "....#.....", "....#.....", ".........."}},
        {"single point", 3, 2, 3, 2, {"..........", "..........", "...#......", "..........", "..........", ".........."}},
        {"diagonal", 0, 0, 4, 4, {"#.........", ".#........", "..#.......", "...#......", "....#.....", ".........."}},
        {"right to left", 6, 3, 2, 3, blank},
        {"bottom to top", 2, 5, 2, 1, blank},
        {"rising diagonal", 0, 4, 4, 0, blank},
        {"clipped horizontal", -5, 2, 100, 2,
         {"..........", "..........", "##########", "..........", "..........", ".........."}},
        {"clipped vertical", 9, -3, 9, 3, {".........#", ".........#", ".........#", ".........#", "..........", ".........."}},
        {"whole 64-bit row", kMin, 1, kMax, 1, {"..........", "##########", "..........", "..........", "..........", ".........."}},
        {"whole 64-bit column", 0, kMin, 0, kMax, {"#.........", "#.........", "#.........", "#.........", "#.........", "#........."}},
        {"whole 64-bit diagonal", kMin, kMin, kMax, kMax,
         {"#.........", ".#........", "..#.......", "...#......", "....#.....", ".....#...."}},
        {"64-bit shallow diagonal", kMin, 0, kMax, 2,
         {"..........", "##########", "..........", "..........", "..........", ".........."}},
        {"64-bit steep diagonal", 0, kMin, 2, kMax,
         {".#........", ".#........", ".#........", ".#........", ".#........", ".#........"}},
        {"2^62 each way, rising 4", -(std::int64_t{1} << 62), 0, std::int64_t{1} << 62, 4,
         {"..........", "..........", "##########", "..........", "..........", ".........."}},
        {"long shallow diagonal", -4, 0, 13, 2,
         {"#.........", ".########.", ".........#", "..........", "..........", ".........."}},
        {"far-off backward segment", kMax, 0, kMin, 0, blank},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Number image = open_image(10, 6);
        platform::line(c.x1, c.y1, c.x2, c.y2, kInk);
        platform::stop_drawing();
        std::string want;
        // Rows are joined with '\n' after each row to match what picture() builds.
        for (const std::string& row : c.rows) want += row + "\n";
        EXPECT_EQ(picture(image), want);
        platform::free_image(image);
    }
}

// ---------------------------------------------------------------- gradients

TEST_F(Draw, HorizontalGradientTakesTheLatestSegmentAndEveryStop) {
    // The second linear_gradient replaces the first, so position 0 sits at x 128 and position 1 at
    // x 1. The red stop, set under the first segment, is still kept. Pixel x 127 is 1/127 of the
    // way along, so green is 198 × 126/127 ≈ 196.4, read back as 196. Pixels 0 and 1 are at or
    // past position 1 and show red.
    const Number image = open_image(128, 25);
    platform::drawing_mode(platform::kModeGradient);
    platform::linear_gradient(1, 1, 128, 1);
    platform::gradient_color(1.0, kRed);
    platform::linear_gradient(128, 1, 1, 1);
    platform::gradient_color(0.0, rgb(255, 198, 0));
    // In gradient mode the colour argument does not show. Every pixel checked comes from the
    // stops.
    platform::box(0, 0, 128, 25, 0);
    platform::stop_drawing();
    for (std::int64_t y : {0, 12, 24}) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(platform::image_pixel(image, 0, y), kRed);
        EXPECT_EQ(platform::image_pixel(image, 1, y), kRed);
        const std::uint32_t last = platform::image_pixel(image, 127, y);
        EXPECT_EQ(red_of(last), 255u);
        EXPECT_EQ(green_of(last), 196u);
        EXPECT_EQ(blue_of(last), 0u);
    }
    // Green falls steadily from the right edge to the left.
    for (std::int64_t x = 1; x < 127; ++x)
        EXPECT_LE(green_of(platform::image_pixel(image, x, 5)), green_of(platform::image_pixel(image, x + 1, 5))) << x;
}

TEST_F(Draw, VerticalGradient) {
    const Number image = open_image(128, 25);
    platform::drawing_mode(platform::kModeGradient);
    // The red stop at 0.6 outlives this segment. The second segment then puts position 0 at y 1
    // and position 1 at y 128.
    platform::linear_gradient(1, 128, 1, 1);
    platform::gradient_color(0.6, kRed);
    platform::linear_gradient(1, 1, 1, 128);
    platform::gradient_color(0.0, rgb(255, 198, 0));
    platform::box(0, 0, 128, 25, 0);
    platform::stop_drawing();
    for (std::int64_t x : {0, 64, 127}) {
        SCOPED_TRACE("column " + std::to_string(x));
        EXPECT_EQ(platform::image_pixel(image, x, 0), rgb(255, 198, 0));
        EXPECT_EQ(platform::image_pixel(image, x, 1), rgb(255, 198, 0));
        // Row 24 is at 23/127 ≈ 0.181, which is 0.302 of the way from the orange stop at 0 to the
        // red one at 0.6. Green is 198 × 0.698 ≈ 138.2, read back as 138.
        const std::uint32_t bottom = platform::image_pixel(image, x, 24);
        EXPECT_EQ(red_of(bottom), 255u);
        EXPECT_EQ(green_of(bottom), 138u);
        EXPECT_EQ(blue_of(bottom), 0u);
    }
}

TEST_F(Draw, GradientColourAtFollowsTheStops) {
    // The stops belong to the drawing state, so an output is opened before gradient_colour_at is
    // asked.
    const Number image = platform::create_image(2, 2);
    ASSERT_TRUE(platform::start_drawing_image(image));

    // No stop: black to white.
    EXPECT_EQ(platform::gradient_colour_at(0), kBlack);
    EXPECT_EQ(platform::gradient_colour_at(1), kWhite);
    // With no stops the range runs from black at 0 to white at 1, clamped outside [0, 1]. Halfway,
    // 255 × 0.5 = 127.5 truncates to 127.
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(127, 127, 127));
    EXPECT_EQ(platform::gradient_colour_at(-2), kBlack);
    EXPECT_EQ(platform::gradient_colour_at(9), kWhite);

    // One stop in the middle: black up to it, white after it.
    platform::gradient_color(0.5, rgb(100, 0, 200));
    EXPECT_EQ(platform::gradient_colour_at(0), kBlack);
    // Position 0.25 is halfway from black to the stop. Position 0.75 is halfway from the stop to
    // white, (177.5, 127.5, 227.5), which truncates to (177, 127, 227).
    EXPECT_EQ(platform::gradient_colour_at(0.25), rgb(50, 0, 100));
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(100, 0, 200));
    EXPECT_EQ(platform::gradient_colour_at(0.75), rgb(177, 127, 227));
    EXPECT_EQ(platform::gradient_colour_at(1), kWhite);

    // A second stop at the same position replaces the colour.
    platform::gradient_color(0.5, rgb(10, 20, 30));
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(10, 20, 30));
    // Halfway from black to the replacing colour, (10, 20, 30), is (5, 10, 15).
    EXPECT_EQ(platform::gradient_colour_at(0.25), rgb(5, 10, 15));

    // A stop at 1 holds its colour to the end.
    platform::gradient_color(1.0, rgb(10, 20, 230));
    // Halfway from (10, 20, 30) at 0.5 to (10, 20, 230) at 1 gives blue 130.
    EXPECT_EQ(platform::gradient_colour_at(0.75), rgb(10, 20, 130));
    EXPECT_EQ(platform::gradient_colour_at(1), rgb(10, 20, 230));

    platform::reset_gradient_colors();
    // After the reset, only the black-to-white range is left.
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(127, 127, 127));
    platform::stop_drawing();
}

TEST_F(Draw, GradientStopsOutsideTheRangeActAtTheNearerEnd) {
    const Number image = platform::create_image(2, 2);
    ASSERT_TRUE(platform::start_drawing_image(image));
    platform::gradient_color(-3, kRed);
    platform::gradient_color(7, rgb(0, 0, 255));
    // The stop at -3 acts at 0 and the stop at 7 acts at 1, so 0.5 mixes red and blue evenly into
    // (127, 0, 127).
    EXPECT_EQ(platform::gradient_colour_at(0), kRed);
    EXPECT_EQ(platform::gradient_colour_at(1), rgb(0, 0, 255));
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(127, 0, 127));
    // They really sit at 0 and 1: a stop placed there replaces them.
    platform::gradient_color(0, rgb(0, 255, 0));
    platform::gradient_color(1, rgb(0, 0, 100));
    EXPECT_EQ(platform::gradient_colour_at(0), rgb(0, 255, 0));
    EXPECT_EQ(platform::gradient_colour_at(1), rgb(0, 0, 100));
    // Halfway between the two replacing stops: green 255/2 truncates to 127 and blue 100/2 is 50.
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(0, 127, 50));
    platform::stop_drawing();
}

TEST_F(Draw, EqualStopsGiveExactlyTheirColour) {
    // When both stops are equal, every position and every pixel must be exactly c, with no channel
    // one short from truncation.
    for (std::uint32_t c : {rgb(240, 240, 240), rgb(1, 254, 77), kWhite, rgb(3, 3, 3)}) {
        SCOPED_TRACE(c);
        const Number image = open_image(50, 30);
        platform::drawing_mode(platform::kModeGradient);
        platform::linear_gradient(0, 0, 49, 29);
        platform::gradient_color(0, c);
        platform::gradient_color(1, c);
        platform::box(0, 0, 50, 30, 0);
        // This is checked while the image is still the output, since the stops live in the drawing
        // state. Positions run from 0 to 1 in steps of 1/64.
        for (double p = 0; p <= 1; p += 1.0 / 64) EXPECT_EQ(platform::gradient_colour_at(p), c) << p;
        platform::stop_drawing();
        for (std::int64_t y = 0; y < 30; ++y)
            for (std::int64_t x = 0; x < 50; ++x) ASSERT_EQ(platform::image_pixel(image, x, y), c) << x << "," << y;
        platform::free_image(image);
    }
}

TEST_F(Draw, GradientWithoutASegmentUsesTheEndColour) {
    const Number image = open_image(6, 4);
    platform::drawing_mode(platform::kModeGradient);
    platform::box(0, 0, 6, 4, kInk);  // no stop: white at position 1
    // With no segment, the box takes the colour at position 1, which is white while no stop sits
    // there.
    EXPECT_EQ(platform::image_pixel(image, 0, 0), kWhite);
    EXPECT_EQ(platform::image_pixel(image, 5, 3), kWhite);

    platform::gradient_color(0, kRed);
    platform::gradient_color(0.5, rgb(0, 0, 255));
    platform::box(0, 0, 6, 4, kInk);  // past the last stop, towards white
    // The stops end at 0.5, so position 1 falls on the implicit white beyond them.
    EXPECT_EQ(platform::image_pixel(image, 2, 2), kWhite);

    platform::gradient_color(1, rgb(0, 99, 0));
    platform::box(0, 0, 6, 4, kInk);
    EXPECT_EQ(platform::image_pixel(image, 0, 0), rgb(0, 99, 0));
    EXPECT_EQ(platform::image_pixel(image, 5, 3), rgb(0, 99, 0));

    // A segment of length 0 counts as none.
    platform::linear_gradient(3, 3, 3, 3);
    platform::gradient_color(0.5, kRed);
    platform::box(0, 0, 6, 4, kInk);
    // The degenerate segment changes nothing: the box still uses the colour at position 1, and the
    // new stop at 0.5 has no effect on it.
    EXPECT_EQ(platform::image_pixel(image, 1, 1), rgb(0, 99, 0));
    platform::stop_drawing();
}

TEST_F(Draw, StartingAgainResetsModeSegmentAndStops) {
    const Number image = open_image(8, 2);
    platform::drawing_mode(platform::kModeGradient | platform::kModeTransparent);
    platform::linear_gradient(0, 0, 7, 0);
    platform::gradient_color(0, kRed);
    platform::gradient_color(1, kRed);
    platform::stop_drawing();

    // This start comes after a stop in which gradient mode, a segment and red stops were all set.
    // None of them may survive into it.
    ASSERT_TRUE(platform::start_drawing_image(image));
    EXPECT_EQ(platform::drawing_mode(), platform::kModeDefault);
    // Grey at 0.5 shows the stops are back to the bare black-to-white range.
    EXPECT_EQ(platform::gradient_colour_at(0.5), rgb(127, 127, 127));
    platform::box(0, 0, 8, 1, kInk);  // mode 0: a plain box
    platform::drawing_mode(platform::kModeGradient);
    platform::box(0, 1, 8, 1, kInk);  // no segment, no stop: white
    platform::stop_drawing();
    EXPECT_EQ(platform::image_pixel(image, 0, 0), kInk);
    EXPECT_EQ(platform::image_pixel(image, 0, 1), kWhite);
    EXPECT_EQ(platform::image_pixel(image, 7, 1), kWhite);
}

TEST_F(Draw, GradientWithHugeCoordinatesStaysInRange) {
    const Number image = open_image(16, 8);
    platform::drawing_mode(platform::kModeGradient);
    // The segment's extent on each axis is kMax − kMin = 2^64 − 1, beyond int64. Every pixel of
    // the image lies near its middle.
    platform::linear_gradient(kMin, kMin, kMax, kMax);
    // Going by the "minimum corner, maximum sides" box case, this box covers nothing. The next box
    // and the one under the second segment cover the whole image.
    platform::box(kMin, kMin, kMax, kMax, kInk);
    platform::box(kMax, kMax, kMin, kMin, kInk);
    platform::linear_gradient(kMax, 0, kMin, 0);
    platform::box(0, 0, kMax, kMax, kInk);
    platform::stop_drawing();
    // About the middle of both segments: mid grey everywhere.
    for (std::int64_t y = 0; y < 8; ++y)
        for (std::int64_t x = 0; x < 16; ++x) {
            const std::uint32_t c = platform::image_pixel(image, x, y);
            EXPECT_EQ(red_of(c), green_of(c));
            EXPECT_EQ(red_of(c), blue_of(c));
            // A tolerance of 1 allows for 127.5 truncating either way.
            EXPECT_NEAR(static_cast<double>(red_of(c)), 127.0, 1.0);
        }
}

// ---------------------------------------------------------------- images

TEST_F(Draw, DrawImageCopiesInPlainMode) {
    // The 3 x 2 picture is ink with one red pixel at (2, 1). Drawn at (2, 1), that red lands at
    // (4, 2), shown as '?'.
    const Number picture_image = open_image(3, 2, kInk);
    platform::plot(2, 1, kRed);
    platform::stop_drawing();

    const Number out = open_image(6, 5);
    platform::draw_image(picture_image, 2, 1);
    platform::stop_drawing();
    EXPECT_EQ(picture(out), "......\n..###.\n..##?.\n......\n......\n");
    EXPECT_EQ(platform::image_pixel(out, 4, 2), kRed);
}

TEST_F(Draw, DrawImageClipsAtEveryEdge) {
    // A 4 x 3 picture whose pixels all differ.
    const Number src = platform::create_image(4, 3);
    ASSERT_TRUE(platform::start_drawing_image(src));
    for (std::int64_t y = 0; y < 3; ++y)
        for (std::int64_t x = 0; x < 4; ++x) platform::plot(x, y, rgb(10 + x, 20 + y, 30));
    platform::stop_drawing();

    struct Case {
        std::int64_t x, y;
    };
    // These placements hang the picture over each edge or corner and put it just outside. For
    // example, at (5, 4) only its top-left pixel lands, on the output's bottom-right pixel. At
    // (-2, -1), output (0, 0) shows picture pixel (2, 1).
    for (const Case c : {Case{-2, -1}, Case{5, 4}, Case{-3, 5}, Case{4, -2}, Case{0, 0}, Case{-4, 0}, Case{6, 2},
                         Case{kMin, kMin}, Case{kMax, kMax}, Case{kMin, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Number out = open_image(6, 5);
        platform::draw_image(src, c.x, c.y);
        platform::stop_drawing();
        for (std::int64_t y = 0; y < 5; ++y)
            for (std::int64_t x = 0; x < 6; ++x) {
                // The subtraction uses __int128, a GCC and Clang extension, because x − kMin is
                // 2^63 and does not fit in int64.
                const __int128 sx = static_cast<__int128>(x) - c.x, sy = static_cast<__int128>(y) - c.y;
                const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                const std::uint32_t want =
                    covered ? rgb(10 + static_cast<std::uint32_t>(sx), 20 + static_cast<std::uint32_t>(sy), 30) : kPaper;
                EXPECT_EQ(platform::image_pixel(out, x, y), want) << x << "," << y;
            }
        platform::free_image(out);
    }
}

TEST_F(Draw, AlphaBlendMixesByThePicturesAlpha) {
    const Number src = platform::create_image(3, 1, 32);
    const std::uint8_t pr = 200, pg = 10, pb = 77;
    // Alpha 0, 128 and 255 cover a pixel that is fully transparent, half transparent and opaque.
    set_rgba(src, 0, 0, pr, pg, pb, 0);
    set_rgba(src, 1, 0, pr, pg, pb, 128);
    set_rgba(src, 2, 0, pr, pg, pb, 255);

    const std::uint32_t under = rgb(100, 250, 3);
    const Number out = open_image(3, 1, under);
    platform::drawing_mode(platform::kModeAlphaBlend);
    platform::draw_image(src, 0, 0);
    platform::stop_drawing();

    // Alpha 0 leaves the destination as it was.
    EXPECT_EQ(platform::image_pixel(out, 0, 0), under);
    // (p * 128 + d * 127) / 255, truncated: 150, 129, 40.
    EXPECT_EQ(platform::image_pixel(out, 1, 0), rgb(150, 129, 40));
    EXPECT_EQ(platform::image_pixel(out, 2, 0), rgb(pr, pg, pb));

    // Every alpha against every channel value pair from a small set.
    const Number grid = platform::create_image(256, 1, 32);
    // Column a has alpha a over the colour (255, 1, 128), drawn on (0, 254, 127). Each channel
    // pairs values near opposite ends, so any off-by-one in rounding shows.
    for (int a = 0; a < 256; ++a) set_rgba(grid, a, 0, 255, 1, 128, static_cast<std::uint8_t>(a));
    const Number wide = open_image(256, 1, rgb(0, 254, 127));
    platform::drawing_mode(platform::kModeAlphaBlend);
    platform::draw_image(grid, 0, 0);
    platform::stop_drawing();
    for (unsigned a = 0; a < 256; ++a) {
        // This is the same truncating formula, (p·a + d·(255 − a))/255. For example, alpha 128
        // gives green (128 + 254·127)/255 = 127.
        const std::uint32_t want = rgb((255 * a + 0 * (255 - a)) / 255, (1 * a + 254 * (255 - a)) / 255,
                                       (128 * a + 127 * (255 - a)) / 255);
        EXPECT_EQ(platform::image_pixel(wide, a, 0), want) << "alpha " << a;
    }
}

TEST_F(Draw, PlainModeCopiesA32BitPictureIgnoringAlpha) {
    const Number src = platform::create_image(2, 1, 32);
    // Even alpha 0 must be copied as colour in plain mode.
    set_rgba(src, 0, 0, 1, 2, 3, 0);
    set_rgba(src, 1, 0, 4, 5, 6, 128);
    const Number out = open_image(2, 1);
    platform::draw_image(src, 0, 0);
    platform::stop_drawing();
    EXPECT_EQ(platform::image_pixel(out, 0, 0), rgb(1, 2, 3));
    EXPECT_EQ(platform::image_pixel(out, 1, 0), rgb(4, 5, 6));
}

TEST_F(Draw, AlphaBlendCopiesA24BitPicture) {
    // The 24-bit picture is 3 x 2, drawn at (1, 1). It covers x 1 to 3 and y 1 to 2, and output
    // (2, 2) shows the plotted picture pixel (1, 1).
    const Number src = open_image(3, 2, rgb(9, 8, 7));
    platform::plot(1, 1, rgb(1, 2, 3));
    platform::stop_drawing();
    const Number out = open_image(5, 4);
    platform::drawing_mode(platform::kModeAlphaBlend);
    platform::draw_image(src, 1, 1);
    platform::stop_drawing();
    EXPECT_EQ(platform::image_pixel(out, 1, 1), rgb(9, 8, 7));
    EXPECT_EQ(platform::image_pixel(out, 3, 2), rgb(9, 8, 7));
    EXPECT_EQ(platform::image_pixel(out, 2, 2), rgb(1, 2, 3));
    EXPECT_EQ(platform::image_pixel(out, 0, 0), kPaper);
    EXPECT_EQ(platform::image_pixel(out, 4, 3), kPaper);
}

TEST_F(Draw, DrawImageIgnoresTheOutputItselfAndMissingImages) {
    const Number out = open_image(4, 4);
    // The output drawn onto itself, image 0, and an id that was never created all leave the paper
    // untouched.
    platform::draw_image(out, 1, 1);
    platform::draw_image(0, 0, 0);
    platform::draw_image(out + 100, 0, 0);
    platform::stop_drawing();
    EXPECT_EQ(picture(out), "....\n....\n....\n....\n");
}

// ---------------------------------------------------------------- text

// Glyph ink may reach a little past the measured cell (a descender); pixels
// further than this from the cell must be untouched.
constexpr std::int64_t kInkMargin = 3;

TEST_F(Draw, OpaqueTextFillsItsCellWithTheBackColour) {
    // Front is pure red, back pure blue and background pure green. Each channel therefore tells
    // which of the three reached a pixel.
    const std::uint32_t background = rgb(0, 255, 0), front = rgb(255, 0, 0), back = rgb(0, 0, 255);
    const Number image = open_image(120, 40, background);
    const std::int64_t w = platform::text_width("Hello, Wg");
    const std::int64_t h = platform::text_height("Hello, Wg");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // These ASSERTs make sure the cell and its margin fit inside the image, so the checks below
    // see every pixel the text could reach.
    ASSERT_LT(5 + w + kInkMargin, 120);
    ASSERT_LT(7 + h + kInkMargin, 40);
    platform::draw_text(5, 7, "Hello, Wg", front, back);
    platform::stop_drawing();

    int back_pixels = 0, other = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 120; ++x) {
            const std::uint32_t c = platform::image_pixel(image, x, y);
            const bool in_cell = x >= 5 && x < 5 + w && y >= 7 && y < 7 + h;
            const bool near_cell = x >= 5 - kInkMargin && x < 5 + w + kInkMargin && y >= 7 - kInkMargin &&
                                   y < 7 + h + kInkMargin;
            // Inside the cell, green 0 means the background is fully covered. Only front and back
            // mix there.
            if (in_cell) {
                // A mix of front and back only: the background is covered.
                ASSERT_EQ(green_of(c), 0u) << x << "," << y;
                if (c == back)
                    ++back_pixels;
                else
                    ++other;
            } else if (near_cell) {
                // Near the cell, ink may spill over, but blue 0 means the back colour never
                // reaches past the cell.
                ASSERT_EQ(blue_of(c), 0u) << "back colour outside the cell at " << x << "," << y;
            } else {
                ASSERT_EQ(c, background) << x << "," << y;
            }
        }
    // Most of the cell lies between strokes and shows plain back colour. At least some of it is
    // ink or a mix.
    EXPECT_GT(back_pixels, other);
    EXPECT_GT(other, 0);
}

TEST_F(Draw, TransparentTextKeepsTheBackground) {
    const std::uint32_t background = rgb(0, 255, 0), front = rgb(255, 0, 0), back = rgb(0, 0, 255);
    const Number image = open_image(120, 40, background);
    platform::drawing_mode(platform::kModeTransparent);
    const std::int64_t w = platform::text_width("Hello, Wg");
    const std::int64_t h = platform::text_height("Hello, Wg");
    platform::draw_text(5, 7, "Hello, Wg", front, back);
    platform::stop_drawing();

    int kept = 0, inked = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 120; ++x) {
            const std::uint32_t c = platform::image_pixel(image, x, y);
            // In transparent mode the back colour appears nowhere, neither inside the cell nor
            // outside it.
            ASSERT_EQ(blue_of(c), 0u) << "back colour at " << x << "," << y;
            const bool in_cell = x >= 5 && x < 5 + w && y >= 7 && y < 7 + h;
            const bool near_cell = x >= 5 - kInkMargin && x < 5 + w + kInkMargin && y >= 7 - kInkMargin &&
                                   y < 7 + h + kInkMargin;
            if (!near_cell) {
                ASSERT_EQ(c, background) << x << "," << y;
            }
            if (!in_cell) continue;
            if (c == background)
                ++kept;
            else
                ++inked;
        }
    EXPECT_GT(inked, 0);
    // Most of the cell keeps the background, and some of it is inked.
    EXPECT_GT(kept, inked);
}

TEST_F(Draw, EmptyTextMeasuresNothingAndDrawsNothing) {
    EXPECT_EQ(platform::text_width(""), 0);
    EXPECT_EQ(platform::text_height(""), 0);
    // One character measures more than 0, which shows the zero above comes from the text being
    // empty.
    EXPECT_GT(platform::text_width("a"), 0);
    EXPECT_GT(platform::text_height("a"), 0);
    const Number image = open_image(4, 4);
    platform::draw_text(0, 0, "", kInk, kInk);
    platform::stop_drawing();
    EXPECT_EQ(picture(image), "....\n....\n....\n....\n");
}

TEST_F(Draw, TextFarOutsideTheOutputIsClipped) {
    const Number image = open_image(10, 10);
    // All twelve positions put the text outside the 10 x 10 image, some by 64-bit extremes. The
    // picture must stay all paper.
    for (std::int64_t x : {kMin, kMax, std::int64_t{-100000}, std::int64_t{100000}})
        for (std::int64_t y : {kMin, kMax, std::int64_t{0}}) platform::draw_text(x, y, "Wide text", kInk, kInk);
    platform::stop_drawing();
    EXPECT_EQ(picture(image), expected_picture(10, 10, 0, 0, 0, 0));
}

// ---------------------------------------------------------------- outputs and images

TEST_F(Draw, OnlyOneOutputAtATime) {
    // The window and canvas gadget 3 exist so that start_drawing_canvas(3) can succeed further
    // down.
    ASSERT_TRUE(platform::open_window(0, 0, 0, 50, 50, "w", 0));
    ASSERT_TRUE(platform::canvas_gadget(3, 0, 0, 10, 10, 0));
    const Number a = platform::create_image(4, 4);
    const Number b = platform::create_image(4, 4);

    EXPECT_FALSE(platform::drawing());
    ASSERT_TRUE(platform::start_drawing_image(a));
    EXPECT_TRUE(platform::drawing());
    // While image a is the output, starting another image or a canvas fails, and drawing stays on
    // a.
    EXPECT_FALSE(platform::start_drawing_image(b));
    EXPECT_FALSE(platform::start_drawing_canvas(3));
    platform::box(0, 0, 4, 4, kInk);  // still goes to a
    platform::stop_drawing();
    EXPECT_FALSE(platform::drawing());
    EXPECT_EQ(platform::image_pixel(a, 3, 3), kInk);
    EXPECT_EQ(platform::image_pixel(b, 3, 3), kBlack);

    ASSERT_TRUE(platform::start_drawing_canvas(3));
    EXPECT_FALSE(platform::start_drawing_image(a));
    // The canvas already being drawn on cannot be started a second time either.
    EXPECT_FALSE(platform::start_drawing_canvas(3));
    platform::stop_drawing();

    // Starting on image 0, on an image that was never created or on gadget 4, which was never
    // made, all fail. None of them leaves an output open.
    EXPECT_FALSE(platform::start_drawing_image(0));
    EXPECT_FALSE(platform::start_drawing_image(b + 1000));
    EXPECT_FALSE(platform::start_drawing_canvas(4));
    EXPECT_FALSE(platform::drawing());
}

TEST_F(Draw, CreateImageChecksSidesAndDepth) {
    struct Case {
        std::int64_t width, height;
        int depth;
        bool ok;
    };
    // Each side must be 1 to 32000 and the depth 24 or 32. There are also at most 64 Mi =
    // 67,108,864 pixels, so 8192 x 8193 is 8192 over the limit.
    const Case cases[] = {
        {1, 1, 24, true},       {32000, 1, 24, true}, {1, 32000, 32, true}, {0, 5, 24, false},
        {5, 0, 24, false},      {32001, 1, 24, false}, {1, 32001, 24, false}, {-1, 5, 24, false},
        {5, 5, 16, false},      {5, 5, 0, false},      {5, 5, 8, false},      {kMax, kMax, 24, false},
        {kMin, 1, 24, false},
        // At most 64 Mi pixels: a 32000 x 32000 image would take gigabytes.
        {32000, 32000, 24, false}, {8192, 8193, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " depth " + std::to_string(c.depth));
        const Number image = platform::create_image(c.width, c.height, c.depth);
        if (!c.ok) {
            EXPECT_EQ(image, 0);
            continue;
        }
        ASSERT_NE(image, 0);
        EXPECT_EQ(platform::image_width(image), c.width);
        EXPECT_EQ(platform::image_height(image), c.height);
        EXPECT_EQ(platform::image_depth(image), c.depth);
        // The far corner reads black, so a new image starts zeroed right up to its last pixel.
        EXPECT_EQ(platform::image_pixel(image, c.width - 1, c.height - 1), kBlack);
        platform::free_image(image);
    }
}

}  // namespace

// The row kernels of every vector width the processor has give the bytes of
// the plain formula, for every row length (whole blocks, partial blocks, a
// start on any channel) and coverage with and without ink.
TEST(RowKernels, EveryWidthGivesTheSameBytes) {
    using platform::detail::RowKernels;
    // A fixed seed makes the generator give the same bytes on every run. Each byte is bits 16 to
    // 23 of the state.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    // Rows are at most 260 bytes long with a pitch of 272, so the 12 bytes at the end of each row
    // must stay as they were. Comparing whole vectors catches any write past the row length.
    constexpr std::size_t kRows = 3, kPitch = 272;
    std::vector<std::uint8_t> coverage(kRows * kPitch), background(kRows * kPitch);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // Runs of no ink (skipped blocks), full ink and partial ink.
        const std::size_t run = (i / 40) % 3;
        coverage[i] = run == 0 ? 0 : run == 1 ? 255 : next();
        background[i] = next();
    }
    const std::uint32_t colour = rgb(17, 130, 250);
    int widths = 0;
    for (RowKernels width : {RowKernels::Plain, RowKernels::Avx2, RowKernels::Avx512}) {
        // A width the processor lacks is skipped. Every width that is used adds to the count
        // checked at the end.
        if (!platform::detail::use_row_kernels(width)) continue;
        ++widths;
        // Every length from 1 to 260 covers each remainder of a vector block, and a row ending on
        // any channel.
        for (std::size_t bytes = 1; bytes <= 260; ++bytes) {
            std::vector<std::uint8_t> out = background, expected = background;
            for (std::size_t r = 0; r < kRows; ++r)
                for (std::size_t k = 0; k < bytes; ++k) {
                    // Three bytes make a pixel, so byte k takes channel k % 3 of the colour. For
                    // example, k 4 takes green, 130.
                    const unsigned c = coverage[r * kPitch + k], front = (colour >> (8 * (k % 3))) & 0xFF;
                    std::uint8_t& e = expected[r * kPitch + k];
                    // The reference truncates. For example, coverage 128, front 250 and background
                    // 10 give (32000 + 1270)/255 = 130.
                    e = static_cast<std::uint8_t>((front * c + e * (255 - c)) / 255);
                }
            platform::detail::blend_coverage(out.data(), kPitch, coverage.data(), kPitch, kRows, bytes, colour);
            ASSERT_EQ(out, expected) << "blend, width " << static_cast<int>(width) << ", " << bytes << " bytes";

            // Both buffers start filled with 7, so any byte the copy should not touch still reads
            // 7.
            std::vector<std::uint8_t> copy(kRows * kPitch, 7), copied(kRows * kPitch, 7);
            for (std::size_t r = 0; r < kRows; ++r)
                std::copy_n(background.begin() + r * kPitch, bytes, copied.begin() + r * kPitch);
            platform::detail::copy_rows(copy.data(), kPitch, background.data(), kPitch, kRows, bytes);
            ASSERT_EQ(copy, copied) << "copy, width " << static_cast<int>(width) << ", " << bytes << " bytes";

            // Picture blending with precomputed terms: a = colour * alpha, b = 255 - alpha.
            std::vector<std::uint16_t> terms(kRows * 2 * kPitch);
            for (std::size_t r = 0; r < kRows; ++r)
                for (std::size_t k = 0; k < kPitch; ++k) {
                    // The picture's value is the background shifted 5 bytes and wrapped at the
                    // end, so picture and destination differ.
                    const unsigned alpha = coverage[r * kPitch + k], value = background[(r * kPitch + k + 5) % background.size()];
                    terms[r * 2 * kPitch + k] = static_cast<std::uint16_t>(value * alpha);
                    terms[r * 2 * kPitch + kPitch + k] = static_cast<std::uint16_t>(255 - alpha);
                }
            std::vector<std::uint8_t> blended = background, exact = background;
            for (std::size_t r = 0; r < kRows; ++r)
                for (std::size_t k = 0; k < bytes; ++k) {
                    std::uint8_t& e = exact[r * kPitch + k];
                    e = static_cast<std::uint8_t>((terms[r * 2 * kPitch + k] + e * terms[r * 2 * kPitch + kPitch + k]) / 255);
                }
            // The terms stride is 2·kPitch, and kPitch is where each row's second half of terms
            // begins.
            platform::detail::blend_rows(blended.data(), kPitch, terms.data(), 2 * kPitch, kPitch, kRows, bytes);
            ASSERT_EQ(blended, exact) << "picture blend, width " << static_cast<int>(width) << ", " << bytes << " bytes";

            // Fills: one colour for all rows, then one per row; 3 and 4 bytes a pixel.
            const std::uint32_t colours[kRows] = {rgb(1, 2, 3), rgb(250, 128, 7), rgb(9, 200, 77)};
            for (int bpp : {3, 4}) {
                // Only whole pixels are filled, so lengths that are not a multiple of bpp are
                // skipped.
                if (bytes % static_cast<std::size_t>(bpp) != 0) continue;
                // Step 0 makes every row take colours[0]. Step 1 gives row r its own colours[r].
                for (std::size_t step : {0, 1}) {
                    std::vector<std::uint8_t> filled = background, wanted = background;
                    for (std::size_t r = 0; r < kRows; ++r)
                        for (std::size_t k = 0; k < bytes; ++k) {
                            const std::uint32_t c = colours[r * step];
                            const std::size_t channel = k % static_cast<std::size_t>(bpp);
                            // With four bytes a pixel, the fourth is 255, the same opaque alpha
                            // box writes on 32-bit images.
                            wanted[r * kPitch + k] = channel == 3 ? 255 : static_cast<std::uint8_t>(c >> (8 * channel));
                        }
                    platform::detail::fill_rows(filled.data(), kPitch, kRows, bytes, bpp, colours, step);
                    ASSERT_EQ(filled, wanted) << "fill, width " << static_cast<int>(width) << ", " << bytes
                                              << " bytes, " << bpp << " a pixel, colour step " << step;
                }
            }
        }
    }
    // This selects the widest kernels again rather than leaving the last one tried in place for
    // later tests.
    platform::detail::use_row_kernels(RowKernels::Widest);
    // At least one width, such as Plain, must have been tested, or the loop proved nothing.
    EXPECT_GE(widths, 1);
}
