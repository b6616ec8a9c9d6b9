// Button events: the pointer's events (EventBouton), the event routine that
// takes every runtime event (TraiterEvenementBouton), the keys, focus and
// enabling. The rules themselves are the pure transition of
// behaviour.cpp; this file reads a button's state, applies one input,
// stores the state and shows the view that results.
//
// No record pointer is kept across a call: each step looks its button up
// again (see state.h).
#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/failures.h"
#include "core/behaviour.h"
#include "core/state.h"
#include "runtime_internal.h"
#include "core/model.h"
#include "core/navigation.h"
#include "core/registry.h"
#include "core/render.h"
#include "core/tooltips.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace bouton {

using behaviour::Input;
using behaviour::State;
using behaviour::Outcome;
using behaviour::transition;
using behaviour::view_of;

namespace {

// How long Return shows the pressed image before the click is reported.
constexpr std::int64_t kEclairMs = 100;

// A press's timer stopped outside the transition; with `fin`, the press is
// over (given up) and no longer spent.
void ArreterGeste(std::int64_t BoutonID, bool fin = true) {
    SideEntry* e = side_entry(BoutonID);
    if (!e) return;
    platform::stop_timer(e->timer_id);
    e->timer_id = 0;
    e->timer_fires = 0;
    e->timer = behaviour::Timer::None;
    if (fin) e->spent = false;
}

// Every pending press ends: each created button returns to rest (nothing drawn).
void AnnulerAppuis() {
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i) {
        if (Caracteristiques* b = record_of(EnumerationBouton[i])) {
            const bool appuye = b->EtasBoutonGaucheSouris != 0;
            b->EtasBouton = b->ImageNormale;
            b->EtasBoutonGaucheSouris = 0;
            if (!appuye) continue;
            // The pointer's press ends here; one of Space goes on with its gesture.
            if (const SideEntry* e = side_entry(EnumerationBouton[i]); e && !e->space) ArreterGeste(EnumerationBouton[i]);
            model::notify_changed(EnumerationBouton[i]);
        }
    }
}

