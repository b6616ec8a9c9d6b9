// Image numbers, storage and queries.
#include "objects.h"

#include "draw/draw.h"
#include "failure_log.h"
#include "scale.h"

#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace bouton::platform {
namespace detail {
namespace {

using ImageMap = std::map<Number, std::unique_ptr<ImageRecord>>;

// All live images by number, plus the freed images kept for reuse; there is one instance for the
// process, reached through store().
struct ImageStore {
    ImageMap images;
    // Number for the next image: it starts at 1 and only grows, so 0 can mean failure and a freed
    // number is never handed out again.
    Number next = 1;
    // Freed images kept whole (map node, record and pixels) for the next
    // image of the same byte size: programs that replace an image by one of
    // the same size, as the button painters do, then allocate nothing.
    std::vector<ImageMap::node_type> spare;
};

// At most eight freed images wait for reuse; when the list is full, free_image drops the oldest.
constexpr std::size_t kMaxSpareImages = 8;
// A larger freed image gives its memory back at once. 512 by 512 at 32 bits is exactly 1048576
// bytes and is still kept; 513 by 512 is not.
constexpr std::size_t kMaxSpareBytes = std::size_t{1} << 20;  // per image

// Shape and depth drop out, so different images can match: 100 by 20 and 80 by 25 at 32 bits both
// give 8000, and 4 by 4 at 24 bits equals 4 by 3 at 32 bits (48).
std::size_t byte_size(const ImageRecord& r) {
    return static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) *
           static_cast<std::size_t>(r.depth / 8);
}

ImageStore& store() {
    static ImageStore s;
    return s;
}

}  // namespace

// A drawing target over the record's own pixels, with the clip's far edges at the image's width
// and height.
Target ImageRecord::target() {
    Target t;
    t.pixels = pixels.get();
    t.pitch = pitch();
    t.bpp = depth / 8;
    t.clip_x1 = width;
    t.clip_y1 = height;
    return t;
}

std::unique_ptr<ImageRecord> allocate_image(std::int64_t width, std::int64_t height, int depth) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    if (width * height > kMaxImagePixels) return nullptr;  // both sides are at most 32000: no overflow
    if (depth != 24 && depth != 32) return nullptr;
    // Both sides are at most 32000, so the byte count fits easily in 64 bits.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(depth / 8);
    auto record = std::make_unique<ImageRecord>();
    record->width = width;
    record->height = height;
    record->depth = depth;
    // The trailing () zeroes the pixels. With nothrow, a failed allocation gives nullptr, and the
    // record is then freed by its unique_ptr.
    record->pixels.reset(new (std::nothrow) std::uint8_t[bytes]());
    if (!record->pixels) return nullptr;
    return record;
}

Number adopt_image(std::unique_ptr<ImageRecord> record) {
    if (!record) return 0;
    auto& s = store();
    const Number number = s.next++;
    // Numbers only grow, so the new key belongs at the end, and the hint makes the insertion
    // cheap.
    s.images.emplace_hint(s.images.end(), number, std::move(record));
    return number;
}

ImageRecord* find_image(Number image) {
    auto& s = store();
    auto it = s.images.find(image);
    return it == s.images.end() ? nullptr : it->second.get();
}

void free_all_images() {
    store().images.clear();
    store().spare.clear();
}

}  // namespace detail

