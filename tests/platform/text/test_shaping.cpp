// The text pipeline: bidi runs in visual order, shaping with joining,
// per-run face fallback, and a measured box that holds all the ink.
#include "platform/runtime_internal.h"
#include "platform/text/font.h"
#include "platform/text/engine.h"
#include <bouton/runtime.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;
namespace text = bouton::platform::detail::text;

namespace {

using platform::Number;

class Shaping : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::init("headless")); }
    void TearDown() override { platform::shutdown(); }
};

std::vector<std::uint32_t> decode(const std::string& s) {
    std::vector<std::uint32_t> cps;
    text::decode_utf8(s, cps);
    return cps;
}

// The runs of a text in visual order, as (first code point index, rtl).
std::vector<std::pair<std::size_t, bool>> VisualRuns(const std::string& s) {
    std::vector<text::Run> runs;
    text::itemise(decode(s), [](std::uint32_t, int) { return 0; }, runs);
    std::vector<std::pair<std::size_t, bool>> out;
    for (const text::Run& r : runs) out.emplace_back(r.start, r.rtl);
    return out;
}

TEST_F(Shaping, BidiRunsComeInVisualOrder) {
    using V = std::vector<std::pair<std::size_t, bool>>;
    struct Case {
        const char* text;
        V runs;
    } cases[] = {
        {"Plain Latin", V{{0, false}}},
        // A right-to-left paragraph: the first Hebrew word goes to the right,
        // the Latin word stays left to right between the two.
        {"\u05e9\u05dc\u05d5\u05dd Qt \u05e2\u05d5\u05dc\u05dd", V{{7, true}, {5, false}, {0, true}}},
        // A left-to-right paragraph with a Hebrew word inside.
        {"ab \u05d0\u05d1 cd", V{{0, false}, {3, true}, {5, false}}},
        // Arabic digits inside Arabic text stay left to right.
        {"\u0633 12", V{{2, false}, {0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VisualRuns(c.text), c.runs);
    }
}

TEST_F(Shaping, Utf8DecodingReplacesBadBytes) {
    EXPECT_EQ(decode("a\xff" "b"), (std::vector<std::uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(decode("\xe2\x82"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(decode("\xc3\xa9\xf0\x9f\x98\x80"), (std::vector<std::uint32_t>{0xE9, 0x1F600}));
    EXPECT_EQ(decode("\xed\xa0\x80"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD, 0xFFFD}));  // a surrogate
}

// One code point at a time: where it ends, or one byte on where none starts.
TEST(Utf8, NextReadsOneCodePointOrSkipsOneByte) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
        char32_t c;
        std::size_t after;
    } cases[] = {
        {"ASCII", "a", true, 'a', 1},
        {"NUL", std::string(1, '\0'), true, 0, 1},
        {"two bytes", "\xc3\xa9!", true, 0xE9, 2},
        {"three bytes", "\xe2\x82\xac", true, 0x20AC, 3},
        {"four bytes", "\xf0\x9f\x98\x80", true, 0x1F600, 4},
        {"the largest", "\xf4\x8f\xbf\xbf", true, 0x10FFFF, 4},
        {"a continuation byte", "\x80", false, 0xFFFD, 1},
        {"an overlong form", "\xc0\xaf", false, 0xFFFD, 1},
        {"an overlong three bytes", "\xe0\x80\xaf", false, 0xFFFD, 1},
        {"a surrogate", "\xed\xa0\x80", false, 0xFFFD, 1},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false, 0xFFFD, 1},
        {"cut short", "\xe2\x82", false, 0xFFFD, 1},
        {"a letter where a continuation goes", "\xe2\x82" "A", false, 0xFFFD, 1},
        {"no lead byte", "\xff", false, 0xFFFD, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t at = 0;
        char32_t cp = 0;
        EXPECT_EQ(text::next_utf8(c.text, at, cp), c.valid);
        EXPECT_EQ(cp, c.c);
        EXPECT_EQ(at, c.after);
    }
    // From the middle of a text.
    const std::string text = "a\xc3\xa9";
    std::size_t at = 1;
    char32_t cp = 0;
    EXPECT_TRUE(text::next_utf8(text, at, cp));
    EXPECT_EQ(cp, 0xE9u);
    EXPECT_EQ(at, 3u);
}

// Arabic letters take their joined forms: the word's glyphs are not the
// letters' isolated glyphs.
TEST_F(Shaping, ArabicLettersJoin) {
    const Number font = platform::load_font("DejaVu Sans", 12, 0);
    ASSERT_NE(font, 0);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    {
        auto face = text::open_sized_face(library, platform::font_file(font), 0, 12 * 64, false, false);
        ASSERT_NE(face, nullptr);
        if (!face->covers(0x0645)) GTEST_SKIP() << "the default face has no Arabic";
        const std::vector<std::uint32_t> word = decode("\u0645\u0631\u062d\u0628\u0627");
        auto shape = [&](const std::vector<std::uint32_t>& cps) {
            text::Run run;
            run.end = cps.size();
            run.rtl = true;
            std::vector<text::Shaped> out;
            text::shape_run(*face, cps, run, out);
            return out;
        };
        const auto joined = shape(word);
        ASSERT_EQ(joined.size(), word.size());
        int differing = 0;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const auto alone = shape({word[i]});
            ASSERT_EQ(alone.size(), 1u);
            // Visual order: the last letter comes first.
            if (alone[0].id != joined[word.size() - 1 - i].id) ++differing;
        }
        EXPECT_GE(differing, 3) << "the letters were not joined";
    }
    FT_Done_FreeType(library);
    platform::free_font(font);
}

bool SomeFaceCovers(std::uint32_t cp) {
    // A configuration of its own, destroyed at the end: nothing stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(set);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

// The pixels of one text drawn black on white at (4, 4) of a 200 x 60 image.
std::vector<std::uint32_t> Draw(Number font, const std::string& s, bool opaque = false) {
    const Number image = platform::create_image(200, 60, 24);
    platform::start_drawing_image(image);
    platform::box(0, 0, 200, 60, 0xFFFFFF);
    platform::draw_font(font);
    platform::drawing_mode(opaque ? platform::kModeDefault : platform::kModeTransparent);
    platform::draw_text(4, 4, s, 0x000000, 0x00FFFF);
    platform::stop_drawing();
    std::vector<std::uint32_t> px;
    for (std::int64_t y = 0; y < 60; ++y)
        for (std::int64_t x = 0; x < 200; ++x) px.push_back(platform::image_pixel(image, x, y));
    platform::free_image(image);
    return px;
}

// A character the default face lacks comes from another face: two
// different ideographs draw differently (missing-glyph boxes would not).
TEST_F(Shaping, MissingCharactersComeFromAnotherFace) {
    if (!SomeFaceCovers(0x65E5) || !SomeFaceCovers(0x672C)) GTEST_SKIP() << "no CJK face installed";
    const Number font = platform::load_font("DejaVu Sans", 12, 0);
    ASSERT_NE(font, 0);
    EXPECT_NE(Draw(font, "\u65e5"), Draw(font, "\u672c"));
    EXPECT_NE(Draw(font, "\u65e5"), Draw(font, "\U000F0000"));  // a private character nobody has
    // The Latin part of a mixed label is the same as alone.
    const auto mixed = Draw(font, "Menu \u65e5"), latin = Draw(font, "Menu");
    int differing_left = 0;
    for (std::int64_t y = 0; y < 60; ++y)
        for (std::int64_t x = 0; x < 30; ++x) differing_left += mixed[y * 200 + x] != latin[y * 200 + x];
    EXPECT_EQ(differing_left, 0);
    platform::free_font(font);
}

// Once a window's first picture is presented the runtime lets fontconfig's
// configuration go; a face not yet resolved, and a fallback for it, are
// still found afterwards.
TEST_F(Shaping, FacesAndFallbacksAfterTheFirstPicture) {
    if (!SomeFaceCovers(0x65E5)) GTEST_SKIP() << "no CJK face installed";
    ASSERT_TRUE(platform::open_window(1, 0, 0, 120, 40, "t", 0));
    platform::poll_event();  // presents the window's first picture
    for (const char* name : {"DejaVu Serif", "Liberation Mono", ""}) {
        SCOPED_TRACE(name);
        const Number font = platform::load_font(name, 11, platform::kBold);
        ASSERT_NE(font, 0);
        EXPECT_NE(Draw(font, "\u65e5"), Draw(font, "\U000F0000"));
        EXPECT_NE(Draw(font, "Ab"), Draw(font, "\U000F0000"));
        platform::free_font(font);
    }
}

// All ink lies in the measured box at the drawing position, and an opaque
// cell covers it, for texts with descenders, overhangs, accents, slants,
// other scripts and a fallback face.
TEST_F(Shaping, MeasuredBoxHoldsAllInk) {
    const char* texts[] = {"gjpqy Wf", "fff", "\u00c5\u00c9 j", "Wf/", "\u0645\u0631\u062d\u0628\u0627",
                           "\u05e9\u05dc\u05d5\u05dd", "Menu \u65e5\u672c\u8a9e", "\xff"};
    const std::int64_t styles[] = {0, platform::kItalic, platform::kBold | platform::kItalic,
                                   platform::kUnderline | platform::kStrikeOut};
    for (const std::int64_t points : {9, 14}) {
        for (const std::int64_t style : styles) {
            const Number font = platform::load_font("DejaVu Sans", points, style);
            ASSERT_NE(font, 0);
            for (const char* t : texts) {
                SCOPED_TRACE(std::string(t) + " style " + std::to_string(style) + " size " + std::to_string(points));
                const auto size = platform::detail::measure_text(font, t);
                ASSERT_GT(size.width, 0);
                ASSERT_GT(size.height, 0);
                ASSERT_LT(4 + size.width, 200);
                const auto ink = Draw(font, t), cell = Draw(font, t, true);
                for (std::int64_t y = 0; y < 60; ++y)
                    for (std::int64_t x = 0; x < 200; ++x) {
                        const bool inside = x >= 4 && x < 4 + size.width && y >= 4 && y < 4 + size.height;
                        if (!inside) {
                            ASSERT_EQ(ink[y * 200 + x], 0xFFFFFFu) << "ink outside the box at " << x << "," << y;
                            ASSERT_EQ(cell[y * 200 + x], 0xFFFFFFu) << "opaque cell outside the box at " << x << "," << y;
                        } else {
                            // The cell is filled: no white inside it.
                            ASSERT_NE(cell[y * 200 + x], 0xFFFFFFu) << x << "," << y;
                        }
                    }
            }
            platform::free_font(font);
        }
    }
}

// A 9-point "gjpqy Wf" at (24, 10) reaches row 24
// (a descender) and column 24 + advance (the f): the box holds both.
TEST_F(Shaping, DescendersAndOverhangAreMeasured) {
    platform::draw_font(0);
    const std::int64_t h = platform::text_height("gjpqy Wf");
    const std::int64_t w = platform::text_width("gjpqy Wf");
    EXPECT_GE(h, 15);
    EXPECT_EQ(platform::text_height("Hg"), h);  // one font, one line height
    EXPECT_GE(w, platform::text_width("gjpqy W") + 1);
}

}  // namespace
