// Timings of the button library's hot paths on the headless backend.
//
// Every figure is put next to the floor measured in the same run: copying
// one 128 x 25 24-bit picture (9,600 bytes), the least any state change can
// cost. The summary at the end prints each benchmark's ratio to it, and the
// number of allocations per iteration (operator new is counted). The
// summary uses CPU time, which other load on the machine disturbs less.
//
// BOUTON_BENCH_RESTYLE_SECONDS (default 20) bounds the restyle loop that
// watches the resident memory.
#include <bouton/bouton.h>
#include "core/registry.h"
#include "demo.h"
#include "runtime_internal.h"
#include "core/render.h"
#include <bouton/runtime.h>
#include <bouton/headless.h>
#include <bouton/pixels.h>
#include <bouton/sdl.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bouton;

// ------------------------------------------------------------ allocation count

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::int64_t kWidth = 128, kHeight = 25;
constexpr std::int64_t kButton = MonBouton4;

std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

// Allocations made during the timed loop, per iteration.
struct AllocationCounter {
    explicit AllocationCounter(benchmark::State& s) : state(s) {}
    ~AllocationCounter() {
        const auto n = g_allocations.load() - start;
        state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(n) /
                                                           static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
    }
    benchmark::State& state;
    std::uint64_t start = g_allocations.load();
};

std::size_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// ------------------------------------------------------------ benchmarks

void BM_Floor(benchmark::State& state) {
    std::vector<std::uint8_t> from(kWidth * kHeight * 3, 0x5A), to(from.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_Floor);

// The normal state of button 4 as the demonstration styles it.
RenderJob render_job_of_button4() {
    RenderJob r;
    r.button = kButton;
    r.state_name = "normal";
    r.width = kWidth;
    r.height = kHeight;
    ChargerEtasBoutonTemps(kButton, "normal");
    r.look = looks_from_working_set();
    return r;
}

// The render alone: font, image, interior, borders, picture, text, store.
void BM_Render(benchmark::State& state) {
    RenderJob r = render_job_of_button4();
    AllocationCounter count(state);
    for (auto _ : state) {
        render_state(r);
        platform::free_font(r.font);
    }
}
BENCHMARK(BM_Render);

// The pieces of a render, each on its own: the interior's vertical gradient,
// the text line and the picture, on a 128 x 25 image.
void BM_PieceGradient(benchmark::State& state) {
    const std::int64_t image = platform::create_image(kWidth, kHeight, 24);
    for (auto _ : state) {
        platform::start_drawing_image(image);
        platform::drawing_mode(platform::kModeGradient);
        platform::linear_gradient(1, kWidth, 1, 1);
        platform::gradient_color(0.6, RGB(255, 0, 0));
        platform::linear_gradient(1, 1, 1, kWidth);
        platform::gradient_color(0.0, RGB(255, 198, 0));
        platform::box(0, 0, kWidth, kHeight, 0);
        platform::stop_drawing();
    }
    platform::free_image(image);
}
BENCHMARK(BM_PieceGradient);

void BM_PieceText(benchmark::State& state) {
    const std::int64_t image = platform::create_image(kWidth, kHeight, 24);
    const std::int64_t font = platform::load_font("", 9, 0);
    for (auto _ : state) {
        platform::start_drawing_image(image);
        platform::draw_font(font);
        platform::drawing_mode(platform::kModeTransparent);
        platform::draw_text(24, 6, "Bouton normal", RGB(255, 0, 0), 0);
        platform::stop_drawing();
    }
    platform::free_font(font);
    platform::free_image(image);
}
BENCHMARK(BM_PieceText);

void BM_PiecePicture(benchmark::State& state) {
    const std::int64_t image = platform::create_image(kWidth, kHeight, 24);
    for (auto _ : state) {
        platform::start_drawing_image(image);
        platform::drawing_mode(platform::kModeAlphaBlend);
        platform::draw_image(Image2, 5, 5);
        platform::stop_drawing();
    }
    platform::free_image(image);
}
BENCHMARK(BM_PiecePicture);

// A whole painter call on the same state.
void BM_Painter(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state)
        InterieurBoutonGadget(kButton, "normal", RGB(255, 0, 0), RGB(255, 198, 0), 1, 1, 1);
}
BENCHMARK(BM_Painter);

// The text painter: a font load recorded in the state, centring on one axis.
void BM_TextPainter(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state)
        TexteBoutonGadget(kButton, "normal", 24, 0, "", 9, RGB(255, 0, 0), RGB(240, 240, 240), "Bouton normal", 0);
}
BENCHMARK(BM_TextPainter);

