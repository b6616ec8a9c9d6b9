#include "core/failures.h"

#include "core/diagnostics.h"

namespace bouton {

SuiviEchecs::~SuiviEchecs() {
    using namespace platform::detail;
    if (failure_count() == marque_ || !DiagnosticsActifs()) return;
    const char* suite = last_failure_kind() == Failure::FontUnreadable ? "; the default face is used" : "; not made";
    Diagnostic(procedure_, last_failure_message() + suite);
}

}  // namespace bouton
