// What the typed layer's files share: click handlers, style checks and the
// registry's start. Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include <cstdint>
#include <functional>
#include <map>

namespace bouton::detail {

// Click handlers, by button number. A handler is copied before it runs, so
// it may remove its own button, or create others.
std::map<std::int64_t, std::function<void()>>& Handlers();

// The procedures' default interior colour (light grey).
constexpr std::int64_t kDefaultFill = 240 + 240 * 256 + 240 * 65536;

// Makes the button registry exist before the first button or window.
void EnsureRegistry();

// Checks every field of a style before anything changes.
Status Validate(const Style& s);

// The face a font name stands for, when it is not installed.
Status CheckFont(const std::optional<std::string>& font);

}  // namespace bouton::detail