// Creating a button: the canvas and three renders in the default look.
void BM_Create(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state)
        BoutonGadget(5, 10, 120, kWidth, kHeight, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0, RGB(240, 240, 240),
                     3, Image2, 0, 0, 0);
}
BENCHMARK(BM_Create);

// What EventBouton does on a state change: one ready image onto the canvas.
void BM_StateSwitch(benchmark::State& state) {
    const Caracteristiques* b = record_of(kButton);
    const std::int64_t images[2] = {b->ImageSurvoler, b->ImageNormale};
    int i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::start_drawing_canvas(kButton);
        platform::draw_image(images[i ^= 1], 0, 0);
        platform::stop_drawing();
    }
}
BENCHMARK(BM_StateSwitch);

// The same through EventBouton, enter and leave in turn.
void BM_EventEnterLeave(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        EventBouton(kButton, platform::kTypeMouseEnter);
        EventBouton(kButton, platform::kTypeMouseLeave);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EventEnterLeave);

// A press and its release by the mouse, then by a finger: each event one
// state change (pressed, then the normal or hovered image after the click).
void BM_EventPressRelease(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        EventBouton(kButton, platform::kTypeLeftButtonDown);
        EventBouton(kButton, platform::kTypeLeftButtonUp);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EventPressRelease);

void BM_EventTouchDownUp(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        EventBouton(kButton, platform::kTypeTouchDown);
        EventBouton(kButton, platform::kTypeTouchUp);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EventTouchDownUp);

// The whole way from the input to the canvas, as a program's loop takes
// it: the input translated, the events queued, polled and handed to the
// event routine. Two state changes an iteration each: the mouse entering
// and leaving button 4, a finger's tap on it, and a controller's D-pad
// moving the focus from button 3 to 4 and back (a focus move shows two
// buttons again: the one that loses the indicator and the one that gets it).
void Drain() {
    while (const std::int64_t code = platform::poll_event())
        benchmark::DoNotOptimize(TraiterEvenementBouton(code, platform::event_gadget(), platform::event_type()));
}

void BM_InputMouseEnterLeave(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::move(Fenetre, 60, 100);
        Drain();
        platform::headless::move(Fenetre, 300, 100);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputMouseEnterLeave);

void BM_InputTouchTap(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::touch_down(Fenetre, 0, 60, 100);
        Drain();
        platform::headless::touch_up(Fenetre, 0);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputTouchTap);

void PadPress(std::int64_t button) {
    platform::headless::gamepad_button(Fenetre, button, true);
    Drain();
    platform::headless::gamepad_button(Fenetre, button, false);
    Drain();
}

