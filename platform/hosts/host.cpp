// Windows that live in the program's own surfaces: the dirty rectangles
// every host collects, the copy out of the frame in the host's byte order,
// the "host" backend (no window system at all), and the pixel-buffer host.
#include <bouton/pixels.h>
#include "backend.h"
#include "draw/coverage.h"
#include "frames.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cstring>
#include <map>
#include <utility>

namespace bouton::platform::detail {

namespace {

// One row of RGB pixels as 4-byte pixels, alpha 255: one word load, one
// shift or byte swap and one word store a pixel (the last pixel of a row
// bytewise, so that no load reads past the row).
#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with SSSE3's byte shuffle: 12 bytes in, 16 out. The
// 16-byte load reads 4 bytes past the 4 pixels, so it stops 2 pixels early.
template <bool kSwap>
__attribute__((target("ssse3"))) std::int64_t expand_ssse3(std::uint8_t* out, const std::uint8_t* src,
                                                           std::int64_t width) {
    // Each 4-byte output group takes one source pixel's three bytes, reversed when kSwap, plus a
    // -1 lane that the byte shuffle fills with zero. The OR with alpha then sets that fourth byte
    // to 255.
    const __m128i shuffle = kSwap ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                  : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::int64_t i = 0;
    // The 16-byte load at pixel i reads up to byte 3i+15, which must stay below 3*width, hence i +
    // 6 <= width. Example: width 10 runs i = 0 and 4, stops at 8, and leaves pixels 8 and 9 to the
    // scalar loops.
    for (; i + 6 <= width; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_or_si128(_mm_shuffle_epi8(v, shuffle), alpha));
    }
    // The first pixel not yet written; expand_row continues from it.
    return i;
}
// Queried once at static initialisation, so each row pays only a bool test.
const bool kHasSsse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

template <bool kSwap>
void expand_row(std::uint8_t* out, const std::uint8_t* src, std::int64_t width) {
    std::int64_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasSsse3) i = expand_ssse3<kSwap>(out, src, width);
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Stops before the last pixel because the 4-byte load also reads one byte of the next
        // pixel.
        for (; i + 1 < width; ++i) {
            std::uint32_t v;
            std::memcpy(&v, src + i * 3, 4);  // R | G << 8 | B << 16 | next byte << 24
            // Swap case: v << 8 drops the next pixel's byte and gives R<<8 | G<<16 | B<<24. The
            // byte swap yields B, G, R, 0 in memory, and the OR makes the last byte 255. Plain
            // case: the OR just overwrites the borrowed byte.
            v = kSwap ? (__builtin_bswap32(v << 8) | 0xFF000000u) : (v | 0xFF000000u);
            std::memcpy(out + i * 4, &v, 4);
        }
    }
    // Finishes whatever the faster paths left: at least the last pixel, or the whole row on a
    // big-endian target.
    for (; i < width; ++i) {
        out[i * 4 + 0] = src[i * 3 + (kSwap ? 2 : 0)];
        out[i * 4 + 1] = src[i * 3 + 1];
        out[i * 4 + 2] = src[i * 3 + (kSwap ? 0 : 2)];
        out[i * 4 + 3] = 255;
    }
}

}  // namespace

void copy_frame_rect(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                     PixelOrder order) {
    const std::int64_t width = rect.right - rect.left;
    if (width <= 0 || rect.bottom <= rect.top) return;
    const std::int64_t src_pitch = window.frame.pitch();
    const std::uint8_t* src = window.frame.pixels.get() + rect.top * src_pitch + rect.left * 3;
    for (std::int64_t row = rect.top; row < rect.bottom; ++row, src += src_pitch, out += pitch) {
        switch (order) {
        // Same byte layout as the frame, so rows are copied as they are.
        case PixelOrder::RGB: std::memcpy(out, src, static_cast<std::size_t>(width * 3)); break;
        case PixelOrder::RGBA: expand_row<false>(out, src, width); break;
        case PixelOrder::BGRA: expand_row<true>(out, src, width); break;
        }
    }
}

