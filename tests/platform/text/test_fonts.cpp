// Fonts: loading through fontconfig, numbering, measuring and drawing text.
#include "platform/runtime_internal.h"
#include "platform/text/font.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using platform::Number;

// Each test starts the headless backend and ends with shutdown, so fonts loaded in one test never
// outlive it and a count taken at the start of a test is a fresh baseline.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // An ASSERT in SetUp stops the test body from running when init fails, and the reason init
        // gives is printed with the failure.
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    }
    // Shutdown leaves no live fonts, as FacesComeBackAfterShutdown checks, so the next test starts
    // from zero.
    void TearDown() override { platform::shutdown(); }
};

// Only part of a resolved font file path is predictable, so file names are checked by substring.
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A pixel buffer with a Target over it and a sentinel border outside the clip.
struct Buffer {
    // Size in pixels; bpp is bytes per pixel, 3 or 4 in these tests.
    std::int64_t width, height;
    int bpp;
    std::vector<std::uint8_t> bytes;
    // Every one of the w × h × b bytes starts at fill; a non-zero fill is the sentinel that
    // clipping checks look for, e.g. Buffer(60, 40, 4, 7) gives 9600 bytes of 7.
    Buffer(std::int64_t w, std::int64_t h, int b, std::uint8_t fill = 0)
        : width(w), height(h), bpp(b), bytes(static_cast<std::size_t>(w * h * b), fill) {}
    // The Target points into bytes, so the Buffer must outlive every use of it; pitch is width ×
    // bpp and the clip's right and bottom edges are the full size, while the left and top clip and
    // the origins keep the Target's own defaults.
    platform::detail::Target target() {
        platform::detail::Target t;
        t.pixels = bytes.data();
        t.pitch = width * bpp;
        t.bpp = bpp;
        t.clip_x1 = width;
        t.clip_y1 = height;
        return t;
    }
    // Byte 0 goes to bits 0–7, byte 1 to bits 8–15 and byte 2 to bits 16–23; a fourth byte is
    // ignored here and read by alpha().
    std::uint32_t colour(std::int64_t x, std::int64_t y) const {
        const std::uint8_t* p = &bytes[static_cast<std::size_t>(y * width * bpp + x * bpp)];
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // Reads byte 3 of a pixel, so it is only meaningful on a 4-byte buffer.
    int alpha(std::int64_t x, std::int64_t y) const {
        return bytes[static_cast<std::size_t>(y * width * bpp + x * bpp + 3)];
    }
};

// ---------------------------------------------------------------- loading

TEST_F(Fonts, EmptyNameDejaVuAndCambriaLoad) {
    // The empty name at 9 points must still resolve to a real file; a number of 0 means the load
    // failed.
    const Number sans = platform::load_font("", 9, 0);
    ASSERT_NE(sans, 0);
    EXPECT_TRUE(platform::is_font(sans));
    EXPECT_FALSE(platform::font_file(sans).empty());

    const Number dejavu = platform::load_font("DejaVu Sans", 12, 0);
    ASSERT_NE(dejavu, 0);
    EXPECT_TRUE(contains(platform::font_file(dejavu), "DejaVuSans")) << platform::font_file(dejavu);

    // Not installed: fontconfig's metric aliases give Caladea.
    const Number cambria = platform::load_font("Cambria", 12, 0);
    ASSERT_NE(cambria, 0);
    EXPECT_TRUE(contains(platform::font_file(cambria), "Caladea")) << platform::font_file(cambria);
}

// Each style must pick its own file rather than reuse the regular one.
TEST_F(Fonts, BoldAndItalicUseTheirRealFaces) {
    const Number regular = platform::load_font("DejaVu Sans", 12, 0);
    const Number bold = platform::load_font("DejaVu Sans", 12, platform::kBold);
    const Number italic = platform::load_font("DejaVu Sans", 12, platform::kItalic);
    const Number both = platform::load_font("DejaVu Sans", 12, platform::kBold | platform::kItalic);
    ASSERT_NE(regular, 0);
    ASSERT_NE(bold, 0);
    ASSERT_NE(italic, 0);
    ASSERT_NE(both, 0);
    const std::string r = platform::font_file(regular), b = platform::font_file(bold),
                      i = platform::font_file(italic), bi = platform::font_file(both);
    EXPECT_NE(r, b);
    EXPECT_NE(r, i);
    EXPECT_NE(b, i);
    EXPECT_TRUE(contains(b, "Bold")) << b;
    // Either naming of the slanted face is accepted.
    EXPECT_TRUE(contains(i, "Oblique") || contains(i, "Italic")) << i;
    EXPECT_TRUE(contains(bi, "Bold") && (contains(bi, "Oblique") || contains(bi, "Italic"))) << bi;

    // The substituted family keeps separate bold and italic files too.
    const Number cambria_bold = platform::load_font("Cambria", 12, platform::kBold);
    const Number cambria_italic = platform::load_font("Cambria", 12, platform::kItalic);
    EXPECT_TRUE(contains(platform::font_file(cambria_bold), "Caladea-Bold")) << platform::font_file(cambria_bold);
    EXPECT_TRUE(contains(platform::font_file(cambria_italic), "Caladea-Italic"))
        << platform::font_file(cambria_italic);
}

// Underline, strike-out and quality flags, with extra bits 1, 2 and 1024 mixed in, must change
// neither the chosen file nor the advance width.
TEST_F(Fonts, UnderlineStrikeOutAndQualityKeepTheFaceFile) {
    const Number regular = platform::load_font("DejaVu Sans", 12, 0);
    const Number decorated = platform::load_font(
        "DejaVu Sans", 12, platform::kUnderline | platform::kStrikeOut | platform::kHighQuality | 1 | 2 | 1024);
    ASSERT_NE(decorated, 0);
    EXPECT_EQ(platform::font_file(regular), platform::font_file(decorated));
    EXPECT_EQ(platform::detail::measure_text(regular, "Text").width,
              platform::detail::measure_text(decorated, "Text").width);
}

// Two identical loads give two distinct numbers, both counted as live, that share one file.
TEST_F(Fonts, EveryLoadGivesANewNumber) {
    const std::size_t before = platform::live_font_count();
    const Number a = platform::load_font("DejaVu Sans", 10, 0);
    const Number b = platform::load_font("DejaVu Sans", 10, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(platform::live_font_count(), before + 2);
    EXPECT_EQ(platform::font_file(a), platform::font_file(b));

    // b is measured before a is freed, so the second measure shows that freeing one number does
    // not disturb another on the same file.
    const auto size_b = platform::detail::measure_text(b, "Shared face");
    platform::free_font(a);
    EXPECT_FALSE(platform::is_font(a));
    EXPECT_EQ(platform::font_file(a), "");
    EXPECT_TRUE(platform::is_font(b));
    EXPECT_EQ(platform::live_font_count(), before + 1);
    const auto again = platform::detail::measure_text(b, "Shared face");
    EXPECT_EQ(again.width, size_b.width);
    EXPECT_EQ(again.height, size_b.height);

    // Numbers are never reused.
    const Number c = platform::load_font("DejaVu Sans", 10, 0);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // a was already freed, so this second free must change nothing, including the live count
    // checked below.
    platform::free_font(a);  // twice: nothing
    platform::free_font(b);
    platform::free_font(c);
    // The count only returns to the baseline if b and c were each counted exactly once.
    EXPECT_EQ(platform::live_font_count(), before);
}

// None of these numbers was ever handed out: queries fail, frees do nothing.
TEST_F(Fonts, NumbersThatNameNothing) {
    EXPECT_FALSE(platform::is_font(0));
    EXPECT_FALSE(platform::is_font(-1));
    EXPECT_FALSE(platform::is_font(INT64_MAX));
    EXPECT_EQ(platform::font_file(0), "");
    platform::free_font(0);
    platform::free_font(INT64_MIN);
    // They measure with the default drawing font.
    const Number sans9 = platform::load_font("", 9, 0);
    const auto expected = platform::detail::measure_text(sans9, "Default");
    for (Number n : {Number{0}, Number{-1}, Number{INT64_MAX}}) {
        const auto size = platform::detail::measure_text(n, "Default");
        EXPECT_EQ(size.width, expected.width);
        EXPECT_EQ(size.height, expected.height);
    }
}

// Sizes of zero, negative, down to INT64_MIN, must load and measure exactly like 1 point.
TEST_F(Fonts, SizesAreClamped) {
    const Number one = platform::load_font("DejaVu Sans", 1, 0);
    ASSERT_NE(one, 0);
    const auto h1 = platform::detail::measure_text(one, "A").height;
    for (std::int64_t points : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{INT64_MIN}}) {
        const Number n = platform::load_font("DejaVu Sans", points, 0);
        ASSERT_NE(n, 0) << points;
        EXPECT_EQ(platform::detail::measure_text(n, "A").height, h1) << points;
    }
    // INT64_MAX with bold and italic must give the same height as 1000 points, and 1000 points
    // must be taller than 1000 pixels, so both loads end at one common clamped size.
    const Number big = platform::load_font("DejaVu Sans", 1000, 0);
    const Number huge = platform::load_font("DejaVu Sans", INT64_MAX, platform::kBold | platform::kItalic);
    ASSERT_NE(big, 0);
    ASSERT_NE(huge, 0);
    EXPECT_EQ(platform::detail::measure_text(huge, "A").height, platform::detail::measure_text(big, "A").height);
    EXPECT_GT(platform::detail::measure_text(big, "A").height, 1000);
    // A big glyph draws (clipped) without trouble.
    Buffer buffer(64, 64, 3, 0xFF);
    platform::detail::render_text(buffer.target(), huge, -300, -300, "W", 0x000000, 0xFFFFFF, false);
}

// ---------------------------------------------------------------- measuring

TEST_F(Fonts, EmptyTextMeasuresZero) {
    // Both a loaded font and number 0 give 0 × 0 for empty text, and so do text_width and
    // text_height.
    const Number n = platform::load_font("DejaVu Sans", 12, 0);
    for (Number font : {n, Number{0}}) {
        const auto size = platform::detail::measure_text(font, "");
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
    }
    EXPECT_EQ(platform::text_width(""), 0);
    EXPECT_EQ(platform::text_height(""), 0);
}

// 9 points at 96 pixels per inch is 9 × 96 / 72 = 12 pixels; the height may run to 15 and the
// width must lie between 8 and 30.
TEST_F(Fonts, NinePointsIsTwelvePixels) {
    const Number n = platform::load_font("", 9, 0);
    const auto size = platform::detail::measure_text(n, "Hg");
    EXPECT_GE(size.height, 12);
    EXPECT_LE(size.height, 15);
    EXPECT_GT(size.width, 8);
    EXPECT_LT(size.width, 30);
    // The default drawing font is the same face and size.
    const auto fallback = platform::detail::measure_text(0, "Hg");
    EXPECT_EQ(fallback.width, size.width);
    EXPECT_EQ(fallback.height, size.height);
    EXPECT_EQ(platform::text_width("Hg"), size.width);
    EXPECT_EQ(platform::text_height("Hg"), size.height);
    // Twice the points, about twice the height.
    const Number n18 = platform::load_font("", 18, 0);
    const auto h18 = platform::detail::measure_text(n18, "Hg").height;
    EXPECT_GE(h18, 2 * size.height - 2);
    EXPECT_LE(h18, 2 * size.height + 2);
}

TEST_F(Fonts, WidthGrowsWithTheText) {
    const Number n = platform::load_font("DejaVu Sans", 12, 0);
    const auto one = platform::detail::measure_text(n, "a").width;
    const auto three = platform::detail::measure_text(n, "aaa").width;
    EXPECT_GT(one, 0);
    EXPECT_EQ(three, 3 * one);  // no kerning between identical letters
    // A space has an advance of its own even though it draws no ink.
    EXPECT_GT(platform::detail::measure_text(n, " ").width, 0);
}

// The substituted family and the empty default name are checked as well as a directly installed
// one.
TEST_F(Fonts, ItalicIsAtLeastAsWideAsRegular) {
    for (const char* face : {"DejaVu Sans", "Cambria", ""}) {
        const Number regular = platform::load_font(face, 12, 0);
        const Number italic = platform::load_font(face, 12, platform::kItalic);
        // For every face and text, italic may be wider but never narrower.
        for (const char* text : {"Hello World", "f", "If", "lT"}) {
            EXPECT_GE(platform::detail::measure_text(italic, text).width,
                      platform::detail::measure_text(regular, text).width)
                << face << " / " << text;
        }
    }
}

// Every string must measure more than zero and render into a 4-byte buffer without failing.
TEST_F(Fonts, InvalidUtf8NeverBreaks) {
    const Number n = platform::load_font("DejaVu Sans", 12, 0);
    // The length-3 constructor keeps the NUL inside the third string rather than ending it there.
    const std::string texts[] = {
        std::string("\xff\xfe abc \xe2\x82"), std::string("\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"),
        std::string("a\0b", 3), std::string("\xe2"), std::string("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xe4\xb8\xad"),
    };
    Buffer buffer(200, 30, 4);
    for (const std::string& text : texts) {
        const auto size = platform::detail::measure_text(n, text);
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
        platform::detail::render_text(buffer.target(), n, 2, 2, text, 0xFFFFFF, 0x000000, true);
    }
    // A replacement character is drawn for a byte that is not UTF-8.
    EXPECT_EQ(platform::detail::measure_text(n, "\xff").width, platform::detail::measure_text(n, "\xef\xbf\xbd").width);
}

// ---------------------------------------------------------------- drawing

TEST_F(Fonts, DrawTextInAnImage) {
    // Three distinct colours, so each pixel in the cell can be traced to one of them or to a blend
    // of the two text colours.
    const std::uint32_t background = 0x00FF00, front = 0x0000FF, back = 0xFFFF00;
    const Number font = platform::load_font("DejaVu Sans", 12, 0);
    const Number image = platform::create_image(200, 50, 24);
    ASSERT_NE(image, 0);
    const std::int64_t x = 10, y = 10;

    // Opaque: the cell is filled with the back colour, the glyphs in front.
    ASSERT_TRUE(platform::start_drawing_image(image));
    // The whole image is filled with background first, so any pixel the text did not touch can be
    // recognised.
    platform::box(0, 0, 200, 50, background);
    platform::draw_font(font);
    // Measured after draw_font, so the cell size comes from the font that draws the text.
    const std::int64_t w = platform::text_width("Hello"), h = platform::text_height("Hello");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    platform::draw_text(x, y, "Hello", front, back);
    platform::stop_drawing();
    int in_front = 0, in_back = 0, in_background = 0;
    for (std::int64_t py = y; py < y + h; ++py)
        for (std::int64_t px = x; px < x + w; ++px) {
            const std::uint32_t c = platform::image_pixel(image, px, py);
            in_front += c == front;
            in_back += c == back;
            in_background += c == background;
            // A blend of red and cyan only: green and blue stay equal.
            EXPECT_EQ((c >> 8) & 0xFF, (c >> 16) & 0xFF) << px << "," << py;
        }
    // At least a third of the cell must be pure back colour, and no background left inside it, so
    // opaque mode covers the whole cell.
    EXPECT_GT(in_front, 10);
    EXPECT_GT(in_back, w * h / 3);
    EXPECT_EQ(in_background, 0);
    // Outside the cell nothing changed.
    EXPECT_EQ(platform::image_pixel(image, x - 1, y), background);
    EXPECT_EQ(platform::image_pixel(image, x, y - 1), background);
    EXPECT_EQ(platform::image_pixel(image, x + w, y + h / 2), background);
    EXPECT_EQ(platform::image_pixel(image, x, y + h), background);

    // Transparent: the background stays between the glyphs.
    ASSERT_TRUE(platform::start_drawing_image(image));
    platform::box(0, 0, 200, 50, background);
    platform::draw_font(font);
    // In transparent mode the back colour must not appear anywhere.
    platform::drawing_mode(platform::kModeTransparent);
    platform::draw_text(x, y, "Hello", front, back);
    platform::stop_drawing();
    in_front = in_back = in_background = 0;
    for (std::int64_t py = 0; py < 50; ++py)
        for (std::int64_t px = 0; px < 200; ++px) {
            const std::uint32_t c = platform::image_pixel(image, px, py);
            in_front += c == front;
            in_back += c == back;
            in_background += c == background;
        }
    EXPECT_GT(in_front, 10);
    EXPECT_EQ(in_back, 0);
    // At least every pixel outside the w × h cell must still be background.
    EXPECT_GT(in_background, 200 * 50 - w * h);
    platform::free_image(image);
}

// Font 0 selects the default drawing font; a 32-bit image lets the alpha byte be checked.
TEST_F(Fonts, DefaultDrawingFontDraws) {
    const Number image = platform::create_image(100, 30, 32);
    ASSERT_TRUE(platform::start_drawing_image(image));
    platform::draw_font(0);
    platform::draw_text(1, 1, "Abc", 0xFFFFFF, 0x000000);
    platform::stop_drawing();
    int ink = 0;
    for (std::int64_t py = 0; py < 30; ++py)
        for (std::int64_t px = 0; px < 100; ++px) ink += platform::image_pixel(image, px, py) != 0;
    EXPECT_GT(ink, 20);
    // The cell's corner gets alpha 255 from opaque drawing, while a pixel far outside the cell
    // keeps the alpha of 0 the new image started with.
    EXPECT_EQ(platform::image_alpha(image, 1, 1), 255);   // inside the cell
    EXPECT_EQ(platform::image_alpha(image, 99, 29), 0);   // untouched
    platform::free_image(image);
}

TEST_F(Fonts, GlyphsBlendWithTheTarget) {
    // White text on black, transparent: every pixel is grey (r = g = b) and
    // at least one is full white and one partial (antialiasing).
    const Number font = platform::load_font("DejaVu Sans", 12, 0);
    // The final false means transparent, so only glyph ink changes pixels on the black buffer.
    Buffer buffer(100, 30, 4);
    platform::detail::render_text(buffer.target(), font, 3, 3, "Rag", 0xFFFFFF, 0, false);
    int full = 0, partial = 0;
    for (std::int64_t y = 0; y < 30; ++y)
        for (std::int64_t x = 0; x < 100; ++x) {
            const std::uint32_t c = buffer.colour(x, y);
            const int r = c & 0xFF;
            // Each pixel must be its red byte repeated, e.g. r = 0x80 gives 0x808080.
            ASSERT_EQ(c, static_cast<std::uint32_t>(r * 0x010101)) << x << "," << y;
            full += r == 255;
            partial += r > 0 && r < 255;
            // The alpha byte becomes 255 wherever ink landed and stays 0 everywhere else.
            EXPECT_EQ(buffer.alpha(x, y), r ? 255 : 0);
        }
    EXPECT_GT(full, 5);
    EXPECT_GT(partial, 5);

    // The blend rule: front * a + dst * (255 - a), over 255.
    Buffer over(100, 30, 3, 100);
    platform::detail::render_text(over.target(), font, 3, 3, "Rag", 0xC8C8C8, 0, false);
    Buffer cover(100, 30, 3, 0);
    platform::detail::render_text(cover.target(), font, 3, 3, "Rag", 0xFFFFFF, 0, false);
    for (std::int64_t y = 0; y < 30; ++y)
        for (std::int64_t x = 0; x < 100; ++x) {
            const int a = cover.colour(x, y) & 0xFF;
            // Integer division truncates: a = 128 gives (25600 + 12700) / 255 = 150.
            const int expected = (200 * a + 100 * (255 - a)) / 255;
            ASSERT_EQ(static_cast<int>(over.colour(x, y) & 0xFF), expected) << x << "," << y;
        }
}

TEST_F(Fonts, InkStaysInsideTheMeasuredCell) {
    // Every combination of the four styles and two families is drawn at 20 points.
    for (std::int64_t style : {std::int64_t{0}, std::int64_t{platform::kItalic}, std::int64_t{platform::kBold},
                               std::int64_t{platform::kBold | platform::kItalic}}) {
        for (const char* face : {"DejaVu Sans", "Cambria"}) {
            const Number font = platform::load_font(face, 20, style);
            const auto size = platform::detail::measure_text(font, "Hello fly");
            Buffer buffer(400, 80, 3);
            const std::int64_t x = 20, y = 20;
            platform::detail::render_text(buffer.target(), font, x, y, "Hello fly", 0xFFFFFF, 0, false);
            // The bounding box starts inverted, so the first inked pixel sets all four edges.
            std::int64_t x0 = 400, x1 = -1, y0 = 80, y1 = -1;
            for (std::int64_t py = 0; py < 80; ++py)
                for (std::int64_t px = 0; px < 400; ++px)
                    if (buffer.colour(px, py)) {
                        x0 = std::min(x0, px), x1 = std::max(x1, px);
                        y0 = std::min(y0, py), y1 = std::max(y1, py);
                    }
            // Some ink must exist before the box bounds mean anything.
            ASSERT_GE(x1, 0);
            // Ink may start up to 2 pixels left of x; its right edge must lie in the last 4 pixels
            // of the measured width, and its top and bottom within the measured height.
            EXPECT_GE(x0, x - 2) << face << " " << style;
            EXPECT_LE(x1, x + size.width) << face << " " << style;
            EXPECT_GE(x1, x + size.width - 4) << face << " " << style;
            EXPECT_GE(y0, y) << face << " " << style;
            EXPECT_LT(y1, y + size.height) << face << " " << style;
        }
    }
}

TEST_F(Fonts, SyntheticStylesWhenTheFaceHasNone) {
    // A family installed in one style only: bold and italic are made up.
    for (const char* face : {"Standard Symbols PS", "D050000L"}) {
        const Number regular = platform::load_font(face, 20, 0);
        const Number bold = platform::load_font(face, 20, platform::kBold);
        const Number italic = platform::load_font(face, 20, platform::kItalic);
        if (!regular || platform::font_file(regular) != platform::font_file(italic) ||
            platform::font_file(regular) != platform::font_file(bold))
            continue;
        const char* text = "\xce\xb1\xce\xb2\xce\xb3 ABC";  // alpha beta gamma
        const auto r = platform::detail::measure_text(regular, text);
        // Bold may keep the width, but italic must be strictly wider.
        EXPECT_GE(platform::detail::measure_text(bold, text).width, r.width);
        EXPECT_GT(platform::detail::measure_text(italic, text).width, r.width);
        Buffer a(300, 60, 3), b(300, 60, 3), c(300, 60, 3);
        platform::detail::render_text(a.target(), regular, 5, 5, text, 0xFFFFFF, 0, false);
        platform::detail::render_text(b.target(), bold, 5, 5, text, 0xFFFFFF, 0, false);
        platform::detail::render_text(c.target(), italic, 5, 5, text, 0xFFFFFF, 0, false);
        // Both styled drawings must differ byte for byte from the regular one.
        EXPECT_NE(a.bytes, b.bytes);
        EXPECT_NE(a.bytes, c.bytes);
        // More ink when bold.
        long ink_a = 0, ink_b = 0;
        for (auto v : a.bytes) ink_a += v;
        for (auto v : b.bytes) ink_b += v;
        EXPECT_GT(ink_b, ink_a);
        // The first family that qualifies ends the test; the skip below runs only when none did.
        return;
    }
    GTEST_SKIP() << "no single-style family installed";
}

TEST_F(Fonts, UnderlineAndStrikeOutAreLines) {
    const Number plain = platform::load_font("DejaVu Sans", 12, 0);
    const Number under = platform::load_font("DejaVu Sans", 12, platform::kUnderline);
    const Number strike = platform::load_font("DejaVu Sans", 12, platform::kStrikeOut);
    const auto size = platform::detail::measure_text(plain, "ace");
    // Returns the rows, counted from the drawing's top at y = 5, in which every pixel across the
    // measured width of "ace" is pure white.
    auto full_rows = [&](Number font) {
        Buffer buffer(100, 40, 3);
        platform::detail::render_text(buffer.target(), font, 5, 5, "ace", 0xFFFFFF, 0, false);
        std::vector<std::int64_t> rows;
        for (std::int64_t y = 0; y < 40; ++y) {
            bool full = true;
            for (std::int64_t x = 5; x < 5 + size.width; ++x) full = full && buffer.colour(x, y) == 0xFFFFFF;
            if (full) rows.push_back(y - 5);
        }
        return rows;
    };
    // Plain text has no such row.
    EXPECT_TRUE(full_rows(plain).empty());
    const auto u = full_rows(under), s = full_rows(strike);
    ASSERT_FALSE(u.empty());
    ASSERT_FALSE(s.empty());
    // The underline row lies in the lower half of the cell; strike-out starts above it and below
    // row 2.
    EXPECT_GT(u.front(), size.height / 2);  // below the baseline
    EXPECT_LT(u.back(), size.height);
    EXPECT_LT(s.front(), u.front());  // higher up, through the letters
    EXPECT_GT(s.front(), 2);
}

TEST_F(Fonts, ClippingAndHugeCoordinates) {
    const Number font = platform::load_font("DejaVu Sans", 12, 0);
    // A 60 × 40 buffer of sentinel 7 with the clip set to x 10–50 and y 10–30.
    Buffer buffer(60, 40, 4, 7);
    auto t = buffer.target();
    t.clip_x0 = 10, t.clip_y0 = 10, t.clip_x1 = 50, t.clip_y1 = 30;
    // Values at both ends of the int64 range push position arithmetic to its limits.
    const std::int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, -1000000, -5, 0, 5, 1000000, INT64_MAX - 1, INT64_MAX};
    for (std::int64_t x : extremes)
        for (std::int64_t y : extremes)
            for (bool opaque : {false, true})
                platform::detail::render_text(t, font, x, y, "WWWWWWWWWW", 0xFFFFFF, 0x808080, opaque);
    // A second pass with origins at the extremes, drawn opaque only.
    t.origin_x = INT64_MAX;
    t.origin_y = INT64_MIN;
    for (std::int64_t x : extremes)
        for (std::int64_t y : extremes)
            platform::detail::render_text(t, font, x, y, "WWWWWWWWWW", 0xFFFFFF, 0x808080, true);
    // Drawn somewhere inside the clip, never outside.
    int inside = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 60; ++x) {
            const bool in = x >= 10 && x < 50 && y >= 10 && y < 30;
            const std::uint8_t* p = &buffer.bytes[static_cast<std::size_t>((y * 60 + x) * 4)];
            // All four bytes must still be 7 for a pixel to count as untouched.
            const bool untouched = p[0] == 7 && p[1] == 7 && p[2] == 7 && p[3] == 7;
            if (!in) {
                ASSERT_TRUE(untouched) << x << "," << y;
            }
            inside += !untouched;
        }
    // The in-range positions, such as 0 or 5, must have drawn something inside the clip.
    EXPECT_GT(inside, 100);

    // An origin moves the drawing: (origin + x, origin + y).
    Buffer a(80, 40, 3), b(80, 40, 3);
    platform::detail::render_text(a.target(), font, 12, 9, "Hi", 0xFFFFFF, 0x102030, true);
    auto tb = b.target();
    tb.origin_x = 10, tb.origin_y = 4;
    platform::detail::render_text(tb, font, 2, 5, "Hi", 0xFFFFFF, 0x102030, true);
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(Fonts, FacesComeBackAfterShutdown) {
    const Number before = platform::load_font("DejaVu Sans", 12, 0);
    ASSERT_NE(before, 0);
    platform::shutdown();
    // Shutdown leaves no fonts, and the old number no longer names one.
    EXPECT_EQ(platform::live_font_count(), 0u);
    EXPECT_FALSE(platform::is_font(before));
    ASSERT_TRUE(platform::init("headless"));
    const Number after = platform::load_font("DejaVu Sans", 12, 0);
    ASSERT_NE(after, 0);
    // The first load after a fresh init must not give back the number used before shutdown.
    EXPECT_NE(after, before);
    EXPECT_GT(platform::detail::measure_text(after, "x").width, 0);
}

