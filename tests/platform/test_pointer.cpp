// Pointer translation: raw input to canvas events, on a fake scene and
// through the headless backend.
#include <bouton/headless.h>
#include "platform/pointer.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace bouton;

namespace {

using platform::Event;
using platform::RawInput;

// Window 0 is 200 x 100. Canvas 1 covers x 10..137, y 10..34; canvas 2 the
// same columns, y 36..60 (row 35 between them is bare window); both confine.
class FakeScene final : public platform::CanvasScene {
public:
    // Only window 0 has canvases. Columns 10..137 and rows 10..34 are canvas 1, and rows 36..60
    // are canvas 2, all bounds inclusive. Any other point gives -1; for example, (50, 35) falls on
    // the bare row between the two.
    std::int64_t canvas_at(std::int64_t window, std::int32_t x, std::int32_t y) const override {
        if (window != 0 || x < 10 || x > 137) return -1;
        if (y >= 10 && y <= 34) return 1;
        if (y >= 36 && y <= 60) return 2;
        return -1;
    }
    // Both canvases confine, so a left press on either one captures the pointer.
    bool confines(std::int64_t gadget) const override { return gadget == 1 || gadget == 2; }
    // The bounds are half-open, so (250, 20) and (-3, -3) are outside the window and x = 199 is
    // the last column inside it.
    bool in_window(std::int64_t window, std::int32_t x, std::int32_t y) const override {
        return window == 0 && x >= 0 && y >= 0 && x < 200 && y < 100;
    }
};

// Events as text, so that a failure shows the whole sequence.
std::string describe(const Event& e) {
    // Canvas events are labelled by their type and the canvas they name. The three other codes get
    // the labels the cases use. Anything unrecognised falls through to "code N" or "type N", so
    // that a failure still shows it.
    switch (e.code) {
    case 13100: {
        std::string type;
        switch (e.type) {
        case 65537: type = "enter"; break;
        case 65538: type = "leave"; break;
        case 65539: type = "move"; break;
        case 65540: type = "down"; break;
        case 65541: type = "up"; break;
        case 65542: type = "right-down"; break;
        case 65543: type = "right-up"; break;
        case 65544: type = "middle-down"; break;
        case 65545: type = "middle-up"; break;
        case 65546: type = "wheel"; break;
        default: type = "type " + std::to_string(e.type);
        }
        // For example, an enter of canvas 1 in window 0 reads "enter 1 w0".
        return type + " " + std::to_string(e.gadget) + " w" + std::to_string(e.window);
    }
    case 160: return "off-window w" + std::to_string(e.window) + " g" + std::to_string(e.gadget);
    case 514: return "up-nowhere w" + std::to_string(e.window) + " g" + std::to_string(e.gadget);
    case 16: return "close w" + std::to_string(e.window) + " g" + std::to_string(e.gadget);
    default: return "code " + std::to_string(e.code);
    }
}

// One step of a case: raw input, or the program releasing a capture.
struct Step {
    RawInput input;
    // The default of -1 marks a raw input. Any value of 0 or more makes the test loop call
    // release_capture on that gadget instead of feeding the input.
    std::int64_t release = -1;  // >= 0: release_capture(release) instead of input
};

// All steps act on window 0. The last field is the button: down and up take it as a parameter,
// defaulting to 1, and the right-button cases pass 3.
Step move(std::int32_t x, std::int32_t y) { return {RawInput{RawInput::Move, 0, x, y, 1}}; }
Step down(std::int32_t x, std::int32_t y, int button = 1) { return {RawInput{RawInput::ButtonDown, 0, x, y, button}}; }
Step up(std::int32_t x, std::int32_t y, int button = 1) { return {RawInput{RawInput::ButtonUp, 0, x, y, button}}; }
Step wheel(std::int32_t x, std::int32_t y) { return {RawInput{RawInput::Wheel, 0, x, y, 1}}; }
Step leave_window() { return {RawInput{RawInput::LeaveWindow, 0, 0, 0, 1}}; }
Step close_request() { return {RawInput{RawInput::CloseRequest, 0, 0, 0, 1}}; }
// The RawInput here is left empty, because the loop never feeds it.
Step release_capture(std::int64_t gadget) { return {RawInput{}, gadget}; }

// Points used below.
constexpr std::int32_t kAx = 50, kAy = 20;    // over canvas 1
// With FakeScene's bounds, (50, 40) is inside canvas 2's rows 36..60. (160, 20) lies past column
// 137, so it is bare window. (250, 20) lies past the window's width of 200.
constexpr std::int32_t kBx = 50, kBy = 40;    // over canvas 2
constexpr std::int32_t kEx = 160, kEy = 20;   // bare window
constexpr std::int32_t kOx = 250, kOy = 20;   // outside the window

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
};

