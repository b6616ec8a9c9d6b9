// bouton.h — owner-drawn push buttons.
//
// A button is a canvas gadget in a window. For each of its three states
// (normal, hovered, pressed) the library renders a complete picture in
// advance; events only copy the ready picture of the new state onto the
// canvas and report clicks. Painters restyle one state at a time.
//
// Usage:
//
//     #include <bouton/bouton.h>
//     using namespace bouton;
//
//     platform::init("");                      // real windows (SDL2)
//     AllouerRegistreBouton();
//     platform::open_window(0, 0, 0, 300, 100, "Demo",
//                           platform::kWindowCentered | platform::kWindowTitleBar |
//                           platform::kWindowSystemMenu);
//     const std::int64_t ok = 1;  // the button's number, chosen by the program
//     BoutonGadget(ok, 10, 10, 128, 25, "Click me", "", 0, 0, 0, 0, 9, 1, 0,
//                  0xF0F0F0, platform::kCursorHand, 0, 0, 0, 0);
//     // A blue hover gradient, (0, 80, 200) to (0, 198, 255): colours here
//     // are red + green * 256 + blue * 65536.
//     InterieurBoutonGadget(ok, "survolé", 0xC85000, 0xFFC600, 1, 0, 1);
//     for (;;) {
//         const auto event = platform::wait_event();
//         if (event == platform::kEventCloseWindow) break;
//         // Every event, whatever its kind: the routine returns the number
//         // of the button the event clicked, or -1.
//         if (TraiterEvenementBouton(event, platform::event_gadget(),
//                                    platform::event_type()) == ok)
//             platform::debug("clicked");
//     }
//     platform::shutdown();
//
// Conventions
// - Every procedure takes the button number first. Button numbers run from 0
//   to NombreBoutonMax - 1 (1023); the registry grows on demand. A number
//   that names no record (negative where it is not normalised, or past the
//   registry) is ignored: nothing happens, the result is 0 or "".
// - Arguments are normalised, never rejected: unless said otherwise a
//   negative number becomes 0. Any 64-bit value is accepted everywhere.
// - Colours are red + green * 256 + blue * 65536.
// - State names: "normal", "survolé", "appuyé" (UTF-8), matched after
//   lower-casing (so "NORMAL" and "SURVOLÉ" work); any other name selects no
//   state and changes nothing visible.
// - Text options (a bit set): 4 underline, 8 strike-out, 16 high quality,
//   256 bold, 512 italic; -1 means all five (796).
// - Pointer shapes: 0 arrow, 1 cross-hair, 2 I-beam, 3 hand, 4 busy,
//   5 forbidden, 6 move, 7 left-right, 8 up-down, 9 and 10 diagonals, 11 none.
// - Canvas options: 1 sunken frame, 2 pointer confinement (always added),
//   4 keyboard focus.
// - Event codes (platform::wait_event): 13100 gadget event, 16 close window,
//   514 left button released over no button, 160 pointer left a window,
//   256 and 257 key down and up (the key in event_type(), see runtime.h).
//   Gadget event types (platform::event_type): 65537 mouse enter, 65538 mouse
//   leave, 65539 move, 65540 left button down, 65541 left button up.
// - Resources: the library owns the state images and fonts it creates and
//   frees each when it replaces it; pictures passed in stay the caller's.
// - Single-threaded: call everything from the thread that runs the events.
#pragma once

#include <bouton/export.h>

#include <bouton/champs.h>
#include <bouton/runtime.h>

#include <cstdint>
#include <string>

