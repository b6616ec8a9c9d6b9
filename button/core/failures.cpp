// The failure report's line (failures.h).
#include "core/failures.h"

#include "core/diagnostics.h"

namespace bouton {

FailureReport::~FailureReport() {
    using namespace platform::detail;
    // Nothing is written when no failure was counted since construction or the channel is off.
    if (failure_count() == mark_ || !diagnostics_on()) return;
    // Only the latest failure is named.
    const char* suite = last_failure_kind() == Failure::FontUnreadable ? "; the default face is used" : "; not made";
    diagnostic(procedure_, last_failure_message() + suite);
}

}  // namespace bouton