// Whether the pointer lies on the gadget's own pixels. IsMouseOverGadget
// also counts the column just right of a gadget and the row just below it;
// a release there would leave the press pending, so that the button would
// show itself pressed on the pointer's return and a later release over it
// would report a click nobody made.
bool PointeurSurCanevas(std::int64_t gadget) {
    platform::Rect r;
    if (!platform::gadget_screen_rect(gadget, r)) return false;
    const platform::Point p = platform::pointer_position();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The longest long-press time, auto-repeat delay and interval.
constexpr std::int64_t kGesteMaxMs = 60000;

// Queues a gadget event of the buttons' own for a created button: a press
// timer's firing, or a gesture's report.
void Signaler(std::int64_t BoutonID, std::int64_t type) {
    platform::detail::queue_event(
        platform::Event{platform::kEventGadget, platform::gadget_window(BoutonID), BoutonID, type});
}

// A press timer's run: counted, and queued as an input for the event
// routine. A button whose canvas went away with its window takes no more
// input: its timer stops.
void Sonner(std::int64_t BoutonID) {
    SideEntry* e = side_entry(BoutonID);
    if (!e) return;
    if (!is_created(BoutonID) || !platform::is_gadget(BoutonID)) {
        ArreterGeste(BoutonID);
        return;
    }
    ++e->timer_fires;
    Signaler(BoutonID, kTypeGestureTimer);
}

// The runtime's timer follows the one the transition armed: the old one
// stopped (its firings not yet handled are then ignored), the new one
// started: a long press's (one run) or an auto-repeat's (its delay, then
// every interval).
void Minuter(std::int64_t BoutonID, const Outcome& r) {
    if (!r.timer_changed) return;
    SideEntry* e = side_entry(BoutonID);
    if (!e) return;
    platform::stop_timer(e->timer_id);
    e->timer_id = 0;
    e->timer_fires = 0;
    if (r.state.timer == behaviour::Timer::None) return;
    const bool long_press = r.state.timer == behaviour::Timer::LongPress;
    const std::int64_t delai = long_press ? e->long_press_ms : e->repeat_delay;
    const std::int64_t intervalle = long_press ? 0 : e->repeat_interval;
    const platform::Point p = platform::pointer_position();
    e->press_x = p.x;
    e->press_y = p.y;
    e->timer_id = platform::start_timer(delai, [BoutonID] { Sonner(BoutonID); }, intervalle);
}

// Applies an input that is not one of the pointer's events to a created
// button and redraws it when its view or its indicator changed.
Outcome Appliquer(std::int64_t BoutonID, Input entree) {
    const State before = read_state(BoutonID);
    const bool indicateur_avant = indicator_visible(BoutonID);
    const Outcome r = transition(before, entree);
    write_state(BoutonID, r.state, false);
    if (view_of(before) != view_of(r.state) || r.toggled || indicateur_avant != indicator_visible(BoutonID))
        show_view(BoutonID);
    Minuter(BoutonID, r);
    return r;
}

// A press timer's event: the long press reported, or the auto-repeat's
// click returned. One left over from a timer stopped since does nothing.
std::int64_t TimerEchu(std::int64_t BoutonID) {
    SideEntry* e = side_entry(BoutonID);
    if (!e || e->timer_fires <= 0) return -1;
    --e->timer_fires;
    const Outcome r = Appliquer(BoutonID, Input::TimerDue);
    if (r.long_press) Signaler(BoutonID, kTypeLongPress);
    return r.click ? BoutonID : -1;
}

// The pointer moved over a button whose press waits for a long press: past
// the slop, the press is no longer held still.
void Glisser(std::int64_t BoutonID) {
    const SideEntry* e = side_entry(BoutonID);
    if (!e || e->timer != behaviour::Timer::LongPress) return;
    const platform::Point p = platform::pointer_position();
    if (behaviour::past_slop(std::int64_t{p.x} - e->press_x, std::int64_t{p.y} - e->press_y))
        Appliquer(BoutonID, Input::Moved);
}

// A secondary click, reported when the input made one.
void Secondaire(std::int64_t BoutonID, Input entree) {
    if (Appliquer(BoutonID, entree).secondary) Signaler(BoutonID, kTypeSecondaryClick);
}

// An activation without a press (Return, an assistive technology's action):
// the click, and the pressed image for a moment before the button's own view
// comes back while the loop goes on. Returns the button clicked or -1.
std::int64_t Activer(std::int64_t BoutonID, Input entree) {
    const Outcome r = Appliquer(BoutonID, entree);
    if (!r.click) return -1;
    if (r.flash && is_created(BoutonID)) {
        show_on_canvas(BoutonID, view_image(BoutonID, behaviour::View::Pressed));
        platform::defer(kEclairMs, [BoutonID] {
            if (is_created(BoutonID)) show_view(BoutonID);
        });
    }
    return BoutonID;
}

bool Focalisable(std::int64_t BoutonID, std::int64_t fenetre) {
    if (!is_created(BoutonID) || platform::gadget_window(BoutonID) != fenetre) return false;
    const State e = read_state(BoutonID);
    return e.enabled && e.visible;
}

void ChangerFocus(std::int64_t fenetre, std::int64_t nouveau) {
    const std::int64_t ancien = window_keys(fenetre).focus;
    if (ancien == nouveau) return;
    if (ancien >= 0 && is_created(ancien) && platform::gadget_window(ancien) == fenetre)
        Appliquer(ancien, Input::FocusOut);
    window_keys(fenetre).focus = -1;
    if (nouveau >= 0) Appliquer(nouveau, Input::FocusIn);
}

// Tab (sens 1) and Shift+Tab (sens -1): the enabled buttons of the window,
// in creation order, wrapping around.
void DeplacerFocus(std::int64_t fenetre, int sens) {
    std::vector<std::int64_t> ordre;
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i)
        if (Focalisable(EnumerationBouton[i], fenetre)) ordre.push_back(EnumerationBouton[i]);
    if (ordre.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(ordre.size());
    std::ptrdiff_t i = -1;
    for (std::ptrdiff_t k = 0; k < n; ++k)
        if (ordre[static_cast<std::size_t>(k)] == window_keys(fenetre).focus) i = k;
    const std::ptrdiff_t suivant = i < 0 ? (sens > 0 ? 0 : n - 1) : ((i + sens) % n + n) % n;
    ChangerFocus(fenetre, ordre[static_cast<std::size_t>(suivant)]);
}

// The arrow keys, Home and End, and a game controller's directions: the
// focus goes where navigation::next_focus says, among the window's buttons
// in Tab order (the disabled ones skipped).
void NaviguerFocus(std::int64_t fenetre, navigation::Direction direction) {
    // Kept from call to call: a held arrow allocates nothing.
    static std::vector<std::int64_t> boutons;
    static std::vector<navigation::Candidate> places;
    boutons.clear();
    places.clear();
    std::ptrdiff_t courant = -1;
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i) {
        const std::int64_t n = EnumerationBouton[i];
        platform::Rect r;
        if (!is_created(n) || platform::gadget_window(n) != fenetre || !platform::gadget_screen_rect(n, r)) continue;
        if (n == window_keys(fenetre).focus) courant = static_cast<std::ptrdiff_t>(boutons.size());
        boutons.push_back(n);
        places.push_back({r, Focalisable(n, fenetre)});  // skipped as Tab skips them
    }
    const std::ptrdiff_t suivant = navigation::next_focus(places, courant, direction);
    if (suivant >= 0) ChangerFocus(fenetre, boutons[static_cast<std::size_t>(suivant)]);
}

