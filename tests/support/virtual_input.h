// A pointer and a keyboard of the test's own in a wlroots compositor
// (sway): the test connects to the compositor as a Wayland client and makes
// a virtual pointer (wlr-virtual-pointer-unstable-v1) and a virtual keyboard
// (virtual-keyboard-unstable-v1), both kept for the whole test, so the
// seat's devices stay the same while the clients under test run.
//  - The pointer's moves are absolute, in the output layout's device
//    pixels: the compositor's pointer is exactly where the test says, and
//    nothing is inferred from earlier moves.
//  - The keyboard has the default keymap of xkbcommon (evdev rules, a US
//    layout), so its key codes are those of a real keyboard.
// Every call ends with a round trip: when it returns the compositor has
// handled the event and sent what follows from it to its clients.
#pragma once

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace wltest {

class VirtualInput {
public:
    VirtualInput() = default;
    ~VirtualInput() { disconnect(); }
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    // Connects to the compositor's socket (a full path) and makes the
    // devices; `width` x `height` is the output layout's size in device
    // pixels, the extent of the absolute moves.
    bool connect(const std::string& socket_path, int width, int height, std::string* reason) {
        disconnect();
        width_ = width;
        height_ = height;
        display_ = wl_display_connect(socket_path.c_str());
        if (!display_) return fail(reason, "cannot connect to " + socket_path);
        wl_registry* registry = wl_display_get_registry(display_);
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
                auto* self = static_cast<VirtualInput*>(data);
                if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
                    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
                else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                    self->pointers_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                        wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
                else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
                    self->keyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
                        wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
            },
            [](void*, wl_registry*, std::uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, this);
        const int got = wl_display_roundtrip(display_);
        wl_registry_destroy(registry);
        if (got < 0) return fail(reason, "no answer from the compositor");
        if (!seat_) return fail(reason, "the compositor has no seat");
        if (!pointers_) return fail(reason, "the compositor has no virtual pointers (wlr-virtual-pointer-unstable-v1)");
        if (!keyboards_) return fail(reason, "the compositor has no virtual keyboards (virtual-keyboard-unstable-v1)");
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers_, seat_);
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards_, seat_);
        if (!pointer_ || !keyboard_) return fail(reason, "cannot make the virtual devices");
        if (!load_keymap(reason)) return false;
        return sync() || fail(reason, "the compositor refused the virtual devices");
    }

    // Moves the pointer to device pixel (x, y) of the output layout.
    bool move(int x, int y) {
        if (!pointer_ || x < 0 || y < 0 || x > width_ || y > height_) return false;
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), static_cast<std::uint32_t>(x),
                                                static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width_),
                                                static_cast<std::uint32_t>(height_));
        zwlr_virtual_pointer_v1_frame(pointer_);
        return sync();
    }

    // Presses or releases a button: 1 left, 2 middle, 3 right.
    bool button(int number, bool pressed) {
        if (!pointer_) return false;
        const std::uint32_t code = number == 3 ? 0x111 : number == 2 ? 0x112 : 0x110;  // BTN_LEFT...
        zwlr_virtual_pointer_v1_button(pointer_, now(), code, pressed ? 1 : 0);
        zwlr_virtual_pointer_v1_frame(pointer_);
        return sync();
    }
    bool press(int number = 1) { return button(number, true); }
    bool release(int number = 1) { return button(number, false); }

    // Presses and releases the key that gives a keysym ("Tab", "space",
    // "Return") without modifiers.
    bool type(const std::string& keysym_name) {
        if (!keyboard_ || !keymap_) return false;
        const xkb_keysym_t wanted = xkb_keysym_from_name(keysym_name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (wanted == XKB_KEY_NoSymbol) return false;
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms) < 1 || syms[0] != wanted) continue;
            // Wayland key codes are evdev's, xkb's less 8.
            zwp_virtual_keyboard_v1_key(keyboard_, now(), code - 8, 1);
            zwp_virtual_keyboard_v1_key(keyboard_, now(), code - 8, 0);
            return sync();
        }
        return false;
    }

    // Drops the connection (and so the devices) without a word to a
    // compositor that may be gone.
    void disconnect() {
        if (keymap_) xkb_keymap_unref(keymap_);
        keymap_ = nullptr;
        if (!display_) return;
        if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
        if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
        if (pointers_) zwlr_virtual_pointer_manager_v1_destroy(pointers_);
        if (keyboards_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(keyboards_));  // no destroy request
        if (seat_) wl_seat_destroy(seat_);
        wl_display_flush(display_);
        wl_display_disconnect(display_);
        display_ = nullptr;
        pointer_ = nullptr;
        keyboard_ = nullptr;
        pointers_ = nullptr;
        keyboards_ = nullptr;
        seat_ = nullptr;
    }

private:
    static bool fail(std::string* reason, const std::string& why) {
        if (reason) *reason = why;
        return false;
    }

    // xkbcommon's default keymap, handed to the compositor in a file.
    bool load_keymap(std::string* reason) {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context) return fail(reason, "xkbcommon: no context");
        keymap_ = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        if (!keymap_) return fail(reason, "xkbcommon: no default keymap (Debian package xkb-data)");
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        if (!text) return fail(reason, "xkbcommon: cannot write the keymap");
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("bouton-test-keymap", MFD_CLOEXEC);
        bool written = fd >= 0;
        for (std::size_t done = 0; written && done < size;) {
            const ssize_t n = write(fd, text + done, size - done);
            written = n > 0;
            if (written) done += static_cast<std::size_t>(n);
        }
        std::free(text);
        if (!written) {
            if (fd >= 0) close(fd);
            return fail(reason, "cannot write the keymap to a file");
        }
        zwp_virtual_keyboard_v1_keymap(keyboard_, XKB_KEYMAP_FORMAT_TEXT_V1, fd, static_cast<std::uint32_t>(size));
        close(fd);  // sent with the request
        return true;
    }

    bool sync() { return display_ && wl_display_roundtrip(display_) >= 0; }

    // Event times in milliseconds, growing.
    static std::uint32_t now() {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }

    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace wltest
