// The typed layer: colours, styles that change only what they name, the
// restyling kept across set_text / move_to / resize, handlers, RAII, and an
// error with a reason for each wrong input. Also the diagnostic channel of
// the procedures (BOUTON_DIAGNOSTICS=1), checked in a child process.
#include <bouton/button.hpp>
#include <bouton/headless.h>
#include "core/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bouton;

namespace {

// Each test starts with the headless platform and an open 400 x 200 window numbered 0. TearDown
// destroys the window before shutting the platform down, so the Window's destructor runs while the
// platform still exists. It then empties Bouton and EnumerationBouton so the next test starts with
// no buttons left over.
class Typed : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // An ASSERT in SetUp ends the test before its body runs, and the platform's reason is
        // printed with the failure.
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        window = std::make_unique<Window>("typed", 400, 200, WindowOptions{.number = 0});
        // A Window tests true only when it opened; otherwise its status message says why.
        ASSERT_TRUE(*window) << window->status().message;
    }
    void TearDown() override {
        window.reset();
        platform::shutdown();
        // The registries outlive the platform, so they are cleared here and not by shutdown.
        Bouton.clear();
        EnumerationBouton.clear();
    }
    // Clicks at a window position: move there, press, release.
    static void Click(int x, int y) {
        // The 0 is the window number the fixture opened, so the coordinates are relative to that
        // window.
        platform::headless::move(0, x, y);
        platform::headless::press();
        platform::headless::release();
    }
    // Hands every queued event to the buttons; the clicked buttons in order.
    static std::vector<std::int64_t> Drain() {
        std::vector<std::int64_t> clicked;
        // next_event returns an event with code 0 once the queue is empty. dispatch gives a
        // negative value for events that clicked no button, so only real clicks are collected, in
        // queue order.
        for (Event e = next_event(0); e.code != 0; e = next_event(0))
            if (const std::int64_t b = dispatch(e); b >= 0) clicked.push_back(b);
        return clicked;
    }
    static std::vector<std::uint8_t> Pixels(std::int64_t image) {
        // A null data pointer (no such image) gives an empty vector. Otherwise the byte count is
        // width x height x depth / 8; for example a 400 x 200 image at depth 24 is 240000 bytes.
        const std::uint8_t* p = platform::image_data(image);
        if (!p) return {};
        return {p, p + platform::image_width(image) * platform::image_height(image) * platform::image_depth(image) / 8};
    }
    std::unique_ptr<Window> window;
};

// The web order 0xRRGGBB and the procedures' native order (red in the low byte) must round-trip.
// Blue, 255 in the third byte, is 255 * 65536 = 16711680 natively.
TEST(TypedColour, EveryWayOfWritingOneColourAgrees) {
    // 0x0000FF is blue here, as on the web; the procedures' encoding puts
    // blue in the third byte.
    const Colour blue[] = {Colour(0x0000FF), Colour("#0000FF"), Colour("0000ff"), Colour("#00F"), rgb(0, 0, 255),
                           Colour::from_native(255 * 65536)};
    for (const Colour& c : blue) {
        EXPECT_TRUE(c.valid());
        EXPECT_EQ(c.hex(), 0x0000FFu);
        EXPECT_EQ(c.native(), 255 * 65536);
        EXPECT_EQ(c.to_string(), "#0000FF");
    }
    // A three-digit form doubles each digit: a becomes AA, b becomes BB, c becomes CC.
    EXPECT_EQ(Colour("#abc").hex(), 0xAABBCCu);
    // Natively, red 255 is the low byte and green 198 the second: 255 + 198 * 256 = 50943.
    EXPECT_EQ(rgb(255, 198, 0).native(), 255 + 198 * 256);
    // Inputs that are empty, too short, seven digits long, non-hex, a colour name or functional
    // syntax are all invalid. bad_text keeps the exact text so an error message can quote it.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#12345G", "blue", "rgb(0,0,255)"}) {
        const Colour c(bad);
        EXPECT_FALSE(c.valid()) << bad;
        EXPECT_EQ(c.bad_text(), bad);
    }
}

