// Pictures of windows and buttons, as shown, saved as PNG files.
#include <bouton/button.hpp>

#include "core/state.h"
#include "runtime_internal.h"
#include "core/registry.h"
#include "typed/typed.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace bouton {

namespace detail {

namespace {

// Wraps text in double quotes for messages, without escaping anything inside.
std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A 24-bit copy of the block of `from` at (x, y), w x h, clipped to it; 0
// when nothing of the block lies in it or memory is short.
platform::Number crop(const platform::detail::ImageRecord& from, std::int64_t x, std::int64_t y, std::int64_t w,
                      std::int64_t h) {
    // Clips the block to the picture, e.g. x = -5, w = 20 on a picture 10 wide gives left 0, right
    // min(15, 10) = 10: ten columns.
    const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min(x + w, from.width), bottom = std::min(y + h, from.height);
    if (left >= right || top >= bottom) return 0;
    // The copy below moves 3 bytes a pixel, so both the new picture and the source rows are read
    // as 24-bit.
    const platform::Number out = platform::create_image(right - left, bottom - top, 24);
    platform::detail::ImageRecord* to = platform::detail::find_image(out);
    // Creating the picture can fail when memory is short; the lookup then finds no record and 0 is
    // returned.
    if (!to) return 0;
    for (std::int64_t row = 0; row < to->height; ++row)
        std::memcpy(to->pixels.get() + row * to->pitch(), from.pixels.get() + (top + row) * from.pitch() + left * 3,
                    static_cast<std::size_t>(to->width * 3));
    // Pixels were written directly, so the record is told; the crop keeps the source's scale.
    to->pixels_changed();
    to->scale = from.scale;
    return out;
}

}  // namespace

// Grabs the whole window as shown and cuts out the button's rectangle in device pixels; 0 when the
// button is not created, has no record or its window has none, or when the grab or the crop fails.
platform::Number grab_button(std::int64_t button) {
    const Caracteristiques* f = record_of(button);
    const platform::Number window = platform::gadget_window(button);
    platform::detail::WindowRecord* w = platform::detail::find_window(window);
    if (!is_created(button) || !f || !w) return 0;
    const platform::Number frame = platform::grab_window(window);
    const platform::detail::ImageRecord* r = platform::detail::find_image(frame);
    platform::Number part = 0;
    if (r) {
        // Both edges are converted and then subtracted, so the size in device pixels matches the
        // converted corners rather than a separately converted width.
        const std::int64_t x = w->device(f->X), y = w->device(f->Y);
        part = crop(*r, x, y, w->device(f->X + f->Largeur) - x, w->device(f->Y + f->Hauteur) - y);
    }
    // The window's frame is freed whether or not a crop was made.
    platform::free_image(frame);
    return part;
}

Status write_png(platform::Number image, std::string_view path) {
    const std::string name(path);
    // Empty names and names holding a NUL are refused before any encoding; c_str() would cut a
    // name at its NUL and write another file.
    if (name.empty()) return Status::failure(Error::FileError, "no file name given");
    if (name.find('\0') != std::string::npos)
        return Status::failure(Error::FileError, "the file name " + in_quotes(name) + " holds a NUL character");
    std::vector<std::uint8_t> bytes;
    bool encoded = false;
    // Encoding may throw bad_alloc; that and a false return are both reported as short memory.
    try {
        encoded = platform::encode_png(image, bytes);
    } catch (const std::bad_alloc&) {
        encoded = false;
    }
    if (!encoded)
        return Status::failure(Error::OutOfMemory, "memory is short for the PNG picture of " + in_quotes(name));
    // The file is closed on every early return by the unique_ptr.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "wb"), &std::fclose);
    if (!file) return Status::failure(Error::FileError, "cannot write " + in_quotes(name) + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // errno is read straight after fwrite, before fclose can change it.
    int error = written ? 0 : errno;
    // release() hands the file to this one fclose so its failure is seen; a failed close with
    // errno 0 is reported as EIO.
    if (std::fclose(file.release()) != 0 && error == 0) error = errno ? errno : EIO;
    if (!written || error != 0) {
        std::remove(name.c_str());  // not a truncated picture
        return Status::failure(Error::FileError,
                               "cannot write " + in_quotes(name) + ": " + std::strerror(error ? error : EIO));
    }
    return {};
}

// Writes a picture just taken under `watch` (0: it could not be taken) to a
// PNG file, and frees it.
Status save_picture(platform::Number picture, const FailureWatch& watch, const std::string& what,
                   std::string_view path) {
    // With no picture, the watch may name a failure seen while taking it; otherwise short memory
    // is assumed.
    if (!picture) {
        const std::string why = "the picture of " + what + " could not be taken";
        if (Status s = watch.check(why); !s) return s;
        return Status::failure(Error::OutOfMemory, why + ": memory is short");
    }
    const Status s = write_png(picture, path);
    // The picture is freed after writing, whether the write worked or not.
    platform::free_image(picture);
    return s;
}

}  // namespace detail

Status Window::save_png(std::string_view path) const {
    if (!is_open())
        return detail::window_not_open_explained();
    // Made before the grab so that it covers failures during it.
    const detail::FailureWatch watch;
    return detail::save_picture(platform::grab_window(number_), watch, "window " + std::to_string(number_), path);
}

Status Button::save_png(std::string_view path) const {
    // A negative number means this Button names no button.
    if (number_ < 0) return detail::no_button();
    const std::string name = "button " + std::to_string(number_);
    const platform::Number window = platform::gadget_window(number_);
    const Caracteristiques* f = record_of(number_);
    if (!is_created(number_) || !f || !platform::is_window(window))
        return Status::failure(Error::NoWindow, name + " is in no open window");
    // Only the top-left corner is checked: a button that starts inside the window but runs past
    // its edge is clipped by crop().
    if (f->X >= platform::window_width(window) || f->Y >= platform::window_height(window))
        return Status::failure(Error::BadArgument,
                               name + " lies outside window " + std::to_string(window) + ": nothing of it is shown");
    const detail::FailureWatch watch;
    return detail::save_picture(detail::grab_button(number_), watch, name, path);
}

}  // namespace bouton
