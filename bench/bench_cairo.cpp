// The same state image drawn with cairo and pango, for the render's ratio:
// button 4's normal look (128 x 25, the vertical gradient, four 1-pixel
// borders, the blended picture, "Bouton normal" in 9-point Sans at 96 dpi).
//
// Everything that a program would make once is made once, outside the timed
// loop: the surface, the context, the gradient, the picture's surface and the
// text's layout (pango keeps the shaped line, as our line cache does). The
// loop draws only, so the comparison is to cairo's and pango's drawing at
// its cheapest.
#include "demo.h"
#include <bouton/runtime.h>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 128, kHeight = 25;

void SetSource(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

// The picture as cairo takes it: premultiplied, native-endian ARGB.
cairo_surface_t* PictureSurface(std::int64_t image) {
    const int w = static_cast<int>(bouton::platform::image_width(image));
    const int h = static_cast<int>(bouton::platform::image_height(image));
    const std::uint8_t* p = bouton::platform::image_data(image);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (!p || bouton::platform::image_depth(image) != 32) return s;
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(d + y * stride);
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            const unsigned r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void BM_RenderCairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // From y = 1 to y = 128: (255, 198, 0) at the top, (255, 0, 0) at 0.6,
    // then towards white; the button shows its first 25 rows.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 1, 0, kWidth);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 1.0, 198 / 255.0, 0.0);
    cairo_pattern_add_color_stop_rgb(gradient, 0.6, 1.0, 0.0, 0.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 1.0, 1.0, 1.0);
    cairo_surface_t* picture = PictureSurface(Image2);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96);
    PangoFontDescription* font = pango_font_description_from_string("Sans 9");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "Bouton normal", -1);
    pango_cairo_update_layout(cr, layout);
    int text_w = 0, text_h = 0;
    pango_layout_get_pixel_size(layout, &text_w, &text_h);
    const double text_y = (kHeight - text_h) / 2;

    for (auto _ : state) {
        cairo_set_source(cr, gradient);
        cairo_rectangle(cr, 0, 0, kWidth, kHeight);
        cairo_fill(cr);
        // Top, right, bottom, left.
        SetSource(cr, 255, 0, 0);
        cairo_rectangle(cr, 0, 0, kWidth - 1, 1);
        cairo_fill(cr);
        SetSource(cr, 0, 0, 255);
        cairo_rectangle(cr, kWidth - 1, 0, 1, kHeight - 1);
        cairo_fill(cr);
        SetSource(cr, 255, 198, 0);
        cairo_rectangle(cr, 1, kHeight - 1, kWidth - 1, 1);
        cairo_fill(cr);
        SetSource(cr, 0, 150, 0);
        cairo_rectangle(cr, 0, 1, 1, kHeight - 1);
        cairo_fill(cr);
        cairo_set_source_surface(cr, picture, 5, 5);
        cairo_paint(cr);
        SetSource(cr, 255, 0, 0);
        cairo_move_to(cr, 24, text_y);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }

    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_surface_destroy(picture);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_RenderCairo);

}  // namespace
