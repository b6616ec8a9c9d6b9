// Turns raw pointer input of one application into canvas events.
//
// This is pure logic with no system calls, so tests drive it directly. The
// backends feed it what the window system reports: the pointer moved to a
// position in a window (or outside it), a button went down or up, the
// pointer left a window, a window was asked to close. It answers with the
// events the program sees:
//  - enter (65537) on the first move over a canvas while the pointer counts
//    as outside it; leave (65538) when it leaves that canvas, also by jumping
//    straight onto another canvas or out of the window; move (65539) for the
//    other moves over the entered canvas;
//  - button down and up go to the canvas under the pointer, or to the canvas
//    that holds the capture. A left press on a canvas whose confinement is
//    on gives it the capture until the release or until the program turns
//    confinement off for it (attribute 10). While a canvas holds the capture
//    it gets the moves, and enter and leave wait until the capture ends;
//  - a left release over no canvas gives code 514; the pointer leaving a
//    window's area (reported by the window system, or a move to a position
//    outside the window during a drag) gives 160 once. Both carry no gadget:
//    the runtime reports the gadget of the latest event for them. A close
//    request gives 16.
#pragma once

#include "event.h"

#include <cstdint>
#include <vector>

namespace bouton::platform {

struct RawInput {
    enum Kind {
        Move,         // pointer at (x, y) in window coordinates (may lie outside)
        ButtonDown,   // button 1 left, 2 middle, 3 right, at (x, y)
        ButtonUp,
        Wheel,        // at (x, y)
        LeaveWindow,  // the pointer left the window's area
        CloseRequest,
    };
    Kind kind = Move;
    std::int64_t window = 0;
    std::int32_t x = 0, y = 0;
    int button = 1;
};

// What the translator needs to know about the canvases on screen.
class CanvasScene {
public:
    virtual ~CanvasScene() = default;
    // The canvas at window position (x, y), -1 when none.
    virtual std::int64_t canvas_at(std::int64_t window, std::int32_t x, std::int32_t y) const = 0;
    // Whether the canvas confines the pointer (flag 2 and attribute 10 on).
    virtual bool confines(std::int64_t gadget) const = 0;
    // Whether (x, y) lies in the window's inner area.
    virtual bool in_window(std::int64_t window, std::int32_t x, std::int32_t y) const = 0;
};

class PointerTranslator {
public:
    void feed(const RawInput& input, const CanvasScene& scene, std::vector<Event>& out);
    // The program turned confinement off for a canvas (attribute 10 = 0).
    void release_capture(std::int64_t gadget);
    // A canvas or window went away: forget it without events.
    void forget_gadget(std::int64_t gadget);
    void forget_window(std::int64_t window);

    std::int64_t hovered() const { return hover_; }
    std::int64_t captured() const { return capture_; }
    bool left_down() const { return left_down_; }

private:
    void update_hover(std::int64_t window, std::int64_t under, std::vector<Event>& out);

    std::int64_t hover_ = -1;         // canvas the pointer counts as inside
    std::int64_t hover_window_ = -1;
    std::int64_t capture_ = -1;       // canvas holding the capture
    std::int64_t capture_window_ = -1;
    bool left_down_ = false;
    std::int64_t inside_window_ = -1;  // window the pointer is inside, -1 when none
};

}  // namespace bouton::platform
