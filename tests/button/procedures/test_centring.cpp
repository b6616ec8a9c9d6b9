// Centring strings for texts and pictures.
#include "bouton_fixture.h"

#include <cstdint>
#include <string>

using namespace bouton;

namespace {

using namespace bouton_test;
using Centring = BoutonTest;

// A width x height 24-bit image filled red; if drawing cannot start, the handle is returned
// unfilled.
std::int64_t plain_picture(std::int64_t width, std::int64_t height) {
    const auto image = platform::create_image(width, height, 24);
    if (platform::start_drawing_image(image)) {
        platform::box(0, 0, width, height, kRouge);
        platform::stop_drawing();
    }
    return image;
}

// Reads field 1 (x) or 2 (y) of an "x|y" string as a number; an empty string gives 0 for both.
std::int64_t field_x(const std::string& s) { return platform::value(platform::string_field(s, 1, "|")); }
std::int64_t field_y(const std::string& s) { return platform::value(platform::string_field(s, 2, "|")); }

TEST_F(Centring, Table) {
    const auto font = platform::load_font("", 9, 0);
    ASSERT_NE(font, 0);
    platform::draw_font(font);
    const std::string long_text = "Un texte bien trop long pour ce bouton";
    const auto lw = platform::text_width(long_text), lh = platform::text_height(long_text);
    // Guarantees that the wider-than-the-button row really gives a negative x.
    ASSERT_GT(lw, 128);
    const auto sw = platform::text_width("Un simple bouton"), sh = platform::text_height("Un simple bouton");

    // Created then freed, so its handle names no image and centring must return "" for it.
    const auto freed = plain_picture(16, 16);
    platform::free_image(freed);

    struct Case {
        const char* what;
        std::int64_t width, height;
        bool is_text;
        std::string content;   // the text
        std::int64_t image;    // the picture
        std::string expected;
    };
    // Expected values are (button size - content size) / 2 with C++ truncation: 128-61=67 gives
    // 33, 25-16=9 gives 4, 128-131=-3 gives -1, 25-40=-15 gives -7; an empty text measures 0, so
    // 127 wide gives 63.
    const Case cases[] = {
        {"picture 61x16", 128, 25, false, "", plain_picture(61, 16), "33|4"},
        {"picture 131 wide", 128, 25, false, "", plain_picture(131, 16), "-1|4"},
        {"difference -5 truncates toward zero", 128, 25, false, "", plain_picture(133, 16), "-2|4"},
        {"picture 16x16", 128, 25, false, "", plain_picture(16, 16), "56|4"},
        {"picture 40 high", 128, 25, false, "", plain_picture(16, 40), "56|-7"},
        {"picture 0", 128, 25, false, "", 0, ""},
        {"freed picture", 128, 25, false, "", freed, ""},
        {"empty text", 128, 25, true, "", 0, "64|12"},
        {"empty text, odd sizes", 127, 25, true, "", 0, "63|12"},
        {"text", 128, 25, true, "Un simple bouton", 0, platform::str((128 - sw) / 2) + "|" + platform::str((25 - sh) / 2)},
        {"text wider than the button", 128, 25, true, long_text, 0,
         platform::str((128 - lw) / 2) + "|" + platform::str((25 - lh) / 2)},
    };
    // The font is selected only around each centring call, so texts are measured in the same font
    // as lw and sw, while creation runs with none selected.
    platform::draw_font(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Button 1 is recreated for each row with that row's size.
        BoutonGadget(1, 10, 10, c.width, c.height, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        platform::draw_font(font);
        const std::string s = c.is_text ? CentreTexteSurMonBouton(1, c.content) : CentreImageSurMonBouton(1, c.image);
        platform::draw_font(0);
        EXPECT_EQ(s, c.expected);
    }
    // A text wider than the button starts left of it.
    EXPECT_LT(field_x(cases[10].expected), 0);

    // The empty string reads back as 0, 0.
    EXPECT_EQ(field_x(""), 0);
    EXPECT_EQ(field_y(""), 0);
    EXPECT_EQ(field_x("-3|-7"), -3);
    EXPECT_EQ(field_y("-3|-7"), -7);
}

// Numbers that name no record give strings that parse as 0, 0.
TEST_F(Centring, NumberThatNamesNoRecord) {
    const auto picture = plain_picture(16, 16);
    EXPECT_EQ(field_x(CentreImageSurMonBouton(-1, picture)), 0);
    EXPECT_EQ(field_y(CentreImageSurMonBouton(5000, picture)), 0);
    EXPECT_EQ(field_x(CentreTexteSurMonBouton(5000, "abc")), 0);
}

}  // namespace
