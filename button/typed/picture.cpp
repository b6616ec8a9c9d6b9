// Pictures: PNG files or bytes, shared by the buttons that show them.
#include <bouton/button.hpp>

namespace bouton {

// Ties one platform image to every copy of a Picture through a shared holder; the image is freed
// here, when the last copy goes, and only if the holder owns it.
Picture::Holder::~Holder() {
    if (owned) platform::free_image(number);
}

// The returned picture owns `image`: the last copy sharing its holder frees it.
Picture Picture::adopt(platform::Number image) {
    Picture p;
    p.holder_ = std::make_shared<Holder>();
    p.holder_->number = image;
    p.holder_->owned = true;
    return p;
}

// Nothing is marked owned here, so the destructor leaves `image` to whoever made it.
Picture Picture::borrow(platform::Number image) {
    Picture p;
    p.holder_ = std::make_shared<Holder>();
    p.holder_->number = image;
    return p;
}

Result<Picture> Picture::load(std::string_view png_path) {
    std::string why;
    const platform::Number image = platform::load_png(png_path, &why);
    // A number of 0 means the file could not be read or decoded; `why` carries the platform's
    // reason into the status.
    if (image == 0) return Status::failure(Error::FileError, why);
    return adopt(image);
}

Result<Picture> Picture::from_png(const void* data, std::size_t size) {
    std::string why;
    const platform::Number image = platform::decode_png(data, size, &why);
    if (image == 0) return Status::failure(Error::FileError, "PNG data: " + why);
    return adopt(image);
}

bool Picture::valid() const { return platform::is_image(number()); }
int Picture::width() const { return static_cast<int>(platform::image_width(number())); }
int Picture::height() const { return static_cast<int>(platform::image_height(number())); }

}  // namespace bouton
