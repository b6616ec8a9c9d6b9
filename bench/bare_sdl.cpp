// The floor for the start-up benchmark: the least an SDL2 program does to
// show the demonstration's window. It opens the same 500 x 300 window with
// the same title and the same software-surface hint, prepares four
// button-sized images in two states (normal, hovered) before the window
// exists, copies the normal ones onto the surface, presents once, and then
// copies the hovered or normal image of a button as the pointer enters or
// leaves it. No library of ours, no fonts, no decoding.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 500, kHeight = 300;

struct Button {
    SDL_Rect rect;
    std::array<SDL_Surface*, 2> state{};  // normal, hovered
};

SDL_Surface* ready_image(int w, int h, Uint32 top, Uint32 bottom) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        const Uint32 c = (y == 0 || y == h - 1) ? 0x404040u : (y < h / 2 ? top : bottom);
        for (int x = 0; x < w; ++x) row[x] = (x == 0 || x == w - 1) ? 0x404040u : c;
    }
    return s;
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The demonstration's four buttons, where it puts them.
    std::array<Button, 4> buttons{{
        {{10, 10, 115, 25}, {}},
        {{10, 36, 128, 25}, {}},
        {{10, 62, 128, 25}, {}},
        {{10, 88, 128, 25}, {}},
    }};
    for (Button& b : buttons) {
        b.state[0] = ready_image(b.rect.w, b.rect.h, 0xF0F0F0u, 0xE0E0E0u);
        b.state[1] = ready_image(b.rect.w, b.rect.h, 0xD8E8F8u, 0xC0D8F0u);
        if (!b.state[0] || !b.state[1]) return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Fen\xC3\xAAtre windows", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 240, 240, 240));
    for (Button& b : buttons) SDL_BlitSurface(b.state[0], nullptr, surface, &b.rect);
    SDL_UpdateWindowSurface(window);

    int hovered = -1;
    SDL_Event event;
    bool running = true;
    while (running && SDL_WaitEvent(&event)) {
        int now = hovered;
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            running = false;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
            now = -1;
        } else if (event.type == SDL_MOUSEMOTION) {
            now = -1;
            for (int i = 0; i < 4; ++i)
                if (inside(buttons[static_cast<std::size_t>(i)].rect, event.motion.x, event.motion.y)) now = i;
        }
        if (now == hovered) continue;
        std::vector<SDL_Rect> changed;
        if (hovered >= 0) {
            Button& b = buttons[static_cast<std::size_t>(hovered)];
            SDL_BlitSurface(b.state[0], nullptr, surface, &b.rect);
            changed.push_back(b.rect);
        }
        if (now >= 0) {
            Button& b = buttons[static_cast<std::size_t>(now)];
            SDL_BlitSurface(b.state[1], nullptr, surface, &b.rect);
            changed.push_back(b.rect);
        }
        hovered = now;
        SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
    }
    for (Button& b : buttons)
        for (SDL_Surface* s : b.state) SDL_FreeSurface(s);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