std::optional<navigation::Direction> DirectionDeTouche(std::int64_t touche) {
    switch (touche) {
    case platform::kKeyLeft: return navigation::Direction::Left;
    case platform::kKeyRight: return navigation::Direction::Right;
    case platform::kKeyUp: return navigation::Direction::Up;
    case platform::kKeyDown: return navigation::Direction::Down;
    case platform::kKeyHome: return navigation::Direction::First;
    case platform::kKeyEnd: return navigation::Direction::Last;
    default: return std::nullopt;
    }
}

std::optional<navigation::Direction> DirectionDeManette(std::int64_t bouton) {
    switch (bouton) {
    case platform::kPadLeft:
    case platform::kPadStickLeft: return navigation::Direction::Left;
    case platform::kPadRight:
    case platform::kPadStickRight: return navigation::Direction::Right;
    case platform::kPadUp:
    case platform::kPadStickUp: return navigation::Direction::Up;
    case platform::kPadDown:
    case platform::kPadStickDown: return navigation::Direction::Down;
    default: return std::nullopt;
    }
}

// The keyboard has been used in the window: from now on its focused button
// shows the indicator.
void MarquerClavier(std::int64_t fenetre) {
    if (window_keys(fenetre).keys_used) return;
    window_keys(fenetre).keys_used = true;
    const std::int64_t focus = window_keys(fenetre).focus;
    if (Focalisable(focus, fenetre)) show_view(focus);
}

// Alt and a letter in a window whose labels mark mnemonics: the one button
// with that mnemonic takes the focus and clicks; among several, the focus
// goes to the next one after the focused button (in creation order,
// wrapping around) and nothing clicks, so that repeating the key visits
// them all.
std::int64_t mnemonic_key(std::int64_t window, std::int64_t key) {
    const char32_t letter = mnemonic_of_key(key);
    if (letter == 0) return -1;
    std::vector<std::int64_t> candidates;
    for (const std::int32_t n : EnumerationBouton)
        if (Focalisable(n, window) && mnemonic_of(n) == letter) candidates.push_back(n);
    if (candidates.empty()) return -1;
    MarquerClavier(window);
    if (candidates.size() == 1) {
        ChangerFocus(window, candidates.front());
        return Activer(candidates.front(), Input::Shortcut);
    }
    const std::int64_t focus = window_keys(window).focus;
    std::size_t next = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == focus) next = (i + 1) % candidates.size();
    ChangerFocus(window, candidates[next]);
    return -1;
}

// Escape (and a game controller's B) gives up a Space press on the focused
// button first; with none, it clicks the window's cancel button (a held
// key once). Returns the button clicked or -1.
std::int64_t escape(std::int64_t window, bool repeat) {
    const std::int64_t focus = window_keys(window).focus;
    const bool focused = Focalisable(focus, window);
    const bool space_held = focused && read_state(focus).space;
    if (focused) Appliquer(focus, Input::Escape);
    const std::int64_t cancel_button = window_keys(window).cancel_button;
    if (space_held || repeat || !Focalisable(cancel_button, window)) return -1;
    return Activer(cancel_button, Input::Shortcut);
}

