// The border painter.
#include <bouton/bouton.h>
#include "echecs.h"
#include "diagnostics.h"
#include "regles.h"
#include "rendu.h"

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
    TailleDesBordures = regles::Epaisseur(TailleDesBordures);
    Rendu rendu;
    if (!PreparerRendu(rendu, BoutonID, NomEtasImage, Depart::Aucun)) return 0;

    rendu.Etat.BordureHaut = CouleurBordureHaut;
    rendu.Etat.BordureBas = CouleurBordureBas;
    rendu.Etat.BordureGauche = CouleurBordureGauche;
    rendu.Etat.BordureDroite = CouleurBordureDroite;
    rendu.Etat.TailleBordures = TailleDesBordures;
    if (!RendreEtatBouton(rendu)) return 0;
    platform::free_font(rendu.FontID);  // recorded nowhere

    CouleurBordureHautBoutonTemps = CouleurBordureHaut;
    CouleurBordureBasBoutonTemps = CouleurBordureBas;
    CouleurBordureGaucheBoutonTemps = CouleurBordureGauche;
    CouleurBordureDroiteBoutonTemps = CouleurBordureDroite;
    TailleDesBorduresBoutonTemps = TailleDesBordures;
    SauvegarderEtasBoutonTemps(BoutonID, NomEtasImage);
    return 0;
}

}  // namespace bouton
