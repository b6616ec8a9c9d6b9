// Shapes, shadows and skins in a render: where the body lies (inset by the
// widest reach of the button's shadows), the skin, the borders and the
// composition of a shaped state, its focus indicator, and the states
// rendered again when the body moves or the window's colour changes. The
// pixels are platform/draw/'s; the procedures are procedures/rayon_ombre_habillage.cpp.
#include "core/shapes.h"

#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/registry.h"
#include "internal.h"
#include "draw/effects.h"
#include "draw/coverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace bouton {

namespace pd = platform::detail;

// ------------------------------------------------------------------ the side entry

bool Forme::habille() const { return habillage.image != 0 && platform::is_image(habillage.image); }

Forme FormeDe(std::int64_t BoutonID, int etat) {
    const SideEntry* e = side_entry(BoutonID);
    if (!e || etat < 0) return {};
    if (etat < 3) return e->formes[static_cast<std::size_t>(etat)];
    if (etat < kAllStates && e->checkable())
        return e->checked_looks->looks[static_cast<std::size_t>(etat - kCheckedStates)].Apparence;
    return {};
}

Underline underline_of(std::int64_t BoutonID, int etat) {
    const SideEntry* e = side_entry(BoutonID);
    if (!e || etat < 0 || etat > 2) return {};
    return e->underlines[static_cast<std::size_t>(etat)];
}


// ------------------------------------------------------------------ the body

namespace {

// Two insets that together leave at least `reste` of `taille`, reduced in
// proportion when they do not.
void Ajuster(std::int64_t& a, std::int64_t& b, std::int64_t taille, std::int64_t reste) {
    const std::int64_t place = std::max<std::int64_t>(0, taille - reste);
    if (a + b <= place) return;
    const std::int64_t total = a + b;
    a = total > 0 ? a * place / total : 0;
    b = place - a;
}

}  // namespace

Reach reach_of(const Forme& looks) {
    const Ombre& o = looks.ombre;
    if (!o.active() || o.interieure) return {};
    return {std::max<std::int64_t>(0, o.flou - o.dx), std::max<std::int64_t>(0, o.flou + o.dx),
            std::max<std::int64_t>(0, o.flou - o.dy), std::max<std::int64_t>(0, o.flou + o.dy)};
}

Reach button_reach(std::int64_t button, int state, const Forme& looks) {
    Reach r;
    const SideEntry* e = side_entry(button);
    const int states = e && e->checkable() ? kAllStates : 3;
    for (int s = 0; s < states; ++s) {
        const Reach e = reach_of(s == state ? looks : FormeDe(button, s));
        r.left = std::max(r.left, e.left);
        r.right = std::max(r.right, e.right);
        r.top = std::max(r.top, e.top);
        r.bottom = std::max(r.bottom, e.bottom);
    }
    return r;
}

std::int64_t smallest_body(std::int64_t side) { return std::max<std::int64_t>(1, side / 3); }

bool reach_fits(const Reach& reach, std::int64_t L, std::int64_t H) {
    return reach.left + reach.right <= L - smallest_body(L) && reach.top + reach.bottom <= H - smallest_body(H);
}

std::int64_t filling_border(std::int64_t thickness, std::int64_t L, std::int64_t H) {
    const std::int64_t half = (std::max<std::int64_t>(0, std::min(L, H)) + 1) / 2;
    return std::min(thickness, std::max<std::int64_t>(1, half));
}

