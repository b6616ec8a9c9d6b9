// The state image renderer shared by the four painters, and the looks kept
// beside the record (shapes, checked looks, mnemonic underlines) with the
// states rendered again when they change.
#pragma once

#include "core/shapes.h"
#include "core/registry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace bouton {

// The working set's values, and the working set given those values.
StateLook looks_from_working_set();
void set_working_set(const StateLook& p);

// Changes a state's properties in its record without rendering it, for a
// restyle that changes several groups and renders once at its end: the
// named state read, `changer` applied, the state written back. Nothing for a
// number that names no record or a name that names no state.
void keep_state_properties(std::int64_t button, const std::string& state_name,
                      const std::function<void(StateLook&)>& changer);

// Where a painter departs from the plain render.
enum class RenderMode {
    Plain,  // everything as recorded
    Text,  // the text painter: the position is worked out after the picture
            // (0 centres that axis), shifted when pressed, no text for a name
            // that is no state
    Picture,  // the picture painter: the picture is shifted when pressed and
            // not drawn for a name that is no state
    Painters,  // the painters in turn, from the program's values: text and
               // picture positions of 0 centre that axis, both shifted when
               // pressed (a checked state's looks)
};

struct RenderJob {
    std::int64_t button = 0;
    std::string state_name;
    std::int64_t width = 0, height = 0;
    StateLook look;
    RenderMode mode = RenderMode::Plain;
    // A checked state (0, 1, 2) of a checkable button: its image goes to the
    // side entry's checked images instead of the record. -1: none.
    int checked_state = -1;

    // Results.
    std::int64_t font = 0;          // the font loaded for this render (the caller owns it)
    std::int64_t drawn_text_x = 0;  // text position as drawn (text painter)
    std::int64_t drawn_text_y = 0;
};

// The start of every painter once its arguments are normalised: the
// button's size from its record, the named state copied into the working
// set, and the working set's values as the properties to render. False when
// the number names no record (the painter then does nothing).
bool prepare_render(RenderJob& job, std::int64_t button, const std::string& state_name, RenderMode mode);

// Renders the named state's image again and stores it (the normal one is
// shown on the canvas at once); the image it replaces is freed. Returns false
// when no gadget has the button's number: nothing was done.
bool render_state(RenderJob& job);

// The path every painter takes once its arguments are normalised: the
// named state prepared (prepare_render), `changer` applied to its
// properties, its image rendered again; then `garder` writes the painter's
// values into the working set (and owns or frees the render's font), and
// the state's record takes the working set. False when nothing was
// rendered (no record, or no canvas): nothing is written then.
template <class Changer, class Garder>
bool paint_state(std::int64_t button, const std::string& state_name, RenderMode mode, Changer changer, Garder garder) {
    RenderJob job;
    if (!prepare_render(job, button, state_name, mode)) return false;
    changer(job.look);
    if (!render_state(job)) return false;
    garder(job);
    SauvegarderEtasBoutonTemps(button, state_name);
    return true;
}

// Keeps a state's looks (shape, shadow, skin) in the button's side entry;
// nothing for a number that names no record. When that changes the
// button's reach, the other states are rendered again with the new body.
void set_shape(std::int64_t button, int state, const look::Shape& shape);

// Keeps the looks of all three states at once, rendering nothing: for a
// restyle that then renders every state that needs it once. True when the
// button's reach changed (every state's body moved).
bool keep_looks(std::int64_t button, const std::array<look::Shape, 3>& shapes);

// Renders state `state` (0, 1, 2) of a button again from its record and
// its looks, as the shape procedures do; a checked state (3, 4, 5: normal,
// hovered, pressed) from its kept properties. The working set is left as it
// was.
void render_state_from_record(std::int64_t button, int state);

// Keeps the properties of a checkable button's three checked states,
// rendering nothing (render_state_from_record renders them): true when
// their looks changed the button's reach (every state's body moved).
// Nothing for a button that is not checkable.
bool keep_checked_looks(std::int64_t button, const std::array<StateLook, 3>& looks);

// Keeps the mnemonic underline of a state (0, 1, 2) of a button, for its
// next render.
void keep_underline(std::int64_t button, int state, const Underline& underline);

// x + 1, staying at the largest value instead of overflowing.
std::int64_t pressed_offset(std::int64_t value);
// Reads field `field` (1 X, 2 Y) of a centring string as a number.
std::int64_t centring_field(const std::string& text, std::int64_t field);

}  // namespace bouton
