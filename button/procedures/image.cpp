// The picture painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/render.h"

namespace bouton {

std::int64_t ImageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t ImageBouton,
                               std::int64_t XImage, std::int64_t YImage) {
    FailureReport suivi("ImageBoutonGadget");
    if (diagnostics_on()) diagnose_picture(BoutonID, NomEtasImage, ImageBouton, XImage, YImage);
    BoutonID = VerificationValeurVariable(BoutonID);
    ImageBouton = VerificationValeurVariable(ImageBouton);
    XImage = VerificationValeurVariable(XImage);
    YImage = VerificationValeurVariable(YImage);
    std::int64_t PositionImageX = 0, PositionImageY = 0;
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Picture,
        [&](StateLook& p) {
            const bool centrer = XImage == 0 || YImage == 0;
            const std::string centrage = centrer ? CentreImageSurMonBouton(BoutonID, ImageBouton) : std::string();
            PositionImageX = XImage != 0 ? XImage : centring_field(centrage, 1);
            PositionImageY = YImage != 0 ? YImage : centring_field(centrage, 2);
            p.picture = ImageBouton;
            p.picture_x = PositionImageX;
            p.picture_y = PositionImageY;
        },
        [&](const RenderJob& rendu) {
            platform::free_font(rendu.font);  // recorded nowhere
            if (platform::is_image(ImageBouton) && state_from_name(NomEtasImage) >= 0) {
                // Recorded without the pressed shift.
                ImageBoutonTemps = ImageBouton;
                XImageBoutonTemps = PositionImageX;
                YImageBoutonTemps = PositionImageY;
            }
        });
    return 0;
}

}  // namespace bouton
