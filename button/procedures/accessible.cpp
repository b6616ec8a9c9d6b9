// What assistive technologies call a button, beyond its label: the
// procedures that give a button its own accessible name and a description
// (core/accessible_text.h).
#include <bouton/bouton.h>
#include "core/accessible_text.h"
#include "core/diagnostics.h"
#include "core/model.h"
#include "core/registry.h"

namespace bouton {

namespace {

// Stores a text with `store` for a created button and tells whoever
// follows the model; a number that names no created button is ignored.
std::int64_t store_text(const char* procedure, std::int64_t BoutonID, const std::string& text,
                        void (*store)(std::int64_t, const std::string&)) {
    if (!is_created(BoutonID)) {
        if (diagnostics_on()) diagnose_number(procedure, BoutonID);
        return 0;
    }
    store(BoutonID, text);
    model::notify_renamed(BoutonID);
    return 1;
}

}  // namespace

std::int64_t NomAccessibleBouton(std::int64_t BoutonID, const std::string& Nom) {
    return store_text("NomAccessibleBouton", BoutonID, Nom, set_accessible_name);
}

std::int64_t DescriptionAccessibleBouton(std::int64_t BoutonID, const std::string& Description) {
    return store_text("DescriptionAccessibleBouton", BoutonID, Description, set_accessible_description);
}

}  // namespace bouton
