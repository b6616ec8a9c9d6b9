// The model's single observer (see model.h).
#include "core/model.h"

namespace bouton::modele {

Observateur* observateur = nullptr;

void Abonner(Observateur* o) { observateur = o; }

}  // namespace bouton::modele
