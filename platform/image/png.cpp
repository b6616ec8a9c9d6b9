// PNG decoding and encoding in memory with libpng.
//
// libpng reports errors by calling an error function that must not return;
// ours records the message and longjmps back to the setjmp in decode_rows()
// or encode_rows(). Those two functions keep no C++ object with a destructor
// of their own, and every callback libpng runs between setjmp and longjmp is
// plain C-like code, so the jump skips no destructor. All the state (libpng
// structures, the image record, the row pointers) lives in a Decoder or
// Encoder object owned by the caller, whose destructor frees it whichever
// way the decoding ended.
#include "failure_log.h"
#include "objects.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace bouton::platform {
namespace {

// A hostile file may claim any size up to kMaxImageSide a side; anything
// above the runtime's pixel limit is refused before it is read.
constexpr std::int64_t kMaxPixels = kMaxImagePixels;
// Largest allocation libpng may make for one ancillary chunk (iCCP, zTXt...).
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
// Most ancillary chunks of the unbounded kinds (sPLT, text, unknown) kept.
constexpr png_uint_32 kMaxCachedChunks = 256;

constexpr char kTooLarge[] = "image too large";

bool too_large(png_uint_32 width, png_uint_32 height) {
    return width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
           std::int64_t{width} * std::int64_t{height} > kMaxPixels;
}

void copy_message(char (&buffer)[160], const char* message) {
    if (!message || !*message) message = "invalid PNG data";
    std::strncpy(buffer, message, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
}

// ------------------------------------------------------------------ decoding

struct Decoder {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;

    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<detail::ImageRecord> record;
    std::unique_ptr<png_bytep[]> rows;

    char message[160] = {};
    bool over_limit = false;    // libpng warned about a user limit
    bool size_checked = false;  // the IHDR size passed too_large()

    ~Decoder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

[[noreturn]] void decode_error(png_structp png, png_const_charp message) {
    auto* decoder = static_cast<Decoder*>(png_get_error_ptr(png));
    copy_message(decoder->message, message);
    png_longjmp(png, 1);
}

void decode_warning(png_structp png, png_const_charp message) {
    // Warnings are not shown; one of them tells why an IHDR was refused.
    auto* decoder = static_cast<Decoder*>(png_get_error_ptr(png));
    if (message && std::strstr(message, "exceeds user limit")) decoder->over_limit = true;
}

void read_data(png_structp png, png_bytep out, png_size_t length) {
    auto* decoder = static_cast<Decoder*>(png_get_io_ptr(png));
    // Once libpng has accepted IHDR (its width is set), the very next read
    // refuses an oversized image: nothing more is read, nothing allocated.
    if (!decoder->size_checked && png_get_image_width(png, decoder->info) != 0) {
        decoder->size_checked = true;
        if (too_large(png_get_image_width(png, decoder->info),
                      png_get_image_height(png, decoder->info))) {
            png_error(png, kTooLarge);
        }
    }
    if (length > decoder->size - decoder->position) png_error(png, "truncated data");
    std::memcpy(out, decoder->data + decoder->position, length);
    decoder->position += length;
}

// Runs libpng over the data; the decoder holds the result. Only `decoder`,
// which never changes, is used after setjmp returns a second time.
bool decode_rows(Decoder* decoder) {
    if (setjmp(png_jmpbuf(decoder->png))) {
        if (decoder->over_limit) copy_message(decoder->message, kTooLarge);
        return false;
    }
    png_structp png = decoder->png;
    png_infop info = decoder->info;

    png_set_read_fn(png, decoder, read_data);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide),
                        static_cast<png_uint_32>(kMaxImageSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);

    png_read_info(png, info);  // reads IHDR and every chunk before the first IDAT

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (too_large(width, height)) {
        copy_message(decoder->message, kTooLarge);
        return false;
    }

    // Everything becomes 8-bit RGB or RGBA.
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4)) {
        copy_message(decoder->message, "unsupported PNG format");
        return false;
    }
    const int depth = channels * 8;
    // allocate_image() and new[] report a shortage by returning nullptr; no
    // exception crosses libpng.
    decoder->record = detail::allocate_image(width, height, depth);
    if (!decoder->record) {
        copy_message(decoder->message, "out of memory");
        return false;
    }
    const std::size_t pitch = static_cast<std::size_t>(decoder->record->pitch());
    if (png_get_rowbytes(png, info) != pitch) {
        copy_message(decoder->message, "unsupported PNG format");
        return false;
    }
    decoder->rows.reset(new (std::nothrow) png_bytep[height]);
    if (!decoder->rows) {
        copy_message(decoder->message, "out of memory");
        return false;
    }
    std::uint8_t* pixels = decoder->record->pixels.get();
    for (png_uint_32 y = 0; y < height; ++y) decoder->rows[y] = pixels + y * pitch;

