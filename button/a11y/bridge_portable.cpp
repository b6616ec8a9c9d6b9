// A build without an accessibility bridge for its platform: the model's
// procedures (accessible names, descriptions) still work; nothing is told
// to assistive technologies.
#include "bridge.h"

namespace bouton::a11y {

void start_bridge(bool) {}
void stop_bridge() {}

}  // namespace bouton::a11y
