// What assistive technologies are told, without any bus: the accessible
// names and descriptions of the procedures and the typed layer, and the
// accessible tree that follows the model (its structure, names, states,
// rectangles, the click it queues, and the events it raises).
#include <bouton/bouton.h>
#include <bouton/button.hpp>
#include <bouton/headless.h>
#include <bouton/pixels.h>
#include "a11y/tree.h"
#include "runtime_internal.h"
#include "backend.h"
#include "core/accessible_text.h"
#include "core/state.h"
#include "core/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace bouton;
using a11y::Node;
using a11y::Role;

namespace {

class Accessible : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        AllouerRegistreBouton();
        ASSERT_TRUE(platform::open_window(0, 0, 0, 400, 200, "Boutons", 0, &reason)) << reason;
    }
    void TearDown() override {
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }
    static void create(std::int64_t id, std::int64_t x, const std::string& text) {
        BoutonGadget(id, x, 10, 80, 25, text, "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    }
    // Hands every queued event to the buttons; the clicked buttons in order.
    static std::vector<std::int64_t> handle_events() {
        std::vector<std::int64_t> clicks;
        while (const std::int64_t e = platform::poll_event())
            if (const std::int64_t b = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type()); b >= 0)
                clicks.push_back(b);
        return clicks;
    }
};

