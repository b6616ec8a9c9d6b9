// What the procedures could not make, told by the typed layer and the
// diagnostic channel: an image past the largest size, a picture that cannot
// be drawn at the window's scale, a picture that cannot be decoded, a font
// file that cannot be opened. The procedures keep their results; the typed
// calls say what went wrong instead of reporting success.
#include <bouton/button.hpp>
#include <bouton/headless.h>
#include "core/registry.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace bouton;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A picture wider than half the largest image: it cannot be drawn at scale 2.
Picture WidePicture() { return Picture::adopt(platform::create_image(16001, 1, 32)); }

class Failures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::init("headless")); }
    void TearDown() override {
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }
};

TEST_F(Failures, EachCallThatCouldNotMakeWhatItWasAskedSaysSo) {
    Window window("failures", 400, 200, WindowOptions{.number = 0});
    ASSERT_TRUE(window);
    struct Case {
        const char* what;
        std::function<Status()> call;
        Error error;
        const char* words;
    };
    std::optional<Button> kept;
    const Case cases[] = {
        {"a plain button", [&] { return Button(window, {10, 10, 128, 25}, "ok").status(); }, Error::None, ""},
        {"a button past the largest image",
         [&] {
             Button b(window, {10, 10, 100000, 100000}, "huge");
             EXPECT_FALSE(b) << "a button without its images is not kept";
             return b.status();
         },
         Error::ImageTooLarge, "an image of 100000 x 100000 pixels is past the largest image"},
        {"one side past the largest image", [&] { return Button(window, {0, 0, 40000, 10}, "wide").status(); },
         Error::ImageTooLarge, "40000 x 10 pixels"},
        {"a resize past the largest image",
         [&] {
             kept.emplace(window, Rect{10, 40, 128, 25}, "kept");
             const Status s = kept->resize(50000, 25);
             EXPECT_TRUE(*kept) << "the button stays, as the procedures leave it";
             return s;
         },
         Error::ImageTooLarge, "50000 x 25 pixels"},
        {"a picture that cannot be decoded",
         [&] {
             const char garbage[] = "not a PNG at all";
             return Picture::from_png(garbage, sizeof garbage).status();
         },
         Error::FileError, "PNG data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status s = c.call();
        EXPECT_EQ(s.error, c.error) << error_name(s.error) << ": " << s.message;
        EXPECT_TRUE(Contains(s.message, c.words)) << s.message;
        EXPECT_EQ(bool(s), c.error == Error::None);
    }
}

TEST_F(Failures, PictureThatCannotBeDrawnAtTheWindowsScale) {
    setenv("BOUTON_SCALE", "2", 1);
    Window window("scaled", 400, 200, WindowOptions{.number = 0});
    unsetenv("BOUTON_SCALE");
    ASSERT_TRUE(window);
    Button b(window, {10, 10, 128, 25}, "scaled");
    ASSERT_TRUE(b) << b.status().message;
    const Status s = b.style(State::Hovered, {.picture = WidePicture()});
    EXPECT_EQ(s.error, Error::ImageTooLarge) << s.message;
    EXPECT_TRUE(Contains(s.message, "the hovered look could not be drawn")) << s.message;
    EXPECT_TRUE(Contains(s.message, "32002 x 2 pixels")) << s.message;
    EXPECT_TRUE(b);
    // The look keeps the picture: drawing it again fails again; a picture
    // that fits is a success.
    EXPECT_EQ(b.style(State::Hovered, {.fill = 0x3060C0}).error, Error::ImageTooLarge);
    EXPECT_TRUE(b.style(State::Hovered, {.picture = Picture::adopt(platform::create_image(16, 16, 32))}));
}

// Runs in a child process only (see FontFileThatCannotBeOpened), with
// BOUTON_DIAGNOSTICS=1 and a font configuration whose one face file has
// been emptied since fontconfig indexed it.
TEST(FailuresChild, Run) {
    if (!std::getenv("BOUTON_ECHECS_CHILD")) GTEST_SKIP() << "runs in a child process only";
    ASSERT_TRUE(platform::init("headless"));
    {
        Window window("child", 300, 100, WindowOptions{.number = 0});
        ASSERT_TRUE(window);
        Button b(window, {10, 10, 128, 25}, "font", {.font = "DejaVu Sans"});
        EXPECT_EQ(b.status().error, Error::FontUnreadable) << b.status().message;
        EXPECT_TRUE(Contains(b.status().message, "cannot be opened")) << b.status().message;
        EXPECT_TRUE(b) << "made, with the default face";
        Button huge(window, {10, 10, 100000, 100000}, "huge");
        EXPECT_EQ(huge.status().error, Error::ImageTooLarge) << huge.status().message;
    }
    platform::shutdown();
}

TEST(FailuresFont, FontFileThatCannotBeOpened) {
    char dir_template[] = "/tmp/bouton-echecs-XXXXXX";
    const char* made = mkdtemp(dir_template);
    ASSERT_NE(made, nullptr);
    // The cache lies beside the font directory: a directory made inside it
    // would change its time and have fontconfig read it again.
    const std::string dir = made, fonts = dir + "/fonts", font = fonts + "/face.ttf", conf = dir + "/fonts.conf";
    std::filesystem::create_directory(fonts);
    // Any installed face, copied, indexed by fontconfig with its cache in the
    // directory, then emptied: fontconfig still lists it.
    {
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* file = nullptr;
        ASSERT_TRUE(match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
        std::filesystem::copy_file(reinterpret_cast<const char*>(file), font);
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
    {
        std::ofstream out(conf);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" << fonts
            << "</dir>\n  <cachedir>" << dir << "/cache</cachedir>\n</fontconfig>\n";
    }
    {
        FcConfig* config = FcConfigCreate();
        ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config));
        FcConfigDestroy(config);
    }
    std::filesystem::resize_file(font, 0);

    const std::string err = dir + "/err.txt";
    const std::string command = "FONTCONFIG_FILE=" + conf + " BOUTON_DIAGNOSTICS=1 BOUTON_ECHECS_CHILD=1 /proc/" +
                                std::to_string(getpid()) + "/exe --gtest_filter=FailuresChild.Run >" + dir +
                                "/out.txt 2>" + err;
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out_in(dir + "/out.txt"), err_in(err);
    std::stringstream out, text;
    out << out_in.rdbuf();
    text << err_in.rdbuf();
    EXPECT_TRUE(Contains(out.str(), "[  PASSED  ] 1 test")) << out.str() << text.str();
    // The diagnostic channel names both failures.
    EXPECT_TRUE(Contains(text.str(), "bouton: BoutonGadget: the font file \"" + font + "\" cannot be opened"))
        << text.str();
    EXPECT_TRUE(Contains(text.str(), "bouton: BoutonGadget: an image of 100000 x 100000 pixels is past the largest "
                                     "image (32000 pixels a side, 67108864 pixels in all); not made"))
        << text.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
