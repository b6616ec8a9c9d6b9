// Shapes, shadows and skins: their side table, their three procedures, and
// the parts of a render they take over (the body, its borders, the
// composition, the focus indicator and the disabled look).
#include "formes.h"

#include <bouton/bouton.h>
#include "diagnostics.h"
#include "etat.h"
#include "registre.h"
#include "rendu.h"
#include "internal.h"
#include "shapes.h"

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

namespace {

// Insets and offsets beyond this many logical pixels are clamped.
constexpr std::int64_t kMaxDecalage = 1000;

}  // namespace

// True only when a skin image id is set and platform::is_image still accepts it, so a picture
// freed after being set turns the skin off without the field being cleared.
bool Forme::habille() const { return habillage.image != 0 && platform::is_image(habillage.image); }

// Returns a copy of the stored looks for state 0, 1 or 2, in the order of kStateNames. An unknown
// button or any other state number gives a default Forme.
Forme FormeDe(std::int64_t BoutonID, int etat) {
    const EntreeCote* e = CoteBouton(BoutonID);
    if (!e || etat < 0 || etat > 2) return {};
    return e->formes[static_cast<std::size_t>(etat)];
}

// Out-of-range states and unknown buttons are ignored. The reach is taken over all three states
// before and after the write. State -1 never matches a loop index in button_reach, so only stored
// looks are used.
void EcrireForme(std::int64_t BoutonID, int etat, const Forme& forme) {
    EntreeCote* e = CoteBouton(BoutonID);
    if (!e || etat < 0 || etat > 2) return;
    // Snapshot of the combined margins with the old looks of this state still in the record.
    const Reach before = button_reach(BoutonID, -1, {});
    e->formes[static_cast<std::size_t>(etat)] = forme;
    // The body moved: the other states follow it (this one is rendered by
    // whoever changed it).
    if (button_reach(BoutonID, -1, {}) == before) return;
    // A changed reach changes the body size and position shared by all states, so the two other
    // states are rendered again from their records.
    for (int other = 0; other < 3; ++other)
        if (other != etat) render_state_from_record(BoutonID, other);
}

// ------------------------------------------------------------------ procedures

namespace {

// The common path of the three procedures: the state's looks with one part
// changed, rendered again and kept.
template <class Changer>
void Restyler(std::int64_t BoutonID, const std::string& NomEtasImage, Changer changer) {
    // Order matters: the render is prepared from the named state, the changer edits only its
    // looks, and the render must succeed before EcrireForme stores the new looks. A failed render
    // leaves the record as it was.
    Rendu rendu;
    if (!PreparerRendu(rendu, BoutonID, NomEtasImage, Depart::Aucun)) return;
    const int etat = EtatSelonNom(NomEtasImage);
    if (etat < 0) return;  // no state: nothing restyled, as the painters do
    changer(rendu.Etat.Apparence);
    if (!RendreEtatBouton(rendu)) return;
    // Freed on the success path only; a failed RendreEtatBouton returns before this line.
    platform::free_font(rendu.FontID);  // recorded nowhere
    EcrireForme(BoutonID, etat, rendu.Etat.Apparence);
}

// Indexed by state number (0 normal, 1 hovered, 2 pressed), the same indices FormeDe and the
// three-entry formes table use.
const char* const kStateNames[3] = {"normal", "survolé", "appuyé"};

// The working set, kept across renders of other states.
struct WorkingSetCopy {
// Each field that BOUTON_CHAMPS_ETAT lists for Normale gets a member of the same type, initialised
// from that field on construction. restore() assigns them back, so rendering another state leaves
// the working set as it found it.
#define BOUTON_COPIER(k, souche, temps, S) decltype(temps) souche = temps;
    BOUTON_CHAMPS_ETAT(BOUTON_COPIER, Normale)
#undef BOUTON_COPIER
    void restore() const {
#define BOUTON_REMETTRE(k, souche, temps, S) temps = souche;
        BOUTON_CHAMPS_ETAT(BOUTON_REMETTRE, Normale)
#undef BOUTON_REMETTRE
    }
};

// A window's colour changed: its buttons' shaped states are composed over
// it again (plain states have no corners to show it).
void render_shapes_of_window(platform::Number window) {
    // The loop walks a copy, so anything that changes EnumerationBouton while a state is rendered
    // does not disturb the iteration.
    const std::vector<std::int32_t> buttons = EnumerationBouton;
    for (const std::int32_t id : buttons) {
        // Ids that are no longer gadgets, or that sit in another window, are skipped.
        if (!platform::is_gadget(id) || platform::gadget_window(id) != window) continue;
        // An outset shadow in any state leaves margins around the body that show the window
        // colour, so all three states are redone. Without margins, only states with active looks
        // are redone.
        const bool inset = !button_reach(id, -1, {}).none();
        for (int state = 0; state < 3; ++state)
            if (inset || FormeDe(id, state).active()) render_state_from_record(id, state);
    }
}

// The comma expression registers the callback during static initialisation and gives the unused
// constant a value, so the registration runs once at load.
[[maybe_unused]] const bool kWindowColourFollowed =
    (pd::add_window_observer({nullptr, nullptr, nullptr, &render_shapes_of_window}), true);

// std::clamp needs lo <= hi; every call in this file passes a lower bound below its upper one.
std::int64_t Borne(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::clamp(v, lo, hi); }

}  // namespace

