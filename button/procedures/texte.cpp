// The text painter.
#include <bouton/bouton.h>
#include "echecs.h"
#include "diagnostics.h"
#include "modele.h"
#include "regles.h"
#include "rendu.h"

namespace bouton {

std::int64_t TexteBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t XTexte,
                               std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                               std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, const std::string& Texte,
                               std::int64_t OptionTexte) {
    SuiviEchecs suivi("TexteBoutonGadget");
    if (DiagnosticsActifs())
        DiagnostiquerTexte(BoutonID, NomEtasImage, XTexte, YTexte, Pocile, Taille, CouleurTexte, CouleurFondTexte,
                           OptionTexte);
    BoutonID = VerificationValeurVariable(BoutonID);
    XTexte = VerificationValeurVariable(XTexte);
    YTexte = VerificationValeurVariable(YTexte);
    Taille = VerificationValeurVariable(Taille);
    CouleurTexte = VerificationValeurVariable(CouleurTexte);
    CouleurFondTexte = VerificationValeurVariable(CouleurFondTexte);
    OptionTexte = regles::OptionTexte(OptionTexte);
    const std::int64_t Options = OptionTexte == -1 ? 796 : (OptionTexte | platform::kHighQuality);
    Rendu rendu;
    if (!PreparerRendu(rendu, BoutonID, NomEtasImage, Depart::Texte)) return 0;

    rendu.Etat.Texte = Texte;
    rendu.Etat.Pocile = Pocile;
    rendu.Etat.TailleTexte = Taille;
    rendu.Etat.OptionTexte = Options;
    rendu.Etat.XTexte = XTexte;
    rendu.Etat.YTexte = YTexte;
    rendu.Etat.CouleurTexte = CouleurTexte;
    rendu.Etat.CouleurFondTexte = CouleurFondTexte;
    if (!RendreEtatBouton(rendu)) return 0;

    const bool etat_valide = EtatSelonNom(NomEtasImage) >= 0;
    const std::int64_t ancienne_police = NumeroPoliceBoutonTemps;
    TexteBoutonTemps = Texte;
    PocileTexteBoutonTemps = Pocile;
    TailleTexteBoutonTemps = Taille;
    CouleurTexteBoutonTemps = CouleurTexte;
    CouleurFondTexteBoutonTemps = CouleurFondTexte;
    OptionTexteBoutonTemps = Options;
    NumeroPoliceBoutonTemps = rendu.FontID;
    XTexteBoutonTemps = rendu.PositionTexteX;
    YTexteBoutonTemps = rendu.PositionTexteY;
    SauvegarderEtasBoutonTemps(BoutonID, NomEtasImage);
    // The state now names the new font: the one it named before goes. A name
    // that selects no state records nothing, so its font goes instead.
    if (etat_valide) {
        if (ancienne_police != rendu.FontID) platform::free_font(ancienne_police);
        modele::NotifierRenomme(BoutonID);
    } else {
        platform::free_font(rendu.FontID);
    }
    return 0;
}

}  // namespace bouton
