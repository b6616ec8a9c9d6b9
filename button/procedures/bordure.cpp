// The border painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

// Sets the four border colours and the thickness of one named state, then renders that state again
// through paint_state. It returns 0 in every case, so a caller cannot tell from the result whether
// anything was painted.
std::int64_t BordureBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                 std::int64_t CouleurBordureHaut, std::int64_t CouleurBordureBas,
                                 std::int64_t CouleurBordureGauche, std::int64_t CouleurBordureDroite,
                                 std::int64_t TailleDesBordures) {
    FailureReport report("BordureBoutonGadget");
    // The diagnostic channel sees the arguments as they were passed, before any of the
    // normalisation below.
    if (diagnostics_on())
        diagnose_border(BoutonID, NomEtasImage, CouleurBordureHaut, CouleurBordureBas, CouleurBordureGauche,
                             CouleurBordureDroite, TailleDesBordures);
    BoutonID = VerificationValeurVariable(BoutonID);
    CouleurBordureHaut = VerificationValeurVariable(CouleurBordureHaut);
    CouleurBordureBas = VerificationValeurVariable(CouleurBordureBas);
    CouleurBordureGauche = VerificationValeurVariable(CouleurBordureGauche);
    CouleurBordureDroite = VerificationValeurVariable(CouleurBordureDroite);
    // The thickness goes through the border-thickness rule rather than plain normalisation, so its
    // range is set by that rule.
    TailleDesBordures = rules::border_thickness(TailleDesBordures);
    // The first lambda edits the state's look before rendering, and the second receives the
    // finished render job. Only the second one stores the result, as the state's working values.
    paint_state(
        BoutonID, NomEtasImage, RenderMode::Plain,
        [&](StateLook& p) {
            p.border_top = CouleurBordureHaut;
            p.border_bottom = CouleurBordureBas;
            p.border_left = CouleurBordureGauche;
            p.border_right = CouleurBordureDroite;
            p.border_width = TailleDesBordures;
        },
        [&](const RenderJob& render) {
            platform::free_font(render.font);  // recorded nowhere
            set_working_set(render.look);        // the state's values with the new borders
        });
    return 0;
}

}  // namespace bouton