// States outside 0..2 are ignored. The font is freed only when both steps succeed. The working set
// is restored whether or not the render worked, because restore() runs after the if
// unconditionally.
void render_state_from_record(std::int64_t button, int state) {
    if (state < 0 || state > 2) return;
    const WorkingSetCopy working_set;
    Rendu render;
    if (PreparerRendu(render, button, kStateNames[state], Depart::Aucun) && RendreEtatBouton(render))
        platform::free_font(render.FontID);
    working_set.restore();
}

std::int64_t RayonBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Rayon) {
    if (DiagnosticsActifs()) DiagnostiquerRayon(BoutonID, NomEtasImage, Rayon);
    BoutonID = VerificationValeurVariable(BoutonID);
    Rayon = Borne(Rayon, 0, kMaxDecalage * 16);
    Restyler(BoutonID, NomEtasImage, [&](Forme& f) { f.rayon = Rayon; });
    return 0;
}

// Offsets are clamped to -1000..1000, the blur to 0..1000 and the opacity to 0..255. The colour
// keeps its low 24 bits. Interieure counts only when it is exactly 1, so 2 gives an outer shadow.
// A shadow that Ombre::active rejects is reset to the default, so it is stored as no shadow. The
// result is always 0.
std::int64_t OmbreBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t DX,
                               std::int64_t DY, std::int64_t Flou, std::int64_t CouleurOmbre, std::int64_t Opacite,
                               std::int64_t Interieure) {
    if (DiagnosticsActifs())
        DiagnostiquerOmbre(BoutonID, NomEtasImage, DX, DY, Flou, CouleurOmbre, Opacite, Interieure);
    BoutonID = VerificationValeurVariable(BoutonID);
    Ombre o;
    o.dx = Borne(DX, -kMaxDecalage, kMaxDecalage);
    o.dy = Borne(DY, -kMaxDecalage, kMaxDecalage);
    o.flou = Borne(Flou, 0, kMaxDecalage);
    o.couleur = VerificationValeurVariable(CouleurOmbre) & 0xFFFFFF;
    o.opacite = Borne(Opacite, 0, 255);
    o.interieure = Interieure == 1;
    if (!o.active()) o = Ombre{};
    Restyler(BoutonID, NomEtasImage, [&](Forme& f) { f.ombre = o; });
    return 0;
}

// If Image is not a live image, h stays default and the state's skin is removed. Otherwise each
// inset is clamped to 0..kMaxImageSide, and Repeter must be exactly 1 to tile.
std::int64_t HabillageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Image,
                                   std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                                   std::int64_t Repeter) {
    if (DiagnosticsActifs())
        DiagnostiquerHabillage(BoutonID, NomEtasImage, Image, Gauche, Haut, Droite, Bas, Repeter);
    BoutonID = VerificationValeurVariable(BoutonID);
    Habillage h;
    if (platform::is_image(Image)) {
        h.image = Image;
        h.gauche = Borne(Gauche, 0, platform::kMaxImageSide);
        h.haut = Borne(Haut, 0, platform::kMaxImageSide);
        h.droite = Borne(Droite, 0, platform::kMaxImageSide);
        h.bas = Borne(Bas, 0, platform::kMaxImageSide);
        h.repeter = Repeter == 1;
    }
    Restyler(BoutonID, NomEtasImage, [&](Forme& f) { f.habillage = h; });
    return 0;
}

