// Font lookup, whatever the platform's implementation (fontconfig,
// DirectWrite): names find face files, a name the system lacks gets the
// system's substitute and is reported, and characters a face lacks come
// from the fallback faces that have them.
#include "platform/runtime_internal.h"
#include "platform/text/font.h"
#include "platform/text/lookup.h"
#include "core/diagnostics.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace bouton;
namespace lookup = bouton::platform::detail::lookup;

namespace {

using platform::Number;

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    }
    void TearDown() override { platform::shutdown(); }
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(Lookup, NamesFindFaceFiles) {
    struct Case {
        const char* family;
        bool bold, italic;
    };
    const Case cases[] = {{"", false, false},          {"sans-serif", false, false}, {"serif", false, false},
                          {"monospace", false, false}, {"sans-serif", true, false},  {"sans-serif", false, true},
                          {"sans-serif", true, true}};
    const lookup::Match regular = lookup::find_face("sans-serif", false, false);
    if (!regular.found) GTEST_SKIP() << "no fonts installed";
    for (const Case& c : cases) {
        const std::string what = std::string("\"") + c.family + "\"" + (c.bold ? " bold" : "") + (c.italic ? " italic" : "");
        const lookup::Match m = lookup::find_face(c.family, c.bold, c.italic);
        ASSERT_TRUE(m.found) << what;
        EXPECT_FALSE(m.file.empty()) << what;
        EXPECT_GE(m.index, 0) << what;
        EXPECT_FALSE(lookup::family_of_file(m.file).empty()) << what << ": " << m.file;
        // A plain request finds a plain face; a bold or italic one finds
        // the real face or the plain one, emboldened or slanted later.
        EXPECT_TRUE(c.bold || !m.bold) << what;
        EXPECT_TRUE(c.italic || !m.italic) << what;
        // What the lookup found opens and draws.
        const std::int64_t style = (c.bold ? std::int64_t{platform::kBold} : 0) |
                                   (c.italic ? std::int64_t{platform::kItalic} : 0);
        const Number font = platform::load_font(c.family, 12, style);
        ASSERT_NE(font, 0) << what;
        EXPECT_GT(platform::detail::measure_text(font, "Hello").width, 0) << what;
        platform::free_font(font);
    }
}

// A face the system does not have is drawn with the system's substitute,
// which names itself, and the diagnostics say so; a face it has is found
// under its own name in any case.
TEST_F(Lookup, AnUnknownNameIsSubstitutedAndReported) {
    const Number font = platform::load_font("Bouton No Such Face", 12, 0);
    if (!lookup::find_face("", false, false).found) GTEST_SKIP() << "no fonts installed";
    ASSERT_NE(font, 0);
    const std::string used = platform::font_family(font);
    EXPECT_FALSE(used.empty());
    EXPECT_NE(used, "Bouton No Such Face");
    EXPECT_GT(platform::detail::measure_text(font, "Hello").width, 0);
    platform::free_font(font);

    std::string reported;
    EXPECT_FALSE(font_installed("Bouton No Such Face", &reported));
    EXPECT_EQ(reported, used);
    EXPECT_TRUE(font_installed(used, &reported)) << used;
    EXPECT_TRUE(font_installed(upper(used), &reported)) << upper(used);
}

// The pixels of one text drawn black on white.
std::vector<std::uint32_t> Draw(Number font, const std::string& s) {
    const Number image = platform::create_image(120, 40, 24);
    platform::start_drawing_image(image);
    platform::box(0, 0, 120, 40, 0xFFFFFF);
    platform::draw_font(font);
    platform::drawing_mode(platform::kModeTransparent);
    platform::draw_text(4, 4, s, 0x000000, 0xFFFFFF);
    platform::stop_drawing();
    std::vector<std::uint32_t> px;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 120; ++x) px.push_back(platform::image_pixel(image, x, y));
    platform::free_image(image);
    return px;
}

std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

// Characters of several scripts and symbols: those some fallback face
// covers are drawn with it, each its own glyph, never the missing-glyph box
// of a private character nobody has.
TEST_F(Lookup, FallbackFacesDrawWhatTheyCover) {
    const lookup::Match main = lookup::find_face("sans-serif", false, false);
    if (!main.found) GTEST_SKIP() << "no fonts installed";
    const auto chain = lookup::fallbacks("sans-serif", false, false, main);
    ASSERT_NE(chain, nullptr);
    for (std::size_t i = 0; i < chain->size(); ++i) {
        EXPECT_FALSE(chain->face(i).file == main.file && chain->face(i).index == main.index)
            << "the matched face is its own fallback";
    }
    const std::uint32_t candidates[] = {0x65E5, 0x672C, 0x3042, 0x0E01, 0x0915, 0x0627, 0x05D0, 0x2603, 0x263A};
    std::vector<std::uint32_t> covered;
    for (std::uint32_t cp : candidates)
        for (std::size_t i = 0; i < chain->size(); ++i)
            if (chain->covers(i, cp)) {
                covered.push_back(cp);
                EXPECT_FALSE(chain->face(i).file.empty()) << std::hex << cp;
                break;
            }
    if (covered.empty()) GTEST_SKIP() << "no fallback face covers any of the characters tried";
    const Number font = platform::load_font("", 16, 0);
    ASSERT_NE(font, 0);
    const auto missing = Draw(font, "\U000F0000");
    std::vector<std::vector<std::uint32_t>> drawn;
    for (std::uint32_t cp : covered) {
        drawn.push_back(Draw(font, utf8(cp)));
        EXPECT_NE(drawn.back(), missing) << "U+" << std::hex << cp << " drawn as a missing glyph";
    }
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_NE(drawn[a], drawn[b]) << "U+" << std::hex << covered[a] << " and U+" << covered[b];
    platform::free_font(font);
}

}  // namespace
