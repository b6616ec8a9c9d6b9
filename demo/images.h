// The demonstration's three pictures, PNG files embedded in the program by
// the build (cmake/Embed.cmake).
#pragma once

#include <cstddef>

namespace embedded {
extern const unsigned char Image1[];
extern const std::size_t Image1_size;
extern const unsigned char Image2[];
extern const std::size_t Image2_size;
extern const unsigned char Image3[];
extern const std::size_t Image3_size;
}  // namespace embedded
