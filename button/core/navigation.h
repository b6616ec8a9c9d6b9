// Where the focus goes from the arrow keys, Home and End, and a game
// controller's directions: a pure function of the buttons' rectangles, so
// that tests drive it with a table.
#pragma once

#include <bouton/runtime.h>

#include <cstddef>
#include <span>

namespace bouton::navigation {

enum class Direction { Left, Right, Up, Down, First, Last };

// One button of a window, in Tab order (creation order).
struct Candidate {
    platform::Rect rect;     // in the window, right and bottom exclusive
    bool focusable = true;   // enabled (and so reachable, as by Tab)
};

// The index of the button the focus goes to from button `current` (an
// index into `buttons`, or -1 when no button has the focus), or -1 when
// there is none to go to. Buttons that cannot take the focus are skipped,
// as Tab skips them.
//  - First and Last: the first and the last focusable button in Tab order.
//  - No focus yet (or a current button that cannot keep it): any direction
//    goes to the first focusable button, as Tab would (Last: the last).
//  - Left, Right, Up, Down: among the other buttons whose centre lies
//    strictly beyond the current button's centre in that direction, the
//    ones in line with it (overlapping it across the direction: the same
//    row for Left and Right, the same column for Up and Down) come first;
//    then the nearest, by the distance between centres; ties go to the one
//    nearest along the direction, then to the first in Tab order. When no
//    button lies that way the focus stays where it is (no wrapping: a
//    row's ends are its ends).
std::ptrdiff_t next_focus(std::span<const Candidate> buttons, std::ptrdiff_t current, Direction direction);

}  // namespace bouton::navigation
