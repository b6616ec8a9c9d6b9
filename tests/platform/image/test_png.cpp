// PNG decoding and encoding (platform/image/png.cpp): the embedded pictures, every
// colour type and bit depth written by libpng itself, truncated and
// corrupted files, the size limits, and encode -> decode round trips.
#include "platform/runtime_internal.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "demo/images.h"

using namespace bouton;


namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns a copy of one embedded PNG: 1 and 2 select Image1 and Image2, and any other value
// selects Image3.
Bytes picture(int which) {
    switch (which) {
        case 1: return Bytes(embedded::Image1, embedded::Image1 + embedded::Image1_size);
        case 2: return Bytes(embedded::Image2, embedded::Image2 + embedded::Image2_size);
        default: return Bytes(embedded::Image3, embedded::Image3 + embedded::Image3_size);
    }
}

// ------------------------------------------------------------ chunk surgery

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    // Builds the 256-entry lookup table once, on the first call, by passing each byte value
    // through eight shift-and-xor steps; the function-local static lets later calls reuse it.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The running value starts with all bits set and is inverted at the end, so an empty input
    // gives 0. Each byte picks a table entry by its xor with the low byte of the running value.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reads a big-endian 32-bit value, the byte order PNG uses for chunk lengths and IHDR fields. The
// caller must make sure that at + 3 lies inside b.
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Writes v big-endian into four bytes that already exist at at. It never grows b, so the room must
// be there beforehand.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// Offset of the chunk's length field; the file must hold that chunk.
std::size_t find_chunk(const Bytes& png, const char* type) {
    // Chunks start after the eight-byte signature. Each chunk takes 12 bytes of length, type and
    // CRC plus its data, so an IHDR of length 13 moves the walk from 8 to 33. The loop stops once
    // fewer than 12 bytes remain.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + get32(png, at);
    }
    // On a miss the test is marked failed but keeps running. Returning 8 gives callers the offset
    // of the first chunk instead of an index from the end of the walk.
    ADD_FAILURE() << "no " << type << " chunk";
    return 8;
}

// Offset of the chunk's data.
std::size_t chunk_data(const Bytes& png, const char* type) { return find_chunk(png, type) + 8; }

// The CRC covers the four type bytes and the data, but not the length, and it sits right after the
// data. For IHDR at offset 8 it is computed over bytes 12 to 28 and written at 29.
void fix_crc(Bytes& png, std::size_t chunk) {
    const std::uint32_t length = get32(png, chunk);
    put32(png, chunk + 8 + length, crc32(&png[chunk + 4], 4 + length));
}

// Appends a whole chunk to the end of png: length, type, data, and then a CRC from fix_crc, so the
// result is a well-formed chunk whatever the data holds.
void append_chunk(Bytes& png, const char* type, const Bytes& data) {
    const std::size_t at = png.size();
    // Grows the vector first so that the put32 and memcpy calls below write into bytes that exist.
    // The 12 bytes are the length, type and CRC fields.
    png.resize(at + 12 + data.size());
    put32(png, at, static_cast<std::uint32_t>(data.size()));
    std::memcpy(&png[at + 4], type, 4);
    // Skipped for empty data: the data() of an empty vector may be a null pointer, and memcpy must
    // not receive one even with a size of zero.
    if (!data.empty()) std::memcpy(&png[at + 8], data.data(), data.size());
    fix_crc(png, at);
}

// A signature and an IHDR chunk, nothing more.
Bytes header_only(std::uint32_t width, std::uint32_t height, int bit_depth = 8, int colour_type = 6) {
    // The fixed eight-byte PNG signature.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR data is 13 bytes. The compression, filter and interlace bytes stay 0, and the default
    // colour type 6 is RGB with alpha.
    Bytes ihdr(13, 0);
    put32(ihdr, 0, width);
    put32(ihdr, 4, height);
    ihdr[8] = static_cast<std::uint8_t>(bit_depth);
    ihdr[9] = static_cast<std::uint8_t>(colour_type);
    // The result is 33 bytes, 8 of signature plus 12 + 13 for IHDR, which is why the size tests
    // pass a length of 33.
    append_chunk(png, "IHDR", ihdr);
    return png;
}

// ------------------------------------------------------------ libpng writer

struct PngLayout {
    // The defaults describe a 1 x 1, 8-bit RGB image without interlacing; each test overwrites the
    // fields it cares about.
    png_uint_32 width = 1, height = 1;
    int bit_depth = 8;
    int colour_type = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // Written as a PLTE chunk only when it is non-empty.
    std::vector<png_color> palette;
    std::vector<png_byte> trns_alpha;    // palette images
    bool trns_key = false;               // grey and RGB images
    // The key colour used when trns_key is set. Tests fill in gray alone, or red, green and blue.
    png_color_16 key{};
    Bytes rows;                          // packed as in the file
    // Bytes per row in rows. write_png needs it to point at each row, and pack sets it.
    std::size_t row_bytes = 0;
};

// libpng's write callback. It appends each block to the Bytes that libpng_write passed as the io
// pointer, so the whole file ends up in one vector.
void write_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng takes a flush callback, and with the output held in memory there is nothing to flush.
void flush_nothing(png_structp) {}

// Prints libpng's message and jumps back to the setjmp in libpng_write, which then destroys the
// structs and returns false. A libpng error handler must not return normally, hence noreturn.
[[noreturn]] void writer_error(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "test writer: %s\n", message);
    png_longjmp(png, 1);
}

