// Timings of a fade's frame, part of bouton-bench: one blend of two ready
// pictures of a button (128 x 25 pixels) into its place in a window's frame,
// next to the floor of a state change, one copy of such a picture; and the
// whole frame as a fade shows it, through the runtime's call on a button's
// canvas.
#include "demo.h"
#include "draw/rows.h"
#include "runtime_internal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t kWidth = 128, kHeight = 25, kFramePitch = 400 * 3, kRow = kWidth * 3;

struct Pictures {
    std::vector<std::uint8_t> from, to, frame;
    Pictures() : from(kRow * kHeight), to(kRow * kHeight), frame(kFramePitch * 200) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            from[i] = static_cast<std::uint8_t>(i * 7);
            to[i] = static_cast<std::uint8_t>(255 - i * 3);
        }
    }
};

void BM_FadeCopyFloor(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        bouton::platform::detail::copy_rows(p.frame.data() + 10 * kFramePitch + 30, kFramePitch, p.to.data(), kRow,
                                            kHeight, kRow);
        benchmark::ClobberMemory();
    }
}

void BM_FadeBlendFrame(benchmark::State& state) {
    Pictures p;
    unsigned weight = 1;
    for (auto _ : state) {
        bouton::platform::detail::mix_rows(p.frame.data() + 10 * kFramePitch + 30, kFramePitch, p.from.data(), kRow,
                                           p.to.data(), kRow, kHeight, kRow, weight);
        weight = weight % 127 + 1;  // never 0 or 128, which are copies
        benchmark::ClobberMemory();
    }
}

// A fade's frame on the demonstration's first button: the canvas looked up,
// the blend written into its part of the frame, its rectangle marked for the
// next present (show_canvas_blend), as the fade's step does.
void BM_FadeBlendCanvas(benchmark::State& state) {
    std::int64_t width = 0, height = 0;
    if (!bouton::platform::detail::canvas_pixel_size(MonBouton, width, height)) {
        state.SkipWithError("the demonstration's first button has no canvas");
        return;
    }
    const auto bytes = static_cast<std::size_t>(width * height * 3);
    const std::vector<std::uint8_t> from(bytes, 10), to(bytes, 200);
    unsigned weight = 1;
    for (auto _ : state) {
        bouton::platform::detail::show_canvas_blend(MonBouton, from.data(), to.data(), width, height, weight);
        weight = weight % 127 + 1;
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_FadeCopyFloor);
BENCHMARK(BM_FadeBlendFrame);
BENCHMARK(BM_FadeBlendCanvas);