std::int64_t Touche(bool bas, std::int64_t type, std::int64_t fenetre) {
    if (!platform::is_window(fenetre)) return -1;
    const std::int64_t touche = type & platform::kKeyCodeMask;
    const bool repetition = (type & platform::kKeyRepeat) != 0;
    const bool shift = (type & platform::kKeyShift) != 0;
    const bool autres = (type & (platform::kKeyControl | platform::kKeyAlt)) != 0;
    const std::int64_t focus = window_keys(fenetre).focus;
    const bool focus_valide = Focalisable(focus, fenetre);
    if (bas) {
        // Shortcuts with Control or Alt belong to the program, but for the
        // mnemonics of a window that has them.
        if ((type & platform::kKeyAlt) && !(type & platform::kKeyControl) && !repetition &&
            window_keys(fenetre).mnemonics)
            return mnemonic_key(fenetre, touche);
        if (autres) return -1;
        switch (touche) {
        case platform::kKeyTab:
            MarquerClavier(fenetre);
            DeplacerFocus(fenetre, shift ? -1 : 1);
            return -1;
        case platform::kKeySpace:
            if (repetition) return -1;
            MarquerClavier(fenetre);
            if (focus_valide) Appliquer(focus, Input::SpaceDown);
            return -1;
        case platform::kKeyReturn:
        case platform::kKeyKeypadEnter: {
            // A held key is one activation: its repeats do nothing.
            if (repetition) return -1;
            MarquerClavier(fenetre);
            // A focused button takes Return itself; else the default button.
            if (focus_valide) return Activer(focus, Input::Confirm);
            const std::int64_t default_button = window_keys(fenetre).default_button;
            return Focalisable(default_button, fenetre) ? Activer(default_button, Input::Shortcut) : -1;
        }
        case platform::kKeyEscape:
            return escape(fenetre, repetition);
        case platform::kKeyMenu:
        case platform::kKeyF10:
            // The Menu key, or Shift+F10: the focused button's secondary click.
            if (repetition || (touche == platform::kKeyF10 && !shift)) return -1;
            MarquerClavier(fenetre);
            if (focus_valide) Secondaire(focus, Input::MenuKey);
            return -1;
        default:
            // The arrows, Home and End without Shift; with a modifier they
            // are the program's alone. Repeats move on, as a held arrow does.
            if (const auto direction = DirectionDeTouche(touche); direction && !shift) {
                MarquerClavier(fenetre);
                NaviguerFocus(fenetre, *direction);
            }
            return -1;
        }
    }
    // Releases count whatever the modifiers: Space may go up with Control
    // held although it went down without.
    if (touche != platform::kKeySpace || !focus_valide) return -1;
    const bool perdu = (type & platform::kKeyLost) != 0;
    const Outcome r = Appliquer(focus, perdu ? Input::SpaceLost : Input::SpaceUp);
    return r.click ? focus : -1;
}

// A game controller's button: the directions move the focus like the
// arrows, A presses and releases like Space, B is Escape.
std::int64_t Manette(bool bas, std::int64_t type, std::int64_t fenetre) {
    if (!platform::is_window(fenetre)) return -1;
    const std::int64_t bouton = type & platform::kKeyCodeMask;
    const std::int64_t focus = window_keys(fenetre).focus;
    const bool focus_valide = Focalisable(focus, fenetre);
    if (bas) {
        if (const auto direction = DirectionDeManette(bouton)) {
            MarquerClavier(fenetre);
            NaviguerFocus(fenetre, *direction);
        } else if (bouton == platform::kPadA) {
            MarquerClavier(fenetre);
            if (focus_valide) Appliquer(focus, Input::SpaceDown);
        } else if (bouton == platform::kPadB) {
            return escape(fenetre, (type & platform::kKeyRepeat) != 0);
        }
        return -1;
    }
    if (bouton != platform::kPadA || !focus_valide) return -1;
    const bool perdu = (type & platform::kKeyLost) != 0;
    const Outcome r = Appliquer(focus, perdu ? Input::SpaceLost : Input::SpaceUp);
    return r.click ? focus : -1;
}

}  // namespace

bool give_focus(std::int64_t BoutonID) {
    if (!is_created(BoutonID) || !read_state(BoutonID).enabled || !read_state(BoutonID).visible) return false;
    const std::int64_t fenetre = platform::gadget_window(BoutonID);
    if (fenetre < 0) return false;
    ChangerFocus(fenetre, BoutonID);
    return true;
}

bool is_focused(std::int64_t BoutonID) {
    return is_created(BoutonID) && platform::is_window(platform::gadget_window(BoutonID)) && read_state(BoutonID).focus;
}

