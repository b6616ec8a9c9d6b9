// What drawing could not make though it was asked: counted, the latest kept
// with its words (noted through failure_log.h, read through
// inside.h).
#include "failure_log.h"

namespace bouton::platform::detail {
namespace {

// The count only grows; kind and message hold just the latest failure, each note replacing the
// previous one.
struct Failures {
    std::uint64_t count = 0;
    Failure kind = Failure::None;
    std::string message;
};

// One record for the process, made on first use; all the functions below read and write this same
// record.
Failures& failures() {
    static Failures f;
    return f;
}

}  // namespace

void note_failure(Failure kind, std::string message) {
    Failures& f = failures();
    ++f.count;
    f.kind = kind;
    f.message = std::move(message);
}

std::uint64_t failure_count() { return failures().count; }
Failure last_failure_kind() { return failures().kind; }
// The reference stays bound to the one stored message, whose words change with the next
// note_failure.
const std::string& last_failure_message() { return failures().message; }

void note_image_failure(std::int64_t width, std::int64_t height, int depth) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    // Past either side limit or the pixel total gives TooLarge; anything else is put down to
    // memory.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        note_failure(Failure::TooLarge, "an image of " + size + " is past the largest image (" +
                                            std::to_string(kMaxImageSide) + " pixels a side, " +
                                            std::to_string(kMaxImagePixels) + " pixels in all)");
        return;
    }
    // Bytes per pixel come from depth / 8: 100 x 50 at depth 24 gives 100 * 50 * 3 = 15000 bytes.
    const auto bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                       static_cast<std::uint64_t>(depth / 8);
    note_failure(Failure::OutOfMemory,
                 "memory is short for an image of " + size + " (" + std::to_string(bytes) + " bytes)");
}

}  // namespace bouton::platform::detail
