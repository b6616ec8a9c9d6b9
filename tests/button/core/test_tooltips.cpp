// Tooltips: shown after the pointer rests on a button, hidden by leaving,
// pressing, a key; the runtime's tooltip as windows in memory keep it.
#include <bouton/gtest.hpp>

#include "core/state.h"
#include "core/accessible_text.h"

#include <memory>

namespace bt = bouton::testing;
namespace platform = bouton::platform;
using bouton::Button;
using bouton::Error;
using bouton::Window;

namespace {

class Tooltips : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("tips", 300, 120);
        ASSERT_TRUE(*window) << window->status().message;
        save = std::make_unique<Button>(*window, bouton::Rect{10, 10, 100, 30}, "Save");
        quit = std::make_unique<Button>(*window, bouton::Rect{190, 80, 100, 30}, "Quit");
        ASSERT_TRUE(*save && *quit);
        ASSERT_BOUTON_OK(save->set_tooltip("Saves the document"));
        ASSERT_BOUTON_OK(quit->set_tooltip("Leaves the program"));
    }
    void TearDown() override {
        save.reset();
        quit.reset();
        window.reset();
        bt::stop();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Button> save, quit;
};

TEST_F(Tooltips, ShowsAfterTheRestAndHidesOnLeavePressAndKey) {
    ASSERT_BOUTON_OK(bt::hover(*save));
    ASSERT_BOUTON_OK(bt::advance(699));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::advance(801));
    EXPECT_EQ(bt::tooltip(), "Saves the document");

    // Below-right of the pointer (the button's centre, 60, 25).
    platform::Number in = -1;
    platform::Rect r;
    ASSERT_TRUE(platform::tooltip_bounds(in, r));
    EXPECT_EQ(in, window->number());
    EXPECT_GT(r.left, 60);
    EXPECT_GT(r.top, 25);

    // A press hides it, and it stays hidden until the pointer comes back.
    ASSERT_BOUTON_OK(bt::press(*save));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::release(*save));
    ASSERT_BOUTON_OK(bt::hover(*save, 20, 10));
    ASSERT_BOUTON_OK(bt::advance(1500));
    EXPECT_EQ(bt::tooltip(), "");

    // Leaving hides it; coming back counts the rest again.
    ASSERT_BOUTON_OK(bt::hover(*quit));
    ASSERT_BOUTON_OK(bt::hover(*save));
    ASSERT_BOUTON_OK(bt::advance(1500));
    EXPECT_EQ(bt::tooltip(), "Saves the document");
    ASSERT_BOUTON_OK(bt::hover(*quit));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::advance(1500));
    EXPECT_EQ(bt::tooltip(), "Leaves the program");
    ASSERT_BOUTON_OK(bt::key("Tab"));
    EXPECT_EQ(bt::tooltip(), "");
}

// Moving over the button counts the rest again until the tooltip shows;
// then moves leave it.
TEST_F(Tooltips, MovesRestartTheRest) {
    ASSERT_BOUTON_OK(save->set_tooltip_delay(300));
    ASSERT_BOUTON_OK(bt::hover(*save, 10, 10));
    ASSERT_BOUTON_OK(bt::advance(200));
    ASSERT_BOUTON_OK(bt::hover(*save, 20, 10));
    ASSERT_BOUTON_OK(bt::advance(200));
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::advance(100));
    EXPECT_EQ(bt::tooltip(), "Saves the document");
    ASSERT_BOUTON_OK(bt::hover(*save, 30, 12));
    EXPECT_EQ(bt::tooltip(), "Saves the document");
    // A delay of 0 shows it at the next turn.
    ASSERT_BOUTON_OK(quit->set_tooltip_delay(0));
    ASSERT_BOUTON_OK(bt::hover(*quit));
    ASSERT_BOUTON_OK(bt::advance(0));
    EXPECT_EQ(bt::tooltip(), "Leaves the program");
}

// Kept inside the area it may take (for windows in memory, the window):
// near the bottom right corner it goes left and above the pointer.
TEST_F(Tooltips, StaysInside) {
    ASSERT_BOUTON_OK(bt::hover(*quit, 95, 25));
    ASSERT_BOUTON_OK(bt::advance(700));
    platform::Number in = -1;
    platform::Rect r;
    ASSERT_TRUE(platform::tooltip_bounds(in, r));
    EXPECT_LE(r.right, 300);
    EXPECT_LE(r.bottom, 105) << "above the pointer";
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
}

// Removing the text, the button or the window takes the tooltip away;
// the tooltip is the description screen readers get unless one is set.
TEST_F(Tooltips, RemovalAndDescription) {
    EXPECT_EQ(bouton::accessible_description(save->number()), "Saves the document");
    ASSERT_BOUTON_OK(save->set_description("Writes it to disk"));
    EXPECT_EQ(bouton::accessible_description(save->number()), "Writes it to disk");

    ASSERT_BOUTON_OK(bt::hover(*save));
    ASSERT_BOUTON_OK(bt::advance(700));
    ASSERT_BOUTON_OK(save->set_tooltip(""));
    EXPECT_EQ(bt::tooltip(), "");
    EXPECT_EQ(save->tooltip(), "");

    ASSERT_BOUTON_OK(bt::hover(*quit));
    ASSERT_BOUTON_OK(bt::advance(700));
    ASSERT_NE(bt::tooltip(), "");
    quit->remove();
    EXPECT_EQ(bt::tooltip(), "");

    ASSERT_BOUTON_OK(bt::hover(*save));
    ASSERT_BOUTON_OK(save->set_tooltip("Again"));
    ASSERT_BOUTON_OK(bt::advance(700));
    EXPECT_EQ(bt::tooltip(), "Again") << "the pointer rests on it already";
    window->close();
    EXPECT_EQ(bt::tooltip(), "");
    ASSERT_BOUTON_OK(bt::advance(1000));
}

TEST_F(Tooltips, BadArguments) {
    EXPECT_BOUTON_ERROR(save->set_tooltip_delay(-1), Error::BadArgument);
    quit->remove();
    EXPECT_BOUTON_ERROR(quit->set_tooltip("x"), Error::NoSuchButton);
    EXPECT_BOUTON_ERROR(quit->set_tooltip_delay(10), Error::NoSuchButton);
    EXPECT_FALSE(platform::show_tooltip(99, 0, 0, "no window"));
    EXPECT_FALSE(platform::show_tooltip(window->number(), 0, 0, ""));
    EXPECT_EQ(bt::tooltip(), "");
}

}  // namespace