namespace bouton {

// Slots allocated at start-up; the registry grows past them on demand.
constexpr std::int64_t NombreBouton = 5;
// The highest button number the registry accepts is NombreBoutonMax - 1.
constexpr std::int64_t NombreBoutonMax = 1024;

// Start-up allocation of the registry: NombreBouton cleared records.
BOUTON_API void AllouerRegistreBouton();

// Creates button BoutonID in the current window: its canvas gadget at (X, Y)
// of Largeur x Hauteur, and its three state images in the default look (a
// flat CouleurBouton interior, a 1-pixel light/dark edge swapped when
// pressed, the picture ImageBouton and the text Texte on top). XTexte/YTexte
// and XImage/YImage of 0 centre on that axis; XTexte and YTexte may be
// negative; negative XImage/YImage centre. TailleTexte below 1 becomes 1;
// TexteTransparent above 1 becomes 1 (1: text without its background box);
// OptionTexte below -1 becomes -1. CurseurSurBouton outside 0..11 leaves the
// arrow. An ImageBouton that names no image means no picture. Creating a
// button again replaces its canvas and images. Returns 0.
BOUTON_API std::int64_t BoutonGadget(std::int64_t BoutonID, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                                     std::int64_t Hauteur, const std::string& Texte, const std::string& PoliceTexte,
                                     std::int64_t XTexte, std::int64_t YTexte, std::int64_t CouleurTexte,
                                     std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                                     std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                                     std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                                     std::int64_t OptionBouton);

// Handles one gadget event of a button's canvas: shows the state image that
// fits and returns 1 when the event completes a click (a left release on the
// button where the press began), else 0. A number that names no created
// button, or a disabled one, gets no click. A program's loop should give
// every event to TraiterEvenementBouton instead, which calls this one.
// A finger's events (platform::kTypeTouchDown, Up, Leave, Enter, Cancel)
// are a press, release, leave and enter of that finger: the same rules as
// the left button's, the finger being a pointer of its own. A press belongs
// to the pointer that began it (the mouse, or one finger): the other
// pointers neither release nor give it up, a finger lifted away from its
// button gives up its own press alone, and a finger leaves the mouse's
// hover as it was. EtasBouton and EtasBoutonGaucheSouris keep the mouse's
// press alone.
BOUTON_API std::int64_t EventBouton(std::int64_t EventGadget, std::int64_t EventType);

// 1 when the pointer lies within the gadget's window rectangle, right and
// bottom edges included; 0 otherwise or when no such gadget exists.
BOUTON_API std::int64_t IsMouseOverGadget(std::int64_t Gadget);

// ---- Beyond the single demonstration loop (declared here so that every
// ---- part of the library agrees on them; see each one's comment).

// Takes every runtime event, whatever its kind (as wait_event and the event
// accessors gave it), and does for all created buttons what a complete
// button needs: gadget events go to EventBouton, a release away from a
// button or the pointer crossing a window frame cancels pending presses,
// key events drive focus and activation. Returns the number of the button
// the event clicked, or -1 when it clicked none (0 is a valid button).
// Keys (in the window of the key event): Tab and Shift+Tab move the focus
// among the enabled buttons in creation order, wrapping; Space held shows
// the focused button pressed and clicks on release (Escape, a focus move or
// the window losing the keyboard gives it up); Return and keypad Enter click
// at once, showing the pressed image briefly (this call then takes about a
// tenth of a second). The arrow keys move the focus to the nearest enabled
// button in that direction (by the buttons' rectangles: the ones in line
// first, then the nearest centre, ties to the nearest along the direction,
// then to the first in creation order; at the end of a row the focus
// stays), Home and End to the first and the last; with Shift, Control or
// Alt they are left to the program. Game controllers
// (platform::kEventGamepadDown, Up): the D-pad and the left stick move the
// focus like the arrows, A acts like Space and B like Escape. A left press
// or a finger's touch gives a button the focus. The focused button shows a
// dotted rectangle once a key (or a controller) was used in its window.
// A gadget event of type platform::kTypeActivate is a screen reader's click
// on that button: an enabled button clicks as with Return, wherever the
// pointer and the focus are. The press gestures (below) come through here
// too: an auto-repeat's click is returned like any other; a long press and
// a secondary click are reported as events of their own.
BOUTON_API std::int64_t TraiterEvenementBouton(std::int64_t Event, std::int64_t EventGadget, std::int64_t EventType);

// Enables (Actif 1) or disables (Actif 0) a button; buttons start enabled.
// A disabled button shows a faded image, ignores the pointer and the keys,
// drops any pending press and is skipped by Tab. Returns 1 when the button
// exists, else 0.
BOUTON_API std::int64_t ActiverBouton(std::int64_t BoutonID, std::int64_t Actif);
// 1 for an enabled button, 0 for a disabled one or a number that names none.
BOUTON_API std::int64_t LireActifBouton(std::int64_t BoutonID);

// ---- Press gestures: long press, auto-repeat, secondary click, a click
// ---- from the program.
//
// They come as gadget events of the buttons' own types, beside the
// runtime's (platform::EventType), and go through TraiterEvenementBouton
// like every other event:
//  - kTypeGestureTimer: a press's timer came due (the buttons queue it
//    themselves). TraiterEvenementBouton turns it into an auto-repeat click
//    (it returns the button's number) or a long press (reported below);
//    one left over from a press that is over does nothing.
//  - kTypeLongPress, kTypeSecondaryClick: reports, queued by
//    TraiterEvenementBouton right after the event that completed the
//    gesture, for the program to act on (TraiterEvenementBouton itself
//    returns -1 for them: they are not clicks).
// A press is the left button's on the button (while the pointer is on it)
// or Space on the focused button, whatever began it. Secondary clicks are
// always reported: the right button pressed and released on an enabled
// button, or the Menu key (or Shift+F10) on the focused enabled button;
// they never click. The other gestures are off until asked for.
enum GestureEventType : std::int64_t {
    kTypeGestureTimer = 65560,
    kTypeLongPress = 65561,
    kTypeSecondaryClick = 65562,
};

// Long press: a press held still (the pointer within 6 logical pixels of
// where it went down) for DureeMs milliseconds reports kTypeLongPress once;
// that press then gives no click when it ends. Leaving the button, a
// release or a cancel before that time disarms it (coming back onto the
// button with the press pending arms it again). DureeMs <= 0 switches it
// off (the default); the time is cut to 60000 ms. With auto-repeat on,
// auto-repeat wins: no long press. Takes effect from the next press.
// Returns 1 when it is on, 0 when off or for a number that names no
// created button.
BOUTON_API std::int64_t AppuiLongBouton(std::int64_t BoutonID, std::int64_t DureeMs);
// Auto-repeat, like a scroll bar's arrows: a press shorter than DelaiMs is
// one ordinary click on release; a longer one clicks once DelaiMs have
// passed, then every IntervalleMs while the press lasts, and its release
// adds no click. Leaving the button stops the repeat; coming back with the
// press pending starts it again after the delay. A delay or an interval
// <= 0 switches it off (the default); each is cut to 60000 ms. Takes
// effect from the next press. Returns 1 when it is on, 0 when off or for a
// number that names no created button.
BOUTON_API std::int64_t RepetitionBouton(std::int64_t BoutonID, std::int64_t DelaiMs, std::int64_t IntervalleMs);
// A click from the program: an enabled button shows its pressed image for
// a tenth of a second, as for Return (the image comes back from inside a
// later wait_event or poll_event), and the call returns 1: the caller acts
// on the click (no event is queued). 0 for a disabled button or a number
// that names no created button, which show nothing.
BOUTON_API std::int64_t CliquerBouton(std::int64_t BoutonID);

// What assistive technologies (screen readers) call a button. By default a
// button's accessible name is its normal state's text; NomAccessibleBouton
// gives it a name of its own ("" returns to the text), for a button whose
// text says little ("X", "...") or that shows only a picture.
// DescriptionAccessibleBouton gives it a longer description, read after the
// name ("" for none). Both are UTF-8 and kept until the button is removed.
// Return 1 when the button exists, else 0 (nothing kept).
BOUTON_API std::int64_t NomAccessibleBouton(std::int64_t BoutonID, const std::string& Nom);
BOUTON_API std::int64_t DescriptionAccessibleBouton(std::int64_t BoutonID, const std::string& Description);

// Removes a button: frees its canvas, its images and fonts, drops its number
// from the list of created buttons and clears its record (the accessors read
// 0 and ""). The number may be created again. Returns 1 when a button was
// removed, else 0.
BOUTON_API std::int64_t SupprimerBouton(std::int64_t BoutonID);

// Restyles the borders of one state: four colours and a thickness in pixels
// (0 or less becomes 1; no upper limit). Returns 0.
BOUTON_API std::int64_t BordureBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                            std::int64_t CouleurBordureHaut, std::int64_t CouleurBordureBas,
                                            std::int64_t CouleurBordureGauche, std::int64_t CouleurBordureDroite,
                                            std::int64_t TailleDesBordures);

