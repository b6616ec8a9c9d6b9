// Key translation: raw key input to key events, on its own and through the
// headless backend's queue.
#include <bouton/headless.h>
#include "platform/keyboard.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using platform::Event;
using platform::RawKey;

// Builds one comparable string from a list of events, joined by ", ". Each event shows its
// direction, its key code (the type with the modifier and flag bits masked off), its modifier and
// flag suffixes, then its window and gadget. For example, Tab with Shift in window 0 reads "down
// 9+shift w0 g-1". An empty list gives "", which is how the cases below expect "no events".
std::string describe(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        if (!out.empty()) out += ", ";
        // Any code other than key down or key up is printed as "code " so that unexpected events
        // still show up in a failure.
        out += e.code == platform::kEventKeyDown ? "down " : e.code == platform::kEventKeyUp ? "up " : "code ";
        out += std::to_string(e.type & platform::kKeyCodeMask);
        if (e.type & platform::kKeyShift) out += "+shift";
        if (e.type & platform::kKeyControl) out += "+ctrl";
        if (e.type & platform::kKeyRepeat) out += " repeat";
        if (e.type & platform::kKeyLost) out += " lost";
        out += " w" + std::to_string(e.window) + " g" + std::to_string(e.gadget);
    }
    return out;
}

// The table is one running sequence through a single translator, so each step depends on the steps
// before it. A second down of a held key is reported as a repeat. An up with no matching down
// gives nothing. Losing the keyboard releases only the keys held in that window.
TEST(KeyTranslator, EventsForEachRawInput) {
    struct Case {
        const char* what;
        RawKey input;
        const char* expected;
    };
    // These are the codes the expected strings show as 9 and 32.
    const std::int64_t tab = platform::kKeyTab, space = platform::kKeySpace;
    // One sequence: each step's events, in order.
    const Case cases[] = {
        {"Tab with Shift", {RawKey::Down, 0, tab, platform::kKeyShift}, "down 9+shift w0 g-1"},
        {"held: a repeat", {RawKey::Down, 0, tab, platform::kKeyShift}, "down 9+shift repeat w0 g-1"},
        {"up", {RawKey::Up, 0, tab, 0}, "up 9 w0 g-1"},
        {"an up with no down", {RawKey::Up, 0, tab, 0}, ""},
        {"an unknown key", {RawKey::Down, 0, 0, 0}, ""},
        {"a value that is no key code", {RawKey::Down, 0, platform::kKeyShift | 9, 0}, ""},
        {"space in window 0", {RawKey::Down, 0, space, platform::kKeyControl}, "down 32+ctrl w0 g-1"},
        {"space in window 1 too", {RawKey::Down, 1, space, 0}, "down 32 w1 g-1"},
        {"modifiers outside the three are dropped", {RawKey::Down, 0, 'a', 0x7000000}, "down 97 w0 g-1"},
        {"window 0 loses the keyboard", {RawKey::KeyboardLost, 0, 0, 0}, "up 32 lost w0 g-1, up 97 lost w0 g-1"},
        {"nothing held there any more", {RawKey::KeyboardLost, 0, 0, 0}, ""},
        {"window 1 keeps its key", {RawKey::Up, 1, space, 0}, "up 32 w1 g-1"},
    };
    // The same translator is used for every row; a fresh translator per row would break the
    // repeat, lost and window-1 rows.
    platform::KeyTranslator t;
    for (const Case& c : cases) {
        std::vector<Event> out;
        // Each step gets its own output vector, so the expected string holds only that step's
        // events.
        t.feed(c.input, out);
        EXPECT_EQ(describe(out), c.expected) << c.what;
    }
    // By the end of the sequence, every key that went down has gone up or been lost.
    EXPECT_TRUE(t.held().empty());
    std::vector<Event> out;
    t.feed({RawKey::Down, 3, space, 0}, out);
    // forget_window drops window 3's held space without emitting anything, so the up that follows
    // has no down to match and produces no event.
    t.forget_window(3);
    out.clear();
    t.feed({RawKey::Up, 3, space, 0}, out);
    EXPECT_EQ(describe(out), "") << "a forgotten window's key";
}

// On the headless backend, key events are tagged with the canvas the pointer last entered, here 7,
// even though no gadget takes the keyboard.
TEST(KeyTranslator, HeadlessKeysReachTheQueueAndKeepTheGadget) {
    ASSERT_TRUE(platform::init("headless"));
    ASSERT_TRUE(platform::open_window(2, 0, 0, 100, 100, "keys", 0));
    ASSERT_TRUE(platform::canvas_gadget(7, 10, 10, 20, 20, 0));
    platform::headless::move(2, 15, 15);  // enter 7: the latest gadget is 7
    // The move queued gadget events; draining them makes the key events the next ones in the
    // queue.
    while (platform::wait_event(0) == platform::kEventGadget) {
    }
    platform::headless::key(2, platform::kKeyTab, platform::kKeyShift);
    // Window 9 was never opened, so this call queues nothing; the next two events both come from
    // the call above.
    platform::headless::key(9, platform::kKeyTab);  // no such window: nothing
    EXPECT_EQ(platform::wait_event(0), platform::kEventKeyDown);
    EXPECT_EQ(platform::event_type(), platform::kKeyTab | platform::kKeyShift);
    EXPECT_EQ(platform::event_window(), 2);
    EXPECT_EQ(platform::event_gadget(), 7);
    // A single key() call gives a down and then an up, and the up keeps the Shift bit.
    EXPECT_EQ(platform::wait_event(0), platform::kEventKeyUp);
    EXPECT_EQ(platform::event_type(), platform::kKeyTab | platform::kKeyShift);
    platform::headless::key_down(2, platform::kKeySpace);
    platform::headless::keyboard_lost(2);
    EXPECT_EQ(platform::wait_event(0), platform::kEventKeyDown);
    EXPECT_EQ(platform::wait_event(0), platform::kEventKeyUp);
    // The up produced by keyboard_lost carries the lost flag on top of the key code.
    EXPECT_EQ(platform::event_type(), platform::kKeySpace | platform::kKeyLost);
    // wait_event(0) returns 0 once the queue is empty.
    EXPECT_EQ(platform::wait_event(0), 0);
    EXPECT_EQ(platform::gadget_window(7), 2);
    EXPECT_EQ(platform::gadget_window(8), -1);
    // Shutting down lets the next test call init afresh.
    platform::shutdown();
}

}  // namespace
