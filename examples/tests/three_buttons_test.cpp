// Tests of the three-button window, without a display: the test driver
// plays the user on the headless runtime.
//
// The pictures in looks/ are what the window must show. After a wanted
// change of look, renew them with BOUTON_UPDATE_LOOKS=1 and review them.
#include "three_buttons_window.hpp"

#include <bouton/gtest.hpp>

#include <memory>
#include <string>
#include <vector>

namespace bt = bouton::testing;

namespace {

class ThreeButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        app = std::make_unique<ThreeButtons>();
        ASSERT_BOUTON_OK(app->open(BOUTON_PICTURES, [this](const char* name) { picked.emplace_back(name); }));
    }
    void TearDown() override {
        app.reset();
        bt::stop();
    }
    std::int64_t button(const char* label) {
        const auto found = bt::find_button(label);
        EXPECT_BOUTON_OK(found);
        return found ? found.value() : -1;
    }

    std::unique_ptr<ThreeButtons> app;
    std::vector<std::string> picked;
};

using Names = std::vector<std::string>;

TEST_F(ThreeButtonsTest, EachPictureButtonSaysItsName) {
    for (const char* name : {"drop", "star", "leaf"}) EXPECT_BOUTON_OK(bt::click(button(name)));
    EXPECT_EQ(picked, (Names{"drop", "star", "leaf"}));
    EXPECT_TRUE(app->window.is_open());
}

TEST_F(ThreeButtonsTest, QuitClosesTheWindow) {
    EXPECT_BOUTON_OK(bt::click(button("Quit")));
    EXPECT_FALSE(app->window.is_open());
    EXPECT_TRUE(picked.empty());
}

TEST_F(ThreeButtonsTest, APressDraggedOffIsNoClick) {
    EXPECT_BOUTON_OK(bt::drag_off(app->buttons[0]));
    EXPECT_BOUTON_OK(bt::press(app->buttons[1], 5, 5));
    EXPECT_BOUTON_OK(bt::release(app->buttons[2]));
    EXPECT_TRUE(picked.empty());
}

TEST_F(ThreeButtonsTest, TheKeyboardReachesEveryButton) {
    EXPECT_BOUTON_OK(bt::key("Tab Tab space"));
    EXPECT_BOUTON_OK(bt::key("shift+Tab Return"));
    EXPECT_EQ(picked, (Names{"leaf", "star"}));
    EXPECT_BOUTON_OK(bt::key("shift+Tab space"));  // around to Quit
    EXPECT_FALSE(app->window.is_open());
}

TEST_F(ThreeButtonsTest, Looks) {
    EXPECT_BOUTON_LOOK(app->window, LOOKS "/window.png");
    EXPECT_BOUTON_OK(bt::hover(button("leaf")));
    EXPECT_BOUTON_LOOK(app->buttons[1], LOOKS "/leaf-hovered.png");
    EXPECT_BOUTON_OK(bt::press(button("Quit")));
    EXPECT_BOUTON_LOOK(app->window, LOOKS "/quit-pressed.png");
}

}  // namespace