// ------------------------------------------------------------------ the body

namespace {

// Two insets that together leave at least `reste` of `taille`, reduced in
// proportion when they do not.
void Ajuster(std::int64_t& a, std::int64_t& b, std::int64_t taille, std::int64_t reste) {
    // place is what may be taken, never negative. If a + b already fits, nothing changes.
    // Otherwise a gets its share rounded down and b the rest, so a + b equals place exactly.
    // Example: a 30, b 10, taille 30, reste 10 gives place 20, then a 15 and b 5.
    const std::int64_t place = std::max<std::int64_t>(0, taille - reste);
    if (a + b <= place) return;
    const std::int64_t total = a + b;
    a = total > 0 ? a * place / total : 0;
    b = place - a;
}

}  // namespace

// Inner and inactive shadows take no room. An outer shadow extends by its blur, moved by its
// offset, never below zero. Example: flou 10 and dx 4 give left 6 and right 14. dy works the same
// way for top and bottom.
Reach reach_of(const Forme& looks) {
    const Ombre& o = looks.ombre;
    if (!o.active() || o.interieure) return {};
    return {std::max<std::int64_t>(0, o.flou - o.dx), std::max<std::int64_t>(0, o.flou + o.dx),
            std::max<std::int64_t>(0, o.flou - o.dy), std::max<std::int64_t>(0, o.flou + o.dy)};
}

// Each side is the maximum over the three states, with `looks` standing in for state `state`. This
// keeps every state's body at the same place and size, so switching images does not shift the
// button's face.
Reach button_reach(std::int64_t button, int state, const Forme& looks) {
    Reach r;
    for (int s = 0; s < 3; ++s) {
        const Reach e = reach_of(s == state ? looks : FormeDe(button, s));
        r.left = std::max(r.left, e.left);
        r.right = std::max(r.right, e.right);
        r.top = std::max(r.top, e.top);
        r.bottom = std::max(r.bottom, e.bottom);
    }
    return r;
}

// A third of the side, at least 1. Examples: 100 gives 33, and 2 gives 1.
std::int64_t smallest_body(std::int64_t side) { return std::max<std::int64_t>(1, side / 3); }

// Margins fit when they leave the smallest body on each axis. With L = 90, left + right may reach
// 60.
bool reach_fits(const Reach& reach, std::int64_t L, std::int64_t H) {
    return reach.left + reach.right <= L - smallest_body(L) && reach.top + reach.bottom <= H - smallest_body(H);
}

// Caps a border at half the smaller side, rounded up and at least 1. Example: L 7, H 20, thickness
// 10 gives 4. A thickness of 0 stays 0.
std::int64_t filling_border(std::int64_t thickness, std::int64_t L, std::int64_t H) {
    const std::int64_t half = (std::max<std::int64_t>(0, std::min(L, H)) + 1) / 2;
    return std::min(thickness, std::max<std::int64_t>(1, half));
}

// Without looks or margins, the body is the whole button, and at scale 1 the device size equals
// the logical one. Otherwise the margins are squeezed by Ajuster, and the body is what is left
// between them. The radius is scaled to device pixels and capped at half the smaller device side.
// Example for dx: g 6 and d 14 give (-8)/2 - 6 = -10.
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
    // The device size is the difference of the two converted edges rather than the converted
    // width. This way the body ends exactly where its right and bottom edges land after rounding.
    c.Ld = pd::to_device(g + c.L, echelle) - pd::to_device(g, echelle);
    c.Hd = pd::to_device(h + c.H, echelle) - pd::to_device(h, echelle);
    c.dx = (g - d) / 2 - g;
    c.dy = (h - b) / 2 - h;
    c.rayon = std::min(static_cast<double>(forme.rayon) * echelle,
                       static_cast<double>(std::min(c.Ld, c.Hd)) / 2.0);
    c.fond = platform::window_color(fenetre) & 0xFFFFFF;
    return c;
}

