// Moving the focus by direction: next_focus on tables of rectangles, then
// the arrow keys, Home and End, and Button::focus() through the test driver.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>
#include <bouton/testing.hpp>

#include "core/state.h"
#include "core/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bt = bouton::testing;
using bouton::Button;
using bouton::Error;
using bouton::Status;
using bouton::Window;
using bouton::Event;
namespace platform = bouton::platform;
namespace navigation = bouton::navigation;
using bouton::navigation::Candidate;
using Direction = bouton::navigation::Direction;

namespace {

Candidate at(int x, int y, int w = 100, int h = 30, bool focusable = true) {
    return Candidate{platform::Rect{x, y, x + w, y + h}, focusable};
}

struct NavCase {
    const char* name;
    std::ptrdiff_t from;
    Direction direction;
    std::ptrdiff_t to;
};

void check(const std::vector<Candidate>& layout, const std::vector<NavCase>& cases) {
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(navigation::next_focus(layout, c.from, c.direction), c.to);
    }
}

// A grid of two rows with a gap, a disabled button, and one button below
// sitting between the columns:
//   0 1 2
//   3 4 (5 disabled)
//    6
TEST(NextFocus, NearestInThatDirectionRowsAndColumnsFirst) {
    const std::vector<Candidate> grid = {at(10, 10),  at(120, 10), at(230, 10), at(10, 50), at(120, 50),
                                         at(230, 50, 100, 30, false), at(60, 90)};
    check(grid, {
                    {"right along the row, not to the nearer one below", 0, Direction::Right, 1},
                    {"right to the next in the row", 1, Direction::Right, 2},
                    {"nothing further right: stays", 2, Direction::Right, 2},
                    {"nothing left: stays (no wrapping)", 0, Direction::Left, 0},
                    {"down the column", 0, Direction::Down, 3},
                    {"up the column", 4, Direction::Up, 1},
                    {"the disabled one is skipped, the nearest other taken", 4, Direction::Right, 2},
                    {"down to the offset button", 3, Direction::Down, 6},
                    {"up from the offset button: nearer of two in line", 6, Direction::Up, 3},
                    {"right from the offset button: nothing in its row, nearest beyond", 6, Direction::Right, 4},
                    {"left from the offset button: the nearer one up-left", 6, Direction::Left, 3},
                    {"home", 4, Direction::First, 0},
                    {"end", 0, Direction::Last, 6},
                    {"no focus yet: the first in Tab order", -1, Direction::Up, 0},
                    {"no focus yet, End: the last", -1, Direction::Last, 6},
                    {"a current button that cannot keep the focus: the first", 5, Direction::Left, 0},
                    {"an index past the list: the first", 42, Direction::Down, 0},
                });
}

TEST(NextFocus, TiesGoToTheNearestAlongTheAxisThenToTabOrder) {
    // From the centre of button 0, buttons 1 and 2 are equally far (10
    // between centres, in line neither): down, 1 is nearer along the axis
    // (6 against 8); right, 2 is (6 against 8).
    const std::vector<Candidate> along = {at(0, 0, 2, 2), at(8, 6, 2, 2), at(6, 8, 2, 2)};
    check(along, {{"down: nearer downwards", 0, Direction::Down, 1}, {"right: nearer rightwards", 0, Direction::Right, 2}});
    // Two buttons mirrored about the current one's centre: the first in Tab
    // order.
    const std::vector<Candidate> mirrored = {at(65, 90), at(10, 50), at(120, 50)};
    check(mirrored, {{"up: a full tie", 0, Direction::Up, 1}});
    const std::vector<Candidate> swapped = {at(65, 90), at(120, 50), at(10, 50)};
    check(swapped, {{"up: a full tie, the other order", 0, Direction::Up, 1}});
    // Same centre: neither way of the other.
    const std::vector<Candidate> stacked = {at(10, 10), at(10, 10)};
    check(stacked, {{"same centre", 0, Direction::Right, 0}, {"same centre, down", 0, Direction::Down, 0}});
}

TEST(NextFocus, NothingToGoTo) {
    const std::vector<Candidate> none;
    const std::vector<Candidate> all_disabled = {at(0, 0, 10, 10, false), at(20, 0, 10, 10, false)};
    for (const Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down, Direction::First,
                              Direction::Last}) {
        EXPECT_EQ(navigation::next_focus(none, -1, d), -1);
        EXPECT_EQ(navigation::next_focus(all_disabled, -1, d), -1);
        EXPECT_EQ(navigation::next_focus(all_disabled, 0, d), -1);
    }
    // Far beyond any window: no overflow, the nearer still wins.
    const std::vector<Candidate> far = {at(0, 0), at(2000000000, 0, 100000000, 10), at(1000000, 0)};
    EXPECT_EQ(navigation::next_focus(far, 0, Direction::Right), 2);
    EXPECT_EQ(navigation::next_focus(far, 2, Direction::Right), 1);
}

// ------------------------------------------------------------------ keys and focus()