// No C++ object is created between setjmp and the end of the function.
bool libpng_write(const PngLayout* layout, Bytes* out, png_bytep* rows) {
    // No error pointer or warning handler is given; libpng errors reach writer_error.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writer_error, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. A nonzero return means writer_error jumped back here
    // from a later libpng call, and the structs are freed on that path.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // All output goes through write_bytes into out.
    png_set_write_fn(png, out, write_bytes, flush_nothing);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bit_depth, layout->colour_type,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout->palette.empty()) {
        png_set_PLTE(png, info, layout->palette.data(), static_cast<int>(layout->palette.size()));
    }
    // A palette alpha table takes precedence over a key colour, so at most one kind of tRNS is
    // set.
    if (!layout->trns_alpha.empty()) {
        png_set_tRNS(png, info, layout->trns_alpha.data(), static_cast<int>(layout->trns_alpha.size()), nullptr);
    } else if (layout->trns_key) {
        png_set_tRNS(png, info, nullptr, 0, &layout->key);
    }
    // The order is needed: the header with PLTE and tRNS first, then every row (png_write_image
    // runs the interlace passes itself), then the end of the file.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Builds the per-row pointer array for libpng_write. If libpng refuses, it records a test failure
// and still returns whatever bytes were produced.
Bytes write_png(const PngLayout& layout) {
    Bytes out;
    std::vector<png_bytep> rows(layout.height);
    Bytes data = layout.rows;  // libpng wants non-const rows
    // Row y starts y * row_bytes into the copy, so rows must hold at least height * row_bytes
    // bytes.
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = data.data() + y * layout.row_bytes;
    EXPECT_TRUE(libpng_write(&layout, &out, rows.data()));
    return out;
}

// Packs samples (one per channel, row by row) at a bit depth.
Bytes pack(const std::vector<std::uint16_t>& samples, std::size_t per_row, png_uint_32 height,
           int bit_depth, std::size_t& row_bytes) {
    // Rounds each row up to whole bytes. For example, 13 grey samples at 2 bits take (26 + 7) / 8
    // = 4 bytes, with the last byte half used.
    row_bytes = (per_row * static_cast<std::size_t>(bit_depth) + 7) / 8;
    // Zero-filled so that the sub-byte branch can OR samples in and the unused low bits at the end
    // of a row stay 0.
    Bytes rows(row_bytes * height, 0);
    for (png_uint_32 y = 0; y < height; ++y) {
        std::uint8_t* row = &rows[y * row_bytes];
        for (std::size_t i = 0; i < per_row; ++i) {
            const std::uint16_t v = samples[y * per_row + i];
            // 16-bit samples are stored high byte first, as PNG requires.
            if (bit_depth == 16) {
                row[2 * i] = static_cast<std::uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<std::uint8_t>(v);
            } else if (bit_depth == 8) {
                row[i] = static_cast<std::uint8_t>(v);
            } else {
                // Below 8 bits, samples fill each byte from its high bits down. At 2 bits, sample
                // 1 starts at bit 2 and gets shift 8 - 2 - 2 = 4, so it lands in bits 5 and 4.
                // Each sample must fit in bit_depth bits or it spills into its neighbour.
                const std::size_t bit = i * static_cast<std::size_t>(bit_depth);
                const int shift = 8 - bit_depth - static_cast<int>(bit % 8);
                row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << shift));
            }
        }
    }
    return rows;
}

// ------------------------------------------------------------ fixtures

class Png : public ::testing::Test {
protected:
    // Starts the runtime headless for each test and records how many images exist, so that a test
    // can check it leaves that count unchanged.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        images_before_ = platform::live_image_count();
    }
    void TearDown() override { platform::shutdown(); }

    // Decoding must fail with a reason and leave no image behind.
    void expect_refused(const Bytes& data, std::size_t size, const std::string& what,
                        const char* expected_reason = nullptr) {
        std::string reason;
        // size may be shorter than data, which lets a test present a prefix of a larger buffer.
        const platform::Number image = platform::decode_png(data.data(), size, &reason);
        EXPECT_EQ(image, 0) << what;
        // A refusal must always come with a non-empty reason; a null expected_reason only skips
        // the check of the exact text.
        EXPECT_FALSE(reason.empty()) << what;
        if (expected_reason) {
            EXPECT_EQ(reason, expected_reason) << what;
        }
        // Checked before the free below, so an image leaked by a failed decode shows up here.
        EXPECT_EQ(platform::live_image_count(), images_before_) << what;
        // Frees whatever decode_png returned, including a wrongly accepted image, so later checks
        // in the same test start from the same count.
        platform::free_image(image);
    }

    // The live image count taken at SetUp, used as the baseline for every leak check.
    std::size_t images_before_ = 0;
};

// ------------------------------------------------------------ embedded pictures