// Returns false when there is no skin or either image is missing, so nothing is drawn here. Skin
// insets are first converted to the picture's device pixels; a scale that is not positive counts
// as 1.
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
    // Window scale over picture scale. A body at 2.0 with a picture at 1.0 draws the corners twice
    // as large in device pixels.
    s.ratio = corps.echelle / sp;
    auto out_dev = [&](std::int64_t v) { return std::llround(static_cast<double>(v) * s.ratio); };
    s.d_left = out_dev(l), s.d_right = out_dev(r), s.d_top = out_dev(t), s.d_bottom = out_dev(b);
    // With reste 0, the corners may take the whole body, but never more than its device size.
    Ajuster(s.d_left, s.d_right, corps.Ld, 0);
    Ajuster(s.d_top, s.d_bottom, corps.Hd, 0);
    s.tile = h.repeter;
    pd::draw_nine_slice(*out, 0, 0, corps.Ld, corps.Hd, *image, s);
    return true;
}

namespace {

// Channel k is blended toward byte k of couleur (low byte first) by weight t, 0..255, through
// pd::mix8.
void MelangerPixel(std::uint8_t* p, std::uint32_t couleur, unsigned t) {
    for (int k = 0; k < 3; ++k) p[k] = pd::mix8(p[k], (couleur >> (8 * k)) & 0xFF, t);
}

// The inset shadow: the blurred outside of the body, offset, over the
// interior (the composition clips it to the shape).
void DessinerOmbreInterieure(const Ombre& o, const Corps& corps, pd::ImageRecord& out) {
    // The blur's sigma is half the scaled blur, and the offsets are scaled to device pixels and
    // rounded. An empty body draws nothing.
    const double e = corps.echelle;
    const double sigma = static_cast<double>(o.flou) * e / 2.0;
    const auto ox = static_cast<std::int64_t>(std::llround(static_cast<double>(o.dx) * e));
    const auto oy = static_cast<std::int64_t>(std::llround(static_cast<double>(o.dy) * e));
    const std::int64_t W = corps.Ld, H = corps.Hd;
    if (W <= 0 || H <= 0) return;
    const pd::Coverage forme = pd::rounded_coverage(W, H, corps.rayon);
    // 1 outside the shape moved by the offset, blurred with 1 beyond the body.
    std::vector<float> plan(static_cast<std::size_t>(W * H), 1.0f);
    // Each pixel takes 1 minus the shape's coverage at the point the offset moves it from. Source
    // points off the body keep the initial 1, counting as outside.
    for (std::int64_t y = 0; y < H; ++y)
        for (std::int64_t x = 0; x < W; ++x) {
            const std::int64_t sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < W && sy < H)
                plan[static_cast<std::size_t>(y * W + x)] = 1.0f - (*forme)[static_cast<std::size_t>(sy * W + sx)] / 255.0f;
        }
    pd::gaussian_blur(plan, W, H, sigma, 1.0f);
    const float opacite = static_cast<float>(o.opacite);
    for (std::int64_t y = 0; y < H; ++y)
        for (std::int64_t x = 0; x < W; ++x) {
            // The blurred value times the opacity, rounded. Example: 0.5 at opacity 200 gives t
            // 100. Zero leaves the pixel alone, and the weight never passes 255.
            const auto t = static_cast<unsigned>(plan[static_cast<std::size_t>(y * W + x)] * opacite + 0.5f);
            if (t > 0)
                MelangerPixel(out.pixels.get() + y * out.pitch() + x * 3, static_cast<std::uint32_t>(o.couleur),
                              std::min(t, 255u));
        }
}

std::uint32_t Couleur(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

}  // namespace

