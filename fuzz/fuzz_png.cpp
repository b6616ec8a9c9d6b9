// PNG decoding from memory: any byte string either decodes to a well-formed
// image or is refused; a decoded image survives an encode/decode round trip.
#include <bouton/runtime.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace bouton;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t before = platform::live_image_count();
    const platform::Number image = platform::decode_png(data, size);
    if (image == 0) {
        if (platform::live_image_count() != before) std::abort();  // a refused file left an image behind
        return 0;
    }
    const std::int64_t w = platform::image_width(image), h = platform::image_height(image);
    const int depth = platform::image_depth(image);
    if (w < 1 || h < 1 || w > platform::kMaxImageSide || h > platform::kMaxImageSide) std::abort();
    if (depth != 24 && depth != 32) std::abort();
    const std::uint8_t* pixels = platform::image_data(image);
    if (!pixels) std::abort();
    const std::size_t bytes = static_cast<std::size_t>(w * h * (depth / 8));
    // Small images: encode, decode again, compare every byte.
    if (bytes <= 64 * 1024) {
        std::vector<std::uint8_t> png;
        if (!platform::encode_png(image, png)) std::abort();
        const platform::Number again = platform::decode_png(png.data(), png.size());
        if (again == 0 || platform::image_width(again) != w || platform::image_height(again) != h ||
            platform::image_depth(again) != depth || std::memcmp(platform::image_data(again), pixels, bytes) != 0)
            std::abort();
        platform::free_image(again);
    }
    platform::free_image(image);
    if (platform::live_image_count() != before) std::abort();
    return 0;
}
