// The runtime's inside, as far as the layer above may reach it: what the
// button layer uses of the runtime beyond its public headers, and nothing
// more. Like the public headers it is the runtime's own, but it is not one
// of them: it is not installed, keeps no promise to programs, and changes
// with the library.
//
// It is the one door between the two layers: a file of button/ includes
// this header and the public <bouton/...> ones, no other header of
// platform/ (the test button_uses_one_door checks it). What the runtime's
// own files share beyond it is in their private headers: backend.h for the
// backends and hosts, runtime_state.h for the rooms of the runtime's core,
// draw/draw.h, draw/rows.h, draw/coverage.h, text/font.h, scale.h,
// clock.h, frames.h, objects.h, tooltip_picture.h, watch.h and the like.
// Something the layer above needs and does not find here is added here, as
// narrow as will do (a function rather than a record when a function does).
#pragma once

// What the runtime's modules share, narrowed to what the layer above uses.
#include "inside.h"
// Effects on images beyond plain drawing (shadows, rounded borders and
// bodies, nine-slice pictures, outlines, a faded copy): all of it is for the
// layer above.
#include "draw/effects.h"
// The text engine's UTF-8 decoder and encoder.
#include "text/utf8.h"