namespace {

// The backend of a runtime whose windows all belong to the program: it
// opens nothing, and a blocking wait sleeps until wake().
class HostBackend final : public Backend {
public:
    std::string name() const override { return "host"; }
    BackendCapabilities capabilities() const override { return {.shows_pictures = true, .keeps_time = true}; }
    bool open_window(WindowRecord&, std::int64_t, std::int64_t, std::string& reason) override {
        reason = "the \"host\" backend opens no windows: attach one (bouton/sdl.h, bouton/pixels.h)";
        return false;
    }
    void close_window(WindowRecord&) override {}
    void present(WindowRecord&, const Rect*, std::size_t) override {}
    void set_cursor(WindowRecord&, std::int64_t) override {}
    void confine_pointer(WindowRecord&, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
    Point window_origin(const WindowRecord&) override { return {}; }
    // There is nothing to poll, so pumping only waits for a wake or the timeout.
    void pump(std::int64_t timeout_ms) override { sleep_until_wake(timeout_ms); }
};

// ------------------------------------------------------------- pixel buffers

class PixelHost final : public Host {
public:
    // Caller-owned memory: the host keeps only the pointer and frees nothing, so the buffer has to
    // stay valid until resize replaces it or the window goes.
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    PixelOrder order = PixelOrder::RGBA;
    std::vector<Rect> last;           // what the latest update copied
    // Button, wheel, leave and close calls carry no position, so they are fed with this one.
    std::int32_t x = 0, y = 0;        // latest pointer position
    std::int64_t shape = 0;           // pointer shape wanted
    Point origin;                     // where the program shows the buffer on screen
    bool over_program = false;        // the program drew under the gadgets (invalidate_gadgets)
    void set_cursor(WindowRecord&, std::int64_t wanted) override { shape = wanted; }
    Point window_origin(const WindowRecord&) override { return origin; }
};

// Result of the latest pointer feed to any pixel host; pointer_taken reports it.
bool taken = false;

// Null when the number names no window or a window with another kind of host. record is filled
// only when a pixel host is found.
PixelHost* pixel_host(Number window, WindowRecord** record = nullptr) {
    WindowRecord* w = find_window(window);
    if (!w) return nullptr;
    auto* host = dynamic_cast<PixelHost*>(w->host.get());
    if (host && record) *record = w;
    return host;
}

int bytes_per_pixel(pixels::Order order) { return order == pixels::Order::RGB ? 3 : 4; }

PixelOrder order_of(pixels::Order order) {
    switch (order) {
    case pixels::Order::RGB: return PixelOrder::RGB;
    case pixels::Order::BGRA: return PixelOrder::BGRA;
    case pixels::Order::RGBA: break;
    }
    return PixelOrder::RGBA;
}

bool check_buffer(const void* data, std::int64_t width, std::int64_t height, std::int64_t pitch, int bpp,
                  std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!data) return fail("the buffer is null");
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return fail("a buffer's width and height must lie between 1 and 32000 pixels");
    // Rows may be padded but never short. Example: 100 RGBA pixels need a pitch of at least 400.
    if (pitch < width * bpp) return fail("the pitch is shorter than a row of the buffer");
    // Bounds pitch × height to 2^40 bytes. Dividing instead of multiplying keeps the test itself
    // from overflowing.
    if (pitch > (std::int64_t{1} << 40) / height) return fail("the pitch is too large");
    return true;
}

// button defaults to 1 for kinds that carry none.
void feed(Number window, RawInput::Kind kind, int button = 1) {
    PixelHost* host = pixel_host(window);
    if (!host) return;
    taken = feed_input(RawInput{kind, window, host->x, host->y, button});
}

}  // namespace