Corps CorpsDeForme(const Forme& forme, const Reach& reach, std::int64_t L, std::int64_t H, double echelle,
                   std::int64_t fenetre) {
    Corps c;
    c.echelle = echelle;
    c.L = L;
    c.H = H;
    c.Ld = echelle == 1.0 ? L : pd::to_device(L, echelle);
    c.Hd = echelle == 1.0 ? H : pd::to_device(H, echelle);
    if (!forme.active() && reach.none()) return c;
    c.actif = true;
    std::int64_t g = reach.left, d = reach.right, h = reach.top, b = reach.bottom;
    Ajuster(g, d, L, smallest_body(L));
    Ajuster(h, b, H, smallest_body(H));
    c.gauche = g;
    c.haut = h;
    c.L = std::max<std::int64_t>(0, L - g - d);
    c.H = std::max<std::int64_t>(0, H - h - b);
    c.Ld = pd::to_device(g + c.L, echelle) - pd::to_device(g, echelle);
    c.Hd = pd::to_device(h + c.H, echelle) - pd::to_device(h, echelle);
    c.dx = (g - d) / 2 - g;
    c.dy = (h - b) / 2 - h;
    c.rayon = std::min(static_cast<double>(forme.rayon) * echelle,
                       static_cast<double>(std::min(c.Ld, c.Hd)) / 2.0);
    c.fond = platform::window_color(fenetre) & 0xFFFFFF;
    return c;
}

bool DessinerHabillage(const Forme& forme, const Corps& corps, std::int64_t cible) {
    if (!forme.habille()) return false;
    pd::ImageRecord* out = pd::find_image(cible);
    const pd::ImageRecord* image = pd::find_image(forme.habillage.image);
    if (!out || !image) return false;
    const Habillage& h = forme.habillage;
    // Insets in the picture's device pixels, reduced to fit it.
    const double sp = image->scale > 0 ? image->scale : 1.0;
    auto dev = [&](std::int64_t v) { return std::llround(static_cast<double>(v) * sp); };
    std::int64_t l = dev(h.gauche), r = dev(h.droite), t = dev(h.haut), b = dev(h.bas);
    // A column and a row of the picture are left to stretch over the
    // body's middle: without them it would not be drawn at all.
    Ajuster(l, r, image->width, 1);
    Ajuster(t, b, image->height, 1);
    // Corners at the window's scale (1:1 when the picture has it), reduced
    // to fit the body.
    pd::NineSlice s;
    s.left = l, s.right = r, s.top = t, s.bottom = b;
    s.ratio = corps.echelle / sp;
    auto out_dev = [&](std::int64_t v) { return std::llround(static_cast<double>(v) * s.ratio); };
    s.d_left = out_dev(l), s.d_right = out_dev(r), s.d_top = out_dev(t), s.d_bottom = out_dev(b);
    Ajuster(s.d_left, s.d_right, corps.Ld, 0);
    Ajuster(s.d_top, s.d_bottom, corps.Hd, 0);
    s.tile = h.repeter;
    pd::draw_nine_slice(*out, 0, 0, corps.Ld, corps.Hd, *image, s);
    return true;
}

