// Timings of the looks beyond the record (rounded corners, shadows, skins),
// part of bouton-bench: a state switch of a rounded, shadowed button next to
// a plain one, the render of its three states next to cairo drawing the same
// look, and the memory a button takes.
#include <bouton/bouton.h>
#include "core/shapes.h"
#include "runtime_internal.h"
#include "core/registry.h"
#include "core/render.h"
#include <bouton/pixels.h>

#include <benchmark/benchmark.h>
#if defined(BOUTON_BENCH_CAIRO)
#include <cairo.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace bouton;

namespace {

constexpr std::int64_t kWindow = 20, kHost = 21;
constexpr std::int64_t kPlain = 40, kRounded = 41, kHostPlain = 42, kHostRounded = 43;
constexpr std::int64_t kL = 128, kH = 25;
constexpr std::int64_t kFond = 240 + 240 * 256 + 240 * 65536;
constexpr std::int64_t kBlue1 = 200 * 65536 + 80 * 256, kBlue2 = 255 * 65536 + 198 * 256;
std::vector<std::uint8_t> g_buffer(400 * 200 * 4);

// The look measured: a vertical gradient, a dark border, radius 8 and a
// soft shadow (0, 2, blur 4, black at 35 %), in every state.
void style_button(std::int64_t id, bool shaped) {
    for (const char* state : {"normal", "survolé", "appuyé"}) {
        InterieurBoutonGadget(id, state, kBlue1, kBlue2, 1, 1, 1);
        BordureBoutonGadget(id, state, 0x703000, 0x703000, 0x703000, 0x703000, 1);
        if (shaped) {
            RayonBoutonGadget(id, state, 8);
            OmbreBoutonGadget(id, state, 0, 2, 4, 0, 89, 0);
        }
    }
}

bool prepare() {
    static const bool ready = [] {
        if (!platform::open_window(kWindow, 0, 0, 400, 200, "looks", 0)) return false;
        for (const auto& [id, shaped] : {std::pair{kPlain, false}, std::pair{kRounded, true}}) {
            BoutonGadget(id, 10, 10 + (id - kPlain) * 40, kL, kH, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0, kFond, 3,
                         0, 0, 0, 0);
            style_button(id, shaped);
        }
        if (!pixels::attach(kHost, g_buffer.data(), 400, 200, 400 * 4, pixels::Order::BGRA)) return false;
        for (const auto& [id, shaped] : {std::pair{kHostPlain, false}, std::pair{kHostRounded, true}}) {
            BoutonGadget(id, 10, 10 + (id - kHostPlain) * 40, kL, kH, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0,
                         kFond, 3, 0, 0, 0, 0);
            style_button(id, shaped);
        }
        pixels::update(kHost);
        return true;
    }();
    return ready;
}

void switch_states(benchmark::State& state, std::int64_t id, bool host) {
    if (!prepare()) return state.SkipWithError("the window could not be opened");
    const Caracteristiques* b = record_of(id);
    const std::int64_t images[2] = {b->ImageSurvoler, b->ImageNormale};
    int i = 0;
    for (auto _ : state) {
        platform::start_drawing_canvas(id);
        platform::draw_image(images[i ^= 1], 0, 0);
        platform::stop_drawing();
        if (host) benchmark::DoNotOptimize(pixels::update(kHost).size());
    }
}

// A state switch (one ready image onto the canvas) of a plain button and of
// a rounded, shadowed one of the same size; then the same into a BGRA pixel
// buffer, where the rounded one's alpha goes too.
void BM_LooksSwitchPlain(benchmark::State& state) { switch_states(state, kPlain, false); }
void BM_LooksSwitchRounded(benchmark::State& state) { switch_states(state, kRounded, false); }
void BM_LooksHostSwitchPlain(benchmark::State& state) { switch_states(state, kHostPlain, true); }
void BM_LooksHostSwitchRounded(benchmark::State& state) { switch_states(state, kHostRounded, true); }
BENCHMARK(BM_LooksSwitchPlain);
BENCHMARK(BM_LooksSwitchRounded);
BENCHMARK(BM_LooksHostSwitchPlain);
BENCHMARK(BM_LooksHostSwitchRounded);

// The three state images rendered again, as a restyle of all three does.
// With `new_shadow`, each round has a shadow offset the cache has not seen
// (it keeps 8): the blur is computed once per round, as after a restyle.
void render_states(benchmark::State& state, std::int64_t id, bool new_shadow = false) {
    if (!prepare()) return state.SkipWithError("the window could not be opened");
    std::int64_t round_number = 0;
    for (auto _ : state) {
        ++round_number;
        for (const char* state_name : {"normal", "survolé", "appuyé"}) {
            RenderJob r;
            prepare_render(r, id, state_name, RenderMode::Plain);
            if (new_shadow) r.look.shape.shadow.dy = 1 + round_number % 12;
            render_state(r);
            platform::free_font(r.font);
        }
    }
}
void BM_LooksRender3Plain(benchmark::State& state) { render_states(state, kPlain); }
void BM_LooksRender3Rounded(benchmark::State& state) { render_states(state, kRounded); }
void BM_LooksRender3RoundedNewShadow(benchmark::State& state) { render_states(state, kRounded, true); }
BENCHMARK(BM_LooksRender3Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LooksRender3Rounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LooksRender3RoundedNewShadow)->Unit(benchmark::kMicrosecond);

#if defined(BOUTON_BENCH_CAIRO)
// Cairo drawing the same three states: the shadow as a rounded rectangle in
// an A8 mask blurred by three box passes (cairo has no blur of its own), the
// border and the gradient interior as two rounded fills, the text with
// cairo's text calls, in DejaVu Sans at 12 pixels (9 points).
void box_blur(std::vector<std::uint8_t>& a, int w, int h, int stride, int radius) {
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(w, h)));
    const int n = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = a.data() + y * stride;
            std::memcpy(line.data(), p, static_cast<std::size_t>(w));
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < w ? line[static_cast<std::size_t>(i)] : 0;
            for (int x = 0; x < w; ++x) {
                p[x] = static_cast<std::uint8_t>(sum / n);
                const int in = x + radius + 1, out = x - radius;
                sum += (in < w ? line[static_cast<std::size_t>(in)] : 0) - (out >= 0 ? line[static_cast<std::size_t>(out)] : 0);
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[static_cast<std::size_t>(y)] = a[static_cast<std::size_t>(y * stride + x)];
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < h ? line[static_cast<std::size_t>(i)] : 0;
            for (int y = 0; y < h; ++y) {
                a[static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(sum / n);
                const int in = y + radius + 1, out = y - radius;
                sum += (in < h ? line[static_cast<std::size_t>(in)] : 0) - (out >= 0 ? line[static_cast<std::size_t>(out)] : 0);
            }
        }
    }
}

