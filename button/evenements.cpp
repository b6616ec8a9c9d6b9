// Button events: which ready state image to show, and when a click happens.
#include <bouton/bouton.h>
#include "registre.h"

namespace bouton {

namespace {

void Montrer(std::int64_t BoutonID, std::int64_t image) {
    if (!platform::start_drawing_canvas(BoutonID)) return;
    platform::draw_image(image, 0, 0);
    platform::stop_drawing();
}

// Every pending press ends: each created button returns to rest (nothing drawn).
void AnnulerAppuis() {
    for (const std::int32_t N : EnumerationBouton) {
        if (Caracteristiques* b = FicheBouton(N)) {
            b->EtasBouton = b->ImageNormale;
            b->EtasBoutonGaucheSouris = 0;
        }
    }
}

}  // namespace

// The behaviour of one button, as a truth table. "Left" is
// EtasBoutonGaucheSouris, "Etas" is EtasBouton (N = ImageNormale,
// A = ImageAppuyer); the shown image is what the canvas gets.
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
// So: press and release on the button is a click; press, leave, come back
// and release is a click; press on A and release on B cancels A's press; a
// double click is two clicks.
std::int64_t EventBouton(std::int64_t EventGadget, std::int64_t EventType) {
    Caracteristiques* B = FicheBouton(EventGadget);
    if (!B) return 0;
    switch (EventType) {
    case platform::kTypeMouseEnter:
        if (B->EtasBoutonGaucheSouris == 0) {
            B->EtasBouton = B->ImageNormale;
            Montrer(EventGadget, B->ImageSurvoler);
        } else if (B->EtasBoutonGaucheSouris == 1) {
            B->EtasBouton = B->ImageAppuyer;
            Montrer(EventGadget, B->ImageAppuyer);
        }
        return 0;
    case platform::kTypeMouseLeave:
        B->EtasBouton = B->ImageNormale;
        Montrer(EventGadget, B->ImageNormale);
        return 0;
    case platform::kTypeLeftButtonDown:
        platform::set_gadget_attribute(EventGadget, platform::kAttributeClipMouse, 0);
        Montrer(EventGadget, B->ImageAppuyer);
        B->EtasBouton = B->ImageAppuyer;
        B->EtasBoutonGaucheSouris = 1;
        return 0;
    case platform::kTypeLeftButtonUp:
        if (B->EtasBouton == B->ImageAppuyer && B->EtasBoutonGaucheSouris == 1) {
            B->EtasBouton = B->ImageNormale;
            B->EtasBoutonGaucheSouris = 0;
            Montrer(EventGadget, B->ImageSurvoler);
            return 1;
        }
        AnnulerAppuis();
        return 0;
    default:
        return 0;
    }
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

}  // namespace bouton
