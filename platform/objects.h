// The image store's calls for the rest of the runtime (objects.cpp): records
// made and adopted under a number, and all of them freed. Private to
// platform/.
#pragma once

#include "inside.h"

#include <cstdint>
#include <memory>

namespace bouton::platform::detail {

// Allocates a cleared record; nullptr when the size is refused or memory short.
std::unique_ptr<ImageRecord> allocate_image(std::int64_t width, std::int64_t height, int depth);
// Registers an image built elsewhere (the PNG decoder); returns its number.
Number adopt_image(std::unique_ptr<ImageRecord> record);
// Frees every image (at shutdown).
void free_all_images();

}  // namespace bouton::platform::detail