// Returns false with no target image, or for a square body without a skin; the second case leaves
// the plain bands to be drawn. The inner shadow is drawn first, so the border ring lies over it.
bool DessinerBorduresForme(const ProprietesEtat& p, const Corps& corps, std::int64_t cible) {
    pd::ImageRecord* out = pd::find_image(cible);
    if (!out) return false;
    const Forme& f = p.Apparence;
    if (f.ombre.active() && f.ombre.interieure) DessinerOmbreInterieure(f.ombre, corps, *out);
    if (f.habille()) return true;  // the skin has its own edges
    if (corps.rayon <= 0) return false;  // square: the plain bands
    // The ring between the shape and the shape inset by the border's
    // thickness, each pixel in the colour of the nearest side. A pixel the
    // shape covers by co and the inner shape by ci shows the border over
    // co - ci of it: its colour here is that share of co, so that the
    // composition through the shape gives exact areas.
    const std::int64_t W = corps.Ld, H = corps.Hd;
    // T is the border thickness in device pixels. A zero or empty size returns true, so nothing is
    // drawn on this path.
    const std::int64_t T = corps.echelle == 1.0 ? p.TailleBordures : pd::to_device(p.TailleBordures, corps.echelle);
    if (W <= 0 || H <= 0 || T <= 0) return true;
    const pd::Coverage exterieur = pd::rounded_coverage(W, H, corps.rayon);
    const std::int64_t Wi = W - 2 * T, Hi = H - 2 * T;
    // The inner shape is smaller by T on every side, with its radius reduced by T. It is null when
    // nothing is left, and then every covered pixel is border.
    const pd::Coverage interieur =
        Wi > 0 && Hi > 0 ? pd::rounded_coverage(Wi, Hi, std::max(0.0, corps.rayon - static_cast<double>(T))) : nullptr;
    const std::uint32_t cotes[4] = {Couleur(p.BordureHaut), Couleur(p.BordureDroite), Couleur(p.BordureBas),
                                    Couleur(p.BordureGauche)};
    for (std::int64_t y = 0; y < H; ++y) {
        std::uint8_t* row = out->pixels.get() + y * out->pitch();
        const std::uint8_t* co_row = exterieur->data() + y * W;
        // The inner shape starts T rows and T columns in. Outside that range ci is 0, so the whole
        // coverage is border.
        const bool dedans = interieur && y >= T && y - T < Hi;
        const std::uint8_t* ci_row = dedans ? interieur->data() + (y - T) * Wi : nullptr;
        for (std::int64_t x = 0; x < W; ++x) {
            const unsigned co = co_row[x];
            if (co == 0) continue;
            const unsigned ci = ci_row && x >= T && x - T < Wi ? ci_row[x - T] : 0;
            if (ci >= co) continue;
            // The nearest side; ties go top, right, bottom, left.
            const std::int64_t d[4] = {y, W - 1 - x, H - 1 - y, x};
            int cote = 0;
            for (int k = 1; k < 4; ++k)
                if (d[k] < d[cote]) cote = k;
            // Example: co 200 and ci 50 give ((150*255) + 100) / 200 = 191, the border's share
            // written as a blend weight.
            MelangerPixel(row + x * 3, cotes[cote], ((co - ci) * 255 + co / 2) / co);
        }
    }
    return true;
}

// ------------------------------------------------------------------ composition