TEST_F(Png, EmbeddedPicturesDecodeToTransparentSixteenBySixteen) {
    // Kept to check that the three decodes get distinct numbers and to free them at the end.
    std::vector<platform::Number> numbers;
    for (int which = 1; which <= 3; ++which) {
        SCOPED_TRACE("image" + std::to_string(which));
        const Bytes data = picture(which);
        std::string reason;
        const platform::Number image = platform::decode_png(data.data(), data.size(), &reason);
        ASSERT_NE(image, 0) << reason;
        numbers.push_back(image);
        EXPECT_TRUE(platform::is_image(image));
        EXPECT_EQ(platform::image_width(image), 16);
        EXPECT_EQ(platform::image_height(image), 16);
        // Depth 32: the embedded pictures decode with an alpha channel.
        EXPECT_EQ(platform::image_depth(image), 32);
        for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
            EXPECT_EQ(platform::image_alpha(image, x, y), 0) << x << "," << y;
        }
        // Anti-aliased edges: some pixels are partly transparent.
        int partial = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int a = platform::image_alpha(image, x, y);
                partial += (a > 0 && a < 255);
            }
        EXPECT_GT(partial, 8);
    }
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_NE(numbers[1], numbers[2]);
    EXPECT_NE(numbers[0], numbers[2]);
    // Three images above the baseline, one for each decode still alive.
    EXPECT_EQ(platform::live_image_count(), images_before_ + 3);

    // The buttons: opaque centre bearing the white cross, a red or
    // orange-red disc around it.
    for (platform::Number button : {numbers[0], numbers[2]}) {
        EXPECT_EQ(platform::image_alpha(button, 7, 7), 255);
        EXPECT_EQ(platform::image_alpha(button, 8, 8), 255);
        // As the assertions read image_pixel, red is the low byte, then green, then blue, so
        // 0xFFFFFF is white.
        EXPECT_EQ(platform::image_pixel(button, 7, 7), 0xFFFFFFu);
        const std::uint32_t disc = platform::image_pixel(button, 8, 2);
        EXPECT_EQ(platform::image_alpha(button, 8, 2), 255);
        EXPECT_GT(disc & 0xFF, (disc >> 8) & 0xFF);          // red above green
        EXPECT_GE((disc >> 8) & 0xFF, (disc >> 16) & 0xFF);  // green not below blue
    }
    // The orange-red disc has more green than the red one.
    EXPECT_GT((platform::image_pixel(numbers[2], 8, 2) >> 8) & 0xFF,
              (platform::image_pixel(numbers[0], 8, 2) >> 8) & 0xFF);
    // The cog wheel: a hole in the middle, an opaque grey ring around it.
    EXPECT_EQ(platform::image_alpha(numbers[1], 7, 7), 0);
    EXPECT_EQ(platform::image_alpha(numbers[1], 8, 8), 0);
    EXPECT_EQ(platform::image_alpha(numbers[1], 8, 4), 255);
    const std::uint32_t ring = platform::image_pixel(numbers[1], 8, 4);
    EXPECT_EQ(ring & 0xFF, (ring >> 8) & 0xFF);  // grey-ish: red equals green

    // Frees all three images, after which the count must be back at the baseline.
    for (platform::Number image : numbers) platform::free_image(image);
    EXPECT_EQ(platform::live_image_count(), images_before_);
}

TEST_F(Png, DecodingIgnoresGammaAndChromaticities) {
    // image2 carries gAMA and cHRM: decoding must give the stored samples,
    // as a file without those chunks would.
    Bytes data = picture(2);
    // No reason pointer here: the two-argument call is enough when only success matters.
    const platform::Number with = platform::decode_png(data.data(), data.size());
    // Copies the signature, then every chunk except gAMA, cHRM and pHYs. Each chunk is copied
    // whole as length, type, data and CRC, which is 12 + length bytes.
    Bytes stripped(data.begin(), data.begin() + 8);
    for (std::size_t at = 8; at + 12 <= data.size();) {
        const std::size_t length = get32(data, at);
        const std::string type(reinterpret_cast<const char*>(&data[at + 4]), 4);
        if (type != "gAMA" && type != "cHRM" && type != "pHYs")
            stripped.insert(stripped.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + 12 + length));
        at += 12 + length;
    }
    // Proves that at least one chunk was actually removed, so the comparison below means
    // something.
    ASSERT_LT(stripped.size(), data.size());
    const platform::Number without = platform::decode_png(stripped.data(), stripped.size());
    ASSERT_NE(with, 0);
    ASSERT_NE(without, 0);
    // 16 x 16 pixels at four bytes each: the two decodes must match byte for byte.
    EXPECT_EQ(0, std::memcmp(platform::image_data(with), platform::image_data(without), 16 * 16 * 4));
}

// ------------------------------------------------------------ bad data

TEST_F(Png, RefusesWhatIsNotAPng) {
    // An empty buffer must be refused, with any reason.
    expect_refused({}, 0, "empty");
    std::string reason;
    // A null pointer with a nonzero size must be refused rather than read.
    EXPECT_EQ(platform::decode_png(nullptr, 100, &reason), 0);
    EXPECT_FALSE(reason.empty());
    // The reason pointer may be omitted.
    EXPECT_EQ(platform::decode_png(nullptr, 0), 0);  // no reason asked
    // A short file in another image format, which must fail at the signature.
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    expect_refused(Bytes(gif.begin(), gif.end()), gif.size(), "gif", "not a PNG file");
    Bytes png = picture(1);
    // Changing byte 1 to lowercase shows that one wrong signature byte is enough.
    png[1] = 'p';
    expect_refused(png, png.size(), "signature", "not a PNG file");
    png = picture(1);
    // Byte 7 is altered, so the check must cover all eight signature bytes and not just a prefix.
    png[7] = '\r';
    expect_refused(png, png.size(), "signature end", "not a PNG file");
    // Three bytes that do not match the start of the signature get the signature reason. By
    // contrast, the 1- and 7-byte prefixes of a real PNG in the next test count as truncated.
    expect_refused(Bytes{'P', 'N', 'G'}, 3, "short non-PNG", "not a PNG file");
}

