// Shapes, shadows and skins: the looks a button has beyond its record.
//
// Each state of each button may have a corner radius, a shadow and a
// nine-slice skin (looks.h). They live in the button's side entry (the
// record stays as it is) and reach the renderer as part of the state's properties,
// a value like the others. A state that has none of them is drawn straight
// into its image; one that has any draws its body apart (interior, borders,
// picture and text) and composes it with its shape and shadow over the
// window's colour into the state image, which then carries an alpha plane
// for hosts that blend. The focus indicator and the default button's frame
// follow the body.
#pragma once

#include "core/looks.h"

#include <cstdint>

namespace bouton {

struct Caracteristiques;
struct SideEntry;

// The looks of a state (0, 1, 2; 3, 4, 5 the checked ones of a checkable
// button) of a button, from its side entry; none for other numbers
// (set_shape and keep_checked_looks, render.h, keep them).
look::Shape shape_of(const SideEntry& button, int state);
look::Shape shape_of(std::int64_t button, int state);
// The mnemonic underline of a state (0, 1, 2) of a button; none for other
// numbers (keep_underline, render.h, keeps it).
Underline underline_of(std::int64_t button, int state);

// How far a state's outer shadow reaches into the button on each side,
// logical pixels (an inset shadow reaches nothing).
struct Reach {
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    bool none() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    bool operator==(const Reach&) const = default;
};
Reach reach_of(const look::Shape& looks);
// The widest reach of a button's states (three, six when checkable), each
// side on its own, with `looks` standing for state `state` (a render's
// looks, not yet kept). Every state's body is inset by it, so that the body
// stays put from state to state.
Reach button_reach(const SideEntry& button, int state, const look::Shape& looks);
Reach button_reach(std::int64_t button, int state, const look::Shape& looks);
// The least a body keeps of a side of the button: a third of it, at least
// a pixel. A reach that would leave less is reduced in proportion.
std::int64_t smallest_body(std::int64_t side);
// Whether a reach leaves a button of L x H its body unreduced.
bool reach_fits(const Reach& reach, std::int64_t width, std::int64_t height);
// A border's thickness as drawn on a body of L x H: at most half the
// smaller side, rounded up, where the four bands meet and fill it.
std::int64_t filling_border(std::int64_t thickness, std::int64_t width, std::int64_t height);

// Where a render draws the body: the whole image, or (with a shape, a
// shadow or a skin in this state, or a shadow in another) an image of its
// own, inset by the button's reach.
struct Body {
    bool enabled = false;
    std::int64_t width = 0, height = 0;    // the body's logical size
    std::int64_t device_width = 0, device_height = 0;  // its device size
    std::int64_t left = 0, top = 0;  // its logical place in the button
    // What text and picture positions (given in the button's terms) move by
    // in the body's image: they keep their place relative to the body's
    // centre.
    std::int64_t dx = 0, dy = 0;
    double scale = 1.0;
    double radius = 0;  // device pixels, reduced to fit the body
    std::uint32_t backdrop = 0;  // the window's colour, RGB bytes as drawing takes them
};


// The body of a state with looks `shape` of a button of logical size L x H
// whose states reach `reach` (button_reach), drawn at `scale` in window
// `window`.
Body body_of(const look::Shape& shape, const Reach& reach, std::int64_t width, std::int64_t height, double scale,
                   std::int64_t window);

// Drawing on the body image `target` (drawing started on it): the skin
// instead of the interior (false when there is none), then the borders
// following the shape with the inset shadow under them (false when the
// plain borders are to be drawn).
bool draw_skin(const look::Shape& shape, const Body& body, std::int64_t target);
struct Borders {
    std::int64_t top = 0, right = 0, bottom = 0, left = 0;  // colours
    std::int64_t width = 0;                                 // thickness, logical pixels
};
bool draw_shaped_borders(const look::Shape& shape, const Borders& borders, const Body& body, std::int64_t target);

// Composes the body image into the state image: the shadow, then the body
// through its shape, over the window's colour; the state image gets the
// alpha plane of what it covers.
void compose_shape(std::int64_t image, std::int64_t target, const look::Shape& shape, const Body& body);

// The focus indicator over `image`, a state image of the button drawn with
// the looks of state `looks` (as for shape_of), on the drawing output (the
// button's canvas, the image at (0, 0)): a dotted outline inset 2 pixels in
// the state's body, black or white as contrasts with the image under it. A
// plain state's body is the whole image, a rectangle (radius 0); a shaped
// one's is inset by the button's reach and follows its shape. Nothing on a
// body narrower or lower than 6 pixels. `window` is the canvas's.
void draw_focus_indicator(const Caracteristiques& record, const SideEntry& side, std::int64_t window,
                          std::int64_t image, int looks);

// The default button's frame (when the button is its window's default):
// a solid line one logical pixel wide along the edge of the body of the
// state image `image`, following its shape, black or white as contrasts
// with what lies under it. `shape` and `state` are the render's looks and
// the state they stand for (as for button_reach).
void draw_default_frame(std::int64_t button, std::int64_t image, const look::Shape& shape, int state);

}  // namespace bouton