TEST(PointerTranslator, TurnsRawInputIntoCanvasEvents) {
    // Leaving the window gives off-window only once until the pointer comes back in. While a
    // confining canvas holds the capture, every move, button and leave goes to that canvas. After
    // the left release, leave and enter catch up with wherever the pointer is.
    const Case cases[] = {
        {"move onto a canvas enters it", {move(kAx, kAy)}, {"enter 1 w0"}},
        {"moves within a canvas", {move(kAx, kAy), move(kAx + 1, kAy), move(137, 34)},
         {"enter 1 w0", "move 1 w0", "move 1 w0"}},
        {"jump straight onto the next canvas", {move(kAx, 34), move(kAx, 36)},
         {"enter 1 w0", "leave 1 w0", "enter 2 w0"}},
        {"bare window between the canvases", {move(kAx, 34), move(kAx, 35), move(kAx, 36)},
         {"enter 1 w0", "leave 1 w0", "enter 2 w0"}},
        {"off to bare window area", {move(kAx, kAy), move(kEx, kEy), move(kEx + 1, kEy)},
         {"enter 1 w0", "leave 1 w0"}},
        {"out of the window, once", {move(kAx, kAy), move(kOx, kOy), move(kOx + 5, kOy), move(-3, -3)},
         {"enter 1 w0", "leave 1 w0", "off-window w0 g-1"}},
        {"out of the window from bare area, back in and out again",
         {move(kEx, kEy), move(kOx, kOy), move(kEx, kEy), move(kOx, kOy)}, {"off-window w0 g-1", "off-window w0 g-1"}},
        {"out and straight back onto a canvas", {move(kAx, kAy), move(kOx, kOy), move(kAx, kAy)},
         {"enter 1 w0", "leave 1 w0", "off-window w0 g-1", "enter 1 w0"}},
        {"window reports the pointer left", {move(kAx, kAy), leave_window(), leave_window()},
         {"enter 1 w0", "leave 1 w0", "off-window w0 g-1"}},
        {"left window before any move", {leave_window()}, {}},
        {"press with confinement holds the capture",
         {move(kAx, kAy), down(kAx, kAy), move(kBx, kBy), move(kEx, kEy), move(kOx, kOy), leave_window(), up(kBx, kBy)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "move 1 w0", "move 1 w0", "up 1 w0", "leave 1 w0", "enter 2 w0"}},
        {"release on the captured canvas keeps it entered",
         {move(kAx, kAy), down(kAx, kAy), move(kBx, kBy), move(kAx, kAy), up(kAx, kAy), move(kAx, kAy + 1)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "move 1 w0", "up 1 w0", "move 1 w0"}},
        {"release of a capture over bare window", {move(kAx, kAy), down(kAx, kAy), move(kEx, kEy), up(kEx, kEy)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "up 1 w0", "leave 1 w0"}},
        {"release of a capture outside the window", {move(kAx, kAy), down(kAx, kAy), move(kOx, kOy), up(kOx, kOy)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "up 1 w0", "leave 1 w0", "off-window w0 g-1"}},
        {"capture released by the program",
         {move(kAx, kAy), down(kAx, kAy), release_capture(1), move(kBx, kBy), up(kBx, kBy)},
         {"enter 1 w0", "down 1 w0", "leave 1 w0", "enter 2 w0", "up 2 w0"}},
        {"releasing another canvas's capture changes nothing",
         {move(kAx, kAy), down(kAx, kAy), release_capture(2), move(kBx, kBy), up(kBx, kBy)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "up 1 w0", "leave 1 w0", "enter 2 w0"}},
        {"released capture, then a release over no canvas",
         {move(kAx, kAy), down(kAx, kAy), release_capture(1), move(kEx, kEy), up(kEx, kEy)},
         {"enter 1 w0", "down 1 w0", "leave 1 w0", "up-nowhere w0 g-1"}},
        {"release over no canvas", {move(kEx, kEy), down(kEx, kEy), up(kEx, kEy)}, {"up-nowhere w0 g-1"}},
        {"press on bare window, release over a canvas", {move(kEx, kEy), down(kEx, kEy), move(kAx, kAy), up(kAx, kAy)},
         {"enter 1 w0", "up 1 w0"}},
        {"right button does not capture",
         {move(kAx, kAy), down(kAx, kAy, 3), up(kAx, kAy, 3), down(kAx, kAy, 3), move(kBx, kBy), up(kBx, kBy, 3)},
         {"enter 1 w0", "right-down 1 w0", "right-up 1 w0", "right-down 1 w0", "leave 1 w0", "enter 2 w0",
          "right-up 2 w0"}},
        {"right release over no canvas gives nothing", {move(kEx, kEy), down(kEx, kEy, 3), up(kEx, kEy, 3)}, {}},
        {"right button during a left capture goes to the capture",
         {move(kAx, kAy), down(kAx, kAy), move(kBx, kBy), down(kBx, kBy, 3), up(kBx, kBy, 3), up(kBx, kBy)},
         {"enter 1 w0", "down 1 w0", "move 1 w0", "right-down 1 w0", "right-up 1 w0", "up 1 w0", "leave 1 w0",
          "enter 2 w0"}},
        {"double press", {move(kAx, kAy), down(kAx, kAy), up(kAx, kAy), down(kAx, kAy), up(kAx, kAy)},
         {"enter 1 w0", "down 1 w0", "up 1 w0", "down 1 w0", "up 1 w0"}},
        {"press without a move first enters", {down(kBx, kBy), up(kBx, kBy)}, {"enter 2 w0", "down 2 w0", "up 2 w0"}},
        {"wheel goes to the canvas under the pointer", {move(kAx, kAy), wheel(kAx, kAy), wheel(kEx, kEy)},
         {"enter 1 w0", "wheel 1 w0"}},
        {"close request", {move(kAx, kAy), close_request()}, {"enter 1 w0", "close w0 g-1"}},
    };
    // Each case starts from a fresh scene and translator, so no state carries over between cases.
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the case's name on any failure inside this iteration.
        SCOPED_TRACE(c.name);
        FakeScene scene;
        platform::PointerTranslator translator;
        std::vector<Event> out;
        for (const Step& step : c.steps) {
            if (step.release >= 0)
                translator.release_capture(step.release);
            else
                translator.feed(step.input, scene, out);
        }
        // Events are compared as strings, so a mismatch prints both whole sequences.
        std::vector<std::string> got;
        for (const Event& e : out) got.push_back(describe(e));
        EXPECT_EQ(got, c.events);
        // Every case ends with the left button up or the capture released, so a leftover capture
        // shows up here.
        EXPECT_EQ(translator.captured(), -1) << "no case ends with a button held";
    }
}

