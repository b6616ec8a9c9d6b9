// The names find_button() knows a button by, besides its label.
#include "testing/testing.h"

namespace bouton::testing::detail {

std::string accessible_name_of(std::int64_t) { return {}; }

}  // namespace bouton::testing::detail
