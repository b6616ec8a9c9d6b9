// The tooltip's picture and its place for the backends and the windows
// (tooltip_picture.cpp). Private to platform/.
#pragma once

#include "inside.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace bouton::platform::detail {

// The tooltip's picture for a text at a scale, with its logical size;
// nullptr when memory is short.
std::unique_ptr<ImageRecord> tooltip_picture(std::string_view text, double scale, std::int64_t& width,
                                             std::int64_t& height);
// The picture of the tooltip on show over `window` and its bounds (the
// window's logical pixels); nullptr when none is on show there.
const ImageRecord* tooltip_on_show(Number window, Rect& bounds);
// A window closes: its tooltip goes.
void tooltip_window_closed(Number window);

}  // namespace bouton::platform::detail
