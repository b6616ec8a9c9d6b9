// The picture painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/render.h"

namespace bouton {

std::int64_t ImageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t ImageBouton,
                               std::int64_t XImage, std::int64_t YImage) {
    SuiviEchecs suivi("ImageBoutonGadget");
    if (DiagnosticsActifs()) DiagnostiquerImage(BoutonID, NomEtasImage, ImageBouton, XImage, YImage);
    BoutonID = VerificationValeurVariable(BoutonID);
    ImageBouton = VerificationValeurVariable(ImageBouton);
    XImage = VerificationValeurVariable(XImage);
    YImage = VerificationValeurVariable(YImage);
    std::int64_t PositionImageX = 0, PositionImageY = 0;
    paint_state(
        BoutonID, NomEtasImage, Depart::Image,
        [&](ProprietesEtat& p) {
            const bool centrer = XImage == 0 || YImage == 0;
            const std::string centrage = centrer ? CentreImageSurMonBouton(BoutonID, ImageBouton) : std::string();
            PositionImageX = XImage != 0 ? XImage : LireCentrage(centrage, 1);
            PositionImageY = YImage != 0 ? YImage : LireCentrage(centrage, 2);
            p.Image = ImageBouton;
            p.XImage = PositionImageX;
            p.YImage = PositionImageY;
        },
        [&](const Rendu& rendu) {
            platform::free_font(rendu.FontID);  // recorded nowhere
            if (platform::is_image(ImageBouton) && EtatSelonNom(NomEtasImage) >= 0) {
                // Recorded without the pressed shift.
                ImageBoutonTemps = ImageBouton;
                XImageBoutonTemps = PositionImageX;
                YImageBoutonTemps = PositionImageY;
            }
        });
    return 0;
}

}  // namespace bouton
