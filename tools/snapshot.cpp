// bouton-snapshot: pictures of the demonstration without a display, and two
// small helpers for the guided tour that runs the demonstration in a virtual
// X server.
//
//   bouton-snapshot <directory>
//       Builds the demonstration's window and buttons on the headless
//       backend and writes, as PNG files:
//         button<N>-normal.png, button<N>-survole.png, button<N>-appuye.png
//             every state image of buttons 1 to 4;
//         window.png   the whole window;
//         states.png   a grid of the twelve state images (one row a
//                      button, one column a state), enlarged twice.
//   bouton-snapshot --xwd-to-png <in.xwd> <out.png>
//       Converts an `xwd` capture (XWD version 7, ZPixmap) to PNG.
//   bouton-snapshot --close-window <window id>
//       Asks a window of the X display in $DISPLAY to close, the way a
//       window manager does when its close box is clicked (a WM_DELETE_WINDOW
//       client message).
#include <bouton/bouton.h>
#include "demo.h"
#include <bouton/runtime.h>

#include <X11/X.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace bouton;

namespace {

constexpr const char* kProgram = "bouton-snapshot";

// Prints the three accepted command forms to standard error; main returns 2 after it, the same
// code close_window uses for an unreadable window id.
void usage() {
    std::fprintf(stderr,
                 "usage: %s <directory>\n"
                 "       %s --xwd-to-png <in.xwd> <out.png>\n"
                 "       %s --close-window <window id>\n",
                 kProgram, kProgram, kProgram);
}

// Encodes the image to PNG bytes in memory first, so nothing is written when encoding fails; on
// success it prints the path and the image's size, and returns false after reporting on standard
// error for either failure.
bool write_png(std::int64_t image, const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (!platform::encode_png(image, bytes)) {
        std::fprintf(stderr, "%s: cannot encode %s\n", kProgram, path.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close() so that a failed final flush is reported as well as a failed write.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, path.c_str(), std::strerror(errno));
        return false;
    }
    std::printf("wrote %s (%lldx%lld)\n", path.c_str(), static_cast<long long>(platform::image_width(image)),
                static_cast<long long>(platform::image_height(image)));
    return true;
}

// Copies `source` onto the image being drawn, each pixel becoming a
// `factor` x `factor` square (nearest neighbour).
void draw_scaled(std::int64_t source, std::int64_t x, std::int64_t y, std::int64_t factor) {
    // Draws with platform::box on whatever image is currently being drawn, so the caller must have
    // called start_drawing_image first; each source pixel at (column, row) fills the square
    // starting at (x + column*factor, y + row*factor), e.g. factor 2 turns pixel (3, 1) into the
    // 2x2 square at (x+6, y+2).
    const std::int64_t width = platform::image_width(source);
    const std::int64_t height = platform::image_height(source);
    for (std::int64_t row = 0; row < height; ++row)
        for (std::int64_t column = 0; column < width; ++column)
            platform::box(x + column * factor, y + row * factor, factor, factor,
                          platform::image_pixel(source, column, row));
}

// A new image: `source` enlarged `factor` times by nearest neighbour.
std::int64_t scaled(std::int64_t source, std::int64_t factor) {
    // Returns 0 when the image cannot be created or drawing on it cannot start; the caller owns
    // the returned image and frees it with platform::free_image.
    const std::int64_t image =
        platform::create_image(platform::image_width(source) * factor, platform::image_height(source) * factor);
    if (!image || !platform::start_drawing_image(image)) return 0;
    draw_scaled(source, 0, 0, factor);
    platform::stop_drawing();
    return image;
}

// Packs red into the low byte, green into the next and blue into the third, e.g. RGB(240, 240,
// 240) = 240 + 61440 + 15728640 = 15790320.
constexpr std::uint32_t RGB(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r + g * 256 + b * 65536; }

// The twelve state images in a labelled grid at their own size.
std::int64_t states_grid(const std::int64_t images[4][3]) {
    // These accented names are only drawn as column headings; file names use the unaccented
    // kFileStates in snapshot.
    constexpr const char* kStates[3] = {"normal", "survolé", "appuyé"};
    constexpr std::int64_t kMargin = 8;
    constexpr std::int64_t kGap = 8;
    // Every cell takes the largest width and height among the twelve images, so images of
    // different sizes still line up in columns and rows.
    std::int64_t cell_width = 0, cell_height = 0;
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 3; ++s) {
            cell_width = std::max(cell_width, platform::image_width(images[b][s]));
            cell_height = std::max(cell_height, platform::image_height(images[b][s]));
        }
    // The label column is as wide as the text "Bouton 4" plus one gap; the header row is as tall
    // as "survolé" plus half a gap.
    const std::int64_t label_width = platform::text_width("Bouton 4") + kGap;
    const std::int64_t header_height = platform::text_height("survolé") + kGap / 2;
    // Two margins, the label column, three cells and the two gaps between them; the height
    // likewise adds four cell rows and three gaps below the header.
    const std::int64_t width = kMargin * 2 + label_width + 3 * cell_width + 2 * kGap;
    const std::int64_t height = kMargin * 2 + header_height + 4 * cell_height + 3 * kGap;
    const std::int64_t grid = platform::create_image(width, height);
    if (!grid || !platform::start_drawing_image(grid)) return 0;
    platform::box(0, 0, width, height, RGB(240, 240, 240));
    // Text is drawn in transparent mode and images in default mode, so the mode is switched around
    // each row's images and restored for the next label.
    platform::drawing_mode(platform::kModeTransparent);
    for (int s = 0; s < 3; ++s)
        platform::draw_text(kMargin + label_width + s * (cell_width + kGap), kMargin, kStates[s], RGB(0, 0, 0), 0);
    for (int b = 0; b < 4; ++b) {
        const std::int64_t y = kMargin + header_height + b * (cell_height + kGap);
        const std::string label = "Bouton " + std::to_string(b + 1);
        // Centres the label vertically in its row, e.g. a 30-pixel cell and 14-pixel text put the
        // label 8 pixels below the row's top.
        platform::draw_text(kMargin, y + (cell_height - platform::text_height(label)) / 2, label, RGB(0, 0, 0), 0);
        platform::drawing_mode(platform::kModeDefault);
        for (int s = 0; s < 3; ++s)
            platform::draw_image(images[b][s], kMargin + label_width + s * (cell_width + kGap), y);
        platform::drawing_mode(platform::kModeTransparent);
    }
    platform::stop_drawing();
    return grid;
}

