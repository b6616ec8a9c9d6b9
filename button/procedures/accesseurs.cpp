// The 78 read accessors, generated from the field list.
#include <bouton/bouton.h>
#include "core/registry.h"

namespace bouton {

namespace {

std::int32_t bas32(std::int64_t valeur) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(valeur)); }
std::string bas32(const std::string& texte) { return texte; }

}  // namespace

#define BOUTON_DEFINIR_LIRE_COMMUN(k, nom)                 \
    BOUTON_LU_##k Lire##nom(std::int64_t BoutonID) {       \
        const Caracteristiques* fiche = record_of(BoutonID); \
        return fiche ? bas32(fiche->nom) : BOUTON_LU_##k{};    \
    }
BOUTON_CHAMPS_COMMUNS(BOUTON_DEFINIR_LIRE_COMMUN)

#define BOUTON_DEFINIR_LIRE_ETAT(k, souche, temps, S)             \
    BOUTON_LU_##k Lire##souche##S(std::int64_t BoutonID) {        \
        const Caracteristiques* fiche = record_of(BoutonID);    \
        return fiche ? bas32(fiche->souche##S) : BOUTON_LU_##k{}; \
    }
BOUTON_ETATS(BOUTON_DEFINIR_LIRE_ETAT)

}  // namespace bouton