// Restyles the interior of one state: ActiverDegrader 1 draws a gradient
// between the two colours (OptionDegrader 0 left to right, 1 top to bottom),
// anything else two flat halves (left/right or top/bottom). TexteTransparent
// 1 drops the text's background box. The three switches above 1 become 1;
// 0 and negative values are kept (a negative layout gives a white gradient or
// a black interior). Returns 0.
BOUTON_API std::int64_t InterieurBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                              std::int64_t CouleurDegrader1, std::int64_t CouleurDegrader2,
                                              std::int64_t ActiverDegrader, std::int64_t OptionDegrader,
                                              std::int64_t TexteTransparent);

// Restyles the text of one state: position (0 centres that axis; negative
// becomes 0), font face (empty: the default face), size in points, colours,
// text and options (-1 all styles; 16 is always added). The pressed state
// draws one pixel right and down. Returns 0.
BOUTON_API std::int64_t TexteBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t XTexte,
                                          std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                                          std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, const std::string& Texte,
                                          std::int64_t OptionTexte);

// Gives one state a picture (an image the caller keeps) at (XImage, YImage);
// 0 centres that axis; a number that names no image draws none and keeps the
// recorded picture. Returns 0.
BOUTON_API std::int64_t ImageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t ImageBouton,
                                          std::int64_t XImage, std::int64_t YImage);

// ---- Shapes, shadows and skins. Each restyles one state, like the painters
// ---- above, and renders that state's image again; a button that never uses
// ---- them looks exactly as the painters alone make it. Creating a button
// ---- (BoutonGadget) starts it without any. Hit-testing stays the rectangle.
// ---- On a body of its own (a state with any of them, or a button with a
// ---- shadow), a border wider than half the body fills it.

