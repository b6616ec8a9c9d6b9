// Resampling pictures for outputs of another scale: a separable triangle
// filter (bilinear when enlarging, averaging over the covered pixels when
// reducing), on premultiplied colours so that transparent pixels do not
// darken the edges of a picture with an alpha channel.
#include "image/resample.h"

#include "objects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bouton::platform::detail {

namespace {

struct Tap {
    std::int64_t first = 0;
    std::vector<float> weights;
};

// Filter taps for each output position along one axis.
std::vector<Tap> taps(std::int64_t from, std::int64_t to) {
    std::vector<Tap> out(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / static_cast<double>(to);
    const double support = std::max(1.0, ratio);  // half-width of the tent in source pixels
    for (std::int64_t i = 0; i < to; ++i) {
        const double centre = (static_cast<double>(i) + 0.5) * ratio - 0.5;
        const std::int64_t lo = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(centre - support)) + 1);
        const std::int64_t hi = std::min<std::int64_t>(from - 1, static_cast<std::int64_t>(std::ceil(centre + support)) - 1);
        Tap& t = out[static_cast<std::size_t>(i)];
        t.first = lo;
        double sum = 0;
        for (std::int64_t k = lo; k <= hi; ++k) {
            const double w = std::max(0.0, 1.0 - std::abs(static_cast<double>(k) - centre) / support);
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (t.weights.empty() || sum <= 0) {  // the nearest pixel
            t.first = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::lround(centre)), 0, from - 1);
            t.weights.assign(1, 1.0f);
            sum = 1;
        }
        for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
    return out;
}

}  // namespace

std::unique_ptr<ImageRecord> resample(const ImageRecord& src, std::int64_t width, std::int64_t height) {
    if (src.width < 1 || src.height < 1 || !src.pixels) return nullptr;
    auto out = allocate_image(width, height, src.depth);
    if (!out) return nullptr;
    const int channels = src.depth / 8;
    const bool alpha = channels == 4;
    // Source as premultiplied floats.
    std::vector<float> in(static_cast<std::size_t>(src.width * src.height * channels));
    for (std::int64_t i = 0; i < src.width * src.height; ++i) {
        const std::uint8_t* p = src.pixels.get() + i * channels;
        const float a = alpha ? p[3] / 255.0f : 1.0f;
        for (int c = 0; c < 3; ++c) in[static_cast<std::size_t>(i * channels + c)] = p[c] * a;
        if (alpha) in[static_cast<std::size_t>(i * channels + 3)] = p[3];
    }
    const auto tx = taps(src.width, width), ty = taps(src.height, height);
    // Horizontal pass: src.height rows of `width` pixels.
    std::vector<float> mid(static_cast<std::size_t>(width * src.height * channels), 0.0f);
    for (std::int64_t y = 0; y < src.height; ++y)
        for (std::int64_t x = 0; x < width; ++x) {
            const Tap& t = tx[static_cast<std::size_t>(x)];
            float* d = &mid[static_cast<std::size_t>((y * width + x) * channels)];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = &in[static_cast<std::size_t>((y * src.width + t.first + static_cast<std::int64_t>(k)) * channels)];
                for (int c = 0; c < channels; ++c) d[c] += s[c] * t.weights[k];
            }
        }
    // Vertical pass into the output, back to straight colours.
    for (std::int64_t y = 0; y < height; ++y) {
        const Tap& t = ty[static_cast<std::size_t>(y)];
        for (std::int64_t x = 0; x < width; ++x) {
            float v[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = &mid[static_cast<std::size_t>(((t.first + static_cast<std::int64_t>(k)) * width + x) * channels)];
                for (int c = 0; c < channels; ++c) v[c] += s[c] * t.weights[k];
            }
            std::uint8_t* p = out->pixels.get() + (y * width + x) * channels;
            const float a = alpha ? v[3] / 255.0f : 1.0f;
            for (int c = 0; c < 3; ++c) {
                const float straight = a > 0 ? v[c] / a : 0.0f;
                p[c] = static_cast<std::uint8_t>(std::clamp(std::lround(straight), 0L, 255L));
            }
            if (alpha) p[3] = static_cast<std::uint8_t>(std::clamp(std::lround(v[3]), 0L, 255L));
        }
    }
    return out;
}

}  // namespace bouton::platform::detail