// A single translator is reused across the steps, so this test reads the hover, capture and button
// state as it changes.
TEST(PointerTranslator, TracksHoverCaptureAndButtonState) {
    FakeScene scene;
    platform::PointerTranslator t;
    std::vector<Event> out;
    t.feed(move(kAx, kAy).input, scene, out);
    EXPECT_EQ(t.hovered(), 1);
    EXPECT_FALSE(t.left_down());
    // A left press on a confining canvas captures that canvas and marks the left button as down.
    t.feed(down(kAx, kAy).input, scene, out);
    EXPECT_EQ(t.captured(), 1);
    EXPECT_TRUE(t.left_down());
    // The release clears both the capture and the button flag.
    t.feed(up(kAx, kAy).input, scene, out);
    EXPECT_EQ(t.captured(), -1);
    EXPECT_FALSE(t.left_down());

    // A canvas that goes away is forgotten without events.
    t.feed(down(kAx, kAy).input, scene, out);
    out.clear();
    // At this point canvas 1 is hovered and captured. forget_gadget clears both without emitting a
    // leave; the emptied vector stays empty, as the next check's size of 1 shows.
    t.forget_gadget(1);
    EXPECT_EQ(t.hovered(), -1);
    EXPECT_EQ(t.captured(), -1);
    // With nothing hovered, moving onto canvas 2 gives only an enter and no leave for canvas 1.
    t.feed(move(kBx, kBy).input, scene, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(describe(out[0]), "enter 2 w0");

    // So is a window: no leave for canvas 2 afterwards, no 160 either.
    out.clear();
    // forget_window clears canvas 2's hover as well, so moving out of the window afterwards emits
    // neither a leave nor an off-window.
    t.forget_window(0);
    EXPECT_EQ(t.hovered(), -1);
    t.feed(move(kOx, kOy).input, scene, out);
    EXPECT_TRUE(out.empty()) << describe(out[0]);
}

// ---------------------------------------------------------------- through the runtime

struct Seen {
    // Holds the event code together with the gadget and type that the runtime reports right after
    // each wait.
    std::int64_t code, gadget, type;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of events.
    bool operator==(const Seen&) const = default;
};
// gtest uses PrintTo, so that a failing comparison prints readable tuples.
void PrintTo(const Seen& s, std::ostream* os) { *os << "(" << s.code << ", g" << s.gadget << ", t" << s.type << ")"; }

class HeadlessPointer : public ::testing::Test {
protected:
    // Builds on the headless backend the same layout as FakeScene. Canvas 1 is 128 x 25 at (10,
    // 10), covering 10..137 by 10..34. Canvas 2 sits at y 36, covering rows 36..60. Both confine
    // the pointer.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        ASSERT_TRUE(platform::open_window(0, 0, 0, 200, 100, "pointer", 0, &reason)) << reason;
        ASSERT_TRUE(platform::canvas_gadget(1, 10, 10, 128, 25, platform::kCanvasClipMouse));
        ASSERT_TRUE(platform::canvas_gadget(2, 10, 36, 128, 25, platform::kCanvasClipMouse));
    }
    // Shutting down after each test lets the next SetUp's init start clean.
    void TearDown() override { platform::shutdown(); }

    // Every queued event with the gadget and type the runtime reports for it.
    static std::vector<Seen> drain() {
        std::vector<Seen> out;
        // The gadget and type are read straight after each wait, because they describe the latest
        // event. The loop ends when wait_event returns 0 for an empty queue.
        while (const std::int64_t code = platform::wait_event(0))
            out.push_back({code, platform::event_gadget(), platform::event_type()});
        return out;
    }
};

