// A typed button's look as values (button/typed/look.h): what a Style does
// to a look, how a state's look is composed, its conversions, and the
// checks a style and the shadows' body go through.
#include "typed/look.h"

#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bouton;
using detail::Look;
using detail::PainterGroups;

namespace {

// The groups that are set are named in a fixed order (interior, borders, text, picture, shape) and
// joined by single spaces. No groups gives "". For example, interior and shape set gives "interior
// shape".
std::string groups_of(const PainterGroups& g) {
    std::string out;
    for (const auto& [on, name] : {std::pair{g.interior, "interior"}, std::pair{g.borders, "borders"},
                                   std::pair{g.text, "text"}, std::pair{g.picture, "picture"},
                                   std::pair{g.shape, "shape"}})
        if (on) out += (out.empty() ? "" : " ") + std::string(name);
    return out;
}

// Two looks count as the same when changed reports no group that differs.
bool same(const Look& a, const Look& b) { return !detail::changed(a, b).any(); }

// The procedures' encoding of 0xRRGGBB.
std::int64_t native(int rrggbb) { return Colour(rrggbb).native(); }

}  // namespace

// Each case merges its style into a default Look. It checks the groups merge reports, then a
// predicate on the changed look. A flat fill also sets fill_to. A gradient keeps the default
// fill_to. An opaque text box counts as interior. A side given with border overrides border for
// that side. bold = false still reports the text group.
TEST(TypedLook, MergeTouchesTheGroupsOfWhatTheStyleGives) {
    const struct {
        const char* name;
        Style style;
        const char* groups;
        bool (*holds)(const Look&);
    } cases[] = {
        {"nothing", {}, "", [](const Look&) { return true; }},
        {"a flat fill", {.fill = 0x102030}, "interior",
         [](const Look& l) { return l.fill == native(0x102030) && l.fill_to == native(0x102030); }},
        {"a fill with a gradient keeps fill_to", {.fill = 0x102030, .gradient = true}, "interior",
         [](const Look& l) { return l.fill == native(0x102030) && l.fill_to == detail::kDefaultFill && l.gradient == 1; }},
        {"two colours", {.fill = 0x102030, .fill_to = 0x405060}, "interior",
         [](const Look& l) { return l.fill_to == native(0x405060); }},
        {"an opaque text box is the interior's", {.text_opaque = true}, "interior",
         [](const Look& l) { return l.text_transparent == 0; }},
        {"border sets the four sides", {.border = 0xFF0000, .border_left = 0x00FF00}, "borders",
         [](const Look& l) {
             return l.border_top == native(0xFF0000) && l.border_bottom == native(0xFF0000) &&
                    l.border_right == native(0xFF0000) && l.border_left == native(0x00FF00);
         }},
        {"a border width", {.border_width = 3}, "borders", [](const Look& l) { return l.border_width == 3; }},
        {"bold and italic", {.bold = true, .italic = true}, "text",
         [](const Look& l) { return l.text_options == (platform::kBold | platform::kItalic); }},
        {"bold off changes nothing, and still calls the text painter", {.bold = false}, "text",
         [](const Look& l) { return l.text_options == 0; }},
        {"text, font and size", {.text = "Go", .font = "Serif", .font_size = 12}, "text",
         [](const Look& l) { return l.text == "Go" && l.font == "Serif" && l.font_size == 12; }},
        {"a text position", {.text_position = Point{3, 4}}, "text",
         [](const Look& l) { return l.text_x == 3 && l.text_y == 4; }},
        {"a picture position", {.picture_position = Point{5, 6}}, "picture",
         [](const Look& l) { return l.picture_x == 5 && l.picture_y == 6; }},
        {"a corner radius", {.corner_radius = 7}, "shape", [](const Look& l) { return l.corner_radius == 7; }},
        {"a shadow", {.shadow = Shadow{}}, "shape", [](const Look& l) { return l.shadow.opacity == 0.35; }},
        {"several groups", {.fill = 0x111111, .border_width = 2, .text = "x", .corner_radius = 1},
         "interior borders text shape", [](const Look&) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Look look;
        // merge changes the look in place and returns the groups it touched.
        EXPECT_EQ(groups_of(detail::merge(look, c.style)), c.groups);
        EXPECT_TRUE(c.holds(look));
    }
}

TEST(TypedLook, ChangedNamesTheGroupsThatDiffer) {
    Look a;
    Look b = a;
    // A copy differs in no group.
    EXPECT_EQ(groups_of(detail::changed(a, b)), "");
    detail::merge(b, {.fill = 0x123456, .shadow = Shadow{}});
    // The fill and the shadow touch two groups, interior and shape, reported in the fixed order.
    EXPECT_EQ(groups_of(detail::changed(a, b)), "interior shape");
    EXPECT_TRUE(detail::changed(a, b).any());
}

TEST(TypedLook, AStyleOfALookGivesTheLookBack) {
    Look look;
    detail::merge(look, {.fill = 0x102030, .fill_to = 0x405060, .gradient = true, .direction = Direction::Vertical,
                         .border_top = 0x010203, .border_bottom = 0x040506, .border_left = 0x070809,
                         .border_right = 0x0A0B0C, .border_width = 2, .text = "&Save", .font = "Serif",
                         .font_size = 11, .bold = true, .strike_out = true, .text_colour = 0xFFFFFF,
                         .text_background = 0x000080, .text_opaque = true, .text_position = Point{4, 0},
                         .picture_position = Point{0, 9}, .corner_radius = 6,
                         .shadow = Shadow{1, 2, 3, Colour(0x202020), 0.5, true}});
    // The four sides come back individually, with no border field. No picture was merged, so none
    // comes back.
    const Style style = detail::to_style(look);
    EXPECT_EQ(style.fill->to_string(), "#102030");
    EXPECT_EQ(*style.direction, Direction::Vertical);
    EXPECT_FALSE(style.picture);  // no picture: none given back
    EXPECT_FALSE(style.border);   // the four sides stand for it
    Look again;
    detail::merge(again, style);
    // Merging the returned Style into a default Look rebuilds every group of the original.
    EXPECT_TRUE(same(look, again));
}

// accumulate folds several Styles into one, so that merging the fold matches merging each Style in
// turn. The sequences cover a gradient added after a fill, a fill given after a gradient, a side
// changed both before and after border, bold turned off and italic turned on, and a shadow removed
// with Shadow::none().
TEST(TypedLook, AccumulatedStylesDoWhatTheyDoInTurn) {
    const std::vector<std::vector<Style>> sequences = {
        {{.fill = 0x111111}, {.fill_to = 0x222222, .gradient = true}},
        {{.fill = 0x111111, .fill_to = 0x222222, .gradient = true}, {.fill = 0x333333}},
        {{.border_top = 0x010101}, {.border = 0x020202}, {.border_left = 0x030303}},
        {{.text = "a", .bold = true}, {.bold = false, .italic = true}},
        {{.shadow = Shadow{}}, {.corner_radius = 3, .shadow = Shadow::none()}},
    };
    for (std::size_t k = 0; k < sequences.size(); ++k) {
        SCOPED_TRACE(k);
        Look in_turn, folded;
        Style all;
        for (const Style& s : sequences[k]) {
            detail::merge(in_turn, s);
            detail::accumulate(all, s);
        }
        // Only the folded Style is merged here; in_turn already holds the step-by-step result.
        detail::merge(folded, all);
        EXPECT_TRUE(same(in_turn, folded));
    }
}

TEST(TypedLook, ComposeLaysTheSheetThenTheProgramOverTheBase) {
    Look base;
    base.fill = native(0xEEEEEE);
    base.border_top = native(0x000000);
    css::Values sheet;
    sheet.style.fill = Colour(0x336699);
    sheet.style.font_size = 14;
    // With border_none the borders take the fill colour, as the expected border_top values show.
    sheet.border_none = true;
    const struct {
        const char* name;
        Style own;
        std::int64_t fill, border_top, font_size;
    } cases[] = {
        {"the sheet's values, its border off", {}, native(0x336699), native(0x336699), 14},
        {"the program's fill wins, the border follows it", {.fill = 0x112233}, native(0x112233), native(0x112233), 14},
        {"a border the program coloured stays", {.border_top = 0xFF0000}, native(0x336699), native(0xFF0000), 14},
        {"the program's size wins", {.font_size = 20}, native(0x336699), native(0x336699), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // compose layers the base, then the sheet's values, then the program's own style. The
        // program's fill wins and the border follows it, but a side the program coloured itself is
        // kept.
        const Look l = detail::compose(base, sheet, c.own);
        EXPECT_EQ(l.fill, c.fill);
        EXPECT_EQ(l.border_top, c.border_top);
        EXPECT_EQ(l.font_size, c.font_size);
    }
    // Without a sheet, the base and the program's style.
    const Look plain = detail::compose(base, css::Values{}, {.border_width = 2});
    EXPECT_EQ(plain.fill, native(0xEEEEEE));
    EXPECT_EQ(plain.border_top, native(0x000000));
    EXPECT_EQ(plain.border_width, 2);
}

// A single & before a character is dropped and marks that character. The underline index counts
// positions in the shown text. && shows one &. A trailing & or an & before a space is kept as it
// is. Only the first mark is underlined, so "&a&b" shows "ab" underlined at 0. With mnemonics off
// the label is shown unchanged.
TEST(TypedLook, ShownTextDropsTheMnemonicMarks) {
    const struct {
        const char* label;
        bool mnemonics;
        const char* text;
        std::size_t underlined;  // npos: none
    } cases[] = {
        {"&Save", true, "Save", 0},
        {"Save &As", true, "Save As", 5},
        {"a&&b", true, "a&b", std::string::npos},
        {"Save&", true, "Save&", std::string::npos},
        {"& more", true, "& more", std::string::npos},
        {"&a&b", true, "ab", 0},
        {"&Save", false, "&Save", std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const detail::ShownText shown = detail::shown_text(c.label, c.mnemonics);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.underline.active(), c.underlined != std::string::npos);
        if (shown.underline.active()) {
            // The underline's position and text refer to the shown text, not to the label.
            EXPECT_EQ(shown.underline.at, c.underlined);
            EXPECT_EQ(shown.underline.text, c.text);
        }
    }
}

// shape_terms clamps each value. A negative radius becomes none. An opacity of 0.5 comes out as
// 128 on a 0 to 255 scale. Offsets and blur are held to ±1000. An opacity of 0, or one too small
// to reach 1 of 255 such as 0.001, gives no shadow. A skin without a picture gives no skin.
TEST(TypedLook, ThePaintersTermsHoldEachValueToItsRange) {
    const struct {
        const char* name;
        Style style;
        look::Shape shape;
    } cases[] = {
        {"nothing", {}, {}},
        {"a negative radius is none", {.corner_radius = -4}, {}},
        {"a radius", {.corner_radius = 8}, {8, {}, {}}},
        {"a half-opaque shadow", {.shadow = Shadow{1, -2, 3, Colour(0x102030), 0.5, false}},
         {0, {1, -2, 3, native(0x102030), 128, false}, {}}},
        {"offsets and blur held within 1000", {.shadow = Shadow{5000, -5000, 2000, Colour(0), 1.0, true}},
         {0, {1000, -1000, 1000, 0, 255, true}, {}}},
        {"an opacity of 0 is no shadow", {.shadow = Shadow{4, 4, 4, Colour(0xFFFFFF), 0.0, false}}, {}},
        {"an opacity too small to show is no shadow", {.shadow = Shadow{4, 4, 4, Colour(0xFFFFFF), 0.001, false}}, {}},
        {"a skin without a picture is none", {.skin = Skin{Picture{}, 1, 2, 3, 4, true}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Look l;
        detail::merge(l, c.style);
        EXPECT_EQ(detail::shape_terms(l), c.shape);
    }

    Look l;
    detail::merge(l, {.fill = 0x010203, .border = 0x040506, .border_width = 40, .text = "&Open", .bold = true,
                      .text_position = Point{0, 3}, .corner_radius = 5});
    // true strips the mnemonic mark and adds kHighQuality to the text options. 7 is reported as
    // the border width instead of the 40 that was asked for.
    const StateLook terms = detail::painters_terms(l, true, 7);
    EXPECT_EQ(terms.text, "Open");
    EXPECT_TRUE(terms.underline.active());
    EXPECT_EQ(terms.text_options, platform::kBold | platform::kHighQuality);
    EXPECT_EQ(terms.fill, native(0x010203));
    EXPECT_EQ(terms.border_left, native(0x040506));
    EXPECT_EQ(terms.border_width, 7);  // as drawn, not as asked
    EXPECT_EQ(terms.text_x, 0);
    EXPECT_EQ(terms.text_y, 3);
    EXPECT_EQ(terms.picture, 0);
    EXPECT_EQ(terms.shape.radius, 5);
    // With false the label keeps its & and no mnemonic is taken from it.
    EXPECT_EQ(detail::painters_terms(l, false, 1).text, "&Open");
}

// These checks need live images, so the headless platform is brought up for each test.
class TypedLookChecks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::init("headless")); }
    void TearDown() override { platform::shutdown(); }
};

TEST_F(TypedLookChecks, ValidateRefusesWhatNoPainterTakes) {
    // A real 30 x 20 image is adopted for the skin cases. 987654 is borrowed as a number that
    // names no image.
    const Picture skin_picture = Picture::adopt(platform::create_image(30, 20, 24));
    ASSERT_TRUE(skin_picture.valid());
    const Picture gone = Picture::borrow(987654);
    // Each case shows which check refuses the style and the fragment its message must contain. An
    // accepted style gives Error::None. The inset cases are sized against the 30 x 20 picture: 15
    // + 15 = 30 equals its width and 10 + 10 = 20 equals its height, and both are refused. The
    // valid skin uses 10 + 10 = 20 of the width and 5 + 5 = 10 of the height.
    const struct {
        const char* name;
        Style style;
        Error error;
        const char* message;  // a part of it
    } cases[] = {
        {"an empty style", {}, Error::None, ""},
        {"a full valid style", {.fill = 0x102030, .border_width = 1, .font_size = 1, .corner_radius = 0,
                                .shadow = Shadow{}, .skin = Skin{skin_picture, 10, 5, 10, 5, false}},
         Error::None, ""},
        {"a bad fill", {.fill = "#12"}, Error::BadColour, "fill: \"#12\" is not a colour"},
        {"a bad side", {.border_left = "blue"}, Error::BadColour, "border_left: \"blue\""},
        {"a bad text colour", {.text_colour = "#GGGGGG"}, Error::BadColour, "text_colour"},
        {"a border width of 0", {.border_width = 0}, Error::BadArgument, "border_width 0 is below 1 pixel"},
        {"a font size of 0", {.font_size = 0}, Error::BadArgument, "font_size 0 is below 1 point"},
        {"a picture that names no image", {.picture = gone}, Error::NoSuchPicture, "picture 987654 names no image"},
        {"a negative radius", {.corner_radius = -1}, Error::BadArgument, "corner_radius -1 is below 0 pixels"},
        {"a bad shadow colour", {.shadow = Shadow{0, 2, 4, Colour("x"), 0.5, false}}, Error::BadColour,
         "shadow.colour"},
        {"a negative blur", {.shadow = Shadow{0, 2, -1, Colour(0), 0.5, false}}, Error::BadArgument,
         "shadow.blur -1 is below 0"},
        {"an opacity above 1", {.shadow = Shadow{0, 2, 4, Colour(0), 1.5, false}}, Error::BadArgument,
         "is not between 0 and 1"},
        {"an offset past 1000", {.shadow = Shadow{1001, 0, 4, Colour(0), 0.5, false}}, Error::BadArgument,
         "within 1000 pixels"},
        {"a skin picture that names no image", {.skin = Skin{gone, 1, 1, 1, 1, false}}, Error::NoSuchPicture,
         "skin.picture 987654"},
        {"a negative inset", {.skin = Skin{skin_picture, -1, 0, 0, 0, false}}, Error::BadArgument,
         "a skin's insets are 0 or more"},
        {"insets as wide as the picture", {.skin = Skin{skin_picture, 15, 0, 15, 0, false}}, Error::BadArgument,
         "leave nothing of the 30 x 20 pixel picture to stretch"},
        {"insets as tall as the picture", {.skin = Skin{skin_picture, 0, 10, 0, 10, false}}, Error::BadArgument,
         "must stay below its height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Status s = detail::validate(c.style);
        EXPECT_EQ(s.error, c.error) << s.message;
        // For an accepted style the expected fragment is "", which every message contains.
        EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    }
}

TEST(TypedLook, TheShadowsMustLeaveTheButtonABody) {
    // The looks with `shadow` in the first one, and `others` in the rest.
    auto looks = [](const Shadow& shadow, const Shadow& others) {
        std::vector<Look> out(3);
        for (Look& l : out) detail::merge(l, {.shadow = &l == &out[0] ? shadow : others});
        return out;
    };
    // A blur of 30 is too wide for a 60 x 30 button. A body must keep a third of each side, 20 x
    // 10, and the messages below give 10 as the largest blur that fits and 89 x 89 as the smallest
    // size that holds the shadow.
    const Shadow none = Shadow::none(), wide{0, 0, 30, Colour(0), 0.35, false};
    const struct {
        const char* name;
        std::vector<Look> looks;
        int width, height;
        unsigned given;
        const char* message;  // "": accepted
    } cases[] = {
        {"a small shadow", looks(Shadow{}, Shadow{}), 100, 40, 7, ""},
        {"an inset shadow reaches nowhere", looks(Shadow{0, 0, 400, Colour(0), 0.35, true}, none), 10, 10, 1, ""},
        {"too wide a shadow", looks(wide, none), 60, 30, 1,
         "shadow (dx 0, dy 0, blur 30) leaves no body in the 60 x 30 button (a body keeps at least a third of each "
         "side: 20 x 10): the largest blur that fits is 10"},
        {"the other states' shadows leave no room", looks(wide, wide), 60, 30, 1,
         "no blur fits with that offset and the other states' shadows"},
        {"a size too small for the shadows", looks(wide, none), 60, 30, 0,
         "the shadows leave no body in a 60 x 30 button (a body keeps at least a third of each side: 20 x 10); the "
         "smallest size that holds them is 89 x 89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Status s = detail::check_body(c.looks, c.width, c.height, c.given);
        EXPECT_EQ(s.error, *c.message ? Error::BadArgument : Error::None);
        // An accepted case expects "", which is always found, so only the error code decides it.
        EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    }

    Look state[3], checked[3];
    // all_looks returns 3 looks with false and 6 with true.
    EXPECT_EQ(detail::all_looks(state, checked, false).size(), 3u);
    EXPECT_EQ(detail::all_looks(state, checked, true).size(), 6u);
}
