// The procedures of events, enabling and press gestures. Each one looks its
// button up once and hands it to the core: the event routine's routing
// (core/dispatch.h), a button's inputs (core/input.h), the focus and the
// keys (core/focus.h). A number that names no created button is ignored.
#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/dispatch.h"
#include "core/failures.h"
#include "core/input.h"
#include "core/state.h"

#include <algorithm>

namespace bouton {

namespace {

// A procedure called with a number that names no created button: ignored,
// and said so on the diagnostic channel.
std::int64_t ignored(const char* procedure, std::int64_t BoutonID) {
    if (diagnostics_on()) diagnose_number(procedure, BoutonID);
    return 0;
}

}  // namespace

// The pointer's events of one button (core/input.h, pointer_event).
std::int64_t EventBouton(std::int64_t EventGadget, std::int64_t EventType) {
    const ButtonRef button = look_up_created(EventGadget);
    return button && pointer_event(button, EventType) ? 1 : 0;
}

std::int64_t TraiterEvenementBouton(std::int64_t Event, std::int64_t EventGadget, std::int64_t EventType) {
    return handle_event(Event, EventGadget, EventType);
}

std::int64_t ActiverBouton(std::int64_t BoutonID, std::int64_t Actif) {
    FailureReport report("ActiverBouton");
    const ButtonRef button = look_up_created(BoutonID);
    if (!button) return 0;
    set_enabled(button, Actif > 0);
    return 1;
}

std::int64_t LireActifBouton(std::int64_t BoutonID) {
    const ButtonRef button = look_up_created(BoutonID);
    return button && read_state(button).enabled ? 1 : 0;
}

std::int64_t IsMouseOverGadget(std::int64_t Gadget) { return pointer_over_gadget(Gadget) ? 1 : 0; }

// ------------------------------------------------------------------ press gestures

std::int64_t AppuiLongBouton(std::int64_t BoutonID, std::int64_t DureeMs) {
    FailureReport report("AppuiLongBouton");
    const ButtonRef button = look_up_created(BoutonID);
    if (!button) return ignored("AppuiLongBouton", BoutonID);
    const bool wanted = DureeMs > 0;
    set_long_press(button, wanted, std::min(DureeMs, kLongestGestureMs));
    return wanted ? 1 : 0;
}

std::int64_t RepetitionBouton(std::int64_t BoutonID, std::int64_t DelaiMs, std::int64_t IntervalleMs) {
    FailureReport report("RepetitionBouton");
    const ButtonRef button = look_up_created(BoutonID);
    if (!button) return ignored("RepetitionBouton", BoutonID);
    const bool wanted = DelaiMs > 0 && IntervalleMs > 0;
    set_repeat(button, wanted ? std::min(DelaiMs, kLongestGestureMs) : 0,
               wanted ? std::min(IntervalleMs, kLongestGestureMs) : 0);
    return wanted ? 1 : 0;
}

std::int64_t CliquerBouton(std::int64_t BoutonID) {
    FailureReport report("CliquerBouton");
    const ButtonRef button = look_up_created(BoutonID);
    if (!button) return ignored("CliquerBouton", BoutonID);
    return activate(button, behaviour::Input::Action) == BoutonID ? 1 : 0;
}

}  // namespace bouton
