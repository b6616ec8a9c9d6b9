// The runtime's side of the failure log (failure_log.cpp): what drawing
// could not make is noted here; inside.h gives the count, the
// latest kind and its words to the layer above. Private to platform/.
#pragma once

#include "inside.h"

#include <cstdint>
#include <string>

namespace bouton::platform::detail {

void note_failure(Failure kind, std::string message);
// An image of width x height (at least 1 x 1) that could not be made:
// past the largest image, or memory short.
void note_image_failure(std::int64_t width, std::int64_t height, int depth);

}  // namespace bouton::platform::detail