namespace {

// A shadow in the device pixels of a body at scale e.
pd::ShadowPaint Peinture(const Ombre& o, double e) {
    pd::ShadowPaint s;
    s.dx = std::llround(static_cast<double>(o.dx) * e);
    s.dy = std::llround(static_cast<double>(o.dy) * e);
    s.sigma = static_cast<double>(o.flou) * e / 2.0;
    s.colour = static_cast<std::uint32_t>(o.couleur) & 0xFFFFFF;
    s.opacity = static_cast<unsigned>(o.opacite);
    return s;
}

std::uint32_t Couleur(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

}  // namespace

bool DessinerBorduresForme(const Forme& f, const Borders& b, const Corps& corps, std::int64_t cible) {
    pd::ImageRecord* out = pd::find_image(cible);
    if (!out) return false;
    if (f.ombre.active() && f.ombre.interieure)
        pd::draw_inset_shadow(*out, corps.Ld, corps.Hd, corps.rayon, Peinture(f.ombre, corps.echelle));
    if (f.habille()) return true;  // the skin has its own edges
    if (corps.rayon <= 0) return false;  // square: the plain bands
    const std::int64_t T = corps.echelle == 1.0 ? b.taille : pd::to_device(b.taille, corps.echelle);
    const std::uint32_t cotes[4] = {Couleur(b.haut), Couleur(b.droite), Couleur(b.bas), Couleur(b.gauche)};
    pd::draw_rounded_borders(*out, corps.Ld, corps.Hd, corps.rayon, T, cotes);
    return true;
}

// ------------------------------------------------------------------ composition

void ComposerForme(std::int64_t image, std::int64_t cible, const Forme& forme, const Corps& corps) {
    pd::ImageRecord* out = pd::find_image(image);
    const pd::ImageRecord* corps_image = pd::find_image(cible);
    if (!out || !corps_image) return;
    const double e = corps.echelle;
    const Ombre& o = forme.ombre;
    const pd::ShadowPaint ombre = Peinture(o, e);
    pd::compose_rounded_body(*out, *corps_image, pd::to_device(corps.gauche, e), pd::to_device(corps.haut, e),
                             corps.rayon, corps.fond, o.active() && !o.interieure ? &ombre : nullptr);
}

// ------------------------------------------------------------------ focus indicator

bool DessinerIndicateurForme(std::int64_t BoutonID, std::int64_t image) {
    const Caracteristiques* f = FicheBouton(BoutonID);
    if (!f) return false;
    // The disabled image follows the normal one (the checked one, checked).
    int etat = image == f->ImageSurvoler ? 1 : image == f->ImageAppuyer ? 2 : 0;
    if (const SideEntry* e = side_entry(BoutonID); e && e->checkable()) {
        for (int k = 0; k < kCheckedStates; ++k)
            if (image != 0 && image == e->checked_looks->images[static_cast<std::size_t>(k)]) etat = kCheckedStates + k;
        if (e->checked && image != 0 && image == e->image_desactivee) etat = kCheckedStates;
    }
    const Forme forme = FormeDe(BoutonID, etat);
    const Reach reach = button_reach(BoutonID, -1, {});
    if (!forme.active() && reach.none()) return false;
    const pd::ImageRecord* img = pd::find_image(image);
    if (!img) return false;
    const double e = img->scale > 0 ? img->scale : 1.0;
    const Corps c = CorpsDeForme(forme, reach, f->Largeur, f->Hauteur, e, platform::gadget_window(BoutonID));
    if (c.L < 6 || c.H < 6) return true;
    const pd::Outline points = pd::rounded_outline(c.gauche + 2, c.haut + 2, c.gauche + c.L - 3, c.haut + c.H - 3,
                                                   std::max(0.0, c.rayon / e - 2.0));
    const std::uint32_t couleur = pd::outline_colour(*img, points);
    for (std::size_t i = 0; i < points.size(); i += 2) platform::plot(points[i].first, points[i].second, couleur);
    return true;
}

void draw_default_frame(std::int64_t BoutonID, std::int64_t image, const Forme& forme, int etat) {
    const Caracteristiques* f = FicheBouton(BoutonID);
    const std::int64_t window = platform::gadget_window(BoutonID);
    if (!f || window < 0 || Clavier(window).default_button != BoutonID) return;
    const pd::ImageRecord* img = pd::find_image(image);
    if (!img) return;
    const double e = img->scale > 0 ? img->scale : 1.0;
    const Reach reach = button_reach(BoutonID, etat, forme);
    pd::Outline points;
    if (!forme.active() && reach.none()) {
        if (f->Largeur < 1 || f->Hauteur < 1) return;
        points = pd::rounded_outline(0, 0, f->Largeur - 1, f->Hauteur - 1, 0);
    } else {
        const Corps c = CorpsDeForme(forme, reach, f->Largeur, f->Hauteur, e, window);
        if (c.L < 1 || c.H < 1) return;
        points = pd::rounded_outline(c.gauche, c.haut, c.gauche + c.L - 1, c.haut + c.H - 1, std::max(0.0, c.rayon / e));
    }
    const std::uint32_t colour = pd::outline_colour(*img, points);
    if (!platform::start_drawing_image(image)) return;
    pd::set_drawing_scale(e);
    for (const auto& [x, y] : points) platform::plot(x, y, colour);
    platform::stop_drawing();
}

}  // namespace bouton