TEST_F(Typed, EachWrongInputSaysWhatWentWrong) {
    Button ok(*window, {10, 10, 100, 30}, "ok");
    ASSERT_TRUE(ok.status()) << ok.status().message;
    Button moved_from(*window, {10, 50, 100, 30}, "moved");
    // After the move, moved_from holds no button; the "moved-from handle" case below relies on
    // this.
    Button taker(std::move(moved_from));
    Window closed("closed", 50, 50);
    // The number is read while the window is open, so the "closed window" case can name a window
    // that existed but is no longer open.
    const platform::Number closed_number = closed.number();
    closed.close();

    struct Case {
        const char* what;
        Status status;
        Error error;
        const char* in_message;
    };
    // Each case's status is produced while the array is built. The cases run in order against the
    // same ok button, so the refused styles and the refused move_to all hit one button.
    const Case cases[] = {
        {"button 5000", Button(*window, {0, 0, 10, 10}, "x", {}, 5000).status(), Error::ButtonOutOfRange, "5000"},
        {"negative number", Button(*window, {0, 0, 10, 10}, "x", {}, -1).status(), Error::ButtonOutOfRange, "-1"},
        {"number in use", Button(*window, {0, 0, 10, 10}, "x", {}, static_cast<int>(ok.number())).status(),
         Error::BadArgument, "in use"},
        {"no window", Button(-1, {0, 0, 10, 10}, "x").status(), Error::NoWindow, "no window"},
        {"closed window", Button(closed_number, {0, 0, 10, 10}, "x").status(), Error::NoWindow, "not open"},
        {"picture naming nothing", ok.style(State::Normal, {.picture = Picture::borrow(987654)}), Error::NoSuchPicture,
         "987654"},
        {"state \"hover\"", ok.style("hover", {.fill = 0xFF0000}), Error::UnknownState, "\"hover\""},
        {"state \"survole\"", ok.style("survole", {.fill = 0xFF0000}), Error::UnknownState, "\"survole\""},
        {"bad colour", ok.style(State::Hovered, {.fill = "#12G"}), Error::BadColour, "#12G"},
        {"border 0", ok.style(State::Hovered, {.border_width = 0}), Error::BadArgument, "border_width"},
        {"size 0", ok.style(State::Hovered, {.font_size = 0}), Error::BadArgument, "font_size"},
        {"moved-from handle", moved_from.set_text("x"), Error::NoSuchButton, "no button"},
        {"empty size", Button(*window, {0, 0, 0, 10}, "x").status(), Error::BadArgument, "width"},
        {"left of the window", Button(*window, {-50, -50, 40, 20}, "x").status(), Error::BadArgument, "(-50, -50)"},
        {"above the window", Button(*window, {10, -1, 40, 20}, "x").status(), Error::BadArgument, "above"},
        {"moved left of the window", ok.move_to(-8, 10), Error::BadArgument, "(-8, 10)"},
        {"missing file", Picture::load("/nonexistent/picture.png").status(), Error::FileError,
         "/nonexistent/picture.png"},
        {"not a PNG", Picture::load(BOUTON_SOURCE_DIR "/README.md").status(), Error::FileError, "not a PNG"},
    };
    // Each case must give the expected error code, a message containing the expected fragment, and
    // a status that tests false.
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.error, c.error) << c.what << ": " << error_name(c.status.error) << " " << c.status.message;
        EXPECT_NE(c.status.message.find(c.in_message), std::string::npos) << c.what << ": " << c.status.message;
        EXPECT_FALSE(c.status) << c.what;
    }
    // A rejected move or style changes nothing.
    EXPECT_EQ(ok.geometry().x, 10);
    // LireX and the hovered gradient colour read the procedures' own record. The rejected
    // move_to(-8, 10) left x at 10 there too, and the refused hovered styles left the hovered
    // colour equal to the normal one.
    EXPECT_EQ(LireX(ok.number()), 10);
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonSurvoler(ok.number()),
              LireCouleurDegrader1InterieurBoutonNormale(ok.number()));
}

