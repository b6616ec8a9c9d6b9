// How the procedures turn their arguments into the values they use: each
// rule once, applied by the procedure and quoted by the diagnostic channel,
// which reports an argument the rule changes ("... became 1").
#pragma once

#include <cstdint>

namespace bouton::rules {

// Numbers, colours, positions and sizes: a negative value becomes 0
// (VerificationValeurVariable).
constexpr std::int64_t at_least_zero(std::int64_t v) { return v < 0 ? 0 : v; }
// A border's thickness: at least 1.
constexpr std::int64_t border_thickness(std::int64_t v) { return v <= 0 ? 1 : v; }
// The interior's switches (ActiverDegrader, OptionDegrader,
// TexteTransparent): capped at 1; 0 and negative values are kept.
constexpr std::int64_t switch_value(std::int64_t v) { return v > 1 ? 1 : v; }
// A text size at creation: at least 1.
constexpr std::int64_t text_size(std::int64_t v) { return v < 1 ? 1 : v; }
// A text option: -1 (every style) at least.
constexpr std::int64_t text_option(std::int64_t v) { return v < -1 ? -1 : v; }

}  // namespace bouton::rules