void BM_InputGamepadFocusMove(benchmark::State& state) {
    // The focus on button 3 (the third down from none), the indicator shown.
    PadPress(platform::kPadUp);
    for (int i = 0; i < 3; ++i) PadPress(platform::kPadDown);
    AllocationCounter count(state);
    for (auto _ : state) {
        PadPress(platform::kPadDown);
        PadPress(platform::kPadUp);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputGamepadFocusMove);

void BM_InputKeyFocusMove(benchmark::State& state) {
    platform::headless::key(Fenetre, platform::kKeyHome);
    platform::headless::key(Fenetre, platform::kKeyDown);
    platform::headless::key(Fenetre, platform::kKeyDown);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::key(Fenetre, platform::kKeyDown);
        Drain();
        platform::headless::key(Fenetre, platform::kKeyUp);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputKeyFocusMove);

// A press and release on the focused button 4 (pressed, then its own view
// after the click): a controller's A, Space, the mouse's left button.
void BM_InputGamepadPress(benchmark::State& state) {
    PadPress(platform::kPadUp);
    for (int i = 0; i < 4; ++i) PadPress(platform::kPadDown);
    AllocationCounter count(state);
    for (auto _ : state) PadPress(platform::kPadA);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputGamepadPress);

void BM_InputKeySpace(benchmark::State& state) {
    platform::headless::key(Fenetre, platform::kKeyEnd);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::key_down(Fenetre, platform::kKeySpace);
        Drain();
        platform::headless::key_up(Fenetre, platform::kKeySpace);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputKeySpace);

void BM_InputMousePressRelease(benchmark::State& state) {
    platform::headless::move(Fenetre, 60, 100);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::press(1);
        Drain();
        platform::headless::release(1);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputMousePressRelease);

void BM_InputTabFocusMove(benchmark::State& state) {
    platform::headless::key(Fenetre, platform::kKeyHome);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::key(Fenetre, platform::kKeyTab);
        Drain();
        platform::headless::key(Fenetre, platform::kKeyTab, platform::kKeyShift);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputTabFocusMove);

// ------------------------------------------------------------ a thousand buttons
// The registry filled up to 1000 created buttons, the new ones 8 x 8 in a
// window of their own; the last one created lies at the end of the creation
// list. They are removed again at the end of each benchmark, so that the
// others run among the demonstration's buttons alone.

constexpr std::int64_t kThousandWindow = 50;
constexpr std::size_t kThousand = 1000;

class ThousandButtons {
public:
    ThousandButtons() {
        const std::int64_t current = platform::current_window();
        if (!platform::is_window(kThousandWindow) &&
            !platform::open_window(kThousandWindow, 0, 0, 500, 320, "a thousand", platform::kWindowTitleBar))
            return;
        platform::use_window(kThousandWindow);
        std::int64_t k = 0;
        for (std::int64_t n = 0; n < NombreBoutonMax && EnumerationBouton.size() < kThousand; ++n) {
            if (std::find(EnumerationBouton.begin(), EnumerationBouton.end(), n) != EnumerationBouton.end()) continue;
            BoutonGadget(n, (k % 40) * 12, (k / 40) * 12, 8, 8, "", "", 0, 0, 0, 0, 9, 1, 0, RGB(240, 240, 240), 0, 0,
                         0, 0, 0);
            created.push_back(n);
            ++k;
        }
        last = created.empty() ? -1 : created.back();
        platform::use_window(current);
    }
    ~ThousandButtons() {
        for (const std::int64_t n : created) SupprimerBouton(n);
        Drain();
    }
    bool ready() const { return EnumerationBouton.size() == kThousand && last == EnumerationBouton.back(); }

    std::vector<std::int64_t> created;
    std::int64_t last = -1;  // the last created
};

// The pointer's events of one button among 1000, the last created: the
// number looked up (EventBouton, then the whole event routine).
void BM_ThousandEventEnterLeave(benchmark::State& state) {
    ThousandButtons thousand;
    if (!thousand.ready()) return state.SkipWithError("the thousand buttons could not be made");
    AllocationCounter count(state);
    for (auto _ : state) {
        EventBouton(thousand.last, platform::kTypeMouseEnter);
        EventBouton(thousand.last, platform::kTypeMouseLeave);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ThousandEventEnterLeave);

void BM_ThousandRoutineEnterLeave(benchmark::State& state) {
    ThousandButtons thousand;
    if (!thousand.ready()) return state.SkipWithError("the thousand buttons could not be made");
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            TraiterEvenementBouton(platform::kEventGadget, thousand.last, platform::kTypeMouseEnter));
        benchmark::DoNotOptimize(
            TraiterEvenementBouton(platform::kEventGadget, thousand.last, platform::kTypeMouseLeave));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ThousandRoutineEnterLeave);

// A left release away from every button: the pending presses given up.
void BM_ThousandReleaseAway(benchmark::State& state) {
    ThousandButtons thousand;
    if (!thousand.ready()) return state.SkipWithError("the thousand buttons could not be made");
    platform::headless::move(kThousandWindow, 495, 315);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(TraiterEvenementBouton(platform::kEventLeftButtonUp, thousand.last, 0));
}
BENCHMARK(BM_ThousandReleaseAway);

// Tab and Shift+Tab in the window of 1000 buttons.
void BM_ThousandTabFocusMove(benchmark::State& state) {
    ThousandButtons thousand;
    if (!thousand.ready()) return state.SkipWithError("the thousand buttons could not be made");
    platform::headless::key(kThousandWindow, platform::kKeyTab);
    Drain();
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::headless::key(kThousandWindow, platform::kKeyTab);
        Drain();
        platform::headless::key(kThousandWindow, platform::kKeyTab, platform::kKeyShift);
        Drain();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ThousandTabFocusMove);

// Restyles every state of a button with the four painters for a bounded time
// and reports the resident memory before and after.
void BM_RestyleMemory(benchmark::State& state) {
    double seconds = 20;
    if (const char* e = std::getenv("BOUTON_BENCH_RESTYLE_SECONDS")) seconds = std::max(0.1, std::atof(e));
    const char* state_names[3] = {"normal", "survolé", "appuyé"};
    const std::int64_t images[3] = {Image2, Image1, Image3};
    std::int64_t restyles = 0;
    const std::size_t images_before = platform::live_image_count(), fonts_before = platform::live_font_count();
    const std::size_t before = ResidentBytes();
    for (auto _ : state) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (std::int64_t k = 0; std::chrono::steady_clock::now() < deadline; ++k) {
            for (int e = 0; e < 3; ++e) {
                const std::string name = state_names[e];
                BordureBoutonGadget(kButton, name, RGB(255, 0, 0), RGB(255, 198, 0), RGB(0, 150, 0), RGB(0, 0, 255),
                                    1 + (k + e) % 3);
                InterieurBoutonGadget(kButton, name, RGB(255, 0, 0), RGB(255, 198, 0), 1, (k + e) % 2, 1);
                TexteBoutonGadget(kButton, name, 24, 0, "", 9, RGB(255, 0, 0), RGB(240, 240, 240), "Bouton normal",
                                  (k % 2) ? 256 : 0);
                ImageBoutonGadget(kButton, name, images[(k + e) % 3], 5, 5);
                restyles += 4;
            }
        }
    }
    const std::size_t after = ResidentBytes();
    state.counters["restyles"] = static_cast<double>(restyles);
    state.counters["rss_before_KiB"] = static_cast<double>(before) / 1024;
    state.counters["rss_after_KiB"] = static_cast<double>(after) / 1024;
    state.counters["rss_growth_KiB"] = (static_cast<double>(after) - static_cast<double>(before)) / 1024;
    state.counters["image_growth"] =
        static_cast<double>(platform::live_image_count()) - static_cast<double>(images_before);
    state.counters["font_growth"] = static_cast<double>(platform::live_font_count()) - static_cast<double>(fonts_before);
    state.SetItemsProcessed(restyles);
}
BENCHMARK(BM_RestyleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ summary

// ------------------------------------------------------------ hosts
// The same state change in a window of the program's own, up to the host's
// pixels: the ready image onto the frame, then that rectangle copied out in
// the host's order (what update() does once per loop turn).

constexpr std::int64_t kHostPixels = 10, kHostSurface = 11, kHostTexture = 12;
std::vector<std::uint8_t> g_buffer(500 * 300 * 4);
SDL_Window* g_surface_window = nullptr;
SDL_Window* g_texture_window = nullptr;
SDL_Renderer* g_renderer = nullptr;

// A button of the benchmark's size in a host window (button number = window + 10).
bool button_in_host(std::int64_t window) {
    if (!platform::use_window(window)) return false;
    BoutonGadget(window + 10, 10, 10, kWidth, kHeight, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0,
                 RGB(240, 240, 240), 3, 0, 0, 0, 0);
    InterieurBoutonGadget(window + 10, "survolé", RGB(0, 0, 255), RGB(0, 198, 255), 1, 0, 1);
    return true;
}

bool prepare_hosts() {
    if (!pixels::attach(kHostPixels, g_buffer.data(), 500, 300, 500 * 4, pixels::Order::BGRA)) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    g_surface_window = SDL_CreateWindow("surface", 0, 0, 500, 300, 0);
    g_texture_window = SDL_CreateWindow("texture", 0, 0, 500, 300, 0);
    g_renderer = g_texture_window ? SDL_CreateRenderer(g_texture_window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!g_renderer || !sdl::attach_surface(kHostSurface, g_surface_window) ||
        !sdl::attach_renderer(kHostTexture, g_texture_window, g_renderer))
        return false;
    const bool ok = button_in_host(kHostPixels) && button_in_host(kHostSurface) && button_in_host(kHostTexture);
    pixels::update(kHostPixels);
    sdl::update(kHostSurface);
    sdl::update(kHostTexture);
    return ok;
}

template <typename Flush>
void change_in_host(benchmark::State& state, std::int64_t window, Flush flush) {
    const Caracteristiques* b = record_of(window + 10);
    const std::int64_t images[2] = {b->ImageSurvoler, b->ImageNormale};
    int i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        platform::start_drawing_canvas(window + 10);
        platform::draw_image(images[i ^= 1], 0, 0);
        platform::stop_drawing();
        flush();
    }
}