// Rounds the corners of one state's body: Rayon in logical pixels (negative
// becomes 0, square). The interior, the borders and the focus indicator
// follow the shape, anti-aliased by exact area coverage; outside it the
// canvas shows the window's colour (in a host that blends, the program's
// scene; in a pixel buffer with alpha, transparent pixels). A radius larger
// than half the body's smaller side is drawn as that half. Returns 0.
BOUTON_API std::int64_t RayonBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                          std::int64_t Rayon);

// Gives one state a soft shadow: offset (DX, DY), blur radius Flou (a
// Gaussian of standard deviation Flou / 2; 0 or less is a hard edge),
// CouleurOmbre, Opacite from 0 (no shadow) to 255 (clamped). The shadow is
// drawn inside the button's rectangle: the body is inset by the shadow's
// reach (max(0, Flou - DX) on the left, max(0, Flou + DX) on the right, and
// the same with DY at the top and bottom); offsets and blur are clamped to
// 0..1000. Every state's body is inset by the widest reach of the three
// states, each side on its own, so that it stays put from state to state:
// when a shadow changes that, the other states are rendered again. A reach
// that would leave less than a third of a side is reduced in proportion.
// Interieure 1 draws it inside the body instead, reaching nothing (a
// pressed look). Returns 0.
BOUTON_API std::int64_t OmbreBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t DX,
                                          std::int64_t DY, std::int64_t Flou, std::int64_t CouleurOmbre,
                                          std::int64_t Opacite, std::int64_t Interieure);

// Skins one state with a nine-slice picture (an image the caller keeps):
// its corners Gauche x Haut, Droite x Haut, ... (in the picture's logical
// pixels) are copied as they are, its edges and middle stretched to fill
// the body, or repeated when Repeter is 1. The skin replaces the interior
// and the borders; the picture and the text are drawn on top. Insets that
// do not fit the picture are reduced to leave a column and a row of it to
// stretch (negative ones become 0). An
// Image that names no image removes the skin. Returns 0.
BOUTON_API std::int64_t HabillageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                              std::int64_t Image, std::int64_t Gauche, std::int64_t Haut,
                                              std::int64_t Droite, std::int64_t Bas, std::int64_t Repeter);

// Centring strings "X|Y": where a text (measured in the current drawing
// font) or a picture goes to be centred on the button; "" for a picture
// number that names no image.
BOUTON_API std::string CentreTexteSurMonBouton(std::int64_t BoutonID, const std::string& Texte);
BOUTON_API std::string CentreImageSurMonBouton(std::int64_t BoutonID, std::int64_t ImageBouton);

// The 78 accessors, one per record field: Lire<field>(BoutonID). Texts come
// back as copies; numbers as their low 32 bits read as signed. A number that
// names no record reads 0 or "".
//   Common: LireBoutonID, LireX, LireY, LireLargeur, LireHauteur,
//     LireImageNormale, LireImageSurvoler, LireImageAppuyer, LireCurseur,
//     LireOptionBouton, LireEtasBouton, LireEtasBoutonGaucheSouris.
//   Per state, with the suffix Normale, Survoler or Appuyer:
//     LireTexteBouton…, LireCouleurBordureHautBouton…, LireCouleurBordureBasBouton…,
//     LireCouleurBordureGaucheBouton…, LireCouleurBordureDroiteBouton…,
//     LireTailleDesBorduresBouton…, LireCouleurDegrader1InterieurBouton…,
//     LireCouleurDegrader2InterieurBouton…, LireOptionDegraderInterieurBouton…,
//     LireActiverDegraderBouton…, LireXTexteBouton…, LireYTexteBouton…,
//     LirePocileTexteBouton…, LireTailleTexteBouton…, LireCouleurTexteBouton…,
//     LireCouleurFondTexteBouton…, LireTexteTransparentBouton…,
//     LireOptionTexteBouton…, LireNumeroPoliceBouton…, LireImageBoutonBouton…,
//     LireXImageBouton…, LireYImageBouton…
#define BOUTON_DECLARER_LIRE_COMMUN(k, nom) BOUTON_API BOUTON_LU_##k Lire##nom(std::int64_t BoutonID);
BOUTON_CHAMPS_COMMUNS(BOUTON_DECLARER_LIRE_COMMUN)
#undef BOUTON_DECLARER_LIRE_COMMUN
#define BOUTON_DECLARER_LIRE_ETAT(k, souche, temps, S) BOUTON_API BOUTON_LU_##k Lire##souche##S(std::int64_t BoutonID);
BOUTON_ETATS(BOUTON_DECLARER_LIRE_ETAT)
#undef BOUTON_DECLARER_LIRE_ETAT

}  // namespace bouton