// Buttons 0 1 2 in a row, 3 under 0, in a 400 x 100 window.
class Arrows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("arrows", 400, 100);
        ASSERT_TRUE(*window) << window->status().message;
        const bouton::Rect places[] = {{10, 10, 100, 30}, {120, 10, 100, 30}, {230, 10, 100, 30}, {10, 50, 100, 30}};
        for (int i = 0; i < 4; ++i) {
            auto& b = buttons.emplace_back(*window, places[i], "B" + std::to_string(i));
            ASSERT_TRUE(b) << b.status().message;
            b.on_click([this, i] { clicked.push_back(i); });
        }
    }
    void TearDown() override {
        buttons.clear();
        window.reset();
        bt::stop();
    }
    // The index of the focused button, -1 when none.
    int focused() const {
        int found = -1;
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
            if (buttons[static_cast<std::size_t>(i)].has_focus()) found = found < 0 ? i : -2;
        return found;
    }
    std::unique_ptr<Window> window;
    std::vector<Button> buttons;
    std::vector<int> clicked;
};

TEST_F(Arrows, ArrowsHomeAndEndMoveTheFocusTabOrderStays) {
    struct Step {
        const char* keys;
        int focus;
    };
    for (const Step& s : {Step{"right", 0}, Step{"right", 1}, Step{"right right", 2}, Step{"down", 3},
                          Step{"up", 0}, Step{"end", 3}, Step{"home", 0}, Step{"left", 0}, Step{"Tab", 1},
                          Step{"Tab Tab", 3}, Step{"shift+Tab", 2}, Step{"down", 3}, Step{"left", 3}}) {
        SCOPED_TRACE(s.keys);
        ASSERT_BOUTON_OK(bt::key(s.keys));
        EXPECT_EQ(focused(), s.focus);
    }
    ASSERT_BOUTON_OK(bt::key("up right space"));
    EXPECT_EQ(clicked, std::vector<int>{1});
    // The arrows showed the indicator, as any key the buttons take.
    EXPECT_TRUE(bouton::indicator_visible(buttons[1].number()));
    // A disabled button is passed over; with nothing else that way the
    // focus stays.
    buttons[2].set_enabled(false);
    ASSERT_BOUTON_OK(bt::key("home right right"));
    EXPECT_EQ(focused(), 1);
    ASSERT_BOUTON_OK(bt::key("end"));
    EXPECT_EQ(focused(), 3);
}

// With a modifier an arrow is the program's: the focus stays; and the key
// events reach the program whether they moved the focus or not.
TEST_F(Arrows, ModifiedArrowsPassThroughAndTheProgramSeesEveryArrow) {
    std::vector<std::int64_t> keys;
    bt::on_event([&](const Event& e) {
        if (e.code == platform::kEventKeyDown) keys.push_back(e.type & platform::kKeyCodeMask);
        dispatch(e);
    });
    ASSERT_BOUTON_OK(bt::key("home"));
    for (const char* modified : {"shift+right", "ctrl+right", "alt+right", "shift+end", "ctrl+down"}) {
        SCOPED_TRACE(modified);
        ASSERT_BOUTON_OK(bt::key(modified));
        EXPECT_EQ(focused(), 0);
    }
    ASSERT_BOUTON_OK(bt::key("right"));
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(keys, (std::vector<std::int64_t>{platform::kKeyHome, platform::kKeyRight, platform::kKeyRight,
                                               platform::kKeyRight, platform::kKeyEnd, platform::kKeyDown,
                                               platform::kKeyRight}));
    bt::on_event({});
}

TEST_F(Arrows, FocusFromCode) {
    EXPECT_EQ(focused(), -1);
    ASSERT_BOUTON_OK(buttons[2].focus());
    EXPECT_EQ(focused(), 2);
    EXPECT_FALSE(bouton::indicator_visible(buttons[2].number())) << "no indicator before the keyboard is used";
    ASSERT_BOUTON_OK(bt::key("space"));
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_TRUE(bouton::indicator_visible(buttons[2].number()));
    // The arrows start from it.
    ASSERT_BOUTON_OK(buttons[0].focus());
    ASSERT_BOUTON_OK(bt::key("down"));
    EXPECT_EQ(focused(), 3);
    // A Space held on the button that loses the focus is given up.
    ASSERT_BOUTON_OK(buttons[1].focus());
    bouton::platform::headless::key_down(window->number(), platform::kKeySpace);
    bt::run_until_idle();
    ASSERT_BOUTON_OK(buttons[0].focus());
    bouton::platform::headless::key_up(window->number(), platform::kKeySpace);
    bt::run_until_idle();
    EXPECT_EQ(clicked, std::vector<int>{2});

    buttons[3].set_enabled(false);
    const Status disabled = buttons[3].focus();
    EXPECT_EQ(disabled.error, Error::BadArgument);
    EXPECT_NE(disabled.message.find("disabled"), std::string::npos) << disabled.message;
    EXPECT_EQ(focused(), 0) << "the focus stays where it was";
    Button gone = std::move(buttons[1]);
    gone.remove();
    EXPECT_EQ(gone.focus().error, Error::NoSuchButton);
    EXPECT_EQ(buttons[1].focus().error, Error::NoSuchButton) << "moved from";
    EXPECT_FALSE(gone.has_focus());
    window->close();
    EXPECT_EQ(buttons[0].focus().error, Error::NoWindow);
    EXPECT_FALSE(buttons[0].has_focus());
}

}  // namespace