TEST_F(Fonts, ManyFontsLoadAndFree) {
    // Three rounds of 40 loads, each drawn into its own buffer, then all freed.
    for (int round = 0; round < 3; ++round) {
        std::vector<Number> numbers;
        for (std::int64_t points = 1; points <= 40; ++points) {
            // Odd sizes use the first family; a size not divisible by 3 is bold, otherwise italic,
            // e.g. 3 points gives italic DejaVu Sans.
            numbers.push_back(platform::load_font(points % 2 ? "DejaVu Sans" : "Cambria", points,
                                                  (points % 3) ? platform::kBold : platform::kItalic));
            ASSERT_NE(numbers.back(), 0);
            Buffer buffer(40, 20, 3);
            platform::detail::render_text(buffer.target(), numbers.back(), 0, 0, "Ab\xc3\xa9", 0xFFFFFF, 0, true);
        }
        for (Number n : numbers) platform::free_font(n);
    }
    // Zero at the end means every load was freed, since the fixture's init starts with none.
    EXPECT_EQ(platform::live_font_count(), 0u);
}

// ---------------------------------------------------------------- no fonts at all

// Runs only in a child process started by NoFontsAnywhere below, with
// FONTCONFIG_FILE naming a configuration without font directories.
TEST(FontsNoFontsChild, Run) {
    // In a normal run the test reports itself skipped; only the child started below has the
    // variable set.
    if (!std::getenv("BOUTON_FONTS_NO_FONTS_CHILD")) GTEST_SKIP() << "runs in a child process only";
    ASSERT_TRUE(platform::init("headless"));
    // With no fonts, every load returns 0 and nothing is counted as live.
    EXPECT_EQ(platform::load_font("", 9, 0), 0);
    EXPECT_EQ(platform::load_font("DejaVu Sans", 12, platform::kBold), 0);
    EXPECT_EQ(platform::live_font_count(), 0u);
    // Measuring three times lets the parent check that the warning is printed only once.
    for (int i = 0; i < 3; ++i) {
        const auto size = platform::detail::measure_text(0, "Hello");
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
    }
    EXPECT_EQ(platform::text_width("Hello"), 0);
    EXPECT_EQ(platform::text_height("Hello"), 0);
    const Number image = platform::create_image(50, 20, 24);
    ASSERT_TRUE(platform::start_drawing_image(image));
    // The front and back colours are the same, and the image must still be all zero, so nothing is
    // drawn, not even an opaque cell.
    platform::draw_text(0, 0, "Hello", 0xFFFFFF, 0xFFFFFF);
    platform::stop_drawing();
    for (std::int64_t y = 0; y < 20; ++y)
        for (std::int64_t x = 0; x < 50; ++x) ASSERT_EQ(platform::image_pixel(image, x, y), 0u);
    platform::shutdown();
}