// The events as text, one line each.
struct EventLog final : a11y::Listener {
    std::vector<std::string> lines;
    static std::string Name(const Node& n) {
        switch (n.role) {
        case Role::Application: return "app";
        case Role::Frame: return "w" + std::to_string(n.number);
        case Role::PushButton: return "b" + std::to_string(n.number);
        }
        return "?";
    }
    static const char* StateName(a11y::State s) {
        switch (s) {
#define BOUTON_TEST_STATE(name) \
    case a11y::State::name: return #name;
            BOUTON_A11Y_STATES(BOUTON_TEST_STATE)
#undef BOUTON_TEST_STATE
        }
        return "?";
    }
    void children_changed(const Node& p, bool added, int index, const Node& c) override {
        lines.push_back(Name(p) + (added ? " add " : " remove ") + std::to_string(index) + " " + Name(c));
    }
    void name_changed(const Node& n, const std::string& name) override { lines.push_back(Name(n) + " name " + name); }
    void description_changed(const Node& n, const std::string& d) override {
        lines.push_back(Name(n) + " description " + d);
    }
    void state_changed(const Node& n, a11y::State s, bool v) override {
        lines.push_back(Name(n) + " " + StateName(s) + " " + (v ? "1" : "0"));
    }
    void focus(const Node& n) override { lines.push_back(Name(n) + " focus"); }
    void window_opened(const Node& f) override { lines.push_back(Name(f) + " opened"); }
    void window_closed(const Node& f) override { lines.push_back(Name(f) + " closed"); }
    void window_activated(const Node& f, bool active) override {
        lines.push_back(Name(f) + (active ? " activated" : " deactivated"));
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(Accessible, ANameDefaultsToTheNormalTextAndMayBeGivenOrCleared) {
    create(1, 10, "OK");
    EXPECT_EQ(accessible_name(1), "OK");
    EXPECT_EQ(accessible_description(1), "");
    EXPECT_EQ(NomAccessibleBouton(1, "Confirm the order"), 1);
    EXPECT_EQ(DescriptionAccessibleBouton(1, "Sends it now"), 1);
    EXPECT_EQ(accessible_name(1), "Confirm the order");
    EXPECT_EQ(accessible_description(1), "Sends it now");
    // The hovered text does not name the button; a relabel of the normal
    // state does not override a given name.
    TexteBoutonGadget(1, "survolé", 0, 0, "", 9, 0, 0, "Hover", 0);
    TexteBoutonGadget(1, "normal", 0, 0, "", 9, 0, 0, "Yes", 0);
    EXPECT_EQ(accessible_name(1), "Confirm the order");
    EXPECT_EQ(NomAccessibleBouton(1, ""), 1);
    EXPECT_EQ(accessible_name(1), "Yes");
    // Created again (moved): both stay. Removed: both go, and a new button
    // under that number starts without them.
    create(1, 50, "Yes");
    NomAccessibleBouton(1, "Kept");
    create(1, 60, "Yes");
    EXPECT_EQ(accessible_name(1), "Kept");
    EXPECT_EQ(accessible_description(1), "Sends it now");
    SupprimerBouton(1);
    EXPECT_EQ(accessible_name(1), "");
    create(1, 10, "Fresh");
    EXPECT_EQ(accessible_name(1), "Fresh");
    EXPECT_EQ(accessible_description(1), "");
}

TEST_F(Accessible, ANumberThatNamesNoButtonKeepsNothing) {
    create(1, 10, "OK");
    for (const std::int64_t id : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{2}, NombreBoutonMax - 1,
                                  NombreBoutonMax, std::int64_t{1} << 40}) {
        EXPECT_EQ(NomAccessibleBouton(id, "x"), 0) << id;
        EXPECT_EQ(DescriptionAccessibleBouton(id, "x"), 0) << id;
        EXPECT_EQ(accessible_name(id), "") << id;
    }
    create(0, 100, "Zero");
    EXPECT_EQ(accessible_name(0), "Zero") << "nothing was kept for 0 before it existed";
}

TEST_F(Accessible, TheTypedLayerNamesAndDescribesItsButtons) {
    Button b(0, {10, 10, 80, 25}, "X");
    ASSERT_TRUE(b) << b.status().message;
    EXPECT_TRUE(b.set_accessible_name("Close"));
    EXPECT_TRUE(b.set_description("Closes the window"));
    EXPECT_EQ(accessible_name(b.number()), "Close");
    EXPECT_EQ(accessible_description(b.number()), "Closes the window");
    b.set_text("Y");  // the label changes, the given name stays
    EXPECT_EQ(accessible_name(b.number()), "Close");
    b.remove();
    EXPECT_EQ(b.set_accessible_name("x").error, Error::NoSuchButton);
    EXPECT_EQ(b.set_description("x").error, Error::NoSuchButton);
}

TEST_F(Accessible, TheTreeIsTheWindowsAndTheirButtonsInCreationOrder) {
    create(3, 10, "Trois");
    ASSERT_TRUE(platform::open_window(1, 0, 0, 300, 100, "Second", platform::kWindowResizable));
    create(1, 20, "Un");
    platform::use_window(0);
    create(2, 110, "Deux");
    BoutonGadget(7, 0, 0, 10, 10, "", "", 0, 0, 0, 0, 9, 1, 0, 0, 0, 0, 0, 0, 0);
    platform::close_window(1);
    ASSERT_TRUE(platform::open_window(1, 0, 0, 300, 100, "Second", platform::kWindowResizable));
    create(5, 20, "Cinq");  // in window 1 again
    create(1, 20, "Un");    // created first: ahead of 5

    a11y::Tree tree("demo");
    const Node app = a11y::Tree::application(), w0{Role::Frame, 0}, w1{Role::Frame, 1};
    EXPECT_EQ(tree.name(app), "demo");
    ASSERT_EQ(tree.children(app), (std::vector<Node>{w0, w1}));
    EXPECT_EQ(tree.name(w0), "Boutons");
    EXPECT_EQ(tree.name(w1), "Second");
    EXPECT_EQ(tree.children(w0), (std::vector<Node>{{Role::PushButton, 3}, {Role::PushButton, 2}, {Role::PushButton, 7}}));
    EXPECT_EQ(tree.children(w1), (std::vector<Node>{{Role::PushButton, 1}, {Role::PushButton, 5}}));
    EXPECT_EQ(tree.name({Role::PushButton, 2}), "Deux");
    EXPECT_EQ(tree.name({Role::PushButton, 7}), "");
    Node parent;
    ASSERT_TRUE(tree.parent({Role::PushButton, 5}, parent));
    EXPECT_EQ(parent, w1);
    EXPECT_EQ(tree.index_in_parent({Role::PushButton, 5}), 1);
    EXPECT_EQ(tree.index_in_parent(w1), 1);
    EXPECT_FALSE(tree.parent(app, parent));
    // Numbers that name nothing in the tree.
    for (const Node& n : {Node{Role::PushButton, 4}, Node{Role::PushButton, -1}, Node{Role::Frame, 2},
                          Node{Role::Application, 0}}) {
        EXPECT_FALSE(tree.exists(n)) << EventLog::Name(n);
        EXPECT_TRUE(tree.children(n).empty());
        EXPECT_EQ(tree.index_in_parent(n), -1);
        EXPECT_EQ(tree.name(n), "");
    }

    const a11y::States button = tree.states({Role::PushButton, 2});
    EXPECT_TRUE(button.enabled && button.sensitive && button.focusable && button.visible && button.showing);
    EXPECT_FALSE(button.focused || button.pressed || button.resizable);
    EXPECT_TRUE(tree.states(w1).resizable);
    EXPECT_FALSE(tree.states(w0).resizable);
}

TEST_F(Accessible, ExtentsAreLogicalInTheWindowAndOnScreen) {
    create(1, 10, "Un");
    a11y::Tree tree("demo");
    a11y::Box b;
    ASSERT_TRUE(tree.extents({Role::PushButton, 1}, false, b));
    EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height}), (std::vector<int>{10, 10, 80, 25}));
    ASSERT_TRUE(tree.extents({Role::PushButton, 1}, true, b));
    EXPECT_EQ((std::vector<int>{b.x, b.y}),
              (std::vector<int>{platform::headless::kWindowScreenX + 10, platform::headless::kWindowScreenY + 10}));
    ASSERT_TRUE(tree.extents({Role::Frame, 0}, true, b));
    EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height}),
              (std::vector<int>{platform::headless::kWindowScreenX, platform::headless::kWindowScreenY, 400, 200}));
    EXPECT_FALSE(tree.extents(a11y::Tree::application(), true, b));
    Node at;
    ASSERT_TRUE(tree.at_point({Role::Frame, 0}, 15, 20, false, at));
    EXPECT_EQ(at, (Node{Role::PushButton, 1}));
    EXPECT_FALSE(tree.at_point({Role::Frame, 0}, 300, 150, false, at));
    ASSERT_TRUE(tree.at_point(a11y::Tree::application(), platform::headless::kWindowScreenX + 300,
                              platform::headless::kWindowScreenY + 150, true, at));
    EXPECT_EQ(at, (Node{Role::Frame, 0}));

    // At scale 2 the window's pixels double; what is reported does not.
    setenv("BOUTON_SCALE", "2", 1);
    ASSERT_TRUE(platform::open_window(2, 0, 0, 200, 100, "double", 0));
    unsetenv("BOUTON_SCALE");
    create(4, 30, "Quatre");
    ASSERT_TRUE(tree.extents({Role::PushButton, 4}, false, b));
    EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height}), (std::vector<int>{30, 10, 80, 25}));
    ASSERT_TRUE(tree.extents({Role::PushButton, 4}, true, b));
    platform::Rect screen;
    ASSERT_TRUE(platform::gadget_screen_rect(4, screen));
    EXPECT_EQ((std::vector<int>{b.x, b.y}), (std::vector<int>{screen.left, screen.top}));
    EXPECT_EQ(screen.left, platform::headless::kWindowScreenX / 2 + 30);

    // A pixel buffer is where the program says it is.
    std::vector<std::uint8_t> buffer(120 * 60 * 4);
    ASSERT_TRUE(pixels::attach(3, buffer.data(), 120, 60, 120 * 4, pixels::Order::RGBA));
    create(6, 5, "Six");
    pixels::place(3, 700, 400);
    pixels::set_title(3, "Panel");
    ASSERT_TRUE(tree.extents({Role::PushButton, 6}, true, b));
    EXPECT_EQ((std::vector<int>{b.x, b.y}), (std::vector<int>{705, 410}));
    EXPECT_EQ(tree.name({Role::Frame, 3}), "Panel");
}

