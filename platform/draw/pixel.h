// The arithmetic of one pixel, written once: division by 255 (floor and
// rounded), the blend of two bytes, luminance, and the default grey level.
#pragma once

#include <bouton/runtime.h>

#include <cstdint>

namespace bouton::platform::detail {

// floor(v / 255) for v <= 255 * 255, exactly (checked for every such v).
inline unsigned div255(unsigned v) { return (v * 0x8081u) >> 23; }
// v / 255 rounded to the nearest, for v <= 255 * 255.
inline unsigned div255_round(unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// (a * (255 - t) + b * t) / 255 rounded, for bytes a, b and t.
inline std::uint8_t mix8(unsigned a, unsigned b, unsigned t) {
    const unsigned v = a * (255 - t) + b * t + 128;
    return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}

// The luminance of an R, G, B pixel, 0..255 (weights 77, 150, 29 of 256).
inline int luminance(const std::uint8_t* rgb) { return (rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8; }

// The grey of a new window's background (kDefaultWindowColour, runtime.h)
// as one level.
constexpr std::uint32_t kDefaultGrey = kDefaultWindowColour & 0xFF;
static_assert(kDefaultWindowColour == kDefaultGrey * 0x010101, "the default window colour is a grey");

}  // namespace bouton::platform::detail
