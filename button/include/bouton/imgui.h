// imgui.h — a pixel-buffer window of buttons as one Dear ImGui widget.
//
// Header-only: the library has no Dear ImGui dependency; a program that uses
// Dear ImGui includes this after <imgui.h>. The buttons live in a pixel
// buffer (bouton/pixels.h) that the program shows through a texture of its
// renderer:
//
//     // once: the buffer, its texture, and how a changed part reaches it
//     bouton::pixels::attach(0, panel.data(), 300, 150, 300 * 4, bouton::pixels::Order::RGBA);
//     bouton::imgui::SetTexture(0, (ImTextureID)(intptr_t)texture, [&](const bouton::platform::Rect& r) {
//         glTexSubImage2D(...);  // the rectangle r of `panel`
//     });
//     // ... buttons made in window 0 as usual, then in the ImGui code of every frame:
//     const std::int64_t clicked = bouton::imgui::Buttons("tools", 0, ImVec2(300, 150));
//
// Buttons() is one ImGui item, like ImGui::InvisibleButton with the buffer
// drawn over it through the window's draw list:
//  - the pointer reaches the buttons only while ImGui says the item is
//    hovered or held: an ImGui window lying over the panel, or a popup,
//    takes its own clicks; a left press ImGui gives to the item reaches the
//    buttons, and the item holds it until the release, wherever the pointer
//    goes, so dragging on the panel never moves the ImGui window;
//  - the keys reach the buttons while the item has ImGui's keyboard focus
//    (ImGuiConfigFlags_NavEnableKeyboard: the arrow keys bring it there,
//    and a click on the panel gives it the focus): Tab and Shift+Tab move
//    among the buttons, Space and Return click, Escape gives a press up;
//    when the item loses the focus, a held key is given up;
//  - it handles the runtime's events (platform::poll_event, then
//    bouton::dispatch, so that a Button's on_click handler runs): a program
//    that uses Buttons() does not poll them itself;
//  - it copies what changed into the buffer (pixels::update) and hands each
//    changed rectangle to the upload function, before drawing.
// It returns the number of the button clicked in this frame, or -1. A
// window that is not an attached pixel buffer draws nothing and returns -1,
// with one diagnostic line on standard error.
//
// Between frames, a program that sleeps until the next event wakes up for
// the runtime's deferred work (the end of a Return's pressed flash) after
// platform::deferred_due_ms() milliseconds.
//
// With the SDL backend of Dear ImGui 1.86, one line goes after
// ImGui_ImplSDL2_NewFrame(): that backend reads SDL's global pointer
// position, which SDL refreshes from the X server's raw input events, and
// where none come (Xvfb, xdotool) it moves only on a button press, so after
// a click ImGui sees no move and the hover stays on the button. The line
// takes the position of SDL's latest pointer event in the window instead:
//
//     { int x, y; SDL_GetMouseState(&x, &y); io.MousePos = SDL_GetMouseFocus() == window ? ImVec2(x, y) : ImVec2(-FLT_MAX, -FLT_MAX); }
#pragma once

#include <bouton/button.hpp>
#include <bouton/pixels.h>
#include <bouton/runtime.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bouton::imgui {

// Copies one changed rectangle of the buffer (window coordinates, right and
// bottom exclusive) into the texture.
using Upload = std::function<void(const platform::Rect& changed)>;

namespace detail {

// What Buttons() keeps of a window between frames.
struct Panel {
    ImTextureID texture{};  // shows the buffer (SetTexture)
    Upload upload;          // copies a changed rectangle into the texture
    bool inside = false;    // the pointer was last given as over the panel
    int x = 0, y = 0;       // where, in buffer pixels
    bool held = false;      // a left press given to the item is down
    bool keyboard = false;  // the item had the keyboard focus
    std::vector<std::int64_t> keys_down;  // keys whose key-down the buttons got
    bool warned = false;    // the diagnostic was written
};

// The panels, by window number.
inline std::map<platform::Number, Panel>& panels() {
    static std::map<platform::Number, Panel> p;
    return p;
}

// Keys by ImGuiKey, in the key API of Dear ImGui 1.87 and later, or before.
#if IMGUI_VERSION_NUM >= 18700
inline bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(key, false); }
inline bool key_released(ImGuiKey key) { return ImGui::IsKeyReleased(key); }
constexpr ImGuiKey kKeypadEnter = ImGuiKey_KeypadEnter;
#else
// Whether a key went down in this frame.
inline bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }
// Whether a key came up in this frame.
inline bool key_released(ImGuiKey key) { return ImGui::IsKeyReleased(ImGui::GetKeyIndex(key)); }
// The keypad's Enter.
constexpr ImGuiKey kKeypadEnter = ImGuiKey_KeyPadEnter;
#endif

