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
constexpr std::int64_t kLongestOffset = 1000;

// The common path of the three procedures: the state's looks with one part
// changed, rendered again and kept.
template <class Changer>
void restyle(std::int64_t BoutonID, const std::string& NomEtasImage, Changer changer) {
    const int state = state_from_name(NomEtasImage);
    if (state < 0) return;  // no state: nothing restyled, as the painters do
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Plain, [&](StateLook& p) { changer(p.shape); },
        [&](const RenderJob& render) {
            platform::free_font(render.font);  // recorded nowhere
            set_shape(BoutonID, state, render.look.shape);
        });
}

}  // namespace

std::int64_t RayonBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Rayon) {
    if (diagnostics_on()) diagnose_radius(BoutonID, NomEtasImage, Rayon);
    BoutonID = VerificationValeurVariable(BoutonID);
    Rayon = std::clamp<std::int64_t>(Rayon, 0, kLongestOffset * 16);
    restyle(BoutonID, NomEtasImage, [&](look::Shape& shape) { shape.radius = Rayon; });
    return 0;
}

std::int64_t OmbreBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t DX,
                               std::int64_t DY, std::int64_t Flou, std::int64_t CouleurOmbre, std::int64_t Opacite,
                               std::int64_t Interieure) {
    if (diagnostics_on())
        diagnose_shadow(BoutonID, NomEtasImage, DX, DY, Flou, CouleurOmbre, Opacite, Interieure);
    BoutonID = VerificationValeurVariable(BoutonID);
    look::Shadow shadow;
    shadow.dx = std::clamp<std::int64_t>(DX, -kLongestOffset, kLongestOffset);
    shadow.dy = std::clamp<std::int64_t>(DY, -kLongestOffset, kLongestOffset);
    shadow.blur = std::clamp<std::int64_t>(Flou, 0, kLongestOffset);
    shadow.colour = VerificationValeurVariable(CouleurOmbre) & 0xFFFFFF;
    shadow.opacity = std::clamp<std::int64_t>(Opacite, 0, 255);
    shadow.inset = Interieure == 1;
    if (!shadow.active()) shadow = look::Shadow{};
    restyle(BoutonID, NomEtasImage, [&](look::Shape& shape) { shape.shadow = shadow; });
    return 0;
}

std::int64_t HabillageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Image,
                                   std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                                   std::int64_t Repeter) {
    if (diagnostics_on())
        diagnose_skin(BoutonID, NomEtasImage, Image, Gauche, Haut, Droite, Bas, Repeter);
    BoutonID = VerificationValeurVariable(BoutonID);
    look::Skin skin;
    if (platform::is_image(Image)) {
        skin.image = Image;
        skin.left = std::clamp<std::int64_t>(Gauche, 0, platform::kMaxImageSide);
        skin.top = std::clamp<std::int64_t>(Haut, 0, platform::kMaxImageSide);
        skin.right = std::clamp<std::int64_t>(Droite, 0, platform::kMaxImageSide);
        skin.bottom = std::clamp<std::int64_t>(Bas, 0, platform::kMaxImageSide);
        skin.tile = Repeter == 1;
    }
    restyle(BoutonID, NomEtasImage, [&](look::Shape& shape) { shape.skin = skin; });
    return 0;
}

}  // namespace bouton
