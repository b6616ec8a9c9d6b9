// Stand-in until button removal lands; removed then.
#include <bouton/bouton.h>
#include "etat.h"
#include "registre.h"

#include <algorithm>

namespace bouton {

__attribute__((weak)) std::int64_t SupprimerBouton(std::int64_t BoutonID) {
    auto it = std::find(EnumerationBouton.begin(), EnumerationBouton.end(), BoutonID);
    if (it == EnumerationBouton.end()) return 0;
    EnumerationBouton.erase(it);
    OublierEtatBouton(BoutonID);
    platform::free_gadget(BoutonID);
    if (Caracteristiques* f = FicheBouton(BoutonID)) {
        for (int e = 0; e < 3; ++e) platform::free_image(ImageEtat(*f, e));
        platform::free_font(f->NumeroPoliceBoutonNormale);
        platform::free_font(f->NumeroPoliceBoutonSurvoler);
        platform::free_font(f->NumeroPoliceBoutonAppuyer);
        *f = Caracteristiques{};
    }
    return 1;
}

}  // namespace bouton
