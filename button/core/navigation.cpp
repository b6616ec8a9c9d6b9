// Where the focus goes from a direction (navigation.h): the nearest button
// that way, by the buttons' centres.
#include "core/navigation.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace bouton::navigation {

namespace {

// Twice the centre, so that it stays a whole number; clamped far beyond any
// window, so that squared distances cannot overflow.
struct Centre {
    std::int64_t x2, y2;
};
Centre centre(const platform::Rect& r) {
    constexpr std::int64_t kFar = std::int64_t{1} << 26;
    return {std::clamp<std::int64_t>(std::int64_t{r.left} + r.right, -kFar, kFar),
            std::clamp<std::int64_t>(std::int64_t{r.top} + r.bottom, -kFar, kFar)};
}

bool horizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

// How far `to` lies beyond `from` in the direction (twice, like the centres).
std::int64_t ahead(Direction d, Centre from, Centre to) {
    switch (d) {
    case Direction::Left: return from.x2 - to.x2;
    case Direction::Right: return to.x2 - from.x2;
    case Direction::Up: return from.y2 - to.y2;
    default: return to.y2 - from.y2;
    }
}

// Whether the rectangles overlap across the direction.
bool in_line(Direction d, const platform::Rect& a, const platform::Rect& b) {
    return horizontal(d) ? a.top < b.bottom && b.top < a.bottom : a.left < b.right && b.left < a.right;
}

}  // namespace

std::ptrdiff_t next_focus(std::span<const Candidate> buttons, std::ptrdiff_t current, Direction direction) {
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    auto focusable = [&](std::ptrdiff_t i) { return i >= 0 && i < n && buttons[static_cast<std::size_t>(i)].focusable; };
    auto first = [&]() -> std::ptrdiff_t {
        for (std::ptrdiff_t i = 0; i < n; ++i)
            if (focusable(i)) return i;
        return -1;
    };
    auto last = [&]() -> std::ptrdiff_t {
        for (std::ptrdiff_t i = n - 1; i >= 0; --i)
            if (focusable(i)) return i;
        return -1;
    };
    if (direction == Direction::First) return first();
    if (direction == Direction::Last || !focusable(current)) return direction == Direction::Last ? last() : first();

    const platform::Rect& from = buttons[static_cast<std::size_t>(current)].rect;
    const Centre c = centre(from);
    std::ptrdiff_t best = -1;
    // (out of line, squared distance, distance ahead): smaller is nearer;
    // the index breaks ties by being compared last, implicitly, as the
    // scan keeps the first of equals.
    std::tuple<bool, std::int64_t, std::int64_t> best_key{};
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (i == current || !focusable(i)) continue;
        const platform::Rect& r = buttons[static_cast<std::size_t>(i)].rect;
        const Centre o = centre(r);
        const std::int64_t along = ahead(direction, c, o);
        if (along <= 0) continue;
        const std::int64_t dx = o.x2 - c.x2, dy = o.y2 - c.y2;
        const std::tuple<bool, std::int64_t, std::int64_t> key{!in_line(direction, from, r), dx * dx + dy * dy, along};
        if (best < 0 || key < best_key) {
            best = i;
            best_key = key;
        }
    }
    return best < 0 ? current : best;
}

}  // namespace bouton::navigation