TEST_F(Accessible, TheTreeTellsWhatChangedAndOnlyThat) {
    create(1, 10, "Un");
    create(2, 100, "Deux");
    a11y::Tree tree("demo");
    EventLog j;
    tree.set_listener(&j);

    TexteBoutonGadget(1, "normal", 0, 0, "", 9, 0, 0, "Uno", 0);
    TexteBoutonGadget(1, "survolé", 0, 0, "", 9, 0, 0, "Survol", 0);  // the name follows the normal state
    InterieurBoutonGadget(1, "normal", 0xFF, 0xFF, 1, 0, 1);            // no name change either
    EXPECT_EQ(j.take(), (Lines{"b1 name Uno"}));
    DescriptionAccessibleBouton(1, "Le premier");
    NomAccessibleBouton(1, "Uno");  // the same name as before: nothing to say
    EXPECT_EQ(j.take(), (Lines{"b1 description Le premier"}));

    ActiverBouton(2, 0);
    ActiverBouton(2, 0);
    EXPECT_EQ(j.take(), (Lines{"b2 enabled 0", "b2 sensitive 0"}));
    ActiverBouton(2, 1);
    EXPECT_EQ(j.take(), (Lines{"b2 enabled 1", "b2 sensitive 1"}));

    // Tab: the focus moves; the old button loses it first.
    platform::headless::key(0, platform::kKeyTab);
    handle_events();
    EXPECT_EQ(j.take(), (Lines{"b1 focused 1", "b1 focus"}));
    platform::headless::key(0, platform::kKeyTab);
    handle_events();
    EXPECT_EQ(j.take(), (Lines{"b1 focused 0", "b2 focused 1", "b2 focus"}));
    // Held with Space: pressed, then released by the click.
    platform::headless::key_down(0, platform::kKeySpace);
    handle_events();
    EXPECT_EQ(j.take(), (Lines{"b2 pressed 1"}));
    platform::headless::key_up(0, platform::kKeySpace);
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(j.take(), (Lines{"b2 pressed 0"}));
    // A pointer press that is given up elsewhere.
    platform::headless::move(0, 20, 20);
    platform::headless::press();
    platform::headless::move(0, 300, 150);
    platform::headless::release();
    handle_events();
    EXPECT_EQ(j.take(), (Lines{"b2 focused 0", "b1 focused 1", "b1 focus", "b1 pressed 1", "b1 pressed 0"}));

    // Buttons come and go; a button created again elsewhere moves.
    create(5, 200, "Cinq");
    SupprimerBouton(1);
    ASSERT_TRUE(platform::open_window(1, 0, 0, 100, 100, "Autre", 0));
    create(2, 10, "Deux");
    EXPECT_EQ(j.take(), (Lines{"w0 add 2 b5", "w0 remove 0 b1", "app add 1 w1", "w1 opened", "w0 remove 0 b2",
                               "w1 add 0 b2"}));
    platform::close_window(1);
    EXPECT_EQ(j.take(), (Lines{"w1 remove 0 b2", "w1 closed", "app remove 1 w1"}));
    AllouerRegistreBouton();
    EXPECT_EQ(j.take(), (Lines{"w0 remove 0 b5"}));
}