// The parent writes a configuration with no font directories, runs this binary again in a child
// limited to the test above, and checks the child's exit status and output.
TEST(FontsNoFonts, NoFontsAnywhere) {
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    char dir_template[] = "/tmp/bouton-fonts-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    const std::string conf = std::string(dir) + "/fonts.conf";
    {
        std::ofstream out(conf);
        // The configuration names only a cache directory inside the temporary directory.
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n  <cachedir>" << dir << "/cache</cachedir>\n</fontconfig>\n";
    }
    // The child's output goes to files (no pipe to fill up).
    const std::string out_file = std::string(dir) + "/out.txt", err_file = std::string(dir) + "/err.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A child that cannot open its output files exits with 126, one that cannot exec exits with
    // 127, and the parent reports either as a failure.
    if (pid == 0) {
        const int out_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out_fd < 0 || err_fd < 0) _exit(126);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        // FONTCONFIG_FILE points at the new file; the two other variables fontconfig reads to
        // locate its configuration are cleared.
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        unsetenv("FONTCONFIG_PATH");
        unsetenv("FONTCONFIG_SYSROOT");
        setenv("BOUTON_FONTS_NO_FONTS_CHILD", "1", 1);
        char filter[] = "--gtest_filter=FontsNoFontsChild.Run";
        // execv of /proc/self/exe replaces the child with a fresh copy of this binary, so the
        // library starts in a new process under the new configuration.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    // Output is read only after the child has exited, which is why files are used rather than a
    // pipe.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string out = slurp(out_file), err = slurp(err_file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << err;
    // Exactly one passed test and no skip prove that the child test really ran.
    EXPECT_TRUE(contains(out, "[  PASSED  ] 1 test")) << out << err;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
    // The warning comes once, however often text is measured.
    const std::string warning = "no font could be found";
    // The warning must appear, and a second search starting just past the first must find nothing.
    const auto first = err.find(warning);
    EXPECT_NE(first, std::string::npos) << err;
    if (first != std::string::npos) {
        EXPECT_EQ(err.find(warning, first + 1), std::string::npos) << err;
    }
    // Removes the temporary directory with its configuration, cache and output files.
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
