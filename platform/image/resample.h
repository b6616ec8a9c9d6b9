// Resampling pictures for outputs of another scale (resample.cpp). Private
// to platform/.
#pragma once

#include "inside.h"

#include <cstdint>
#include <memory>

namespace bouton::platform::detail {

// A copy of an image resampled to width x height with a triangle filter;
// nullptr when the size is refused or memory short.
std::unique_ptr<ImageRecord> resample(const ImageRecord& image, std::int64_t width, std::int64_t height);

}  // namespace bouton::platform::detail
