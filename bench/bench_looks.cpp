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

constexpr std::int64_t kFenetre = 20, kHote = 21;
constexpr std::int64_t kPlat = 40, kArrondi = 41, kHotePlat = 42, kHoteArrondi = 43;
constexpr std::int64_t kL = 128, kH = 25;
constexpr std::int64_t kFond = 240 + 240 * 256 + 240 * 65536;
constexpr std::int64_t kBleu1 = 200 * 65536 + 80 * 256, kBleu2 = 255 * 65536 + 198 * 256;
std::vector<std::uint8_t> g_tampon(400 * 200 * 4);

// The look measured: a vertical gradient, a dark border, radius 8 and a
// soft shadow (0, 2, blur 4, black at 35 %), in every state.
void Styler(std::int64_t id, bool forme) {
    for (const char* etat : {"normal", "survolé", "appuyé"}) {
        InterieurBoutonGadget(id, etat, kBleu1, kBleu2, 1, 1, 1);
        BordureBoutonGadget(id, etat, 0x703000, 0x703000, 0x703000, 0x703000, 1);
        if (forme) {
            RayonBoutonGadget(id, etat, 8);
            OmbreBoutonGadget(id, etat, 0, 2, 4, 0, 89, 0);
        }
    }
}

bool Preparer() {
    static const bool pret = [] {
        if (!platform::open_window(kFenetre, 0, 0, 400, 200, "looks", 0)) return false;
        for (const auto& [id, forme] : {std::pair{kPlat, false}, std::pair{kArrondi, true}}) {
            BoutonGadget(id, 10, 10 + (id - kPlat) * 40, kL, kH, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0, kFond, 3,
                         0, 0, 0, 0);
            Styler(id, forme);
        }
        if (!pixels::attach(kHote, g_tampon.data(), 400, 200, 400 * 4, pixels::Order::BGRA)) return false;
        for (const auto& [id, forme] : {std::pair{kHotePlat, false}, std::pair{kHoteArrondi, true}}) {
            BoutonGadget(id, 10, 10 + (id - kHotePlat) * 40, kL, kH, "Un simple bouton", "", 0, 0, 0, 0, 9, 1, 0,
                         kFond, 3, 0, 0, 0, 0);
            Styler(id, forme);
        }
        pixels::update(kHote);
        return true;
    }();
    return pret;
}

void Changement(benchmark::State& state, std::int64_t id, bool hote) {
    if (!Preparer()) return state.SkipWithError("the window could not be opened");
    const Caracteristiques* b = record_of(id);
    const std::int64_t images[2] = {b->ImageSurvoler, b->ImageNormale};
    int i = 0;
    for (auto _ : state) {
        platform::start_drawing_canvas(id);
        platform::draw_image(images[i ^= 1], 0, 0);
        platform::stop_drawing();
        if (hote) benchmark::DoNotOptimize(pixels::update(kHote).size());
    }
}

// A state switch (one ready image onto the canvas) of a plain button and of
// a rounded, shadowed one of the same size; then the same into a BGRA pixel
// buffer, where the rounded one's alpha goes too.
void BM_LooksSwitchPlain(benchmark::State& state) { Changement(state, kPlat, false); }
void BM_LooksSwitchRounded(benchmark::State& state) { Changement(state, kArrondi, false); }
void BM_LooksHostSwitchPlain(benchmark::State& state) { Changement(state, kHotePlat, true); }
void BM_LooksHostSwitchRounded(benchmark::State& state) { Changement(state, kHoteArrondi, true); }
BENCHMARK(BM_LooksSwitchPlain);
BENCHMARK(BM_LooksSwitchRounded);
BENCHMARK(BM_LooksHostSwitchPlain);
BENCHMARK(BM_LooksHostSwitchRounded);

// The three state images rendered again, as a restyle of all three does.
// With `nouvelle`, each round has a shadow offset the cache has not seen
// (it keeps 8): the blur is computed once per round, as after a restyle.
void Rendus(benchmark::State& state, std::int64_t id, bool nouvelle = false) {
    if (!Preparer()) return state.SkipWithError("the window could not be opened");
    std::int64_t tour = 0;
    for (auto _ : state) {
        ++tour;
        for (const char* etat : {"normal", "survolé", "appuyé"}) {
            RenderJob r;
            prepare_render(r, id, etat, RenderMode::Plain);
            if (nouvelle) r.look.shape.shadow.dy = 1 + tour % 12;
            render_state(r);
            platform::free_font(r.font);
        }
    }
}
void BM_LooksRender3Plain(benchmark::State& state) { Rendus(state, kPlat); }
void BM_LooksRender3Rounded(benchmark::State& state) { Rendus(state, kArrondi); }
void BM_LooksRender3RoundedNewShadow(benchmark::State& state) { Rendus(state, kArrondi, true); }
BENCHMARK(BM_LooksRender3Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LooksRender3Rounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LooksRender3RoundedNewShadow)->Unit(benchmark::kMicrosecond);