std::unique_ptr<Backend> make_host_backend() { return std::make_unique<HostBackend>(); }

}  // namespace bouton::platform::detail

namespace bouton::pixels {

using namespace platform::detail;

// On any failure nothing is attached, and reason comes from check_buffer or attach_window.
bool attach(Number window, void* data, std::int64_t width, std::int64_t height, std::int64_t pitch, Order order,
            std::string* reason) {
    if (!check_buffer(data, width, height, pitch, bytes_per_pixel(order), reason)) return false;
    auto host = std::make_shared<PixelHost>();
    host->pixels = static_cast<std::uint8_t*>(data);
    host->pitch = pitch;
    host->order = order_of(order);
    return attach_window(window, width, height, host, reason);
}

// The pixel order stays as chosen at attach, so only the buffer, pitch and perhaps the size
// change.
bool resize(Number window, void* data, std::int64_t width, std::int64_t height, std::int64_t pitch) {
    WindowRecord* w = nullptr;
    PixelHost* host = pixel_host(window, &w);
    if (!host) return false;
    const int bpp = host->order == PixelOrder::RGB ? 3 : 4;
    if (!check_buffer(data, width, height, pitch, bpp, nullptr)) return false;
    host->pixels = static_cast<std::uint8_t*>(data);
    host->pitch = pitch;
    // Same size: the new buffer holds nothing of the frame yet, so the whole window is marked for
    // the next update.
    if (width == w->width && height == w->height) {
        mark_dirty(*w, 0, 0, width, height);
        return true;
    }
    if (!resize_window(*w, width, height)) return false;
    return true;
}

// The dirty list is swapped into last, so last's old storage becomes dirty and is then emptied.
// The returned list is overwritten by this window's next update.
const std::vector<Rect>& update(Number window) {
    static const std::vector<Rect> none;
    WindowRecord* w = nullptr;
    PixelHost* host = pixel_host(window, &w);
    // A static empty list, so callers always get a valid reference, even for an unknown window.
    if (!host) return none;
    host->last.swap(w->dirty);
    w->dirty.clear();
    const int bpp = host->order == PixelOrder::RGB ? 3 : 4;
    // The buffer holds the window's background, opaque, under every button:
    // a rounded or shadowed button's corners show it, as the frame has them
    // composed over the window's colour, and stay opaque. After
    // invalidate_gadgets it holds the program's own pixels there: the
    // corners are composed over those.
    const bool over_program = std::exchange(host->over_program, false);
    // The flag is consumed here: only the first update after invalidate_gadgets composes, and
    // later ones copy.
    for (const Rect& r : host->last) {
        // rect's top-left in the caller's buffer, at the caller's pitch and pixel size.
        std::uint8_t* out = host->pixels + r.top * host->pitch + r.left * bpp;
        if (over_program)
            compose_frame_over(*w, r, out, host->pitch, host->order);
        else
            copy_frame_rect(*w, r, out, host->pitch, host->order);
    }
    return host->last;
}

// The whole window is marked, so the next update repaints all of it.
void invalidate(Number window) {
    WindowRecord* w = nullptr;
    if (pixel_host(window, &w)) mark_dirty(*w, 0, 0, w->width, w->height);
}

// Marks only the gadget rectangles and sets the flag, so the next update composes them over the
// pixels the program left there.
void invalidate_gadgets(Number window) {
    WindowRecord* w = nullptr;
    PixelHost* host = pixel_host(window, &w);
    if (!host) return;
    host->over_program = true;
    for (const Rect& r : gadget_rects(window)) mark_dirty(*w, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void pointer_move(Number window, std::int32_t x, std::int32_t y) {
    PixelHost* host = pixel_host(window);
    if (!host) return;
    host->x = x;
    host->y = y;
    feed(window, platform::RawInput::Move);
}

void pointer_button(Number window, int button, bool down) {
    // Only buttons 1 to 3 are passed on; any other number is dropped.
    if (button < 1 || button > 3) return;
    feed(window, down ? platform::RawInput::ButtonDown : platform::RawInput::ButtonUp, button);
}

void pointer_wheel(Number window) { feed(window, platform::RawInput::Wheel); }
void pointer_leave(Number window) { feed(window, platform::RawInput::LeaveWindow); }
void close_request(Number window) { feed(window, platform::RawInput::CloseRequest); }
void key(Number window, std::int64_t key, bool down, std::int64_t modifiers) {
    if (!pixel_host(window)) return;
    platform::detail::set_window_active(window, true);
    // An assistive technology hears of the key first (by its keysym: the
    // program's window system has the key's own code).
    platform::detail::KeyNotice notice = platform::detail::key_notice(key, modifiers);
    notice.down = down;
    notice.window = window;
    // The window is looked up again after key_consumed, and the key is dropped if it is gone.
    // Modifiers are masked to kKeyModifierMask before feeding.
    if (platform::detail::key_consumed(notice) || !pixel_host(window)) return;
    platform::detail::feed_key(platform::RawKey{down ? platform::RawKey::Down : platform::RawKey::Up, window, key,
                                                modifiers & platform::kKeyModifierMask});
}
void keyboard_lost(Number window) {
    if (!pixel_host(window)) return;
    // The runtime hears of the lost keyboard before the window is marked inactive.
    platform::detail::feed_key(platform::RawKey{platform::RawKey::KeyboardLost, window, 0, 0});
    platform::detail::set_window_active(window, false);
}
// The touch handlers return true only when the window is a pixel host, feeding succeeds and the
// runtime reports the finger as its own.
bool touch_down(Number window, std::int64_t finger, std::int32_t x, std::int32_t y) {
    bool mine = false;
    return pixel_host(window) && feed_touch(platform::RawTouch{platform::RawTouch::Down, window, 0, finger, x, y}, &mine) && mine;
}
bool touch_move(Number window, std::int64_t finger, std::int32_t x, std::int32_t y) {
    bool mine = false;
    return pixel_host(window) && feed_touch(platform::RawTouch{platform::RawTouch::Move, window, 0, finger, x, y}, &mine) && mine;
}
bool touch_up(Number window, std::int64_t finger) {
    bool mine = false;
    return pixel_host(window) && feed_touch(platform::RawTouch{platform::RawTouch::Up, window, 0, finger, 0, 0}, &mine) && mine;
}
bool touch_cancel(Number window, std::int64_t finger) {
    bool mine = false;
    return pixel_host(window) && feed_touch(platform::RawTouch{platform::RawTouch::Cancel, window, 0, finger, 0, 0}, &mine) && mine;
}
void gamepad_button(Number window, std::int64_t button, bool down, std::int64_t pad) {
    if (!pixel_host(window)) return;
    // Fields in RawPad order: kind, window, pad as device, button, then axis and value left at 0.
    feed_pad(platform::RawPad{down ? platform::RawPad::ButtonDown : platform::RawPad::ButtonUp, window, pad, button, 0, 0});
}
void gamepad_stick(Number window, int axis, std::int32_t value, std::int64_t pad) {
    if (!pixel_host(window)) return;
    feed_pad(platform::RawPad{platform::RawPad::Axis, window, pad, 0, axis, value});
}
bool pointer_taken() { return taken; }
bool is_attached(Number window) { return pixel_host(window) != nullptr; }

void place(Number window, std::int32_t x, std::int32_t y) {
    if (PixelHost* host = pixel_host(window)) host->origin = platform::Point{x, y};
}

void set_title(Number window, std::string_view title) {
    WindowRecord* w = nullptr;
    if (pixel_host(window, &w)) w->title = std::string(title);
}

// 0 for a window that has no pixel host.
std::int64_t cursor(Number window) {
    PixelHost* host = pixel_host(window);
    return host ? host->shape : 0;
}

}  // namespace bouton::pixels
