// The button records (Caracteristiques) and the registry that holds them
// (Bouton, EnumerationBouton), each record's side entry (what a button has
// beyond its record), each window's keyboard state, and the working set
// (the ...Temps variables) the painters work on.
#pragma once

#include <bouton/bouton.h>
#include <bouton/champs.h>
#include "core/behaviour.h"
#include "core/looks.h"

#include <array>
#include <cstdint>
#include <string>
#include <deque>
#include <memory>
#include <vector>

namespace bouton {

// One button: common fields, then the normal, hovered and pressed groups.
struct Caracteristiques {
#define BOUTON_DECLARE_COMMON(k, name) BOUTON_TYPE_##k name{};
    BOUTON_CHAMPS_COMMUNS(BOUTON_DECLARE_COMMON)
#undef BOUTON_DECLARE_COMMON
#define BOUTON_DECLARE_STATE(k, stem, working, S) BOUTON_TYPE_##k stem##S{};
    BOUTON_ETATS(BOUTON_DECLARE_STATE)
#undef BOUTON_DECLARE_STATE
};


// The records, indexed by button number. A deque, so that a record never
// moves once created: growing the registry (a click handler creating a
// higher-numbered button, say) leaves every Caracteristiques* and reference
// already handed out valid.
extern std::deque<Caracteristiques> Bouton;
// The created button numbers, each once, in the order of first creation.
extern std::vector<std::int32_t> EnumerationBouton;

// A cross-fade running on a button's canvas: the picture it starts from
// (what the canvas showed) and the one it ends on (the new view as it is
// shown, focus indicator and all), each a copy of the canvas's device
// pixels, rows packed; the canvas shows their blend for the time passed.
struct Fade {
    std::vector<std::uint8_t> from, to;
    std::int64_t width = 0, height = 0;  // device pixels
    std::int64_t start_ms = 0;           // on the runtime's clock
    std::int64_t duration_ms = 0;
    unsigned weight = 0;                 // of `to`, 0..128, as last shown
    std::int64_t to_image = 0;           // the ready image it ends on
    bool to_indicator = false;           // with the focus indicator
    std::uint64_t timer = 0;             // the frame timer; 0: no fade runs
};

// A checkable button's checked normal, hovered and pressed looks: their
// properties as the painters take them (a position of 0 centres that axis;
// text and picture sit as when pressed) and their ready images (owned; 0
// until rendered).
struct CheckedLooks {
    std::array<StateLook, 3> looks{};
    std::array<std::int64_t, 3> images{};
};

// Everything a button has beyond its record, in one entry kept beside it.
// There is an entry for every record and for no other number: they grow
// together (record_for_creation), and forgetting a button clears its
// entry in one place (forget_button).
struct SideEntry {
    // The number is listed in EnumerationBouton (is_created), kept in step
    // with the list by list_button and unlist_button.
    bool created = false;
    // The pointer and key state the record has no field for
    // (EtasBouton and EtasBoutonGaucheSouris keep the pointer's press).
    bool hovered = false;   // the pointer is over it
    bool space = false;    // held down by Space
    // A finger's press (the record keeps the mouse's alone): the pending
    // press is a finger's, and that finger is on the button.
    bool finger = false;
    bool finger_over = false;
    bool enabled = true;      // enabled
    std::int64_t disabled_image = 0;  // owned; 0 while enabled
    std::int64_t shown_image = 0;          // the image last put on the canvas
    std::int64_t window = -1;          // the canvas's window, as created
    // For assistive technologies: the name when the program gave one (else
    // the normal state's text), and a description.
    std::string accessible_name;
    std::string description;
    // Shape, shadow and skin of the normal, hovered and pressed states.
    std::array<look::Shape, 3> shapes{};
    // The mnemonic underline of the normal, hovered and pressed states' text.
    std::array<Underline, 3> underlines{};
    bool visible = true;  // shown; a hidden button takes no input
    // A checkable button stays checked or not from click to click, and has
    // three more states: its checked looks, made when it becomes checkable
    // and dropped when it stops being so.
    std::unique_ptr<CheckedLooks> checked_looks;
    bool checked = false;  // only while checkable
    bool checkable() const { return checked_looks != nullptr; }
    // Press gestures (behaviour.h): what the program asked for
    // (AppuiLongBouton, RepetitionBouton), the course of the press, and the
    // runtime's timer armed for it with the firings it queued as events
    // that the event routine has not handled yet (fewer after a stop: the
    // events left over are then ignored).
    bool long_press = false;
    std::int64_t long_press_ms = 500;
    std::int64_t repeat_delay = 0, repeat_interval = 0;  // 0: off
    behaviour::Timer timer = behaviour::Timer::None;
    bool spent = false;
    std::uint64_t timer_id = 0;
    std::int64_t timer_fires = 0;
    std::int32_t press_x = 0, press_y = 0;  // the pointer when the timer was armed (the slop)
    // Smooth state changes: the length of a fade between two views (0: the
    // new view is copied at once), and the fade running.
    std::int64_t transition_ms = 0;
    Fade fade;
    // The tooltip: its text ("" none), how long the pointer rests before it
    // shows, and the timer counting that rest (0: none).
    std::string tooltip;
    std::int64_t tooltip_delay_ms = 700;
    std::uint64_t tooltip_timer = 0;
    bool tooltip_shown = false;  // this button's tooltip is the one on show
    bool tooltip_quiet = false;  // pressed, wheeled or keyed since the pointer came
};

// The states a button's looks are kept for: normal, hovered, pressed, then
// the checked normal, hovered and pressed ones of a checkable button.
constexpr int kCheckedStates = 3;
constexpr int kAllStates = 6;

// The side entry of a button number; nullptr when the number names no
// record. Valid until the registry next grows or is made again.
SideEntry* side_entry(std::int64_t button);

// Whether a number names a created button (listed in EnumerationBouton),
// in constant time: the side entry's flag. The flags follow the list as
// list_button and unlist_button change it; a list changed otherwise (emptied,
// or added to directly, as tests do) is caught up with at the next call, as
// its length then differs from the one last seen.
bool is_created(std::int64_t button);
// Adds a number that has a record to EnumerationBouton, at its end; false,
// changing nothing, when it is listed already.
bool list_button(std::int64_t button);
// Takes a number out of EnumerationBouton; false when it was not listed.
bool unlist_button(std::int64_t button);

// Forgets what a button has beyond its record: its side entry (the disabled
// and checked images are freed) and its place as the focus, the default or
// the cancel button of its window. For removal.
void forget_button(std::int64_t button);
// Forgets every side entry and every window's keyboard state.
void forget_all_states();

// The keyboard state of a window: the focused button and whether a key the
// buttons react to was pressed there. Entries never move.
struct WindowKeys {
    std::int64_t focus = -1;  // focused button, -1 none
    bool keys_used = false;     // a key the buttons react to was pressed there
    bool mnemonics = false;     // labels mark mnemonics with '&' (Alt + the letter clicks)
    std::int64_t default_button = -1;  // the button Return clicks when no button has the focus, -1 none
    std::int64_t cancel_button = -1;   // the button Escape clicks, -1 none
};
WindowKeys& window_keys(std::int64_t window);

// The working set: one state's properties while a painter works.
#define BOUTON_DECLARE_WORKING(k, stem, working, S) extern BOUTON_TYPE_##k working;
BOUTON_CHAMPS_ETAT(BOUTON_DECLARE_WORKING, Normale)
#undef BOUTON_DECLARE_WORKING


// The record of a button number, nullptr when the number names no record.
Caracteristiques* record_of(std::int64_t button);
// The same, growing the registry (records and side entries) up to
// NombreBoutonMax records for a new button; nullptr for a negative number
// or one past the maximum.
Caracteristiques* record_for_creation(std::int64_t button);

// The state selected by a name: 0 normal, 1 hovered, 2 pressed, -1 none.
// The name is lower-cased (ASCII and Latin-1 capitals) and compared exactly
// with "normal", "survolé" and "appuyé".
int state_from_name(const std::string& state_name);

// Negative values become 0.
std::int64_t VerificationValeurVariable(std::int64_t Valeur);

// Copies between a state group and the working set; a name that selects no
// state, or a number that names no record, copies nothing.
void ChargerEtasBoutonTemps(std::int64_t button, const std::string& state_name);
void SauvegarderEtasBoutonTemps(std::int64_t button, const std::string& state_name);

// The image field of a state (0, 1, 2) of a record.
std::int64_t& state_image(Caracteristiques& record, int state);

}  // namespace bouton
