// The interior painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

// Sets one named state's two gradient colours, the gradient switch, its direction and text
// transparency, then renders that state again. It always returns 0, whatever was painted.
std::int64_t InterieurBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                   std::int64_t CouleurDegrader1, std::int64_t CouleurDegrader2,
                                   std::int64_t ActiverDegrader, std::int64_t OptionDegrader,
                                   std::int64_t TexteTransparent) {
    FailureReport report("InterieurBoutonGadget");
    // Diagnostics see the arguments as they were passed, before any normalisation.
    if (diagnostics_on())
        diagnose_interior(BoutonID, NomEtasImage, CouleurDegrader1, CouleurDegrader2, ActiverDegrader,
                               OptionDegrader, TexteTransparent);
    BoutonID = VerificationValeurVariable(BoutonID);
    CouleurDegrader1 = VerificationValeurVariable(CouleurDegrader1);
    CouleurDegrader2 = VerificationValeurVariable(CouleurDegrader2);
    // The three switches go through the switch rule, while the two colours are only normalised.
    OptionDegrader = rules::switch_value(OptionDegrader);
    ActiverDegrader = rules::switch_value(ActiverDegrader);
    TexteTransparent = rules::switch_value(TexteTransparent);
    // The first lambda changes the interior values of the state's look. The rendered look then
    // becomes the working set, as the border painter does.
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Plain,
        [&](StateLook& p) {
            p.fill = CouleurDegrader1;
            p.fill_to = CouleurDegrader2;
            p.gradient = ActiverDegrader;
            p.direction = OptionDegrader;
            p.text_transparent = TexteTransparent;
        },
        [&](const RenderJob& render) {
            platform::free_font(render.font);  // recorded nowhere
            set_working_set(render.look);        // the state's values with the new interior
        });
    return 0;
}

}  // namespace bouton
