// Smooth state changes: a button whose transition time is above 0 goes
// from the picture on its canvas to its new view by a cross-fade, one blend
// of two ready pictures per frame, instead of one copy.
//
// The fade only draws: the button's state has changed already when it
// starts, and events go on being handled while it runs. A frame timer
// (about 60 a second) wakes the loop; the blend itself is brought up to the
// clock just before each present, so that what reaches the screen is the
// picture for that moment (under the test driver's virtual clock, exactly
// the picture for the time advanced to). At the end the canvas holds the
// new view exactly, the timer stops and nothing more runs.
//
// The weight of the new picture is round(128 * elapsed / duration), 0..128
// (halves up); each channel is (from * (128 - w) + to * w + 64) / 128,
// truncated: at the halfway point (w = 64), (from + to + 1) / 2.
#pragma once

#include <cstdint>

namespace bouton {

struct SideEntry;

// The longest fade: longer transition times are cut to it.
constexpr std::int64_t kLongestTransitionMs = 10000;
// The time between two frames of a fade.
constexpr std::int64_t kFadeFrameMs = 16;

// Showing `image` on a button's canvas (with the focus indicator when
// `indicator`), in two steps around the drawing of the new view (`side` is
// the button's side entry, looked up by the caller):
//  - prepare_fade, before: Keep when a fade towards that same picture runs
//    (nothing to draw); Begin when a fade is to start, the picture on the
//    canvas (a blend, when another fade was running) kept as where it
//    starts; Instant when the picture is to be copied as always (no
//    transition time, nothing shown yet, the picture already shown, no
//    canvas pixels, or time that does not pass for the backend);
//  - begin_fade, after drawing it on a Begin: the canvas as drawn is kept
//    as where the fade ends, the canvas goes back to where it starts, and
//    the frames follow.
enum class FadeStart { Instant, Keep, Begin };
FadeStart prepare_fade(std::int64_t button, SideEntry& side, std::int64_t image, bool indicator);
void begin_fade(std::int64_t button, SideEntry& side, std::int64_t image, bool indicator);
// Ends the button's fade where it is (the caller draws what comes next).
void stop_fade(SideEntry& side);
void stop_fade(std::int64_t button);
// Whether a fade runs on the button.
bool fading(std::int64_t button);

}  // namespace bouton
