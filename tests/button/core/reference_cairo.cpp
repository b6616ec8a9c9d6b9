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

TEST_F(Cairo, CoinsArrondisCommeCairo) {
    const std::uint32_t bordure = RGB(200, 30, 30), interieur = RGB(20, 60, 200);
    struct Cas {
        std::int64_t w, h, rayon, epaisseur;
    };
    const Cas cas[] = {{100, 40, 10, 2}, {128, 25, 12, 2}, {60, 60, 30, 3}, {37, 21, 7, 3}, {80, 30, 4, 2}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.rayon << " t" << c.epaisseur);
        BoutonGadget(1, 10, 10, c.w, c.h, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        InterieurBoutonGadget(1, "normal", interieur, interieur, 0, 0, 1);
        BordureBoutonGadget(1, "normal", bordure, bordure, bordure, bordure, c.epaisseur);
        RayonBoutonGadget(1, "normal", c.rayon);
        const std::int64_t image = LireImageNormale(1);

        for (const int echelle : {4, 1}) {
            SCOPED_TRACE(echelle);
            const int tolerance = echelle == 4 ? 2 : 5;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(c.w) * echelle,
                                                                  static_cast<int>(c.h) * echelle);
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, echelle, echelle);
            cairo_set_tolerance(cr, 0.01);
            Source(cr, kFond);
            cairo_paint(cr);
            const double r = std::min<double>(static_cast<double>(c.rayon), static_cast<double>(std::min(c.w, c.h)) / 2.0);
            RoundedPath(cr, 0, 0, static_cast<double>(c.w), static_cast<double>(c.h), r);
            Source(cr, bordure);
            cairo_fill(cr);
            const double t = static_cast<double>(c.epaisseur);
            RoundedPath(cr, t, t, static_cast<double>(c.w) - 2 * t, static_cast<double>(c.h) - 2 * t, std::max(0.0, r - t));
            Source(cr, interieur);
            cairo_fill(cr);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            int pire = 0, fautes = 0;
            for (std::int64_t y = 0; y < c.h; ++y)
                for (std::int64_t x = 0; x < c.w; ++x) {
                    // The mean of the echelle x echelle pixels over this one.
                    int somme[3] = {0, 0, 0};
                    for (int j = 0; j < echelle; ++j)
                        for (int i = 0; i < echelle; ++i) {
                            std::uint32_t ref;
                            std::memcpy(&ref, data + (y * echelle + j) * stride + (x * echelle + i) * 4, 4);
                            somme[0] += static_cast<int>((ref >> 16) & 0xFF);
                            somme[1] += static_cast<int>((ref >> 8) & 0xFF);
                            somme[2] += static_cast<int>(ref & 0xFF);
                        }
                    const int n = echelle * echelle;
                    const std::uint32_t nous = Pixel(image, x, y);
                    const int d = std::max({std::abs((somme[0] + n / 2) / n - Rouge(nous)),
                                            std::abs((somme[1] + n / 2) / n - Vert(nous)),
                                            std::abs((somme[2] + n / 2) / n - Bleu(nous))});
                    pire = std::max(pire, d);
                    if (d > tolerance && ++fautes <= 5) ADD_FAILURE() << d << " levels apart at " << x << ", " << y;
                }
            EXPECT_LE(pire, tolerance);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
}
