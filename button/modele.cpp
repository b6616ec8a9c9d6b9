// The model's single observer (see modele.h).
#include "modele.h"

namespace bouton::modele {

Observateur* observateur = nullptr;

void Abonner(Observateur* o) { observateur = o; }

}  // namespace bouton::modele
