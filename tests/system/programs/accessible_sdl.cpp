// Buttons in a program's own SDL window, for the screen reader test: the
// frame is that window, named by its title. The program waits in SDL's own
// loop; the runtime's work (the accessibility bus included) runs from the
// poll_event() that follows each SDL event. Clicks are written on standard
// output as "clicked <label>"; closing the window ends the program.
#include <bouton/bouton.h>
#include <bouton/sdl.h>

#include <SDL.h>

#include <cstdio>
#include <string>

using namespace bouton;

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "accessible-sdl: %s\n", SDL_GetError()), 1;
    SDL_Window* window = SDL_CreateWindow("SDL host", 60, 400, 300, 80, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    std::string reason;
    if (!renderer || !sdl::attach_renderer(0, window, renderer, &reason))
        return std::fprintf(stderr, "accessible-sdl: %s %s\n", SDL_GetError(), reason.c_str()), 1;
    AllouerRegistreBouton();
    BoutonGadget(1, 20, 25, 120, 30, "Play", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    BoutonGadget(2, 160, 25, 120, 30, "Stop", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    const char* labels[] = {"", "Play", "Stop"};
    for (bool running = true; running;) {
        SDL_SetRenderDrawColor(renderer, 30, 30, 60, 255);
        SDL_RenderClear(renderer);
        sdl::render_gadgets(0);
        SDL_RenderPresent(renderer);
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) break;
        do {
            if (e.type == SDL_QUIT) running = false;
            sdl::handle_event(e);
        } while (SDL_PollEvent(&e));
        while (const std::int64_t event = platform::poll_event()) {
            const std::int64_t b = TraiterEvenementBouton(event, platform::event_gadget(), platform::event_type());
            if (b == 1 || b == 2) {
                std::printf("clicked %s\n", labels[b]);
                std::fflush(stdout);
            }
            if (event == platform::kEventCloseWindow) running = false;
        }
    }
    platform::shutdown();
    SDL_Quit();
    return 0;
}
