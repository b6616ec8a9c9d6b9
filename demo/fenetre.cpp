// Start-up, the demonstration window and its event loop.
#include <bouton/bouton.h>
#include "demo.h"
#include "images.h"

using namespace bouton;

// Each stays 0 until DemarrerDemonstration decodes it, and stays 0 if decoding fails. The buttons
// take these numbers as their pictures, so decoding must come before CreerBoutonsDemonstration.
std::int64_t Image1 = 0, Image2 = 0, Image3 = 0;
std::string RaisonEchecFenetre;

namespace {

constexpr std::int64_t kOptionsFenetre = 13238273;  // centred, title bar, system menu, minimise box

// Red goes in the low byte, then green, then blue: RGB(255, 198, 0) = 255 + 198 × 256 = 50943.
std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

}  // namespace

// Allocates the button registry and decodes the three embedded pictures into Image1 to Image3.
void DemarrerDemonstration() {
    // PNG decoding is built into the runtime's image services.
    AllouerRegistreBouton();
    Image1 = platform::decode_png(embedded::Image1, embedded::Image1_size);
    Image2 = platform::decode_png(embedded::Image2, embedded::Image2_size);
    Image3 = platform::decode_png(embedded::Image3, embedded::Image3_size);
}

void CreerBoutonsDemonstration() {
    const std::string PoliceTexte;  // never assigned: the default face
    BoutonGadget(MonBouton, 10, 10, 115, 25, "Un simple bouton", PoliceTexte, 0, 0, RGB(0, 0, 0), RGB(0, 0, 0), 9, 1,
                 0, RGB(240, 240, 240), 0, 0, 0, 0, 0);
    BoutonGadget(MonBouton2, 10, 36, 128, 25, "Un simple bouton", PoliceTexte, 25, 0, RGB(255, 198, 0),
                 RGB(0, 0, 0), 9, 1, 0, RGB(240, 240, 240), 3, Image1, 5, 5, 0);
    BoutonGadget(MonBouton3, 10, 62, 128, 25, "Un simple bouton", "Cambria", 8, 0, RGB(0, 0, 255),
                 RGB(255, 198, 0), 8, 0, 256, RGB(0, 150, 0), 4, Image2, 108, 5, 0);
    BoutonGadget(MonBouton4, 10, 88, 128, 25, "Un bouton perso", PoliceTexte, 0, 0, RGB(0, 0, 0), RGB(0, 0, 0), 9, 1,
                 0, RGB(240, 240, 240), 2, 0, 0, 0, 0);

    // The fourth button's look is set state by state, named "normal", "survolé" and "appuyé". The
    // pressed border swaps the first two colours and the last two colours of the other states.
    BordureBoutonGadget(MonBouton4, "normal", RGB(255, 0, 0), RGB(255, 198, 0), RGB(0, 150, 0), RGB(0, 0, 255), 1);
    BordureBoutonGadget(MonBouton4, "survolé", RGB(255, 0, 0), RGB(255, 198, 0), RGB(0, 150, 0), RGB(0, 0, 255), 2);
    BordureBoutonGadget(MonBouton4, "appuyé", RGB(255, 198, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 150, 0), 3);

    InterieurBoutonGadget(MonBouton4, "normal", RGB(255, 0, 0), RGB(255, 198, 0), 1, 1, 1);
    InterieurBoutonGadget(MonBouton4, "survolé", RGB(255, 0, 0), RGB(255, 198, 0), 1, 0, 1);
    InterieurBoutonGadget(MonBouton4, "appuyé", RGB(0, 150, 0), RGB(255, 198, 0), 0, 0, 1);

    TexteBoutonGadget(MonBouton4, "normal", 24, 0, PoliceTexte, 9, RGB(255, 0, 0), RGB(240, 240, 240),
                      "Bouton normal", 0);
    TexteBoutonGadget(MonBouton4, "survolé", 30, 0, PoliceTexte, 9, RGB(0, 0, 255), RGB(240, 240, 240),
                      "Bouton survolé", 256);
    TexteBoutonGadget(MonBouton4, "appuyé", 24, 1, PoliceTexte, 9, RGB(255, 0, 255), RGB(240, 240, 240),
                      "Bouton appuyé", 772);

    // Each state shows a different picture: Image2 at rest, Image1 hovered, Image3 pressed. A
    // picture that failed to decode is passed as 0.
    ImageBoutonGadget(MonBouton4, "normal", Image2, 5, 5);
    ImageBoutonGadget(MonBouton4, "survolé", Image1, 5, 5);
    ImageBoutonGadget(MonBouton4, "appuyé", Image3, 5, 5);
}

std::int64_t TraiterEvenement(std::int64_t Event, std::int64_t EventGadget, std::int64_t EventType) {
    // The library's event routine does the buttons' work for every event:
    // gadget events, presses given up away from the buttons, the keys.
    const std::int64_t Clic = TraiterEvenementBouton(Event, EventGadget, EventType);
    // Only buttons 1 to 4 are passed through. Any other result of the library routine, including 0
    // or a negative value, becomes 0 for the caller.
    switch (Clic) {
    case MonBouton: platform::debug("Bouton jaune appuyer !"); break;
    case MonBouton2: platform::debug("Bouton rouge appuyer !"); break;
    case MonBouton3: platform::debug("Bouton vert appuyer !"); break;
    case MonBouton4: platform::debug("Bouton bleu appuyer !"); break;
    default: return 0;
    }
    return Clic;
}

std::int64_t Ma_Fenetre() {
    std::string raison;
    // On failure open_window fills raison, which is copied to the global so main can print it and
    // exit with status 1.
    if (!platform::open_window(Fenetre, 327, 177, 500, 300, "Fenêtre windows", kOptionsFenetre, &raison)) {
        RaisonEchecFenetre = raison;
        return 0;
    }
    // Cleared on success, so main's check on an empty reason sees no stale failure.
    RaisonEchecFenetre.clear();
    CreerBoutonsDemonstration();

    std::int64_t Event = 0;
    // The loop is a do-while, so the close event itself still goes through TraiterEvenement before
    // the loop ends.
    do {
        Event = platform::wait_event();
        TraiterEvenement(Event, platform::event_gadget(), platform::event_type());
    } while (Event != platform::kEventCloseWindow);
    return 0;
}

std::int64_t OuvrirFenetreImage(std::int64_t NumeroImage) {
    // On failure this returns 0 without setting RaisonEchecFenetre.
    if (!platform::open_window(FenetreImage, 327, 177, 500, 300, "Fenêtre windows", kOptionsFenetre)) return 0;
    // If the picture number is not a decoded image, the window opens empty.
    if (platform::is_image(NumeroImage)) platform::image_gadget(ImageFenetreImage, 10, 10, NumeroImage);
    // Events here are read and dropped without reaching TraiterEvenement. The first close event
    // ends the wait.
    while (platform::wait_event(1) != platform::kEventCloseWindow) {
    }
    platform::close_window(FenetreImage);
    return 0;
}