void BM_HostPixelsSwitch(benchmark::State& state) {
    change_in_host(state, kHostPixels, [] { benchmark::DoNotOptimize(pixels::update(kHostPixels).size()); });
}
BENCHMARK(BM_HostPixelsSwitch);

void BM_HostSurfaceSwitch(benchmark::State& state) {
    change_in_host(state, kHostSurface, [] { benchmark::DoNotOptimize(sdl::update(kHostSurface)); });
}
BENCHMARK(BM_HostSurfaceSwitch);

void BM_HostTextureSwitch(benchmark::State& state) {
    change_in_host(state, kHostTexture, [] { benchmark::DoNotOptimize(sdl::update(kHostTexture)); });
}
BENCHMARK(BM_HostTextureSwitch);

// Prints as usual, and keeps each run's time per iteration for the summary.
// With --benchmark_repetitions the median of the repetitions stands for the
// benchmark (it comes after the single runs, when those are reported at all).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.str();
            const bool known = entries.count(name) != 0;
            Entry& e = entries[name];
            // An aggregate's accumulated time is the median of the repetitions'
            // totals, each over the same number of iterations.
            e.ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            if (auto it = run.counters.find("allocs/iter"); it != run.counters.end()) e.allocs = it->second.value;
            if (!known) order.push_back(name);
        }
    }
    struct Entry {
        double ns = 0;
        double allocs = -1;
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> order;
};

