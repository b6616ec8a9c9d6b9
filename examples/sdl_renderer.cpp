// Buttons over an animated scene, in a program that owns its SDL window,
// its renderer and its loop. The runtime opens no window: it draws into a
// streaming texture that this program puts on its renderer each frame.
// Each click is reported on standard error; closing the window ends the
// program with status 0.
#include <bouton/bouton.h>
#include <bouton/sdl.h>

// The program keeps its own main() (no SDL2main on Windows).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace bouton;

namespace {

constexpr std::int64_t kWindow = 0;
constexpr int kWidth = 480, kHeight = 240;

constexpr std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

void Scene(SDL_Renderer* renderer, double t) {
    SDL_SetRenderDrawColor(renderer, 16, 24, 48, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 12; ++i) {
        const double a = t * 0.8 + i * 0.52;
        const int x = kWidth / 2 + static_cast<int>(std::cos(a) * (150 + 20 * std::sin(t + i)));
        const int y = kHeight / 2 + static_cast<int>(std::sin(a * 1.3) * 90);
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(120 + i * 10), static_cast<Uint8>(80 + i * 12), 220, 255);
        const SDL_Rect r{x - 12, y - 12, 24, 24};
        SDL_RenderFillRect(renderer, &r);
    }
}

}  // namespace

int main() {
    // The program's own SDL, as it always had it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bouton-sdl: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bouton sdl example", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bouton-sdl: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // The buttons, in the program's window.
    std::string reason;
    if (!sdl::attach_renderer(kWindow, window, renderer, &reason)) {
        std::fprintf(stderr, "bouton-sdl: %s\n", reason.c_str());
        return 1;
    }
    AllouerRegistreBouton();
    const char* names[] = {"Play", "Pause", "Reverse"};
    for (std::int64_t n = 0; n < 3; ++n) {
        BoutonGadget(n + 1, 30 + n * 145, 90, 130, 50, names[n], "", 0, 0, RGB(255, 255, 255), 0, 12, 1, 256,
                     RGB(40, 60, 120), platform::kCursorHand, 0, 0, 0, 0);
        InterieurBoutonGadget(n + 1, "survolé", RGB(60, 110, 220), RGB(30, 60, 160), 1, 1, 1);
        InterieurBoutonGadget(n + 1, "appuyé", RGB(20, 40, 110), RGB(50, 90, 200), 1, 1, 1);
    }

    bool running = true, paused = false;
    double t = 0, step = 0.016;
    while (running) {
        SDL_Event event;
        // Waits for the next frame's time or an event; while paused, only
        // for an event (no CPU in between).
        if (paused ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, 16)) {
            do {
                if (sdl::handle_event(event)) continue;  // a button's
                if (event.type == SDL_QUIT) running = false;
            } while (SDL_PollEvent(&event));
        }
        while (const std::int64_t e = platform::poll_event()) {
            if (e == platform::kEventCloseWindow) running = false;
            const std::int64_t clicked = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
            if (clicked < 0) continue;
            std::fprintf(stderr, "bouton-sdl: click %lld\n", static_cast<long long>(clicked));
            paused = clicked == 2;
            if (clicked == 3) step = -step;
        }
        if (!paused) t += step;
        Scene(renderer, t);
        sdl::render_gadgets(kWindow);  // uploads what changed, then the buttons over the scene
        SDL_RenderPresent(renderer);
    }
    platform::shutdown();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
