// expect_look (bouton/testing.hpp): a window, or a button's part of it,
// against a PNG file; on a difference the actual picture and a picture of
// the differences are written beside the expected one.
#include <bouton/testing.hpp>

#include "runtime_internal.h"
#include "core/registry.h"
#include "core/state.h"
#include "typed/typed.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bouton::testing {

namespace {

namespace fs = std::filesystem;
using platform::detail::ImageRecord;

// An image number freed on scope exit.
struct Image {
    // The number handed in at construction; the destructor frees it on every return from compare()
    // after the Image is made, so the grabbed, loaded and diff images do not outlive the call.
    platform::Number number = 0;
    explicit Image(platform::Number n) : number(n) {}
    ~Image() { platform::free_image(number); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // Looked up afresh on each call; compare() treats a null record as the picture not having been
    // made or read.
    ImageRecord* record() const { return platform::detail::find_image(number); }
};

std::string in_quotes(const fs::path& path) { return "\"" + path.string() + "\""; }

// Only a set, non-empty value other than exactly "0" turns updating on: "1" or "yes" update, "0"
// or "" do not, and "00" does.
bool updating() {
    const char* v = std::getenv("BOUTON_UPDATE_LOOKS");
    return v && *v && std::strcmp(v, "0") != 0;
}

// <dir>/<stem><suffix>.png beside the expected picture.
fs::path beside(const fs::path& expected, const char* suffix) {
    fs::path p = expected;
    p.replace_filename(expected.stem().string() + suffix + ".png");
    return p;
}

// Writes an image as PNG, making its directory; "" on success, else why not.
std::string write_png(platform::Number image, const fs::path& path) {
    std::error_code ec;
    // A directory that cannot be made is not reported here; the write below then fails and its
    // message says why.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // An empty message means the write succeeded.
    return bouton::detail::write_png(image, path.string()).message;
}

// Compares `actual` (24-bit) with the picture in `png`.
Status compare(const std::string& what, platform::Number actual_image, std::string_view png, int tolerance) {
    // The tolerance is a per-channel difference, so 0 asks for exact colours and 255 accepts any
    // two pictures of the same size.
    if (tolerance < 0 || tolerance > 255)
        return Status::failure(Error::BadArgument,
                               "tolerance " + std::to_string(tolerance) + " is outside 0 to 255");
    const fs::path expected(png);
    // Owned from here on, so each later return frees the grabbed picture.
    const Image actual(actual_image);
    const ImageRecord* a = actual.record();
    if (!a) return Status::failure(Error::BadArgument, "the picture of " + what + " could not be taken");
    const fs::path actual_path = beside(expected, ".actual"), diff_path = beside(expected, ".diff");
    auto remove_leftovers = [&] {
        std::error_code ec;
        fs::remove(actual_path, ec);
        fs::remove(diff_path, ec);
    };
    // Removed before any outcome, so a passing run leaves no .actual or .diff file behind.
    remove_leftovers();  // a previous run's pictures would mislead
    // Every failure from here on saves the actual picture and appends where it went, or why it
    // could not be saved.
    auto write_actual = [&](std::string message, Error error) {
        const std::string why = write_png(actual.number, actual_path);
        message += why.empty() ? "; the actual picture is in " + in_quotes(actual_path)
                               : "; the actual picture could not be written: " + why;
        return Status::failure(error, std::move(message));
    };
    // In update mode the actual picture becomes the expected one and the check passes.
    auto write_expected = [&]() -> Status {
        const std::string why = write_png(actual.number, expected);
        if (!why.empty()) return Status::failure(Error::FileError, "BOUTON_UPDATE_LOOKS: " + why);
        return {};
    };

    std::error_code ec;
    if (!fs::exists(expected, ec)) {
        if (updating()) return write_expected();
        return write_actual("the expected picture " + in_quotes(expected) + " of " + what +
                                " does not exist (BOUTON_UPDATE_LOOKS=1 writes it)",
                            Error::FileError);
    }
    std::string why;
    // load_png fills `why` when it cannot read the file; the record is then null.
    const Image wanted(platform::load_png(expected.string(), &why));
    const ImageRecord* e = wanted.record();
    if (!e) {
        if (updating()) return write_expected();
        return write_actual("the expected picture " + in_quotes(expected) + " is not a PNG picture that can be read (" +
                                why + ")",
                            Error::FileError);
    }
    if (e->width != a->width || e->height != a->height) {
        if (updating()) return write_expected();
        return write_actual(what + " is " + std::to_string(a->width) + " x " + std::to_string(a->height) +
                                " pixels, the expected picture " + in_quotes(expected) + " " +
                                std::to_string(e->width) + " x " + std::to_string(e->height),
                            Error::LookMismatch);
    }

    // Pixel by pixel; the expected picture's alpha channel, if any, is not compared.
    const int ebpp = e->depth / 8;
    std::int64_t differing = 0, x0 = a->width, y0 = a->height, x1 = -1, y1 = -1;
    int worst = 0;
    // If the diff cannot be made, `d` stays null: the comparison still runs, only the diff picture
    // is skipped.
    const Image diff(platform::create_image(a->width, a->height, 24));
    ImageRecord* d = diff.record();
    for (std::int64_t y = 0; y < a->height; ++y) {
        // Rows are stepped by pitch, not width times bytes per pixel.
        const std::uint8_t* ap = a->pixels.get() + y * a->pitch();
        const std::uint8_t* ep = e->pixels.get() + y * e->pitch();
        std::uint8_t* dp = d ? d->pixels.get() + y * d->pitch() : nullptr;
        // The actual picture takes 3 bytes a pixel; the expected one takes `ebpp`, 4 for a 32-bit
        // PNG, whose fourth byte is skipped.
        for (std::int64_t x = 0; x < a->width; ++x, ap += 3, ep += ebpp) {
            int most = 0;
            // The largest channel difference counts: actual (10, 200, 30) against expected (12,
            // 190, 30) gives 2, 10 and 0, so `most` is 10, and with tolerance 8 the pixel differs.
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int{ap[c]} - int{ep[c]}));
            const bool differs = most > tolerance;
            if (differs) {
                ++differing;
                worst = std::max(worst, most);
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
            if (dp) {
                // Differences in red over the expected picture faded to grey.
                const int grey = (ep[0] * 30 + ep[1] * 59 + ep[2] * 11) / 100;
                const auto faded = static_cast<std::uint8_t>(192 + grey / 4);
                dp[x * 3 + 0] = differs ? 255 : faded;
                dp[x * 3 + 1] = differs ? 0 : faded;
                dp[x * 3 + 2] = differs ? 0 : faded;
            }
        }
    }
    if (differing == 0) return {};
    // Update mode rewrites the expected picture only when a pixel differs; equal pictures leave
    // the file untouched.
    if (updating()) return write_expected();
    // Called after the direct writes into the diff's pixels and before it is saved.
    if (d) d->pixels_changed();
    // For example: "button 3 differs from "b.png": 2 pixels differ by more than 8 (at most 10),
    // within (4, 5)-(9, 5)".
    std::string message = what + " differs from " + in_quotes(expected) + ": " + std::to_string(differing) +
                          (differing == 1 ? " pixel differs" : " pixels differ") + " by more than " +
                          std::to_string(tolerance) + " (at most " + std::to_string(worst) + "), within (" +
                          std::to_string(x0) + ", " + std::to_string(y0) + ")-(" + std::to_string(x1) + ", " +
                          std::to_string(y1) + ")";
    const std::string why_diff = d ? write_png(diff.number, diff_path) : "out of memory";
    // The actual picture is saved, then the note on the diff file follows.
    Status s = write_actual(std::move(message), Error::LookMismatch);
    s.message += why_diff.empty() ? ", the differences in " + in_quotes(diff_path)
                                  : "; the differences could not be written: " + why_diff;
    return s;
}

}  // namespace

