// The 78 read accessors, generated from the field list.
#include <bouton/bouton.h>
#include "core/registry.h"

namespace bouton {

namespace {

// The low 32 bits of a number field, as the accessors return it; a text as it is.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
std::string low32(const std::string& text) { return text; }

}  // namespace

#define BOUTON_DEFINE_COMMON_READER(k, name)                \
    BOUTON_LU_##k Lire##name(std::int64_t BoutonID) {       \
        const Caracteristiques* record = record_of(BoutonID); \
        return record ? low32(record->name) : BOUTON_LU_##k{}; \
    }
BOUTON_CHAMPS_COMMUNS(BOUTON_DEFINE_COMMON_READER)

#define BOUTON_DEFINE_STATE_READER(k, stem, working, S)          \
    BOUTON_LU_##k Lire##stem##S(std::int64_t BoutonID) {         \
        const Caracteristiques* record = record_of(BoutonID);    \
        return record ? low32(record->stem##S) : BOUTON_LU_##k{}; \
    }
BOUTON_ETATS(BOUTON_DEFINE_STATE_READER)

}  // namespace bouton