namespace {

// Reuses the first spare image of the same byte size, giving it the new sides and depth, a fresh
// number and reset per-image state; otherwise it allocates. With clear false, the reused pixels
// keep their old bytes for the caller to overwrite.
Number make_image(std::int64_t width, std::int64_t height, int depth, bool clear) {
    auto& s = detail::store();
    if (width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide && (depth == 24 || depth == 32)) {
        const std::size_t bytes =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(depth / 8);
        for (auto it = s.spare.begin(); it != s.spare.end(); ++it) {
            detail::ImageRecord& r = *it->mapped();
            if (detail::byte_size(r) != bytes) continue;
            r.width = width;
            r.height = height;
            r.depth = depth;
            if (clear) std::memset(r.pixels.get(), 0, bytes);
            r.pixels_changed();
            r.alpha.clear();
            r.backdrop = 0;
            // The node moves whole from the spare list into the map under its new number, so reuse
            // allocates nothing.
            auto node = std::move(*it);
            s.spare.erase(it);
            const Number number = s.next++;
            node.key() = number;
            s.images.insert(s.images.end(), std::move(node));
            return number;
        }
    }
    const Number image = detail::adopt_image(detail::allocate_image(width, height, depth));
    // Failures are noted only for a request with positive sides and a valid depth, so oversize
    // images and memory shortage are recorded while malformed requests stay silent.
    if (image == 0 && width >= 1 && height >= 1 && (depth == 24 || depth == 32))
        detail::note_image_failure(width, height, depth);
    return image;
}

}  // namespace

Number create_image(std::int64_t width, std::int64_t height, int depth) {
    return make_image(width, height, depth, true);
}

namespace detail {
Number create_image_to_overwrite(std::int64_t width, std::int64_t height, int depth) {
    return make_image(width, height, depth, false);
}
}  // namespace detail

bool is_image(Number image) { return detail::find_image(image) != nullptr; }

void free_image(Number image) {
    auto& s = detail::store();
    auto it = s.images.find(image);
    if (it == s.images.end()) return;
    // Large images release their memory now. Smaller ones are detached whole into the spare list,
    // where the oldest spare is dropped when eight are already waiting.
    if (detail::byte_size(*it->second) > detail::kMaxSpareBytes) {
        s.images.erase(it);
        return;
    }
    if (s.spare.size() >= detail::kMaxSpareImages) s.spare.erase(s.spare.begin());
    // Reserved once, so the push_back below does not reallocate.
    if (s.spare.capacity() < detail::kMaxSpareImages) s.spare.reserve(detail::kMaxSpareImages);
    s.spare.push_back(s.images.extract(it));
}

std::int64_t image_width(Number image) {
    auto* r = detail::find_image(image);
    return r ? r->width : 0;
}

std::int64_t image_height(Number image) {
    auto* r = detail::find_image(image);
    return r ? r->height : 0;
}

int image_depth(Number image) {
    auto* r = detail::find_image(image);
    return r ? r->depth : 0;
}

// Pixel bytes 0, 1 and 2 become bits 0 to 23, so bytes 0x10, 0x20 and 0x30 give 0x302010. A 32-bit
// pixel's fourth byte is left out, and unknown images and outside positions give 0.
std::uint32_t image_pixel(Number image, std::int64_t x, std::int64_t y) {
    auto* r = detail::find_image(image);
    if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height) return 0;
    const std::uint8_t* p = r->pixels.get() + y * r->pitch() + x * (r->depth / 8);
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

int image_alpha(Number image, std::int64_t x, std::int64_t y) {
    auto* r = detail::find_image(image);
    if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height) return 0;
    // A 24-bit image has no alpha byte and counts as opaque.
    if (r->depth != 32) return 255;
    return r->pixels[y * r->pitch() + x * 4 + 3];
}

void set_image_scale(Number image, double scale) {
    auto* r = detail::find_image(image);
    // The negated range test also turns away NaN. An unchanged scale keeps the resampled copy; any
    // other scale drops it so that it is rebuilt.
    if (!r || !(scale >= detail::kMinScale && scale <= detail::kMaxScale) || r->scale == scale) return;
    r->scale = scale;
    r->resampled.reset();
}

double image_scale(Number image) {
    const auto* r = detail::find_image(image);
    return r ? r->scale : 0;
}

const std::uint8_t* image_data(Number image) {
    auto* r = detail::find_image(image);
    return r ? r->pixels.get() : nullptr;
}

// Counts live images only, not the spare ones.
std::size_t live_image_count() { return detail::store().images.size(); }

}  // namespace bouton::platform
