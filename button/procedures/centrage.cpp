// Centring strings: "X|Y" where a text or a picture goes to sit in the
// middle of its button.
#include <bouton/bouton.h>
#include "core/registry.h"

namespace bouton {

namespace {

std::string centring_string(std::int64_t x, std::int64_t y) { return platform::str(x) + "|" + platform::str(y); }

}  // namespace

std::string CentreTexteSurMonBouton(std::int64_t BoutonID, const std::string& Texte) {
    const Caracteristiques* record = record_of(BoutonID);
    if (!record) return centring_string(0, 0);
    const std::int64_t text_width = platform::text_width(Texte);
    const std::int64_t text_height = platform::text_height(Texte);
    // The sizes are never negative and the text sizes are small, so the
    // differences cannot overflow; division truncates toward zero.
    const std::int64_t spare_width = record->Largeur - text_width;
    const std::int64_t spare_height = record->Hauteur - text_height;
    return centring_string(spare_width / 2, spare_height / 2);
}

std::string CentreImageSurMonBouton(std::int64_t BoutonID, std::int64_t ImageBouton) {
    if (!platform::is_image(ImageBouton)) return {};
    const Caracteristiques* record = record_of(BoutonID);
    if (!record) return centring_string(0, 0);
    const std::int64_t spare_width = record->Largeur - platform::image_width(ImageBouton);
    const std::int64_t spare_height = record->Hauteur - platform::image_height(ImageBouton);
    return centring_string(spare_width / 2, spare_height / 2);
}

}  // namespace bouton