TEST_F(Typed, AFontThatIsNotInstalledNamesTheFaceUsed) {
    Button b(*window, {10, 10, 100, 30}, "x");
    const Status s = b.style(State::Normal, {.font = "NoSuchFontAtAll"});
    // Loading a font with an empty name gives the face the platform substitutes. Its family is
    // what the FontNotFound message must name. The font is freed at once because only the name is
    // needed.
    const platform::Number font = platform::load_font("", 9, 0);
    const std::string fallback = platform::font_family(font);
    platform::free_font(font);
    // With no fonts at all there is no substitute to name, so the expectations below could not
    // hold.
    if (fallback.empty()) GTEST_SKIP() << "no fonts installed";
    EXPECT_EQ(s.error, Error::FontNotFound);
    EXPECT_NE(s.message.find("NoSuchFontAtAll"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(fallback), std::string::npos) << s.message;
    // The style was still applied, with the substitute.
    EXPECT_EQ(LirePocileTexteBoutonNormale(b.number()), "NoSuchFontAtAll");
    // Naming the substitute itself is not an error.
    EXPECT_TRUE(b.style(State::Normal, {.font = fallback}));
}

TEST_F(Typed, AStyleChangesOnlyTheFieldsItNames) {
    Button b(*window, {10, 10, 120, 30}, "Label", {.font_size = 11, .bold = true});
    const std::int64_t n = b.number();
    // Only the text colour is given, so the hovered text, size and bold option must still be those
    // from the constructor.
    ASSERT_TRUE(b.style(State::Hovered, {.text_colour = 0xFF0000}));
    EXPECT_EQ(LireTexteBoutonSurvoler(n), "Label");
    EXPECT_EQ(LireTailleTexteBoutonSurvoler(n), 11);
    EXPECT_EQ(LireOptionTexteBoutonSurvoler(n) & platform::kBold, platform::kBold);
    EXPECT_EQ(LireCouleurTexteBoutonSurvoler(n), 255);  // red, in the procedures' encoding
    EXPECT_EQ(LireCouleurTexteBoutonNormale(n), 0);     // other states untouched
    EXPECT_EQ(LireCouleurTexteBoutonAppuyer(n), 0);
    // The default look of the pressed state (edges swapped) survives a
    // restyle of its text.
    const std::int32_t top = LireCouleurBordureHautBoutonAppuyer(n);
    ASSERT_TRUE(b.style(State::Pressed, {.text = "Down"}));
    EXPECT_EQ(LireCouleurBordureHautBoutonAppuyer(n), top);
    EXPECT_NE(top, LireCouleurBordureHautBoutonNormale(n));
    // style_of returns the state's look as a Style whose fields are filled in, so the optionals
    // can be dereferenced.
    const Style read = b.style_of(State::Hovered);
    EXPECT_EQ(read.text_colour->hex(), 0xFF0000u);
    EXPECT_EQ(*read.text, "Label");
}

TEST_F(Typed, RestylingSurvivesRelabellingMovingAndResizing) {
    Button b(*window, {10, 10, 120, 30}, "Before");
    const std::int64_t n = b.number();
    ASSERT_TRUE(b.style(State::Hovered, {.fill = "#0050C8", .fill_to = "#00C6FF", .gradient = true,
                                         .text_colour = 0xFFFFFF}));
    ASSERT_TRUE(b.style(State::Pressed, {.border = 0x003070, .border_width = 3}));
    // set_text relabels all three states while keeping each state's other styling.
    ASSERT_TRUE(b.set_text("After"));
    for (auto state : {State::Normal, State::Hovered, State::Pressed})
        EXPECT_EQ(*b.style_of(state).text, "After");
    EXPECT_EQ(LireTexteBoutonAppuyer(n), "After");

    std::vector<std::uint8_t> before[3];
    // State indexes 0 to 2 cover the three states. Their image bytes are kept to show that a move
    // does not redraw them any differently.
    for (int s = 0; s < 3; ++s) before[s] = Pixels(state_image(*record_of(n), s));
    ASSERT_TRUE(b.move_to(200, 120));
    EXPECT_EQ(LireX(n), 200);
    EXPECT_EQ(LireY(n), 120);
    // Moving changes only the position: every state's image is identical byte for byte.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Pixels(state_image(*record_of(n), s)), before[s]) << "state " << s;
    EXPECT_EQ(LireTailleDesBorduresBoutonAppuyer(n), 3);
    // The hovered gradient's second colour and the pressed border width survive the move.
    EXPECT_EQ(LireCouleurDegrader2InterieurBoutonSurvoler(n), Colour(0x00C6FF).native());

    // A resize redraws at the new size, so the checks below show the styles are replayed rather
    // than reset.
    ASSERT_TRUE(b.resize(160, 40));
    EXPECT_EQ(LireLargeur(n), 160);
    EXPECT_EQ(LireTailleDesBorduresBoutonAppuyer(n), 3);
    // 0xFFFFFF has all three bytes equal, so its native encoding is the same number.
    EXPECT_EQ(LireCouleurTexteBoutonSurvoler(n), 0xFFFFFF);
    EXPECT_EQ(LireTexteBoutonNormale(n), "After");
}

TEST_F(Typed, ARestyledHoveredButtonShowsItsNewLookAtOnce) {
    Button b(*window, {10, 10, 100, 30}, "old");
    // The point (40, 20) lies inside the button (x 10..110, y 10..40). Draining hands over the
    // pointer event so the button is hovered before it is restyled.
    platform::headless::move(0, 40, 20);
    Drain();
    ASSERT_TRUE(b.set_text("new"));
    ASSERT_TRUE(b.style(State::Hovered, {.fill = 0x3060C0}));
    const std::int64_t hovered = LireImageSurvoler(b.number());
    const std::int64_t grab = platform::grab_window(0);
    bool same = true;
    // Every pixel of the button's 100 x 30 area, offset by (10, 10) in the window, must match the
    // hovered state's image. The loop stops at the first difference.
    for (int y = 0; y < 30 && same; ++y)
        for (int x = 0; x < 100 && same; ++x)
            same = platform::image_pixel(grab, 10 + x, 10 + y) == platform::image_pixel(hovered, x, y);
    platform::free_image(grab);
    EXPECT_TRUE(same) << "the canvas does not show the new hovered image";
}

TEST_F(Typed, HandlersRunOnClicksAndMayRemoveTheirOwnButton) {
    std::vector<std::string> log;
    // The first button is held by a unique_ptr so its own handler can destroy it.
    auto first = std::make_unique<Button>(*window, Rect{10, 10, 100, 30}, "one");
    Button second(*window, {10, 50, 100, 30}, "two");
    first->on_click([&] {
        log.push_back("one");
        first.reset();  // the handler removes its own button
    });
    second.on_click([&] { log.push_back("two"); });
    // (40, 20) falls inside the first button and (40, 60) inside the second (y 50..80). Both
    // clicks are queued before one Drain hands them over.
    Click(40, 20);
    Click(40, 60);
    Drain();
    Click(40, 20);  // the first button is gone
    // The third click lands where the destroyed button was, so no button is reported and no
    // handler runs.
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
}

TEST_F(Typed, DestroyingAButtonRemovesItAndFreesItsNumber) {
    // The counts are taken before the button exists, so the checks after the block show its images
    // and font were all freed.
    const std::size_t images = platform::live_image_count(), fonts = platform::live_font_count();
    std::int64_t n = -1;
    {
        Button b(*window, {10, 10, 100, 30}, "gone", {.font = ""});
        n = b.number();
        EXPECT_EQ(LireLargeur(n), 100);
    }
    // Once the handle goes out of scope, the procedures read width 0 for the number and no gadget
    // has it.
    EXPECT_EQ(LireLargeur(n), 0);
    EXPECT_FALSE(platform::is_gadget(n));
    EXPECT_EQ(platform::live_image_count(), images);
    EXPECT_EQ(platform::live_font_count(), fonts);
    Button again(*window, {10, 10, 100, 30}, "again");
    // The freed number is given to the next button created.
    EXPECT_EQ(again.number(), n);
}

TEST_F(Typed, RunEndsWhenAHandlerClosesTheWindow) {
    Button quit(*window, {10, 10, 100, 30}, "Quit");
    quit.on_click([&] { window->close(); });
    // The click is queued before run, so run hands it to the handler. The handler closes the
    // window, which ends run with 0.
    Click(20, 20);
    EXPECT_EQ(run(*window), 0);
    EXPECT_FALSE(window->is_open());
    // Running a window that is already closed returns 1.
    EXPECT_EQ(run(*window), 1);
}

TEST_F(Typed, PicturesLoadFromFilesAndStayAliveWithTheirButtons) {
    Result<Picture> picture = Picture::load(BOUTON_SOURCE_DIR "/demo/image1.png");
    ASSERT_TRUE(picture) << picture.status().message;
    // The demo image is 16 pixels wide.
    EXPECT_EQ(picture->width(), 16);
    const platform::Number image = picture->number();
    Button b(*window, {10, 10, 120, 30}, "pic", {.picture = *picture, .picture_position = {{5, 5}}});
    // Overwriting the Result drops the test's Picture. The image number stays a live image because
    // the button holds its own copy.
    picture = Status::failure(Error::FileError, "dropped");  // the button keeps its copy
    EXPECT_TRUE(platform::is_image(image));
    // A resize redraws the states, and the normal state still names the same image number.
    EXPECT_TRUE(b.resize(130, 30));  // replays the picture
    EXPECT_EQ(LireImageBoutonBoutonNormale(b.number()), image);
}

// ------------------------------------------------------------------ diagnostics

// A window and a button saved as PNG files read back as the pixels the
// window shows; what cannot be saved says why and leaves no file.
TEST_F(Typed, WindowsAndButtonsSaveAsPngFiles) {
    // The process id makes the directory unique to this run.
    const std::string dir = ::testing::TempDir() + "bouton-save-" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    Button b(*window, {30, 40, 90, 35}, "Saved", Style{.fill = Colour(0x20A040)});
    ASSERT_TRUE(b) << b.status().message;
    ASSERT_TRUE(b.style(State::Hovered, {.fill = Colour(0xC03020)}));
    // (60, 50) is inside the button (x 30..120, y 40..75). After the drain the window shows the
    // hovered look, which is what the saved files must contain.
    platform::headless::move(0, 60, 50);  // the hovered look: the picture is what is shown
    Drain();

    const std::int64_t frame = platform::grab_window(0);
    const auto shown = Pixels(frame);
    // On failure the save is called a second time only to get its message.
    ASSERT_TRUE(window->save_png(dir + "/window.png")) << window->save_png(dir + "/window.png").message;
    auto saved = Picture::load(dir + "/window.png");
    ASSERT_TRUE(saved) << saved.status().message;
    EXPECT_EQ(saved.value().width(), 400);
    EXPECT_EQ(saved.value().height(), 200);
    // The saved file's pixels are exactly the grabbed frame's.
    EXPECT_EQ(Pixels(saved.value().number()), shown);

    ASSERT_TRUE(b.save_png(dir + "/button.png"));
    auto part = Picture::load(dir + "/button.png");
    ASSERT_TRUE(part) << part.status().message;
    ASSERT_EQ(part.value().width(), 90);
    ASSERT_EQ(part.value().height(), 35);
    // A sample of every fifth row and seventh column is compared. Button pixel (x, y) is window
    // pixel (30 + x, 40 + y).
    for (int y = 0; y < 35; y += 5)
        for (int x = 0; x < 90; x += 7)
            ASSERT_EQ(platform::image_pixel(part.value().number(), x, y), platform::image_pixel(frame, 30 + x, 40 + y))
                << x << ", " << y;
    EXPECT_EQ(platform::image_pixel(part.value().number(), 45, 2), 0x2030C0u);  // hovered, not normal
    platform::free_image(frame);

    // A button partly outside the window: the part the window shows.
    Button edge(*window, {370, 180, 60, 40}, "Edge");
    // The button spans x 370..430 and y 180..220 in a 400 x 200 window, so only 400 - 370 = 30 by
    // 200 - 180 = 20 pixels are shown and saved.
    ASSERT_TRUE(edge.save_png(dir + "/edge.png"));
    auto edge_part = Picture::load(dir + "/edge.png");
    ASSERT_TRUE(edge_part);
    EXPECT_EQ(edge_part.value().width(), 30);
    EXPECT_EQ(edge_part.value().height(), 20);

    struct Case {
        const char* what;
        Status status;
        Error error;
        const char* says;
    };
    // x = 400 is the window's right edge, so no part of this button is shown.
    Button outside(*window, {400, 10, 20, 20}, "Out");
    Button removed(*window, {10, 10, 20, 20}, "Gone");
    // After remove() the handle holds no button, which gives the NoSuchButton case.
    removed.remove();
    // The NUL case builds its string with an explicit length of 7, so the NUL stays inside the
    // name instead of ending it.
    const Case cases[] = {
        {"no such directory", window->save_png(dir + "/none/window.png"), Error::FileError, "No such file or directory"},
        {"a directory", b.save_png(dir), Error::FileError, "Is a directory"},
        {"no name", window->save_png(""), Error::FileError, "no file name"},
        {"a NUL in the name", window->save_png(std::string("a\0b.png", 7)), Error::FileError, "NUL"},
        {"a removed button", removed.save_png(dir + "/gone.png"), Error::NoSuchButton, "holds no button"},
        {"a button outside the window", outside.save_png(dir + "/out.png"), Error::BadArgument, "lies outside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.error, c.error) << c.what << ": " << c.status.message;
        EXPECT_NE(c.status.message.find(c.says), std::string::npos) << c.what << ": " << c.status.message;
    }
    // The missing-directory message also names the full path asked for.
    EXPECT_NE(cases[0].status.message.find(dir + "/none/window.png"), std::string::npos) << cases[0].status.message;
    // A refused save leaves no file behind.
    EXPECT_NE(std::ifstream(dir + "/gone.png").good(), true);
    EXPECT_NE(std::ifstream(dir + "/out.png").good(), true);

    // Once the window is closed, both the window and its button refuse to save with NoWindow and
    // create no file.
    window->close();
    EXPECT_EQ(window->save_png(dir + "/closed.png").error, Error::NoWindow);
    EXPECT_EQ(b.save_png(dir + "/closed.png").error, Error::NoWindow);
    EXPECT_NE(std::ifstream(dir + "/closed.png").good(), true);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// At scale 2 the pictures are in device pixels: twice the logical size.
TEST(TypedScaled, SavesDevicePixels) {
    ASSERT_TRUE(platform::init("headless"));
    // The variable is set before the Window is built and unset right after. The sizes checked
    // below show that the window keeps the scale it was created with.
    setenv("BOUTON_SCALE", "2", 1);
    {
        Window w("scaled", 100, 60, WindowOptions{.number = 0});
        unsetenv("BOUTON_SCALE");
        ASSERT_TRUE(w) << w.status().message;
        Button b(w, {10, 10, 40, 20}, "Two");
        ASSERT_TRUE(b) << b.status().message;
        const std::string dir = ::testing::TempDir();
        const std::string window_png = dir + "bouton-scaled-window-" + std::to_string(getpid()) + ".png";
        const std::string button_png = dir + "bouton-scaled-button-" + std::to_string(getpid()) + ".png";
        ASSERT_TRUE(w.save_png(window_png));
        ASSERT_TRUE(b.save_png(button_png));
        auto wp = Picture::load(window_png);
        auto bp = Picture::load(button_png);
        ASSERT_TRUE(wp && bp);
        // The 100 x 60 window at scale 2 gives 200 x 120 device pixels, and the 40 x 20 button
        // gives 80 x 40.
        EXPECT_EQ(wp.value().width(), 200);
        EXPECT_EQ(wp.value().height(), 120);
        EXPECT_EQ(bp.value().width(), 80);
        EXPECT_EQ(bp.value().height(), 40);
        std::remove(window_png.c_str());
        std::remove(button_png.c_str());
    }
    unsetenv("BOUTON_SCALE");
    platform::shutdown();
    // There is no fixture here, so the registries are emptied by hand, as Typed::TearDown does.
    Bouton.clear();
    EnumerationBouton.clear();
}

TEST(DiagnosticsChild, Run) {
    // This test does its work only when Diagnostics.OneLinePerIgnoredOrNormalisedCall starts it
    // with the child variable set.
    if (!std::getenv("BOUTON_DIAGNOSTICS_CHILD")) GTEST_SKIP() << "runs in a child process only";
    ASSERT_TRUE(platform::init("headless"));
    AllouerRegistreBouton();
    ASSERT_TRUE(platform::open_window(0, 0, 0, 300, 100, "", 0));
    // Button 1 is created through the procedures directly, so the calls below go through the same
    // procedures that write the diagnostics.
    BoutonGadget(1, 10, 10, 100, 25, "x", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    BordureBoutonGadget(1, "normal", 0, 0, 0, 0, -2);                  // normalised
    TexteBoutonGadget(5000, "normal", 0, 0, "", 9, 0, 0, "x", 0);      // ignored
    InterieurBoutonGadget(1, "hover", 0, 0, 1, 0, 1);                  // no such state
    ImageBoutonGadget(1, "normal", 424242, 0, 0);                       // no such picture
    BordureBoutonGadget(1, "normal", 0, 0, 0, 0, 1);                   // nothing to say
    platform::shutdown();
}

TEST(Diagnostics, OneLinePerIgnoredOrNormalisedCall) {
    char path[] = "/tmp/bouton-diagnostics-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The command reruns this test binary through /proc/<pid>/exe, filtered to the child test,
    // with diagnostics on. Standard output is discarded and standard error goes to the temporary
    // file.
    const std::string command = "BOUTON_DIAGNOSTICS=1 BOUTON_DIAGNOSTICS_CHILD=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=DiagnosticsChild.Run >/dev/null 2>" + path;
    // A zero exit status means the child's own assertions held.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    // There is one line for each call marked normalised, ignored, no such state or no such
    // picture. The final BordureBoutonGadget call is valid and adds nothing.
    const std::string expected =
        "bouton: BordureBoutonGadget: TailleDesBordures -2 became 1\n"
        "bouton: TexteBoutonGadget: BoutonID 5000 is past the last button number (1023); call ignored\n"
        "bouton: InterieurBoutonGadget: NomEtasImage \"hover\" names no state (normal, survolé, appuyé); nothing "
        "restyled\n"
        "bouton: ImageBoutonGadget: ImageBouton 424242 names no image; no picture is drawn\n";
    EXPECT_EQ(text.str(), expected);
}

TEST(Diagnostics, SilentWhenOff) {
    // The channel is off in this process: the same calls write nothing.
    ASSERT_FALSE(std::getenv("BOUTON_DIAGNOSTICS") && std::string(std::getenv("BOUTON_DIAGNOSTICS")) != "0");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(platform::init("headless"));
    AllouerRegistreBouton();
    platform::open_window(0, 0, 0, 300, 100, "", 0);
    // These are the same two calls that produce lines in the child process; here they must write
    // nothing.
    BordureBoutonGadget(1, "normal", 0, 0, 0, 0, -2);
    TexteBoutonGadget(5000, "normal", 0, 0, "", 9, 0, 0, "x", 0);
    platform::shutdown();
    Bouton.clear();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