// The pointer's events of one button. The record keeps what it always
// kept: "Left" is EtasBoutonGaucheSouris, "Etas" is EtasBouton
// (N = ImageNormale, A = ImageAppuyer); the shown image is what the canvas
// gets (on an enabled button).
//
//   event         | before                | after: Etas, Left | shown    | result
//   --------------+-----------------------+-------------------+----------+-------
//   enter  65537  | Left 0                | N, 0              | hovered  | 0
//   enter  65537  | Left 1                | A, 1              | pressed  | 0
//   leave  65538  | any                   | N, unchanged      | normal   | 0
//   down   65540  | any                   | A, 1              | pressed  | 0
//                 |   (confinement ends, so the release goes where the pointer is)
//   up     65541  | Etas = A and Left 1   | N, 0              | hovered  | 1 click
//   up     65541  | otherwise             | every listed button: N, 0 | none | 0
//   other types   | any                   | unchanged         | none     | 0
//
// A finger's events (65568 to 65572, see platform::kTypeTouchDown) run the
// same rules as a left press, release, leave and enter, with the finger as
// the pointer: its press is kept beside the record (which keeps the
// mouse's alone), a lift elsewhere (cancel) gives up that finger's press
// only, and the mouse's hover stays as it was, so that a tap leaves the
// button in its normal image (the hovered one when the mouse is over it).
//
// So: press and release on the button is a click; press, leave, come back
// and release is a click; press on A and release on B cancels A's press; a
// double click is two clicks. While Space is held on the button it shows
// the pressed image whatever the pointer does. A disabled button shows its
// disabled image and only remembers whether the pointer is over it; a
// release over it gives up the other buttons' presses. A number that names
// no created button is ignored.
std::int64_t EventBouton(std::int64_t EventGadget, std::int64_t EventType) {
    if (!is_created(EventGadget)) return 0;
    Input entree;
    Pointer pointeur = Pointer::Mouse;
    switch (EventType) {
    case platform::kTypeMouseEnter: entree = Input::Enter; break;
    case platform::kTypeMouseLeave: entree = Input::Leave; break;
    case platform::kTypeLeftButtonDown: entree = Input::Down; break;
    case platform::kTypeLeftButtonUp: entree = Input::Up; break;
    case platform::kTypeTouchDown: entree = Input::Down, pointeur = Pointer::Finger; break;
    case platform::kTypeTouchUp: entree = Input::Up, pointeur = Pointer::Finger; break;
    case platform::kTypeTouchLeave: entree = Input::Leave, pointeur = Pointer::Finger; break;
    case platform::kTypeTouchEnter: entree = Input::Enter, pointeur = Pointer::Finger; break;
    case platform::kTypeTouchCancel: entree = Input::Cancel, pointeur = Pointer::Finger; break;
    default: return 0;
    }
    if (entree == Input::Down && pointeur == Pointer::Mouse)
        platform::set_gadget_attribute(EventGadget, platform::kAttributeClipMouse, 0);
    // A release that gives up the presses shows nothing: the two never
    // come together. A finger gives up its own press alone.
    const Outcome r = apply_pointer(EventGadget, entree, pointeur);
    Minuter(EventGadget, r);
    if (r.cancel_all && pointeur == Pointer::Mouse) AnnulerAppuis();
    return r.click ? 1 : 0;
}

std::int64_t TraiterEvenementBouton(std::int64_t Event, std::int64_t EventGadget, std::int64_t EventType) {
    tooltip_event(Event, EventGadget, EventType);
    switch (Event) {
    case platform::kEventGadget:
        if (!is_created(EventGadget)) return -1;
        // A screen reader's click: no pointer, no focus change.
        if (EventType == platform::kTypeActivate) return Activer(EventGadget, Input::Action);
        switch (EventType) {
        case kTypeGestureTimer: return TimerEchu(EventGadget);
        case kTypeLongPress:
        case kTypeSecondaryClick: return -1;  // reports, for the program
        case platform::kTypeRightButtonDown: Appliquer(EventGadget, Input::RightDown); return -1;
        case platform::kTypeRightButtonUp: Secondaire(EventGadget, Input::RightUp); return -1;
        case platform::kTypeMouseMove: Glisser(EventGadget); return -1;
        default: break;
        }
        // A left press or a touch gives the button the focus, as on the desktop.
        if ((EventType == platform::kTypeLeftButtonDown || EventType == platform::kTypeTouchDown) &&
            read_state(EventGadget).enabled) {
            const std::int64_t fenetre = platform::gadget_window(EventGadget);
            if (fenetre >= 0) ChangerFocus(fenetre, EventGadget);
        }
        return EventBouton(EventGadget, EventType) == 1 ? EventGadget : -1;
    case platform::kEventLeftButtonUp:
    case platform::kEventNonClientMove:
        // A release away from the buttons, or the pointer crossing a
        // window's frame, gives up every pending press. The gadget is the
        // latest event's; the test is on its own pixels, not
        // IsMouseOverGadget's wider rectangle.
        if (!PointeurSurCanevas(EventGadget)) AnnulerAppuis();
        return -1;
    case platform::kEventKeyDown:
    case platform::kEventKeyUp:
        return Touche(Event == platform::kEventKeyDown, EventType, platform::event_window());
    case platform::kEventGamepadDown:
    case platform::kEventGamepadUp:
        return Manette(Event == platform::kEventGamepadDown, EventType, platform::event_window());
    default:
        return -1;
    }
}