namespace {

// The cache key is the canvas size, the body's position and size, the radius and the sigma.
// Defaulted equality means any differing field misses.
struct CleOmbre {
    std::int64_t W, H, x, y, w, h;
    double rayon, sigma;
    bool operator==(const CleOmbre&) const = default;
};

struct OmbreCachee {
    CleOmbre cle;
    // Kept behind a shared_ptr, so a plan pushed out of the cache stays alive for whoever still
    // holds it.
    std::shared_ptr<const std::vector<std::uint8_t>> plan;  // the blurred body, 0..255
};

// The last few blurred shadows: a button's three states usually share one.
std::shared_ptr<const std::vector<std::uint8_t>> PlanOmbre(const CleOmbre& cle) {
    // A function-local deque shared by every call, newest at the front. The search is linear, and
    // when 8 entries are held, the back one is dropped before a new one is built.
    static std::deque<OmbreCachee> cache;
    for (const OmbreCachee& o : cache)
        if (o.cle == cle) return o.plan;
    if (cache.size() >= 8) cache.pop_back();
    std::vector<float> plan(static_cast<std::size_t>(cle.W * cle.H), 0.0f);
    const pd::Coverage forme = pd::rounded_coverage(cle.w, cle.h, cle.rayon);
    // The body's coverage is placed at (x, y) on a zero canvas, clipped to it, then blurred with 0
    // beyond the edges.
    for (std::int64_t y = 0; y < cle.h; ++y) {
        const std::int64_t oy = cle.y + y;
        if (oy < 0 || oy >= cle.H) continue;
        for (std::int64_t x = 0; x < cle.w; ++x) {
            const std::int64_t ox = cle.x + x;
            if (ox >= 0 && ox < cle.W)
                plan[static_cast<std::size_t>(oy * cle.W + ox)] = (*forme)[static_cast<std::size_t>(y * cle.w + x)];
        }
    }
    pd::gaussian_blur(plan, cle.W, cle.H, cle.sigma, 0.0f);
    auto octets = std::make_shared<std::vector<std::uint8_t>>(plan.size());
    for (std::size_t k = 0; k < plan.size(); ++k)
        (*octets)[k] = static_cast<std::uint8_t>(std::clamp(plan[k] + 0.5f, 0.0f, 255.0f));
    cache.push_front(OmbreCachee{cle, octets});
    return octets;
}

// Rounded division by 255 for products of two bytes. Example: 255*255 gives 255, and 128*255 gives
// 128.
inline unsigned Div255(unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

}  // namespace

// Nothing is done unless both images exist and the output is 24-bit. bx and by are the body's
// device position. bw and bh clip the body so it never runs past the output. The alpha plane
// starts fully transparent.
void ComposerForme(std::int64_t image, std::int64_t cible, const Forme& forme, const Corps& corps) {
    pd::ImageRecord* out = pd::find_image(image);
    const pd::ImageRecord* corps_image = pd::find_image(cible);
    if (!out || !corps_image || out->depth != 24) return;
    const std::int64_t W = out->width, H = out->height;
    const double e = corps.echelle;
    const std::int64_t bx = pd::to_device(corps.gauche, e), by = pd::to_device(corps.haut, e);
    const std::int64_t bw = std::min(corps_image->width, W - bx), bh = std::min(corps_image->height, H - by);
    const std::uint32_t fond = corps.fond;
    out->alpha.assign(static_cast<std::size_t>(W * H), 0);
    std::uint8_t* alpha = out->alpha.data();
    // The window's colour, then the shadow.
    for (std::int64_t y = 0; y < H; ++y) {
        std::uint8_t* row = out->pixels.get() + y * out->pitch();
        for (std::int64_t x = 0; x < W; ++x) std::memcpy(row + x * 3, &fond, 3);
    }
    const Ombre& o = forme.ombre;
    if (o.active() && !o.interieure && bw > 0 && bh > 0) {
        const CleOmbre cle{W,
                           H,
                           bx + std::llround(static_cast<double>(o.dx) * e),
                           by + std::llround(static_cast<double>(o.dy) * e),
                           corps_image->width,
                           corps_image->height,
                           corps.rayon,
                           static_cast<double>(o.flou) * e / 2.0};
        const auto plan = PlanOmbre(cle);
        const auto opacite = static_cast<unsigned>(o.opacite);
        const auto couleur = static_cast<std::uint32_t>(o.couleur);
        for (std::int64_t y = 0; y < H; ++y) {
            std::uint8_t* row = out->pixels.get() + y * out->pitch();
            for (std::int64_t x = 0; x < W; ++x) {
                // Shadow alpha is the blurred coverage times the opacity, over 255. It is written
                // to the alpha plane and used as the blend weight toward the shadow colour.
                const unsigned a = Div255((*plan)[static_cast<std::size_t>(y * W + x)] * opacite);
                if (a == 0) continue;
                alpha[y * W + x] = static_cast<std::uint8_t>(a);
                MelangerPixel(row + x * 3, couleur, a);
            }
        }
    }
    // The body through its shape (and the skin's own alpha).
    if (bw > 0 && bh > 0) {
        // The body's coverage is multiplied by the body image's alpha only when that image has a
        // full alpha plane.
        const pd::Coverage forme_corps = pd::rounded_coverage(corps_image->width, corps_image->height, corps.rayon);
        const bool alpha_corps = corps_image->alpha.size() == static_cast<std::size_t>(corps_image->width * corps_image->height);
        for (std::int64_t y = 0; y < bh; ++y) {
            std::uint8_t* row = out->pixels.get() + (by + y) * out->pitch() + bx * 3;
            std::uint8_t* a_row = alpha + (by + y) * W + bx;
            const std::uint8_t* src = corps_image->pixels.get() + y * corps_image->pitch();
            const std::uint8_t* cov = forme_corps->data() + y * corps_image->width;
            const std::uint8_t* a_src = alpha_corps ? corps_image->alpha.data() + y * corps_image->width : nullptr;
            for (std::int64_t x = 0; x < bw; ++x) {
                unsigned c = cov[x];
                if (a_src) c = Div255(c * a_src[x]);
                if (c == 0) continue;
                if (c == 255) {
                    std::memcpy(row + x * 3, src + x * 3, 3);
                    a_row[x] = 255;
                    continue;
                }
                // Alpha is combined as c over the shadow's alpha. Example: c 128 over 100 gives
                // 128 + Div255(100*127) = 178.
                a_row[x] = static_cast<std::uint8_t>(c + Div255(a_row[x] * (255 - c)));
                for (int ch = 0; ch < 3; ++ch) row[x * 3 + ch] = pd::mix8(row[x * 3 + ch], src[x * 3 + ch], c);
            }
        }
    }
    // The alpha plane is kept only where something is not opaque.
    if (std::all_of(out->alpha.begin(), out->alpha.end(), [](std::uint8_t v) { return v == 255; })) out->alpha.clear();
    out->backdrop = fond;
    out->pixels_changed();
}

// ------------------------------------------------------------------ focus indicator

namespace {

// The pixels of a rounded rectangle's outline through pixel centres, in
// order around it, each once: (x0, y0) to (x1, y1) inclusive, radius q.
std::vector<std::pair<std::int64_t, std::int64_t>> Contour(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                                           std::int64_t y1, double q) {
    // A point equal to the last one is dropped. Once two points exist, a point equal to the first
    // is also dropped, so the path closes without repeating its start.
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    auto ajouter = [&](std::int64_t x, std::int64_t y) {
        if (!points.empty() && points.back() == std::make_pair(x, y)) return;
        if (points.size() > 1 && points.front() == std::make_pair(x, y)) return;
        points.emplace_back(x, y);
    };
    // The radius is clamped to 0..half the smaller span. The corner centres then run top-right,
    // bottom-right, bottom-left, top-left.
    q = std::clamp(q, 0.0, static_cast<double>(std::min(x1 - x0, y1 - y0)) / 2.0);
    const double cx[4] = {static_cast<double>(x1) - q, static_cast<double>(x1) - q, static_cast<double>(x0) + q,
                          static_cast<double>(x0) + q};
    const double cy[4] = {static_cast<double>(y0) + q, static_cast<double>(y1) - q, static_cast<double>(y1) - q,
                          static_cast<double>(y0) + q};
    // Clockwise from the top-left: top edge, then each corner and the side after it.
    const int pas = std::max(8, static_cast<int>(q * 8));
    const double pi = std::acos(-1.0);
    for (int coin = 0; coin < 4; ++coin) {
        // Each quarter arc starts where the one before it ends. With y growing downward, corner 0
        // runs from its top point to its right point.
        const double debut = -pi / 2 + coin * pi / 2;
        for (int i = 0; i <= pas; ++i) {
            const double a = debut + (pi / 2) * i / pas;
            ajouter(std::llround(cx[coin] + q * std::cos(a)), std::llround(cy[coin] + q * std::sin(a)));
        }
        // The straight part up to the next corner is filled in by the
        // first point of that corner: step along it.
        const int suivant = (coin + 1) % 4;
        const double a = -pi / 2 + suivant * pi / 2;
        const std::int64_t tx = std::llround(cx[suivant] + q * std::cos(a)), ty = std::llround(cy[suivant] + q * std::sin(a));
        auto [px, py] = points.back();
        // Steps one pixel at a time along x and y toward the next corner's first point. The last
        // corner's target is the first point, which ajouter refuses, so the loop just walks there
        // and ends.
        while (px != tx || py != ty) {
            px += (tx > px) - (tx < px);
            py += (ty > py) - (ty < py);
            ajouter(px, py);
        }
    }
    return points;
}

// Weights 77, 150 and 29 sum to 256, so white gives exactly 255 after the shift.
int Luminance(const std::uint8_t* p) { return (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8; }

}  // namespace

// Returns false for an unknown button, or when no state has looks or margins. Returns true without
// drawing for a body under 6 logical pixels on a side.
bool DessinerIndicateurForme(std::int64_t BoutonID, std::int64_t image) {
    const Caracteristiques* f = FicheBouton(BoutonID);
    if (!f) return false;
    // The disabled image follows the normal one.
    const int etat = image == f->ImageSurvoler ? 1 : image == f->ImageAppuyer ? 2 : 0;
    const Forme forme = FormeDe(BoutonID, etat);
    const Reach reach = button_reach(BoutonID, -1, {});
    if (!forme.active() && reach.none()) return false;
    const pd::ImageRecord* img = pd::find_image(image);
    if (!img) return false;
    const double e = img->scale > 0 ? img->scale : 1.0;
    // The body is rebuilt at the image's own scale, so the outline matches the composed shape.
    const Corps c = CorpsDeForme(forme, reach, f->Largeur, f->Hauteur, e, platform::gadget_window(BoutonID));
    if (c.L < 6 || c.H < 6) return true;
    // The outline sits two pixels inside the body, and its radius is reduced by two logical
    // pixels.
    const auto points = Contour(c.gauche + 2, c.haut + 2, c.gauche + c.L - 3, c.haut + c.H - 3,
                                std::max(0.0, c.rayon / e - 2.0));
    // Black over a light path, white over a dark one.
    std::int64_t somme = 0, n = 0;
    // Points are sampled at device coordinates. Points outside the image are left out of the
    // average.
    for (const auto& [x, y] : points) {
        const auto dx = static_cast<std::int64_t>(static_cast<double>(x) * e), dy = static_cast<std::int64_t>(static_cast<double>(y) * e);
        if (dx < 0 || dy < 0 || dx >= img->width || dy >= img->height) continue;
        somme += Luminance(img->pixels.get() + dy * img->pitch() + dx * (img->depth / 8));
        ++n;
    }
    const std::uint32_t couleur = n > 0 && somme / n < 128 ? 0xFFFFFF : 0;
    // Only every other point is plotted, which gives a dotted outline.
    for (std::size_t i = 0; i < points.size(); i += 2) platform::plot(points[i].first, points[i].second, couleur);
    return true;
}

// ------------------------------------------------------------------ disabled look

void DesactiverForme(std::int64_t normale, std::int64_t desactivee) {
    // Nothing is done unless the normal image kept an alpha plane, that is, some part is not
    // opaque, and both images have the same size. Opaque pixels keep the disabled image's own
    // colours.
    const pd::ImageRecord* src = pd::find_image(normale);
    pd::ImageRecord* dst = pd::find_image(desactivee);
    if (!src || !dst || src->alpha.empty() || src->width != dst->width || src->height != dst->height) return;
    // Where the coverage is partial, the faded colour of what was composed
    // over the window's colour, composed again; outside, the window's colour.
    const std::uint32_t fond = src->backdrop;
    const int fondc[3] = {static_cast<int>(fond & 0xFF), static_cast<int>((fond >> 8) & 0xFF),
                          static_cast<int>((fond >> 16) & 0xFF)};
    for (std::int64_t y = 0; y < src->height; ++y) {
        const std::uint8_t* s = src->pixels.get() + y * src->pitch();
        std::uint8_t* d = dst->pixels.get() + y * dst->pitch();
        for (std::int64_t x = 0; x < src->width; ++x) {
            const unsigned a = src->alpha[static_cast<std::size_t>(y * src->width + x)];
            if (a == 255) continue;
            std::uint8_t* q = d + x * 3;
            if (a == 0) {
                for (int k = 0; k < 3; ++k) q[k] = static_cast<std::uint8_t>(fondc[k]);
                continue;
            }
            std::uint8_t c[3];
            // Undoes the composition over the backdrop to recover the body colour. Example: a 128,
            // backdrop 0 and stored 100 give 25500/128 = 199.
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>(std::clamp((s[x * 3 + k] * 255 - fondc[k] * (255 - static_cast<int>(a))) / static_cast<int>(a), 0, 255));
            // The recovered colour's luminance is halfway toward 240, then composed again over the
            // backdrop with the same alpha.
            const auto gris = static_cast<unsigned>((Luminance(c) + 240) / 2);
            for (int k = 0; k < 3; ++k) q[k] = pd::mix8(static_cast<unsigned>(fondc[k]), gris, a);
        }
    }
    // The alpha plane and the backdrop are copied, so the disabled image composes like the normal
    // one.
    dst->alpha = src->alpha;
    dst->backdrop = fond;
    dst->pixels_changed();
}

}  // namespace bouton
