// The border painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

std::int64_t BordureBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage,
                                 std::int64_t CouleurBordureHaut, std::int64_t CouleurBordureBas,
                                 std::int64_t CouleurBordureGauche, std::int64_t CouleurBordureDroite,
                                 std::int64_t TailleDesBordures) {
    SuiviEchecs suivi("BordureBoutonGadget");
    if (DiagnosticsActifs())
        DiagnostiquerBordure(BoutonID, NomEtasImage, CouleurBordureHaut, CouleurBordureBas, CouleurBordureGauche,
                             CouleurBordureDroite, TailleDesBordures);
    BoutonID = VerificationValeurVariable(BoutonID);
    CouleurBordureHaut = VerificationValeurVariable(CouleurBordureHaut);
    CouleurBordureBas = VerificationValeurVariable(CouleurBordureBas);
    CouleurBordureGauche = VerificationValeurVariable(CouleurBordureGauche);
    CouleurBordureDroite = VerificationValeurVariable(CouleurBordureDroite);
    TailleDesBordures = rules::border_thickness(TailleDesBordures);
    paint_state(
        BoutonID, NomEtasImage, Depart::Aucun,
        [&](ProprietesEtat& p) {
            p.BordureHaut = CouleurBordureHaut;
            p.BordureBas = CouleurBordureBas;
            p.BordureGauche = CouleurBordureGauche;
            p.BordureDroite = CouleurBordureDroite;
            p.TailleBordures = TailleDesBordures;
        },
        [&](const Rendu& rendu) {
            platform::free_font(rendu.FontID);  // recorded nowhere
            set_working_set(rendu.Etat);        // the state's values with the new borders
        });
    return 0;
}

}  // namespace bouton