// One diagnostic line a panel, not one a frame.
inline void warn(Panel& panel, const char* id, platform::Number window, const char* why) {
    if (panel.warned) return;
    panel.warned = true;
    platform::debug(std::string("bouton: imgui::Buttons(\"") + id + "\", " + std::to_string(window) + "): " + why);
}

// The keys the buttons take, with the runtime's codes.
inline void feed_keys(Panel& panel, platform::Number window) {
    const ImGuiIO& io = ImGui::GetIO();
    std::int64_t modifiers = 0;
    if (io.KeyShift) modifiers |= platform::kKeyShift;
    if (io.KeyCtrl) modifiers |= platform::kKeyControl;
    if (io.KeyAlt) modifiers |= platform::kKeyAlt;
    const std::pair<ImGuiKey, std::int64_t> keys[] = {
        {ImGuiKey_Tab, platform::kKeyTab},       {ImGuiKey_Space, platform::kKeySpace},
        {ImGuiKey_Enter, platform::kKeyReturn},  {kKeypadEnter, platform::kKeyKeypadEnter},
        {ImGuiKey_Escape, platform::kKeyEscape},
    };
    for (const auto& [key, code] : keys) {
        auto down = std::find(panel.keys_down.begin(), panel.keys_down.end(), code);
        if (key_pressed(key) && down == panel.keys_down.end()) {
            pixels::key(window, code, true, modifiers);
            panel.keys_down.push_back(code);
        } else if (key_released(key) && down != panel.keys_down.end()) {
            pixels::key(window, code, false, modifiers);
            panel.keys_down.erase(down);
        }
    }
}

}  // namespace detail

// The texture that shows pixel-buffer window `window`, and the function that
// copies a changed part of the buffer into it (none: the program uploads
// what pixels::update() gives before each frame itself).
inline void SetTexture(platform::Number window, ImTextureID texture, Upload upload = {}) {
    detail::Panel& panel = detail::panels()[window];
    panel.texture = texture;
    panel.upload = std::move(upload);
}

// Pixel-buffer window `window` as one ImGui item of `size` (a side of 0 or
// less: the buffer's own). Returns the number of the button clicked in this
// frame, or -1.
inline std::int64_t Buttons(const char* id, platform::Number window, const ImVec2& size = ImVec2(0, 0)) {
    detail::Panel& panel = detail::panels()[window];
    if (!pixels::is_attached(window)) {
        detail::warn(panel, id, window, "not a pixel-buffer window (bouton::pixels::attach); nothing is drawn");
        return -1;
    }
    if (!panel.texture) detail::warn(panel, id, window, "no texture was given (bouton::imgui::SetTexture); the buttons work, unseen");
    const float width = static_cast<float>(platform::window_width(window));
    const float height = static_cast<float>(platform::window_height(window));
    const ImVec2 item(size.x > 0 ? size.x : width, size.y > 0 ? size.y : height);

    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##buttons", item);
    const bool hovered = ImGui::IsItemHovered();
    const bool pressed_now = ImGui::IsItemActivated() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hovered;
    const bool keyboard = ImGui::IsItemFocused() && ImGui::IsWindowFocused();
    const ImGuiIO& io = ImGui::GetIO();

    // The pointer, in buffer pixels, while the item is hovered or held.
    if ((hovered || panel.held) && ImGui::IsMousePosValid()) {
        const int x = static_cast<int>(std::floor((io.MousePos.x - at.x) * width / item.x));
        const int y = static_cast<int>(std::floor((io.MousePos.y - at.y) * height / item.y));
        if (!panel.inside || x != panel.x || y != panel.y) pixels::pointer_move(window, x, y);
        panel.inside = true;
        panel.x = x;
        panel.y = y;
    } else if (panel.inside) {
        pixels::pointer_leave(window);
        panel.inside = false;
    }
    if (pressed_now && !panel.held) {
        pixels::pointer_button(window, 1, true);
        panel.held = true;
    } else if (panel.held && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        pixels::pointer_button(window, 1, false);
        panel.held = false;
    }

    // The keys, while the item has the keyboard.
    if (keyboard) {
        panel.keyboard = true;
        detail::feed_keys(panel, window);
    } else if (panel.keyboard) {
        pixels::keyboard_lost(window);
        panel.keyboard = false;
        panel.keys_down.clear();
    }

    std::int64_t clicked = -1;
    while (const std::int64_t code = platform::poll_event()) {
        const Event event{code, platform::event_window(), platform::event_gadget(), platform::event_type()};
        const std::int64_t n = dispatch(event);
        if (n >= 0 && event.window == window) clicked = n;
    }

    for (const platform::Rect& r : pixels::update(window))
        if (panel.upload) panel.upload(r);
    if (panel.texture)
        ImGui::GetWindowDrawList()->AddImage(panel.texture, at, ImVec2(at.x + item.x, at.y + item.y));
    ImGui::PopID();
    return clicked;
}

}  // namespace bouton::imgui
