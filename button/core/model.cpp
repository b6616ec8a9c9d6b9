// The model's single observer (see model.h).
#include "core/model.h"

namespace bouton::model {

Observer* observer = nullptr;

void subscribe(Observer* o) { observer = o; }

}  // namespace bouton::model