// Returns 0 only when every PNG was written; it keeps going after a failed image so that the rest
// are still produced, and returns 1 otherwise.
int snapshot(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", kProgram, directory.c_str(), error.message().c_str());
        return 1;
    }
    std::string reason;
    if (!platform::init("headless", &reason)) {
        std::fprintf(stderr, "%s: the headless backend did not start: %s\n", kProgram, reason.c_str());
        return 1;
    }
    // The demonstration is started before the window opens, and its buttons are created only after
    // the window exists.
    DemarrerDemonstration();
    if (!platform::open_window(Fenetre, 0, 0, 500, 300, "Fenêtre windows",
                               platform::kWindowTitleBar | platform::kWindowSystemMenu, &reason)) {
        std::fprintf(stderr, "%s: cannot open the window: %s\n", kProgram, reason.c_str());
        platform::shutdown();
        return 1;
    }
    CreerBoutonsDemonstration();

    bool ok = true;
    constexpr const char* kFileStates[3] = {"normal", "survole", "appuye"};
    // Row index is button - 1, so the four rows hold MonBouton..MonBouton4 when those are numbered
    // 1 to 4.
    std::int64_t images[4][3] = {};
    for (std::int64_t button = MonBouton; button <= MonBouton4; ++button) {
        const std::int64_t states[3] = {LireImageNormale(button), LireImageSurvoler(button),
                                        LireImageAppuyer(button)};
        for (int s = 0; s < 3; ++s) {
            images[button - 1][s] = states[s];
            const auto path = directory / ("button" + std::to_string(button) + "-" + kFileStates[s] + ".png");
            // A missing state image is reported and skipped but clears ok, which later stops the
            // grid from being built.
            if (!platform::is_image(states[s])) {
                std::fprintf(stderr, "%s: button %lld has no %s image\n", kProgram, static_cast<long long>(button),
                             kFileStates[s]);
                ok = false;
                continue;
            }
            // write_png comes first so that it still runs after an earlier failure; written the
            // other way round, && would skip it.
            ok = write_png(states[s], path) && ok;
        }
    }

    const std::int64_t window = platform::grab_window(Fenetre);
    if (window) {
        ok = write_png(window, directory / "window.png") && ok;
        platform::free_image(window);
    } else {
        std::fprintf(stderr, "%s: cannot capture the window\n", kProgram);
        ok = false;
    }

    // The grid is built only when ok is still true, which also means all twelve entries of images
    // passed is_image.
    if (ok) {
        const std::int64_t grid = states_grid(images);
        // The grid is enlarged twice by nearest neighbour; when the grid could not be built, the
        // scaling step is skipped and the same error is reported.
        const std::int64_t large = grid ? scaled(grid, 2) : 0;
        if (large) {
            ok = write_png(large, directory / "states.png") && ok;
        } else {
            std::fprintf(stderr, "%s: cannot build the grid of states\n", kProgram);
            ok = false;
        }
        platform::free_image(large);
        platform::free_image(grid);
    }
    platform::shutdown();
    return ok ? 0 : 1;
}