TEST_F(HeadlessPointer, EventsWithoutAGadgetReportTheLatestOne) {
    using platform::headless::move;
    // (50, 40) lies on canvas 2; the next move to (160, 40) is bare window.
    move(0, 50, 40);  // enter 2
    move(0, 160, 40);  // leave 2
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 2, 65537}, {13100, 2, 65538}}));

    // The pointer is still at (160, 40), over no canvas, so only the up-nowhere event (514) is
    // queued. It is tagged with canvas 2, the last one entered.
    platform::headless::press();
    platform::headless::release();
    EXPECT_EQ(drain(), (std::vector<Seen>{{514, 2, 0}}));

    // x = 300 is past the window's width of 200, so an off-window event is queued, again tagged
    // with canvas 2.
    move(0, 300, 40);
    EXPECT_EQ(drain(), (std::vector<Seen>{{160, 2, 0}}));

    move(0, 50, 20);  // enter 1
    platform::headless::leave(0);
    // leave(0) gives canvas 1's leave and then the off-window event, which is now tagged with
    // canvas 1.
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 1, 65537}, {13100, 1, 65538}, {160, 1, 0}}));

    platform::headless::close(0);
    EXPECT_EQ(platform::wait_event(0), platform::kEventCloseWindow);
    // A close request does not report the latest canvas: its gadget and type are both 0.
    EXPECT_EQ(platform::event_gadget(), 0);
    EXPECT_EQ(platform::event_type(), 0);
    EXPECT_EQ(platform::event_window(), 0);
    EXPECT_EQ(platform::wait_event(0), 0);
}

// Turning confinement off while canvas 1 holds a capture ends that capture. The next move then
// catches up with a leave of 1 and an enter of 2, and the release goes to canvas 2.
TEST_F(HeadlessPointer, AttributeTenOffReleasesTheCapture) {
    using platform::headless::move;
    move(0, 50, 20);
    platform::headless::press();
    // The pointer is over canvas 2, but the captured canvas 1 receives the move.
    move(0, 50, 40);  // captured: a move of canvas 1
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 1, 65537}, {13100, 1, 65540}, {13100, 1, 65539}}));

    platform::set_gadget_attribute(1, platform::kAttributeClipMouse, 0);
    EXPECT_EQ(platform::gadget_attribute(1, platform::kAttributeClipMouse), 0);
    move(0, 50, 41);
    platform::headless::release();
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 1, 65538}, {13100, 2, 65537}, {13100, 2, 65541}}));

    // With confinement off, a press on canvas 1 no longer captures.
    move(0, 50, 20);
    platform::headless::press();
    move(0, 50, 40);
    platform::headless::release();
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 2, 65538},
                                          {13100, 1, 65537},
                                          {13100, 1, 65540},
                                          {13100, 1, 65538},
                                          {13100, 2, 65537},
                                          {13100, 2, 65541}}));

    // Turned on again, the next press captures again.
    platform::set_gadget_attribute(1, platform::kAttributeClipMouse, 1);
    // Confinement is back on: the move stays on canvas 1 until the up, and only after the up do
    // the leave of 1 and the enter of 2 follow.
    move(0, 50, 20);
    platform::headless::press();
    move(0, 50, 40);
    platform::headless::release();
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 2, 65538},
                                          {13100, 1, 65537},
                                          {13100, 1, 65540},
                                          {13100, 1, 65539},
                                          {13100, 1, 65541},
                                          {13100, 1, 65538},
                                          {13100, 2, 65537}}));
}

// Freeing canvas 1 during its capture ends that capture without a leave of 1. The move enters
// canvas 2, and the release goes to canvas 2.
TEST_F(HeadlessPointer, FreeingTheCapturingCanvasEndsTheCapture) {
    using platform::headless::move;
    move(0, 50, 20);
    platform::headless::press();
    // The enter and down of canvas 1 are discarded, so the check below sees only what follows the
    // free.
    drain();
    platform::free_gadget(1);
    move(0, 50, 40);
    platform::headless::release();
    EXPECT_EQ(drain(), (std::vector<Seen>{{13100, 2, 65537}, {13100, 2, 65541}}));
}

}  // namespace