// Screen readers follow only the active frame: it is active while its window
// has the keyboard, each change is told once (state, then the window's
// event), and a bridge that joins late announces the frame that has it.
TEST_F(Accessible, AFrameIsActiveWhileItsWindowHasTheKeyboard) {
    create(1, 10, "Un");
    ASSERT_TRUE(platform::open_window(1, 0, 0, 100, 100, "Autre", 0));
    a11y::Tree tree("demo");
    EventLog j;
    tree.set_listener(&j);
    EXPECT_FALSE(tree.states({Role::Frame, 0}).active);
    platform::detail::set_window_active(0, true);
    platform::detail::set_window_active(0, true);
    EXPECT_TRUE(tree.states({Role::Frame, 0}).active);
    EXPECT_FALSE(tree.states({Role::Frame, 1}).active);
    EXPECT_EQ(j.take(), (Lines{"w0 active 1", "w0 activated"}));
    // The window system moves the focus: the one losing it says so first.
    platform::detail::set_window_active(0, false);
    platform::detail::set_window_active(1, true);
    EXPECT_EQ(j.take(), (Lines{"w0 active 0", "w0 deactivated", "w1 active 1", "w1 activated"}));
    tree.announce_active();
    EXPECT_EQ(j.take(), (Lines{"w1 active 1", "w1 activated"}));
    platform::close_window(1);
    j.take();
    platform::detail::set_window_active(1, true);  // a closed window: nothing
    EXPECT_EQ(j.take(), (Lines{}));
}

TEST_F(Accessible, AnActionClicksOnceThroughTheProgramsLoop) {
    create(1, 10, "Un");
    create(2, 100, "Deux");
    a11y::Tree tree("demo");
    const platform::Point pointer = platform::pointer_position();
    EXPECT_TRUE(tree.activate({Role::PushButton, 1}));
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
    // The pointer and the focus stay where they were.
    EXPECT_EQ(platform::pointer_position().x, pointer.x);
    EXPECT_EQ(platform::pointer_position().y, pointer.y);
    EXPECT_FALSE(read_state(1).focus);

    // Disabled or removed: nothing is queued; disabled or removed after the
    // action was queued: the loop sees no click.
    ActiverBouton(2, 0);
    EXPECT_FALSE(tree.activate({Role::PushButton, 2}));
    EXPECT_FALSE(tree.activate({Role::PushButton, 9}));
    EXPECT_FALSE(tree.activate({Role::Frame, 0}));
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
    EXPECT_TRUE(tree.activate({Role::PushButton, 1}));
    ActiverBouton(1, 0);
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
    ActiverBouton(1, 1);
    EXPECT_TRUE(tree.activate({Role::PushButton, 1}));
    SupprimerBouton(1);
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
    // EventBouton alone ignores the action's type.
    EXPECT_EQ(EventBouton(2, platform::kTypeActivate), 0);

    // The typed layer's handler runs once.
    Button b(0, {10, 60, 80, 25}, "Typed");
    int clicks = 0;
    b.on_click([&] { ++clicks; });
    EXPECT_TRUE(tree.activate({Role::PushButton, b.number()}));
    for (Event e = next_event(0); e.code != 0; e = next_event(0)) dispatch(e);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
