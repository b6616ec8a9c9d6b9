// The picture painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/render.h"

namespace bouton {

// Sets one named state's picture and its position, then renders that state again. A coordinate of
// 0 centres that axis through CentreImageSurMonBouton. It always returns 0.
std::int64_t ImageBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t ImageBouton,
                               std::int64_t XImage, std::int64_t YImage) {
    FailureReport report("ImageBoutonGadget");
    if (diagnostics_on()) diagnose_picture(BoutonID, NomEtasImage, ImageBouton, XImage, YImage);
    BoutonID = VerificationValeurVariable(BoutonID);
    ImageBouton = VerificationValeurVariable(ImageBouton);
    XImage = VerificationValeurVariable(XImage);
    YImage = VerificationValeurVariable(YImage);
    std::int64_t picture_x = 0, picture_y = 0;
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Picture,
        [&](StateLook& p) {
            // The centring string is built only when an axis needs it. A non-zero coordinate is
            // kept even when the other axis is centred; for example, YImage 0 with a picture 10
            // high on a button 30 high gives y 10.
            const bool centre = XImage == 0 || YImage == 0;
            const std::string centring = centre ? CentreImageSurMonBouton(BoutonID, ImageBouton) : std::string();
            picture_x = XImage != 0 ? XImage : centring_field(centring, 1);
            picture_y = YImage != 0 ? YImage : centring_field(centring, 2);
            p.picture = ImageBouton;
            p.picture_x = picture_x;
            p.picture_y = picture_y;
        },
        [&](const RenderJob& render) {
            platform::free_font(render.font);  // recorded nowhere
            // The border and interior painters call set_working_set; this one does not. It fills
            // the Temps values, and only when the picture exists and the state name resolves.
            if (platform::is_image(ImageBouton) && state_from_name(NomEtasImage) >= 0) {
                // Recorded without the pressed shift.
                ImageBoutonTemps = ImageBouton;
                XImageBoutonTemps = picture_x;
                YImageBoutonTemps = picture_y;
            }
        });
    return 0;
}

}  // namespace bouton
