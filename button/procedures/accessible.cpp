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
    if (!is_created(BoutonID)) {
        if (diagnostics_on()) diagnose_number(procedure, BoutonID);
        return 0;
    }
    ecrire(BoutonID, texte);
    model::notify_renamed(BoutonID);
    return 1;
}

}  // namespace

std::int64_t NomAccessibleBouton(std::int64_t BoutonID, const std::string& Nom) {
    return Ecrire("NomAccessibleBouton", BoutonID, Nom, set_accessible_name);
}

std::int64_t DescriptionAccessibleBouton(std::int64_t BoutonID, const std::string& Description) {
    return Ecrire("DescriptionAccessibleBouton", BoutonID, Description, set_accessible_description);
}

}  // namespace bouton
