// The names find_button() knows a button by, besides its label.
#include "testing/testing.h"

#include "core/state.h"

namespace bouton::testing::detail {

std::string accessible_name_of(std::int64_t button) { return accessible_name(button); }

}  // namespace bouton::testing::detail
