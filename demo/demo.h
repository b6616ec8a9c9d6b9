// The demonstration program's own procedures and globals.
#pragma once

#include <cstdint>
#include <string>

// Pictures decoded at start-up (0 when a picture could not be decoded).
extern std::int64_t Image1, Image2, Image3;

// Window and gadget numbers.
constexpr std::int64_t Fenetre = 0;
constexpr std::int64_t MonBouton = 1;
constexpr std::int64_t MonBouton2 = 2;
constexpr std::int64_t MonBouton3 = 3;
constexpr std::int64_t MonBouton4 = 4;
constexpr std::int64_t FenetreImage = 6;
constexpr std::int64_t ImageFenetreImage = 7;

// Start-up: PNG decoding and the registry, then the three pictures.
void DemarrerDemonstration();
// The demonstration window and its event loop; returns when the window is
// closed, or at once when it cannot be opened.
std::int64_t Ma_Fenetre();
// Why the demonstration window could not be opened ("" when it was).
extern std::string RaisonEchecFenetre;
// The event loop's work for one event (as wait_event and the event accessors
// gave it): the library's event routine, and a debug line for each click of
// buttons 1 to 4. Returns the number of the button clicked, 0 when none.
std::int64_t TraiterEvenement(std::int64_t Event, std::int64_t EventGadget, std::int64_t EventType);
// Opens the four buttons and restyles the fourth (the window must be open).
void CreerBoutonsDemonstration();
// Shows one picture in a window of its own until a window is closed.
std::int64_t OuvrirFenetreImage(std::int64_t NumeroImage);