void rounded_path(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = std::acos(-1.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void BM_LooksRender3Cairo(benchmark::State& state) {
    const int W = static_cast<int>(kL), H = static_cast<int>(kH);
    // The body inset by the shadow's reach: 4 left and right, 2 on top, 6 below.
    const double bx = 4, by = 2, bw = W - 8, bh = H - 8;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    std::vector<std::uint8_t> a;
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            cairo_t* m = cairo_create(mask);
            cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
            cairo_paint(m);
            cairo_set_operator(m, CAIRO_OPERATOR_OVER);
            rounded_path(m, bx, by + 2, bw, bh, 8);
            cairo_fill(m);
            cairo_destroy(m);
            cairo_surface_flush(mask);
            const int stride = cairo_image_surface_get_stride(mask);
            unsigned char* data = cairo_image_surface_get_data(mask);
            a.assign(data, data + stride * H);
            box_blur(a, W, H, stride, 1);
            std::memcpy(data, a.data(), a.size());
            cairo_surface_mark_dirty(mask);

            cairo_t* cr = cairo_create(image);
            cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_mask_surface(cr, mask, 0, 0);
            rounded_path(cr, bx, by, bw, bh, 8);
            cairo_set_source_rgb(cr, 0, 48 / 255.0, 112 / 255.0);
            cairo_fill(cr);
            cairo_pattern_t* gradient = cairo_pattern_create_linear(0, by, 0, by + bh);
            cairo_pattern_add_color_stop_rgb(gradient, 0, 0, 198 / 255.0, 1);
            cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 80 / 255.0, 200 / 255.0);
            rounded_path(cr, bx + 1, by + 1, bw - 2, bh - 2, 7);
            cairo_set_source(cr, gradient);
            cairo_fill(cr);
            cairo_pattern_destroy(gradient);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 12);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, 18 + (pass == 2), 15 + (pass == 2));
            cairo_show_text(cr, "Un simple bouton");
            cairo_destroy(cr);
            cairo_surface_flush(image);
        }
    }
    cairo_surface_destroy(mask);
    cairo_surface_destroy(image);
}
BENCHMARK(BM_LooksRender3Cairo)->Unit(benchmark::kMicrosecond);
#endif

// What a button holds beyond the plain look: its three state images (with
// their alpha planes) and its side entries, read from the images a button
// styled so has.
std::size_t image_bytes(std::int64_t image) {
    const auto* r = platform::detail::find_image(image);
    return r ? static_cast<std::size_t>(r->pitch() * r->height) + r->alpha.size() : 0;
}

void memory_of(benchmark::State& state, bool shaped) {
    if (!prepare()) return state.SkipWithError("the window could not be opened");
    const std::int64_t id = shaped ? kRounded : kPlain;
    double bytes = 0;
    for (auto _ : state) {
        const Caracteristiques* b = record_of(id);
        bytes = static_cast<double>(image_bytes(b->ImageNormale) + image_bytes(b->ImageSurvoler) +
                                     image_bytes(b->ImageAppuyer) + sizeof(Caracteristiques) +
                                     (shaped ? 3 * sizeof(look::Shape) : 0));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes/button"] = bytes;
}
void BM_LooksMemoryPlain(benchmark::State& state) { memory_of(state, false); }
void BM_LooksMemoryRounded(benchmark::State& state) { memory_of(state, true); }
BENCHMARK(BM_LooksMemoryPlain)->Iterations(1);
BENCHMARK(BM_LooksMemoryRounded)->Iterations(1);

}  // namespace
