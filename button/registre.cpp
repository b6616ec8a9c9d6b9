/*
 * Holds the button records, the list of created numbers, and one global working-set variable per
 * state field, all generated from BOUTON_CHAMPS_ETAT. Painters load a state's fields from a record
 * into the working set, change them, and store them back. Both load and store pick the record
 * fields by the suffix Normale, Survoler or Appuyer that the state name selects. FicheBouton only
 * reads inside the current table, while FicheBoutonPourCreation grows the table up to
 * NombreBoutonMax.
 */
#include "registre.h"
#include "etat.h"
#include "modele.h"

#include <bouton/runtime.h>

namespace bouton {

std::deque<Caracteristiques> Bouton;
std::vector<std::int32_t> EnumerationBouton;

#define BOUTON_DEFINIR_TEMPS(k, souche, temps, S) BOUTON_TYPE_##k temps{};
BOUTON_CHAMPS_ETAT(BOUTON_DEFINIR_TEMPS, Normale)
#undef BOUTON_DEFINIR_TEMPS

void AllouerRegistreBouton() {
    // The list is copied before it is cleared only when an observer exists, so that each formerly
    // listed number can be reported removed once the table is reset.
    const std::vector<std::int32_t> avant = modele::observateur ? EnumerationBouton : std::vector<std::int32_t>{};
    Bouton.assign(NombreBouton, Caracteristiques{});
    EnumerationBouton.clear();
    OublierTousLesEtats();
    for (const std::int32_t n : avant) modele::NotifierSupprime(n);
}

Caracteristiques* FicheBouton(std::int64_t BoutonID) {
    if (BoutonID < 0 || BoutonID >= static_cast<std::int64_t>(Bouton.size())) return nullptr;
    return &Bouton[static_cast<std::size_t>(BoutonID)];
}

Caracteristiques* FicheBoutonPourCreation(std::int64_t BoutonID) {
    if (BoutonID < 0 || BoutonID >= NombreBoutonMax) return nullptr;
    // Growing a deque at its end leaves existing records at their addresses. Example: with 10
    // records, number 15 grows the table to 16, and 10 to 14 become empty records.
    if (BoutonID >= static_cast<std::int64_t>(Bouton.size())) Bouton.resize(static_cast<std::size_t>(BoutonID) + 1);
    return &Bouton[static_cast<std::size_t>(BoutonID)];
}

// The name is compared after platform::lower_case. Any other name gives -1, and then loading and
// saving leave everything unchanged.
int EtatSelonNom(const std::string& NomEtasImage) {
    const std::string nom = platform::lower_case(NomEtasImage);
    if (nom == "normal") return 0;
    if (nom == "survolé") return 1;
    if (nom == "appuyé") return 2;
    return -1;
}

// Example: -5 gives 0 and 7 stays 7. Large values pass through unchanged.
std::int64_t VerificationValeurVariable(std::int64_t Valeur) { return Valeur < 0 ? 0 : Valeur; }

void ChargerEtasBoutonTemps(std::int64_t BoutonID, const std::string& NomEtasImage) {
    Caracteristiques* fiche = FicheBouton(BoutonID);
    if (!fiche) return;
#define BOUTON_CHARGER(k, souche, temps, S) temps = fiche->souche##S;
    switch (EtatSelonNom(NomEtasImage)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Appuyer) break;
    default: break;
    }
#undef BOUTON_CHARGER
}

void SauvegarderEtasBoutonTemps(std::int64_t BoutonID, const std::string& NomEtasImage) {
    Caracteristiques* fiche = FicheBouton(BoutonID);
    if (!fiche) return;
#define BOUTON_SAUVEGARDER(k, souche, temps, S) fiche->souche##S = temps;
    switch (EtatSelonNom(NomEtasImage)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Appuyer) break;
    default: break;
    }
#undef BOUTON_SAUVEGARDER
}

// Any state other than 0 or 1, including -1, selects the pressed image.
std::int64_t& ImageEtat(Caracteristiques& fiche, int etat) {
    return etat == 0 ? fiche.ImageNormale : etat == 1 ? fiche.ImageSurvoler : fiche.ImageAppuyer;
}

}  // namespace bouton