// The window must be open before it is grabbed; compare() takes over the grabbed image.
Status expect_look(platform::Number window, std::string_view png, int tolerance) {
    if (!platform::is_window(window))
        return Status::failure(Error::NoWindow, "window " + std::to_string(window) + " is not open");
    return compare("window " + std::to_string(window), platform::grab_window(window), png, tolerance);
}

Status expect_look(const Window& window, std::string_view png, int tolerance) {
    if (!window.is_open())
        return bouton::detail::window_not_open_explained();
    return expect_look(window.number(), png, tolerance);
}

// The button must be created, have a record and sit in an open window; a grab of 0 means no part
// of the window could be taken for it.
Status expect_look(const Button& button, std::string_view png, int tolerance) {
    if (!button) return bouton::detail::no_button_explained();
    const std::int64_t n = button.number();
    const platform::Number window = platform::gadget_window(n);
    const Caracteristiques* f = record_of(n);
    if (!is_created(n) || !f || !platform::is_window(window))
        return Status::failure(Error::NoWindow, "button " + std::to_string(n) + " is in no open window");
    const platform::Number part = bouton::detail::grab_button(n);
    if (!part)
        return Status::failure(Error::BadArgument, "button " + std::to_string(n) + " lies outside its window");
    return compare("button " + std::to_string(n), part, png, tolerance);
}

}  // namespace bouton::testing