struct Target {
    const char* name;
    double limit;  // times the floor, 0 for none
    double per_iteration;  // units of work an iteration
};

}  // namespace

int main(int argc, char** argv) {
    std::string reason;
    if (!platform::init("headless", &reason)) {
        std::fprintf(stderr, "bouton-bench: the headless backend did not start: %s\n", reason.c_str());
        return 1;
    }
    DemarrerDemonstration();
    if (!platform::open_window(Fenetre, 0, 0, 500, 300, "Fenêtre windows", platform::kWindowTitleBar)) return 1;
    CreerBoutonsDemonstration();
    if (!prepare_hosts()) {
        std::fprintf(stderr, "bouton-bench: the host windows could not be set up: %s\n", SDL_GetError());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto floor = reporter.entries.find("BM_Floor");
    if (floor != reporter.entries.end() && floor->second.ns > 0) {
        // The event benchmarks do two events an iteration: the summary gives one.
        const Target targets[] = {{"BM_Render", 10, 1},           {"BM_Painter", 15, 1},
                                  {"BM_StateSwitch", 2, 1},       {"BM_EventEnterLeave", 2, 2},
                                  {"BM_EventPressRelease", 2, 2}, {"BM_EventTouchDownUp", 2, 2},
                                  {"BM_InputMouseEnterLeave", 0, 2}, {"BM_InputTouchTap", 0, 2},
                                  {"BM_InputGamepadFocusMove", 0, 2}, {"BM_InputKeyFocusMove", 0, 2},
                                  {"BM_InputTabFocusMove", 0, 2},     {"BM_InputGamepadPress", 0, 2},
                                  {"BM_InputKeySpace", 0, 2},         {"BM_InputMousePressRelease", 0, 2},
                                  {"BM_ThousandEventEnterLeave", 0, 2},  {"BM_ThousandRoutineEnterLeave", 0, 2},
                                  {"BM_ThousandTabFocusMove", 0, 2}};
        std::printf("\nSummary (floor: %.1f ns for a 9,600-byte copy)\n", floor->second.ns);
        std::printf("%-30s %14s %10s %8s %12s\n", "benchmark", "ns/iter", "x floor", "target", "allocs/iter");
        for (const std::string& name : reporter.order) {
            const auto& e = reporter.entries[name];
            double limit = 0, per = 1;
            for (const Target& t : targets)
                if (name == t.name) limit = t.limit, per = t.per_iteration;
            char target[16] = "";
            if (limit > 0) std::snprintf(target, sizeof target, "<= %g", limit);
            char allocs[16] = "";
            if (e.allocs >= 0) std::snprintf(allocs, sizeof allocs, "%.2f", e.allocs / per);
            const std::string label = per > 1 ? name + " (1 event)" : name;
            const double ns = e.ns / per;
            std::printf("%-30s %14.1f %10.2f %8s %12s%s\n", label.c_str(), ns, ns / floor->second.ns, target, allocs,
                        limit > 0 && ns / floor->second.ns > limit ? "  over target" : "");
        }
        // The render next to cairo and pango drawing the same look.
        const auto render = reporter.entries.find("BM_Render"), cairo = reporter.entries.find("BM_RenderCairo");
        if (render != reporter.entries.end() && cairo != reporter.entries.end() && render->second.ns > 0)
            std::printf("\nRender: %.0f ns, cairo+pango: %.0f ns, 1/%.2f of it (target 1/6)%s\n", render->second.ns,
                        cairo->second.ns, cairo->second.ns / render->second.ns,
                        cairo->second.ns / render->second.ns < 6 ? "  over target" : "");
    }
    benchmark::Shutdown();
    platform::shutdown();
    SDL_DestroyRenderer(g_renderer);
    SDL_DestroyWindow(g_texture_window);
    SDL_DestroyWindow(g_surface_window);
    SDL_Quit();
    return 0;
}
