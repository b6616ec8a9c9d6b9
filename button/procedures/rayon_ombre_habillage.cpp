// The procedures of shapes, shadows and skins: a state's looks with one part
// changed, rendered again and kept in the button's side entry.
#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/shapes.h"
#include "core/registry.h"
#include "core/render.h"
#include "runtime_internal.h"

#include <algorithm>

namespace bouton {

namespace {

// Insets and offsets beyond this many logical pixels are clamped.
constexpr std::int64_t kMaxDecalage = 1000;

std::int64_t Borne(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::clamp(v, lo, hi); }

// The common path of the three procedures: the state's looks with one part
// changed, rendered again and kept.
template <class Changer>
void Restyler(std::int64_t BoutonID, const std::string& NomEtasImage, Changer changer) {
    const int etat = state_from_name(NomEtasImage);
    if (etat < 0) return;  // no state: nothing restyled, as the painters do
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Plain, [&](StateLook& p) { changer(p.shape); },
        [&](const RenderJob& rendu) {
            platform::free_font(rendu.font);  // recorded nowhere
            set_shape(BoutonID, etat, rendu.look.shape);
        });
}

}  // namespace

std::int64_t RayonBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Rayon) {
    if (diagnostics_on()) diagnose_radius(BoutonID, NomEtasImage, Rayon);
    BoutonID = VerificationValeurVariable(BoutonID);
    Rayon = Borne(Rayon, 0, kMaxDecalage * 16);
    Restyler(BoutonID, NomEtasImage, [&](look::Shape& f) { f.radius = Rayon; });
    return 0;
}

std::int64_t OmbreBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t DX,
                               std::int64_t DY, std::int64_t Flou, std::int64_t CouleurOmbre, std::int64_t Opacite,
                               std::int64_t Interieure) {
    if (diagnostics_on())
        diagnose_shadow(BoutonID, NomEtasImage, DX, DY, Flou, CouleurOmbre, Opacite, Interieure);
    BoutonID = VerificationValeurVariable(BoutonID);
    look::Shadow o;
    o.dx = Borne(DX, -kMaxDecalage, kMaxDecalage);
    o.dy = Borne(DY, -kMaxDecalage, kMaxDecalage);
    o.blur = Borne(Flou, 0, kMaxDecalage);
    o.colour = VerificationValeurVariable(CouleurOmbre) & 0xFFFFFF;
    o.opacity = Borne(Opacite, 0, 255);
    o.inset = Interieure == 1;
    if (!o.active()) o = look::Shadow{};
    Restyler(BoutonID, NomEtasImage, [&](look::Shape& f) { f.shadow = o; });
    return 0;
}

std::int64_t HabillageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Image,
                                   std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                                   std::int64_t Repeter) {
    if (diagnostics_on())
        diagnose_skin(BoutonID, NomEtasImage, Image, Gauche, Haut, Droite, Bas, Repeter);
    BoutonID = VerificationValeurVariable(BoutonID);
    look::Skin h;
    if (platform::is_image(Image)) {
        h.image = Image;
        h.left = Borne(Gauche, 0, platform::kMaxImageSide);
        h.top = Borne(Haut, 0, platform::kMaxImageSide);
        h.right = Borne(Droite, 0, platform::kMaxImageSide);
        h.bottom = Borne(Bas, 0, platform::kMaxImageSide);
        h.tile = Repeter == 1;
    }
    Restyler(BoutonID, NomEtasImage, [&](look::Shape& f) { f.skin = h; });
    return 0;
}

}  // namespace bouton