// ------------------------------------------------------------------ XWD

std::uint32_t big_endian32(const std::vector<std::uint8_t>& data, std::size_t offset) {
    // The caller must ensure offset + 4 fits in data; every header read below ends by byte 80,
    // within the 100 bytes checked first.
    return std::uint32_t{data[offset]} << 24 | std::uint32_t{data[offset + 1]} << 16 |
           std::uint32_t{data[offset + 2]} << 8 | std::uint32_t{data[offset + 3]};
}

// One channel of a pixel value under its mask, scaled to 0..255.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
    // The mask's lowest set bit gives the shift and the shifted mask gives the channel's maximum;
    // e.g. the 16-bit red mask 0xF800 gives shift 11 and max 31, so v = 16 becomes (16*255 + 15) /
    // 31 = 132 and v = 31 becomes 255.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const std::uint32_t max = mask >> shift;
    const std::uint32_t v = (value & mask) >> shift;
    return max == 255 ? v : (v * 255 + max / 2) / max;
}

// Checks the whole header against the file size before the backend starts, then plots each pixel
// into a new image and writes it as PNG; returns 0 on success and 1 on any failure.
int xwd_to_png(const std::string& in, const std::string& out) {
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, in.c_str(), why.c_str());
        return 1;
    };
    std::ifstream file(in, std::ios::binary);
    if (!file) return fail(std::strerror(errno));
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    // The header: 25 big-endian 32-bit fields, then the window's name.
    constexpr std::size_t kFields = 25;
    if (data.size() < kFields * 4) return fail("too short for an XWD header");
    const std::uint32_t header_size = big_endian32(data, 0);
    const std::uint32_t version = big_endian32(data, 4);
    const std::uint32_t format = big_endian32(data, 8);
    // Offsets follow the XWD header layout: byte order at 28, bits per pixel at 44, bytes per line
    // at 48, visual class at 52, the three colour masks at 56 to 64 and the number of colour map
    // entries at 76.
    const std::uint32_t width = big_endian32(data, 16);
    const std::uint32_t height = big_endian32(data, 20);
    const std::uint32_t byte_order = big_endian32(data, 28);
    const std::uint32_t bits_per_pixel = big_endian32(data, 44);
    const std::uint32_t bytes_per_line = big_endian32(data, 48);
    const std::uint32_t visual_class = big_endian32(data, 52);
    const std::uint32_t masks[3] = {big_endian32(data, 56), big_endian32(data, 60), big_endian32(data, 64)};
    const std::uint32_t colour_count = big_endian32(data, 76);
    if (version != 7) return fail("not an XWD version 7 file");
    if (format != ZPixmap) return fail("not a ZPixmap image");
    // header_size includes the window name after the fields, so it must be at least the 100 field
    // bytes and no larger than the file.
    if (header_size < kFields * 4 || header_size > data.size()) return fail("bad header size");
    if (visual_class != TrueColor && visual_class != DirectColor) return fail("only true-colour captures are read");
    if (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)
        return fail("unsupported " + std::to_string(bits_per_pixel) + " bits a pixel");
    if (width == 0 || height == 0 || width > platform::kMaxImageSide || height > platform::kMaxImageSide)
        return fail("bad size " + std::to_string(width) + "x" + std::to_string(height));
    const std::size_t bytes = bits_per_pixel / 8;
    if (bytes_per_line < std::size_t{width} * bytes) return fail("bytes per line too small");
    // Each colour map entry takes 12 bytes; true-colour pixels do not use it.
    const std::size_t pixels = std::size_t{header_size} + std::size_t{colour_count} * 12;
    // Written as a subtraction after the first test, so the product is never added to an offset
    // that could overflow; e.g. header_size 108 and 256 colours put pixel data at 108 + 3072 =
    // 3180.
    if (pixels > data.size() || data.size() - pixels < std::size_t{bytes_per_line} * height)
        return fail("truncated pixel data");

    std::string reason;
    if (!platform::init("headless", &reason)) {
        std::fprintf(stderr, "%s: the headless backend did not start: %s\n", kProgram, reason.c_str());
        return 1;
    }
    const std::int64_t image = platform::create_image(width, height);
    if (!image || !platform::start_drawing_image(image)) {
        platform::shutdown();
        return fail("out of memory");
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are bytes_per_line apart, which may exceed width * bytes; any padding at the end of
        // a row is skipped.
        const std::uint8_t* row = data.data() + pixels + std::size_t{y} * bytes_per_line;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::size_t{x} * bytes;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                value = value << 8 | p[byte_order == LSBFirst ? bytes - 1 - i : i];
            // The first mask becomes the low byte of RGB, the second the middle and the third the
            // high byte.
            platform::plot(x, y, RGB(channel(value, masks[0]), channel(value, masks[1]), channel(value, masks[2])));
        }
    }
    platform::stop_drawing();
    const bool ok = write_png(image, out);
    platform::shutdown();
    return ok ? 0 : 1;
}

// ------------------------------------------------------------------ close

int close_window(const std::string& id) {
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts decimal, hexadecimal with 0x and octal with a leading 0, e.g. "0x2a00007";
    // trailing characters, overflow, an empty string and 0 are all refused with exit code 2.
    const unsigned long window = std::strtoul(id.c_str(), &end, 0);
    if (id.empty() || *end != '\0' || errno != 0 || window == 0) {
        std::fprintf(stderr, "%s: not a window id: %s\n", kProgram, id.c_str());
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", kProgram, name ? name : "");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask Xlib delivers the event to the client that created the window; a
    // nonzero status only means the request was formed, not that the window closed.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has processed the request before the connection is closed.
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        std::fprintf(stderr, "%s: the close request to window %s could not be sent\n", kProgram, id.c_str());
        return 1;
    }
    std::printf("asked window %s to close\n", id.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Chooses the mode from the argument count and first word; a lone argument starting with '-'
    // is not taken as a directory, so an unknown option falls through to the usage message and
    // exit code 2.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--xwd-to-png") return xwd_to_png(args[1], args[2]);
    if (args.size() == 2 && args[0] == "--close-window") return close_window(args[1]);
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return snapshot(args[0]);
    usage();
    return 2;
}