TEST_F(Png, RefusesTruncatedData) {
    for (int which = 1; which <= 3; ++which) {
        const Bytes data = picture(which);
        const std::size_t size = data.size();
        struct Prefix {
            std::size_t length;
            const char* reason;
        };
        // Each prefix is cut from the full buffer by passing a smaller size, and nullptr means any
        // reason. 33 bytes are the signature plus a complete IHDR. size - 12 drops exactly the
        // empty IEND chunk.
        const Prefix table[] = {
            {0, nullptr},                   // nothing at all
            {1, "truncated data"},          // part of the signature
            {7, "truncated data"},
            {8, "truncated data"},          // the signature alone
            {16, "truncated data"},         // IHDR length and type
            {32, "truncated data"},         // IHDR without its CRC
            {33, "truncated data"},         // the signature and IHDR
            {size / 2, "truncated data"},   // half the image data
            {size - 12, "truncated data"},  // no IEND
            {size - 1, "truncated data"},   // IEND without its last CRC byte
        };
        // The same table runs for each of the three pictures, since their chunk layouts differ.
        for (const Prefix& prefix : table) {
            expect_refused(data, prefix.length,
                           "image" + std::to_string(which) + " prefix " + std::to_string(prefix.length),
                           prefix.reason);
        }
        // And every other length, through a copy of exactly that size so
        // that AddressSanitizer sees any read past it.
        for (std::size_t length = 0; length < size; ++length) {
            const Bytes copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
            expect_refused(copy, copy.size(), "image" + std::to_string(which) + " copy of " + std::to_string(length));
        }
    }
}