    png_read_image(png, decoder->rows.get());
    png_read_end(png, nullptr);  // checks the rest of the file up to IEND
    return true;
}

// ------------------------------------------------------------------ encoding

struct Encoder {
    std::vector<std::uint8_t>* out = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<png_bytep[]> rows;
    char message[160] = {};

    ~Encoder() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

[[noreturn]] void encode_error(png_structp png, png_const_charp message) {
    auto* encoder = static_cast<Encoder*>(png_get_error_ptr(png));
    copy_message(encoder->message, message);
    png_longjmp(png, 1);
}

void encode_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, png_size_t length) {
    auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        encoder->out->insert(encoder->out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    // Outside the try block: nothing is left to unwind when libpng longjmps.
    if (failed) png_error(png, "out of memory");
}

void flush_data(png_structp) {}

bool encode_rows(Encoder* encoder, const detail::ImageRecord* image) {
    if (setjmp(png_jmpbuf(encoder->png))) return false;
    png_structp png = encoder->png;
    png_infop info = encoder->info;

    png_set_write_fn(png, encoder, write_data, flush_data);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8,
                 image->depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, encoder->rows.get());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Number decode_png(const void* data, std::size_t size, std::string* reason) {
    auto fail = [reason](const char* why) -> Number {
        if (reason) *reason = why;
        return 0;
    };
    if (!data || size == 0) return fail("no data");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    constexpr std::size_t kSignature = 8;
    const std::size_t checked = std::min(size, kSignature);
    if (png_sig_cmp(bytes, 0, checked) != 0) return fail("not a PNG file");
    if (size < kSignature) return fail("truncated data");

    Decoder decoder;
    decoder.data = bytes;
    decoder.size = size;
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder, decode_error,
                                         decode_warning);
    if (!decoder.png) return fail("out of memory");
    decoder.info = png_create_info_struct(decoder.png);
    if (!decoder.info) return fail("out of memory");

    if (!decode_rows(&decoder)) {
        return fail(decoder.message[0] ? decoder.message : "invalid PNG data");
    }
    const Number number = detail::adopt_image(std::move(decoder.record));
    if (number == 0) return fail("out of memory");
    return number;
}

bool encode_png(Number image, std::vector<std::uint8_t>& out) {
    const detail::ImageRecord* record = detail::find_image(image);
    if (!record || !record->pixels || record->width < 1 || record->height < 1 ||
        (record->depth != 24 && record->depth != 32)) {
        return false;
    }
    out.clear();
    Encoder encoder;
    encoder.out = &out;
    encoder.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoder, encode_error,
                                          encode_warning);
    if (!encoder.png) return false;
    encoder.info = png_create_info_struct(encoder.png);
    if (!encoder.info) return false;
    encoder.rows.reset(new (std::nothrow) png_bytep[static_cast<std::size_t>(record->height)]);
    if (!encoder.rows) return false;
    const std::size_t pitch = static_cast<std::size_t>(record->pitch());
    for (std::int64_t y = 0; y < record->height; ++y) {
        // libpng takes non-const rows but only reads them when writing.
        encoder.rows[static_cast<std::size_t>(y)] = record->pixels.get() + static_cast<std::size_t>(y) * pitch;
    }
    if (!encode_rows(&encoder, record)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace bouton::platform