std::int64_t ActiverBouton(std::int64_t BoutonID, std::int64_t Actif) {
    FailureReport suivi("ActiverBouton");
    if (!is_created(BoutonID)) return 0;
    const bool actif = Actif > 0;
    if (read_state(BoutonID).enabled == actif) return 1;
    if (!actif) {
        // The disabled image first, so that the view drawn next is it.
        const std::int64_t normale = view_image(BoutonID, behaviour::View::Normal);
        set_disabled_image(BoutonID, make_disabled_image(normale));
    }
    const State before = read_state(BoutonID);
    const Outcome r = transition(before, actif ? Input::Enable : Input::Disable);
    write_state(BoutonID, r.state, false);
    Minuter(BoutonID, r);
    show_view(BoutonID);
    if (actif) set_disabled_image(BoutonID, 0);
    return 1;
}

std::int64_t LireActifBouton(std::int64_t BoutonID) {
    return is_created(BoutonID) && read_state(BoutonID).enabled ? 1 : 0;
}

std::int64_t IsMouseOverGadget(std::int64_t Gadget) {
    platform::Rect GadgetRect;
    if (!platform::is_gadget(Gadget) || !platform::gadget_screen_rect(Gadget, GadgetRect)) return 0;
    const platform::Point mouse = platform::pointer_position();
    // All four bounds inclusive: the column at right and the row at bottom count.
    return mouse.x >= GadgetRect.left && mouse.x <= GadgetRect.right && mouse.y >= GadgetRect.top &&
                   mouse.y <= GadgetRect.bottom
               ? 1
               : 0;
}

// ------------------------------------------------------------------ press gestures

std::int64_t AppuiLongBouton(std::int64_t BoutonID, std::int64_t DureeMs) {
    FailureReport suivi("AppuiLongBouton");
    if (!is_created(BoutonID)) {
        if (diagnostics_on()) diagnose_number("AppuiLongBouton", BoutonID);
        return 0;
    }
    SideEntry* e = side_entry(BoutonID);
    const bool voulu = DureeMs > 0;
    if (voulu) e->long_press_ms = std::min(DureeMs, kGesteMaxMs);
    if (e->long_press != voulu) {
        e->long_press = voulu;
        // The change counts from the next press: a timer running stops.
        if (e->timer == behaviour::Timer::LongPress) ArreterGeste(BoutonID, false);
    }
    return voulu ? 1 : 0;
}

std::int64_t RepetitionBouton(std::int64_t BoutonID, std::int64_t DelaiMs, std::int64_t IntervalleMs) {
    FailureReport suivi("RepetitionBouton");
    if (!is_created(BoutonID)) {
        if (diagnostics_on()) diagnose_number("RepetitionBouton", BoutonID);
        return 0;
    }
    SideEntry* e = side_entry(BoutonID);
    const bool voulu = DelaiMs > 0 && IntervalleMs > 0;
    const std::int64_t delai = voulu ? std::min(DelaiMs, kGesteMaxMs) : 0;
    const std::int64_t intervalle = voulu ? std::min(IntervalleMs, kGesteMaxMs) : 0;
    if (e->repeat_delay != delai || e->repeat_interval != intervalle) {
        e->repeat_delay = delai;
        e->repeat_interval = intervalle;
        if (e->timer == behaviour::Timer::Repeat) ArreterGeste(BoutonID, false);
    }
    return voulu ? 1 : 0;
}

std::int64_t CliquerBouton(std::int64_t BoutonID) {
    FailureReport suivi("CliquerBouton");
    if (!is_created(BoutonID)) {
        if (diagnostics_on()) diagnose_number("CliquerBouton", BoutonID);
        return 0;
    }
    return Activer(BoutonID, Input::Action) == BoutonID ? 1 : 0;
}

}  // namespace bouton