TEST_F(Png, RefusesCorruptedData) {
    // apply damages a fresh copy of image1. A null reason accepts any non-empty reason.
    struct Corruption {
        const char* what;
        void (*apply)(Bytes&);
        const char* reason;  // nullptr: any reason
    };
    // Entries without "CRC fixed" leave a stale CRC behind; the others recompute it so that the
    // value itself must be rejected. IHDR data offsets used here: 0 width, 4 height, 8 bit depth,
    // 9 colour type, 12 interlace method.
    const Corruption table[] = {
        {"IHDR width byte flipped", [](Bytes& p) { p[chunk_data(p, "IHDR") + 3] ^= 0x40; }, nullptr},
        {"IHDR colour type flipped", [](Bytes& p) { p[chunk_data(p, "IHDR") + 9] ^= 0xFF; }, nullptr},
        {"IHDR colour type 5, CRC fixed",
         [](Bytes& p) {
             // Colour type 5 is not defined by PNG.
             p[chunk_data(p, "IHDR") + 9] = 5;
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
        {"IHDR bit depth 7, CRC fixed",
         [](Bytes& p) {
             // No PNG colour type allows a bit depth of 7.
             p[chunk_data(p, "IHDR") + 8] = 7;
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
        {"IHDR interlace method 2, CRC fixed",
         [](Bytes& p) {
             // PNG defines only interlace methods 0 and 1.
             p[chunk_data(p, "IHDR") + 12] = 2;
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
        {"IHDR width 0, CRC fixed",
         [](Bytes& p) {
             put32(p, chunk_data(p, "IHDR"), 0);
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
        {"IHDR huge width, CRC fixed",
         [](Bytes& p) {
             // 0x7FFFFFFF is PNG's largest allowed width, so only the decoder's own size limit can
             // reject it, and the exact reason is required.
             put32(p, chunk_data(p, "IHDR"), 0x7FFFFFFF);
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         "image too large"},
        {"IHDR huge height, CRC fixed",
         [](Bytes& p) {
             // A height of 1000000 is far above the 32000-pixel side that AcceptsTheLargestSide
             // shows is accepted.
             put32(p, chunk_data(p, "IHDR") + 4, 1000000);
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         "image too large"},
        {"IHDR width above 2^31, CRC fixed",
         [](Bytes& p) {
             // Above PNG's maximum of 2^31 - 1, so any reason is accepted.
             put32(p, chunk_data(p, "IHDR"), 0xFFFFFFF0u);
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
        {"IHDR bad CRC", [](Bytes& p) { p[find_chunk(p, "IHDR") + 8 + 13] ^= 0x01; }, nullptr},
        {"IDAT byte flipped", [](Bytes& p) { p[chunk_data(p, "IDAT") + 10] ^= 0x55; }, nullptr},
        {"IDAT bad CRC", [](Bytes& p) {
             // The CRC sits at data offset plus length; flipping its top bit leaves the chunk data
             // intact.
             const std::size_t at = find_chunk(p, "IDAT");
             p[at + 8 + get32(p, at)] ^= 0x80;
         }, nullptr},
        {"IDAT zlib header broken, CRC fixed",
         [](Bytes& p) {
             // The first IDAT byte starts the zlib stream header; changing it with the CRC
             // repaired leaves the decompressor to reject it.
             p[chunk_data(p, "IDAT")] ^= 0x0F;
             fix_crc(p, find_chunk(p, "IDAT"));
         },
         nullptr},
        {"IDAT deflate data broken, CRC fixed",
         [](Bytes& p) {
             const std::size_t at = chunk_data(p, "IDAT");
             for (std::size_t i = 2; i < 40; ++i) p[at + i] = 0xFF;
             fix_crc(p, find_chunk(p, "IDAT"));
         },
         nullptr},
        {"IDAT huge length", [](Bytes& p) { put32(p, find_chunk(p, "IDAT"), 0x7FFFFFFF); }, nullptr},
        {"IDAT length above 2^31", [](Bytes& p) { put32(p, find_chunk(p, "IDAT"), 0xFFFFFFFFu); }, nullptr},
        {"IDAT renamed to an unknown critical chunk",
         [](Bytes& p) {
             // The CRC covers the type, so after renaming, the chunk is found under its new name
             // and repaired. Without the repair, the CRC alone would cause the refusal.
             std::memcpy(&p[find_chunk(p, "IDAT") + 4], "IDAX", 4);
             fix_crc(p, find_chunk(p, "IDAX"));
         },
         nullptr},
        {"IEND bad CRC", [](Bytes& p) { p[p.size() - 1] ^= 0x01; }, nullptr},
        {"palette image without PLTE, CRC fixed",
         [](Bytes& p) {
             // Colour type 3 is palette, and image1 has no PLTE to go with it.
             p[chunk_data(p, "IHDR") + 9] = 3;
             fix_crc(p, find_chunk(p, "IHDR"));
         },
         nullptr},
    };
    // Each entry starts from an undamaged copy, so the damage never accumulates.
    for (const Corruption& c : table) {
        Bytes data = picture(1);
        c.apply(data);
        expect_refused(data, data.size(), c.what, c.reason);
    }
}

TEST_F(Png, SurvivesEveryFlippedByte) {
    // Whatever byte is damaged (with or without a repaired CRC), decoding
    // either fails with a reason or gives a whole 16 x 16 image.
    for (int which = 1; which <= 3; ++which) {
        const Bytes original = picture(which);
        for (std::size_t at = 0; at < original.size(); ++at) {
            for (bool repair : {false, true}) {
                Bytes data = original;
                // Xor with 0xA5 changes four bits of the byte. Every position is tried, the
                // signature included.
                data[at] ^= 0xA5;
                // The signature has no CRC, so only bytes from offset 8 on are repaired.
                if (repair && at >= 8) {
                    // Repair the CRC of the chunk holding the byte, if the
                    // chunk structure still holds.
                    for (std::size_t c = 8; c + 12 <= data.size();) {
                        const std::size_t length = get32(data, c);
                        // Written as a subtraction because c + 12 <= size holds here, so size - c
                        // - 12 cannot wrap, whereas c + 12 + length could with a damaged length. A
                        // length that runs past the end stops the repair.
                        if (length > data.size() - c - 12) break;
                        // True when the byte lies in this chunk's length, type or data. If it lies
                        // in a CRC, the test fails for that chunk, c moves to the next one where
                        // at < c, and the break below leaves that CRC damaged.
                        if (at < c + 8 + length) {
                            // Only type and data bytes are covered by the CRC. A damaged length
                            // field moves where the CRC is read, so no repair is made.
                            if (at >= c + 4) fix_crc(data, c);
                            break;
                        }
                        c += 12 + length;
                    }
                }
                std::string reason;
                const platform::Number image = platform::decode_png(data.data(), data.size(), &reason);
                // Either outcome is allowed. The test only checks that a failure has a reason,
                // that a success has a non-empty size, and that nothing leaks.
                if (image == 0) {
                    EXPECT_FALSE(reason.empty()) << which << " at " << at;
                } else {
                    EXPECT_GE(platform::image_width(image), 1);
                    EXPECT_GE(platform::image_height(image), 1);
                    platform::free_image(image);
                }
            }
        }
    }
    // Every accepted image was freed inside the loop, so the count must be back at the baseline.
    EXPECT_EQ(platform::live_image_count(), images_before_);
}

TEST_F(Png, RefusesOversizedImagesBeforeAllocating) {
    // An IHDR alone: a refusal for the size (and not for the missing data
    // that follows) shows the size was checked before anything else, and
    // so before any allocation for the pixels.
    expect_refused(header_only(40000, 1), 33, "40000 x 1", "image too large");
    expect_refused(header_only(1, 40000), 33, "1 x 40000", "image too large");
    expect_refused(header_only(40000, 40000), 33, "40000 x 40000", "image too large");
    // A 1-bit grey row of 32001 pixels takes only 4001 bytes yet is refused, so the limit applies
    // to pixels per side and not to bytes.
    expect_refused(header_only(32001, 16, 1, 0), 33, "32001 x 16 grey 1 bit", "image too large");
    // Both sides in range, but 1 Gi pixels: refused too.
    expect_refused(header_only(32000, 32000), 33, "32000 x 32000", "image too large");
    // 16384 x 8192 is 134,217,728 pixels, and it is still refused although each side is within the
    // 32000 accepted by AcceptsTheLargestSide.
    expect_refused(header_only(16384, 8192), 33, "16384 x 8192", "image too large");
    // The same headers with the rest of a file after them.
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{40000, 1}, {1, 40000}, {40000, 40000}}) {
        // Appends image1 from its first IDAT to the end, so real compressed data and IEND follow
        // the oversized header. Chunks between image1's IHDR and its first IDAT are left out.
        Bytes data = header_only(w, h);
        const Bytes tail = picture(1);
        data.insert(data.end(), tail.begin() + static_cast<std::ptrdiff_t>(find_chunk(tail, "IDAT")), tail.end());
        expect_refused(data, data.size(), "full file " + std::to_string(w) + " x " + std::to_string(h),
                       "image too large");
    }
    // A small IHDR alone is only truncated.
    expect_refused(header_only(16, 16), 33, "16 x 16", "truncated data");
}

TEST_F(Png, AcceptsTheLargestSide) {
    // Both orientations hold 32000 pixels, so the last pixel is sample 31999 either way.
    for (auto [w, h] : {std::pair<png_uint_32, png_uint_32>{32000, 1}, {1, 32000}}) {
        PngLayout layout;
        layout.width = w;
        layout.height = h;
        layout.colour_type = PNG_COLOR_TYPE_GRAY;
        layout.bit_depth = 8;
        // 8-bit grey, so a row is exactly width bytes.
        layout.row_bytes = w;
        layout.rows.assign(static_cast<std::size_t>(w) * h, 0);
        // Sample i is i * 7 truncated to a byte, so neighbouring pixels differ.
        for (std::size_t i = 0; i < layout.rows.size(); ++i) layout.rows[i] = static_cast<std::uint8_t>(i * 7);
        const Bytes png = write_png(layout);
        std::string reason;
        const platform::Number image = platform::decode_png(png.data(), png.size(), &reason);
        ASSERT_NE(image, 0) << reason;
        EXPECT_EQ(platform::image_width(image), w);
        EXPECT_EQ(platform::image_height(image), h);
        // Grey without transparency decodes to 24-bit RGB.
        EXPECT_EQ(platform::image_depth(image), 24);
        // The grey value is copied into all three channels: 31999 * 7 = 223993, whose low byte is
        // 249, which gives 0xF9F9F9.
        EXPECT_EQ(platform::image_pixel(image, w - 1, h - 1), 0x010101u * ((31999u * 7) & 0xFF));
        platform::free_image(image);

        // One pixel past the accepted length on the long side, with the short side kept at 1.
        layout.width = w == 1 ? 1 : 32001;
        layout.height = h == 1 ? 1 : 32001;
        layout.row_bytes = layout.width;
        layout.rows.assign(static_cast<std::size_t>(layout.width) * layout.height, 0);
        const Bytes too_big = write_png(layout);
        expect_refused(too_big, too_big.size(), "32001", "image too large");
    }
}

TEST_F(Png, FuzzerSeedsBehave) {
    // tests/corpus/png: valid_* and odd_* files decode, broken_* ones are refused.
    const std::filesystem::path dir = std::filesystem::path(BOUTON_SOURCE_DIR) / "tests/corpus/png";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string reason;
        const platform::Number image = platform::decode_png(data.data(), data.size(), &reason);
        // rfind at position 0 only tests whether the name starts with "broken_".
        if (name.rfind("broken_", 0) == 0) {
            EXPECT_EQ(image, 0) << name;
            EXPECT_FALSE(reason.empty()) << name;
        } else {
            // Every file without that prefix must decode.
            EXPECT_NE(image, 0) << name << ": " << reason;
        }
        // Freed whatever the outcome; the count check at the end covers both kinds of file.
        platform::free_image(image);
        ++seen;
    }
    // With fewer than ten files the test fails, so an emptied corpus cannot pass with nothing
    // checked.
    EXPECT_GE(seen, 10);
    EXPECT_EQ(platform::live_image_count(), images_before_);
}

// ------------------------------------------------------------ round trips

void fill(platform::Number image, unsigned seed) {
    // Writes straight into the runtime's pixel buffer through the internal record. A failed ASSERT
    // returns from fill and marks the test failed.
    platform::detail::ImageRecord* record = platform::detail::find_image(image);
    ASSERT_NE(record, nullptr);
    // pitch * height covers every row in full, including any bytes past a row's last pixel.
    const std::size_t bytes = static_cast<std::size_t>(record->pitch() * record->height);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < bytes; ++i) {
        // A linear congruential step. The top byte is used because the low bits of such a
        // generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        record->pixels[i] = static_cast<std::uint8_t>(state >> 24);
    }
}

TEST_F(Png, EncodeThenDecodeKeepsEveryPixel) {
    struct Size {
        std::int64_t width, height;
        int depth;
    };
    // Covers 1 x 1, odd sizes, and very wide and very tall images, each at 24 and 32 bits.
    for (const Size s : {Size{1, 1, 24}, Size{1, 1, 32}, Size{23, 17, 24}, Size{23, 17, 32},
                         Size{300, 2, 32}, Size{2, 300, 24}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.depth));
        const platform::Number image = platform::create_image(s.width, s.height, s.depth);
        ASSERT_NE(image, 0);
        // The seed differs per case; for 23 x 17 x 24 it is 23 * 31 + 17 * 7 + 24 = 856.
        fill(image, static_cast<unsigned>(s.width * 31 + s.height * 7 + s.depth));
        Bytes png = {1, 2, 3};  // replaced, not appended to
        ASSERT_TRUE(platform::encode_png(image, png));
        ASSERT_GT(png.size(), 8u);
        // png_sig_cmp returns 0 when the first eight bytes are the PNG signature.
        EXPECT_EQ(png_sig_cmp(png.data(), 0, 8), 0);
        std::string reason;
        const platform::Number back = platform::decode_png(png.data(), png.size(), &reason);
        ASSERT_NE(back, 0) << reason;
        // Decoding makes a new image rather than handing back the source number.
        EXPECT_NE(back, image);
        EXPECT_EQ(platform::image_width(back), s.width);
        EXPECT_EQ(platform::image_height(back), s.height);
        EXPECT_EQ(platform::image_depth(back), s.depth);
        // Width x height x bytes per pixel, for example 23 x 17 x 3 = 1173 bytes for the 24-bit
        // case, compared from the start of both images.
        const std::size_t bytes = static_cast<std::size_t>(s.width * s.height * (s.depth / 8));
        EXPECT_EQ(0, std::memcmp(platform::image_data(image), platform::image_data(back), bytes));
        platform::free_image(back);
        platform::free_image(image);
    }
    EXPECT_EQ(platform::live_image_count(), images_before_);
}

TEST_F(Png, EmbeddedPicturesSurviveARoundTrip) {
    for (int which = 1; which <= 3; ++which) {
        const Bytes data = picture(which);
        const platform::Number image = platform::decode_png(data.data(), data.size());
        ASSERT_NE(image, 0);
        Bytes png;
        ASSERT_TRUE(platform::encode_png(image, png));
        const platform::Number back = platform::decode_png(png.data(), png.size());
        ASSERT_NE(back, 0);
        // Alpha survives the round trip, so depth stays 32.
        EXPECT_EQ(platform::image_depth(back), 32);
        EXPECT_EQ(0, std::memcmp(platform::image_data(image), platform::image_data(back), 16 * 16 * 4));
        platform::free_image(back);
        platform::free_image(image);
    }
}

TEST_F(Png, EncodeRefusesWhatIsNoImage) {
    Bytes png = {1, 2, 3};
    // Zero, a negative number and a number never handed out are all refused.
    EXPECT_FALSE(platform::encode_png(0, png));
    EXPECT_FALSE(platform::encode_png(-1, png));
    EXPECT_FALSE(platform::encode_png(987654321, png));
    // A number that was valid but has been freed must be refused as well.
    const platform::Number image = platform::create_image(4, 4, 24);
    platform::free_image(image);
    EXPECT_FALSE(platform::encode_png(image, png));
}

// ------------------------------------------------------------ colour types

struct Format {
    const char* name;
    int colour_type;
    int bit_depth;
    bool interlaced = false;
    bool trns = false;  // palette: tRNS for the first entries; grey, RGB: a key colour
    // 13 x 9 by default: at 1, 2 or 4 bits, 13 pixels leave the last byte of each row partly used.
    png_uint_32 width = 13, height = 9;
};

// Lets gtest print a Format by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const Format& f) { return out << f.name; }

class PngFormat : public ::testing::TestWithParam<Format> {
protected:
    // Unlike Png, this fixture keeps no image count, and each test frees its one image.
    void SetUp() override { ASSERT_TRUE(platform::init("headless")); }
    void TearDown() override { platform::shutdown(); }
};

// Samples per pixel as stored in the file; a palette pixel is a single index.
int channels_of(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette index
    }
}

TEST_P(PngFormat, ExpandsToEightBitRgbOrRgba) {
    const Format& f = GetParam();
    const int channels = channels_of(f.colour_type);
    // The largest sample at this depth, for example 1 at 1 bit and 65535 at 16.
    const std::uint32_t max = (1u << f.bit_depth) - 1;
    const bool palette = f.colour_type == PNG_COLOR_TYPE_PALETTE;

    PngLayout layout;
    layout.width = f.width;
    layout.height = f.height;
    layout.bit_depth = f.bit_depth;
    layout.colour_type = f.colour_type;
    layout.interlaced = f.interlaced;
    // 2, 4 and 16 entries at 1, 2 and 4 bits, and 200 at 8 bits, so some 8-bit indices stay
    // unused.
    const std::size_t entries = palette ? std::min<std::size_t>(max + 1, 200) : 0;
    for (std::size_t i = 0; i < entries; ++i) {
        // Colour bytes wrap through png_byte: entry 10 becomes (375 mod 256, 145, 100), which is
        // (119, 145, 100).
        layout.palette.push_back({static_cast<png_byte>(i * 37 + 5), static_cast<png_byte>(255 - i * 11),
                                static_cast<png_byte>(i * i)});
    }
    if (palette && f.trns) {
        // Fewer tRNS entries than palette entries when possible: the rest is opaque.
        const std::size_t count = entries > 2 ? entries - 1 : entries;
        // Entry 0 gets alpha 0 and entry 1 gets alpha 53.
        for (std::size_t i = 0; i < count; ++i) layout.trns_alpha.push_back(static_cast<png_byte>(i * 53 % 256));
    }

    // Samples: pseudo-random, in range, with the first pixel repeated at
    // a few places so that a key colour matches several pixels.
    const std::size_t per_row = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(channels);
    std::vector<std::uint16_t> samples(per_row * f.height);
    // The seed depends on the format; interlaced rgb8 gives 2 * 1000 + 8 * 10 + 1 = 2081.
    std::uint32_t state = static_cast<std::uint32_t>(f.colour_type * 1000 + f.bit_depth * 10 + f.interlaced);
    for (auto& s : samples) {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits of the generator before the value is reduced to range.
        const std::uint32_t r = state >> 8;
        s = static_cast<std::uint16_t>(palette ? r % entries : r % (max + 1));
    }
    const std::size_t pixels = static_cast<std::size_t>(f.width) * f.height;
    // Pixels 3, 8, 13 and so on copy pixel 0's samples, so a key equal to pixel 0 matches several
    // pixels whenever the image has more than three.
    for (std::size_t p = 3; p < pixels; p += 5) {
        for (int c = 0; c < channels; ++c) samples[p * channels + c] = samples[c];
    }
    // The key is pixel 0's colour at full bit depth, so pixel 0 and its copies must decode
    // transparent.
    if (!palette && f.trns) {
        layout.trns_key = true;
        if (channels == 1) {
            layout.key.gray = samples[0];
        } else {
            layout.key.red = samples[0];
            layout.key.green = samples[1];
            layout.key.blue = samples[2];
        }
    }
    // Packed after the key is chosen; pack also sets row_bytes for write_png.
    layout.rows = pack(samples, per_row, f.height, f.bit_depth, layout.row_bytes);
    const Bytes png = write_png(layout);
    ASSERT_FALSE(png.empty());

    std::string reason;
    const platform::Number image = platform::decode_png(png.data(), png.size(), &reason);
    ASSERT_NE(image, 0) << reason;
    // A tRNS of either kind, or an alpha channel, must make the decoder return 32 bits; anything
    // else returns 24.
    const bool alpha = f.trns || (f.colour_type & PNG_COLOR_MASK_ALPHA);
    EXPECT_EQ(platform::image_width(image), f.width);
    EXPECT_EQ(platform::image_height(image), f.height);
    ASSERT_EQ(platform::image_depth(image), alpha ? 32 : 24);

    // 16-bit samples keep their high byte. Lower depths scale exactly because 255 is a multiple of
    // 1, 3, 15 and 255, so a 2-bit sample of 2 becomes 2 * 255 / 3 = 170.
    auto to8 = [&](std::uint32_t v) -> int {
        if (f.bit_depth == 16) return static_cast<int>(v >> 8);
        return static_cast<int>(v * 255 / max);  // 1 bit: x255, 2 bits: x85, 4 bits: x17
    };
    const std::uint8_t* data = platform::image_data(image);
    ASSERT_NE(data, nullptr);
    // Rows are read as packed, so pixel p starts p * bpp bytes in.
    const int bpp = alpha ? 4 : 3;
    int transparent = 0;
    for (png_uint_32 y = 0; y < f.height; ++y) {
        for (png_uint_32 x = 0; x < f.width; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * f.width + x;
            const std::uint16_t* s = &samples[p * channels];
            int r, g, b, a = 255;
            if (palette) {
                r = layout.palette[s[0]].red;
                g = layout.palette[s[0]].green;
                b = layout.palette[s[0]].blue;
                // Indices past the end of the tRNS table stay opaque.
                if (s[0] < layout.trns_alpha.size()) a = layout.trns_alpha[s[0]];
            } else if (channels <= 2) {
                r = g = b = to8(s[0]);
                if (channels == 2) a = to8(s[1]);
                // The key is compared on raw samples, not 8-bit values, so a 16-bit sample
                // matching the key only in its high byte stays opaque.
                if (f.trns && s[0] == samples[0]) a = 0;
            } else {
                r = to8(s[0]);
                g = to8(s[1]);
                b = to8(s[2]);
                if (channels == 4) a = to8(s[3]);
                // For RGB keys, all three raw samples must equal pixel 0's samples.
                if (f.trns && s[0] == samples[0] && s[1] == samples[1] && s[2] == samples[2]) a = 0;
            }
            transparent += (a == 0);
            const std::uint8_t* got = data + p * bpp;
            ASSERT_EQ(got[0], r) << "red at " << x << "," << y;
            ASSERT_EQ(got[1], g) << "green at " << x << "," << y;
            ASSERT_EQ(got[2], b) << "blue at " << x << "," << y;
            if (alpha) {
                ASSERT_EQ(got[3], a) << "alpha at " << x << "," << y;
            }
            // image_alpha reports 255 for images without an alpha channel.
            EXPECT_EQ(platform::image_alpha(image, x, y), alpha ? a : 255);
        }
    }
    // Only key images are bound to have transparent pixels, since pixel 0 and its copies guarantee
    // more than one. A palette image may never use index 0.
    if (f.trns && !palette) {
        EXPECT_GT(transparent, 1);
    }
    platform::free_image(image);
}

// Short names for the libpng colour type constants, keeping the table below compact.
constexpr int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              kPalette = PNG_COLOR_TYPE_PALETTE, kRgb = PNG_COLOR_TYPE_RGB,
              kRgba = PNG_COLOR_TYPE_RGB_ALPHA;

// Fields follow Format's order: name, colour type, bit depth, interlaced, trns, width, height.
// Tiny interlaced sizes such as 1 x 1 and 3 x 2 leave some Adam7 passes empty, and 40 x 33 adds
// partial 8 x 8 blocks at the edges. Each name becomes the test's suffix, so names must stay
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    PngTable, PngFormat,
    ::testing::Values(
        Format{"grey1", kGrey, 1}, Format{"grey2", kGrey, 2}, Format{"grey4", kGrey, 4},
        Format{"grey8", kGrey, 8}, Format{"grey16", kGrey, 16},
        Format{"grey2_key", kGrey, 2, false, true}, Format{"grey8_key", kGrey, 8, false, true},
        Format{"grey16_key", kGrey, 16, false, true},
        Format{"grey_alpha8", kGreyAlpha, 8}, Format{"grey_alpha16", kGreyAlpha, 16},
        Format{"palette1", kPalette, 1}, Format{"palette2", kPalette, 2},
        Format{"palette4", kPalette, 4}, Format{"palette8", kPalette, 8},
        Format{"palette1_trns", kPalette, 1, false, true},
        Format{"palette4_trns", kPalette, 4, false, true},
        Format{"palette8_trns", kPalette, 8, false, true},
        Format{"rgb8", kRgb, 8}, Format{"rgb16", kRgb, 16},
        Format{"rgb8_key", kRgb, 8, false, true}, Format{"rgb16_key", kRgb, 16, false, true},
        Format{"rgba8", kRgba, 8}, Format{"rgba16", kRgba, 16},
        Format{"interlaced_grey1", kGrey, 1, true}, Format{"interlaced_grey4", kGrey, 4, true},
        Format{"interlaced_grey_alpha8", kGreyAlpha, 8, true},
        Format{"interlaced_palette4_trns", kPalette, 4, true, true},
        Format{"interlaced_rgb8", kRgb, 8, true}, Format{"interlaced_rgb16", kRgb, 16, true},
        Format{"interlaced_rgba16", kRgba, 16, true},
        Format{"interlaced_rgb8_1x1", kRgb, 8, true, false, 1, 1},
        Format{"interlaced_grey2_3x2", kGrey, 2, true, false, 3, 2},
        Format{"interlaced_rgba8_40x33", kRgba, 8, true, false, 40, 33},
        Format{"rgb8_1x1", kRgb, 8, false, false, 1, 1},
        Format{"palette2_trns_1x7", kPalette, 2, false, true, 1, 7}),
    [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

}  // namespace
