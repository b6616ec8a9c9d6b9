// What assistive technologies call a button, beyond its label: the
// procedures that give a button its own accessible name and a description.
#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/state.h"
#include "core/model.h"

namespace bouton {

namespace {

std::int64_t Ecrire(const char* procedure, std::int64_t BoutonID, const std::string& texte,
                    void (*ecrire)(std::int64_t, const std::string&)) {
    if (!EstCree(BoutonID)) {
        if (DiagnosticsActifs()) DiagnostiquerNumero(procedure, BoutonID);
        return 0;
    }
    ecrire(BoutonID, texte);
    modele::NotifierRenomme(BoutonID);
    return 1;
}

}  // namespace

std::int64_t NomAccessibleBouton(std::int64_t BoutonID, const std::string& Nom) {
    return Ecrire("NomAccessibleBouton", BoutonID, Nom, EcrireNomAccessible);
}

std::int64_t DescriptionAccessibleBouton(std::int64_t BoutonID, const std::string& Description) {
    return Ecrire("DescriptionAccessibleBouton", BoutonID, Description, EcrireDescriptionAccessible);
}

}  // namespace bouton
