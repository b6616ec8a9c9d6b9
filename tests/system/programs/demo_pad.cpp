// The demonstration with a game controller the test plays: the demo's own
// window and loop (demo/fenetre.cpp), and a virtual controller of SDL's,
// which SDL treats as a real device, inside the demo's process.
//
//     bouton-demo-pad <commands>
//
// <commands> is a FIFO the test writes lines to, each run from inside the
// demo's event loop (the runtime's wait watches the FIFO), SDL then
// pumped so that each change is an event of its own:
//     attach              plug a virtual controller in; once the runtime
//                         has opened it, <commands>.ready is created
//     down <button>       an SDL_GameControllerButton number goes down
//     up <button>         and comes up
//     axis <axis> <value> an SDL_GameControllerAxis moves
//     detach              unplug it
// Built for the tests only: nothing of it is in the library.
#include "demo/demo.h"
#include "runtime_internal.h"

#include <bouton/runtime.h>

#include <SDL.h>

#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace bouton;

namespace {

int g_fifo = -1;
std::string g_ready;  // the file that says the runtime opened the controller
std::string g_pending;
int g_index = -1;
SDL_Joystick* g_stick = nullptr;

// Creates the ready file once the runtime has opened the controller.
void when_opened(int tries) {
    if (g_stick && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(g_stick))) {
        if (std::FILE* f = std::fopen(g_ready.c_str(), "w")) std::fclose(f);
        return;
    }
    if (tries > 0) platform::defer(10, [tries] { when_opened(tries - 1); });
}

void run(const std::string& line) {
    std::istringstream in(line);
    std::string what;
    int a = 0, b = 0;
    in >> what >> a >> b;
    if (what == "attach" && g_index < 0) {
        if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "bouton test pad";
        g_index = SDL_JoystickAttachVirtualEx(&desc);
        g_stick = g_index >= 0 ? SDL_JoystickOpen(g_index) : nullptr;
        if (!g_stick) std::fprintf(stderr, "bouton-demo-pad: no virtual controller: %s\n", SDL_GetError());
        when_opened(1000);
    } else if (what == "down" || what == "up") {
        SDL_JoystickSetVirtualButton(g_stick, a, what == "down" ? 1 : 0);
    } else if (what == "axis") {
        SDL_JoystickSetVirtualAxis(g_stick, a, static_cast<Sint16>(b));
    } else if (what == "detach" && g_index >= 0) {
        SDL_JoystickClose(g_stick);
        SDL_JoystickDetachVirtual(g_index);
        g_stick = nullptr;
        g_index = -1;
    }
    SDL_PumpEvents();
}

void read_commands(int) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(g_fifo, buffer, sizeof buffer);
        if (n <= 0) break;
        g_pending.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t end; (end = g_pending.find('\n')) != std::string::npos;) {
        run(g_pending.substr(0, end));
        g_pending.erase(0, end + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bouton-demo-pad <commands FIFO>\n");
        return 2;
    }
    std::string reason;
    if (!platform::init("", &reason)) {
        std::fprintf(stderr, "bouton-demo-pad: %s\n", reason.c_str());
        return 1;
    }
    // Read and write: the FIFO never hangs up when the test closes it.
    g_fifo = ::open(argv[1], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    g_ready = std::string(argv[1]) + ".ready";
    if (g_fifo < 0 || platform::detail::watch_fd(g_fifo, read_commands) == 0) {
        std::fprintf(stderr, "bouton-demo-pad: cannot watch %s\n", argv[1]);
        return 1;
    }
    DemarrerDemonstration();
    Ma_Fenetre();
    if (!RaisonEchecFenetre.empty()) std::fprintf(stderr, "bouton-demo-pad: %s\n", RaisonEchecFenetre.c_str());
    if (g_stick) SDL_JoystickClose(g_stick);
    platform::shutdown();
    ::close(g_fifo);
    return RaisonEchecFenetre.empty() ? 0 : 1;
}
