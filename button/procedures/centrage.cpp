// Centring strings: "X|Y" where a text or a picture goes to sit in the
// middle of its button.
#include <bouton/bouton.h>
#include "core/registry.h"

namespace bouton {

namespace {

std::string ChaineCentrage(std::int64_t x, std::int64_t y) { return platform::str(x) + "|" + platform::str(y); }

}  // namespace

std::string CentreTexteSurMonBouton(std::int64_t BoutonID, const std::string& Texte) {
    const Caracteristiques* fiche = record_of(BoutonID);
    if (!fiche) return ChaineCentrage(0, 0);
    const std::int64_t LargeurTexte = platform::text_width(Texte);
    const std::int64_t HauteurTexte = platform::text_height(Texte);
    // The sizes are never negative and the text sizes are small, so the
    // differences cannot overflow; division truncates toward zero.
    const std::int64_t DifferenceLargeur = fiche->Largeur - LargeurTexte;
    const std::int64_t DifferenceHauteur = fiche->Hauteur - HauteurTexte;
    return ChaineCentrage(DifferenceLargeur / 2, DifferenceHauteur / 2);
}

std::string CentreImageSurMonBouton(std::int64_t BoutonID, std::int64_t ImageBouton) {
    if (!platform::is_image(ImageBouton)) return {};
    const Caracteristiques* fiche = record_of(BoutonID);
    if (!fiche) return ChaineCentrage(0, 0);
    const std::int64_t DifferenceLargeur = fiche->Largeur - platform::image_width(ImageBouton);
    const std::int64_t DifferenceHauteur = fiche->Hauteur - platform::image_height(ImageBouton);
    return ChaineCentrage(DifferenceLargeur / 2, DifferenceHauteur / 2);
}

}  // namespace bouton
