// Removing a button: its canvas, its images and fonts, its place in the list
// and its record go; the number can be created again.
#include <bouton/bouton.h>
#include "core/state.h"
#include "core/model.h"
#include "core/registry.h"

namespace bouton {

std::int64_t SupprimerBouton(std::int64_t BoutonID) {
    Caracteristiques* record = record_of(BoutonID);
    if (!record || !is_created(BoutonID)) return 0;

    // The state images and the fonts the library loaded for them; pictures
    // (ImageBoutonBouton...) belong to the caller and stay.
    for (const std::int64_t image : {record->ImageNormale, record->ImageSurvoler, record->ImageAppuyer})
        platform::free_image(image);
    for (const std::int64_t font :
         {record->NumeroPoliceBoutonNormale, record->NumeroPoliceBoutonSurvoler, record->NumeroPoliceBoutonAppuyer})
        platform::free_font(font);
    // The canvas: its area gets the window's background again.
    platform::free_gadget(BoutonID);

    // The state kept beside the record (hover, focus, enabling, the disabled
    // image) goes too.
    forget_button(BoutonID);

    unlist_button(BoutonID);
    *record = Caracteristiques{};
    model::notify_removed(BoutonID);
    return 1;
}

}  // namespace bouton