#if defined(BOUTON_BENCH_CAIRO)
// Cairo drawing the same three states: the shadow as a rounded rectangle in
// an A8 mask blurred by three box passes (cairo has no blur of its own), the
// border and the gradient interior as two rounded fills, the text with
// cairo's text calls, in DejaVu Sans at 12 pixels (9 points).
void BoxBlur(std::vector<std::uint8_t>& a, int w, int h, int stride, int radius) {
    std::vector<std::uint8_t> ligne(static_cast<std::size_t>(std::max(w, h)));
    const int n = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = a.data() + y * stride;
            std::memcpy(ligne.data(), p, static_cast<std::size_t>(w));
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < w ? ligne[static_cast<std::size_t>(i)] : 0;
            for (int x = 0; x < w; ++x) {
                p[x] = static_cast<std::uint8_t>(sum / n);
                const int in = x + radius + 1, out = x - radius;
                sum += (in < w ? ligne[static_cast<std::size_t>(in)] : 0) - (out >= 0 ? ligne[static_cast<std::size_t>(out)] : 0);
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) ligne[static_cast<std::size_t>(y)] = a[static_cast<std::size_t>(y * stride + x)];
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < h ? ligne[static_cast<std::size_t>(i)] : 0;
            for (int y = 0; y < h; ++y) {
                a[static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(sum / n);
                const int in = y + radius + 1, out = y - radius;
                sum += (in < h ? ligne[static_cast<std::size_t>(in)] : 0) - (out >= 0 ? ligne[static_cast<std::size_t>(out)] : 0);
            }
        }
    }
}

void Arrondi(cairo_t* cr, double x, double y, double w, double h, double r) {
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
    cairo_surface_t* masque = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    std::vector<std::uint8_t> a;
    for (auto _ : state) {
        for (int etat = 0; etat < 3; ++etat) {
            cairo_t* m = cairo_create(masque);
            cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
            cairo_paint(m);
            cairo_set_operator(m, CAIRO_OPERATOR_OVER);
            Arrondi(m, bx, by + 2, bw, bh, 8);
            cairo_fill(m);
            cairo_destroy(m);
            cairo_surface_flush(masque);
            const int stride = cairo_image_surface_get_stride(masque);
            unsigned char* data = cairo_image_surface_get_data(masque);
            a.assign(data, data + stride * H);
            BoxBlur(a, W, H, stride, 1);
            std::memcpy(data, a.data(), a.size());
            cairo_surface_mark_dirty(masque);

            cairo_t* cr = cairo_create(image);
            cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_mask_surface(cr, masque, 0, 0);
            Arrondi(cr, bx, by, bw, bh, 8);
            cairo_set_source_rgb(cr, 0, 48 / 255.0, 112 / 255.0);
            cairo_fill(cr);
            cairo_pattern_t* degrade = cairo_pattern_create_linear(0, by, 0, by + bh);
            cairo_pattern_add_color_stop_rgb(degrade, 0, 0, 198 / 255.0, 1);
            cairo_pattern_add_color_stop_rgb(degrade, 1, 0, 80 / 255.0, 200 / 255.0);
            Arrondi(cr, bx + 1, by + 1, bw - 2, bh - 2, 7);
            cairo_set_source(cr, degrade);
            cairo_fill(cr);
            cairo_pattern_destroy(degrade);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 12);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, 18 + (etat == 2), 15 + (etat == 2));
            cairo_show_text(cr, "Un simple bouton");
            cairo_destroy(cr);
            cairo_surface_flush(image);
        }
    }
    cairo_surface_destroy(masque);
    cairo_surface_destroy(image);
}
BENCHMARK(BM_LooksRender3Cairo)->Unit(benchmark::kMicrosecond);
#endif

// What a button holds beyond the plain look: its three state images (with
// their alpha planes) and its side entries, read from the images a button
// styled so has.
std::size_t OctetsImage(std::int64_t image) {
    const auto* r = platform::detail::find_image(image);
    return r ? static_cast<std::size_t>(r->pitch() * r->height) + r->alpha.size() : 0;
}

void Memoire(benchmark::State& state, bool forme) {
    if (!Preparer()) return state.SkipWithError("the window could not be opened");
    const std::int64_t id = forme ? kArrondi : kPlat;
    double octets = 0;
    for (auto _ : state) {
        const Caracteristiques* b = record_of(id);
        octets = static_cast<double>(OctetsImage(b->ImageNormale) + OctetsImage(b->ImageSurvoler) +
                                     OctetsImage(b->ImageAppuyer) + sizeof(Caracteristiques) +
                                     (forme ? 3 * sizeof(look::Shape) : 0));
        benchmark::DoNotOptimize(octets);
    }
    state.counters["bytes/button"] = octets;
}
void BM_LooksMemoryPlain(benchmark::State& state) { Memoire(state, false); }
void BM_LooksMemoryRounded(benchmark::State& state) { Memoire(state, true); }
BENCHMARK(BM_LooksMemoryPlain)->Iterations(1);
BENCHMARK(BM_LooksMemoryRounded)->Iterations(1);

}  // namespace
