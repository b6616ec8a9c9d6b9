// Rounded corners against cairo: the same rounded rectangle (a border ring
// and an interior, over the window's colour) drawn by cairo is the
// reference. Our edges are exact area coverage. Cairo's rasteriser is not
// quite: at one sample grid per pixel its coverage of these corners lies up
// to 4 levels from the exact area (measured against 256 x 256 supersampling
// while writing this test), so the reference is cairo drawing at 4 times the
// size, averaged back over each pixel (within a level of the exact area),
// and it must agree within 2 levels per channel; cairo at its own size must
// agree within its own error, 5 levels.
#include "bouton_fixture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace bouton_test;

namespace {

void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = std::acos(-1.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void Source(cairo_t* cr, std::uint32_t c) {
    cairo_set_source_rgb(cr, Rouge(c) / 255.0, Vert(c) / 255.0, Bleu(c) / 255.0);
}

class Cairo : public BoutonTest {};

}  // namespace

TEST_F(Cairo, RoundedCornersAsCairoDrawsThem) {
    const std::uint32_t border = RGB(200, 30, 30), interior = RGB(20, 60, 200);
    struct Case {
        std::int64_t w, h, radius, thickness;
    };
    const Case cases[] = {{100, 40, 10, 2}, {128, 25, 12, 2}, {60, 60, 30, 3}, {37, 21, 7, 3}, {80, 30, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.radius << " t" << c.thickness);
        BoutonGadget(1, 10, 10, c.w, c.h, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        InterieurBoutonGadget(1, "normal", interior, interior, 0, 0, 1);
        BordureBoutonGadget(1, "normal", border, border, border, border, c.thickness);
        RayonBoutonGadget(1, "normal", c.radius);
        const std::int64_t image = LireImageNormale(1);

        for (const int scale : {4, 1}) {
            SCOPED_TRACE(scale);
            const int tolerance = scale == 4 ? 2 : 5;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(c.w) * scale,
                                                                  static_cast<int>(c.h) * scale);
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, scale, scale);
            cairo_set_tolerance(cr, 0.01);
            Source(cr, kFond);
            cairo_paint(cr);
            const double r = std::min<double>(static_cast<double>(c.radius), static_cast<double>(std::min(c.w, c.h)) / 2.0);
            RoundedPath(cr, 0, 0, static_cast<double>(c.w), static_cast<double>(c.h), r);
            Source(cr, border);
            cairo_fill(cr);
            const double t = static_cast<double>(c.thickness);
            RoundedPath(cr, t, t, static_cast<double>(c.w) - 2 * t, static_cast<double>(c.h) - 2 * t, std::max(0.0, r - t));
            Source(cr, interior);
            cairo_fill(cr);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            int worst = 0, misses = 0;
            for (std::int64_t y = 0; y < c.h; ++y)
                for (std::int64_t x = 0; x < c.w; ++x) {
                    // The mean of the scale x scale pixels over this one.
                    int sum[3] = {0, 0, 0};
                    for (int j = 0; j < scale; ++j)
                        for (int i = 0; i < scale; ++i) {
                            std::uint32_t theirs;
                            std::memcpy(&theirs, data + (y * scale + j) * stride + (x * scale + i) * 4, 4);
                            sum[0] += static_cast<int>((theirs >> 16) & 0xFF);
                            sum[1] += static_cast<int>((theirs >> 8) & 0xFF);
                            sum[2] += static_cast<int>(theirs & 0xFF);
                        }
                    const int n = scale * scale;
                    const std::uint32_t ours = Pixel(image, x, y);
                    const int d = std::max({std::abs((sum[0] + n / 2) / n - Rouge(ours)),
                                            std::abs((sum[1] + n / 2) / n - Vert(ours)),
                                            std::abs((sum[2] + n / 2) / n - Bleu(ours))});
                    worst = std::max(worst, d);
                    if (d > tolerance && ++misses <= 5) ADD_FAILURE() << d << " levels apart at " << x << ", " << y;
                }
            EXPECT_LE(worst, tolerance);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
}
