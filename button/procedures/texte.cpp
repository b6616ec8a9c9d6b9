// The text painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/model.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

std::int64_t TexteBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t XTexte,
                               std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                               std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, const std::string& Texte,
                               std::int64_t OptionTexte) {
    FailureReport suivi("TexteBoutonGadget");
    if (diagnostics_on())
        diagnose_text(BoutonID, NomEtasImage, XTexte, YTexte, Pocile, Taille, CouleurTexte, CouleurFondTexte,
                           OptionTexte);
    BoutonID = VerificationValeurVariable(BoutonID);
    XTexte = VerificationValeurVariable(XTexte);
    YTexte = VerificationValeurVariable(YTexte);
    Taille = VerificationValeurVariable(Taille);
    CouleurTexte = VerificationValeurVariable(CouleurTexte);
    CouleurFondTexte = VerificationValeurVariable(CouleurFondTexte);
    OptionTexte = rules::text_option(OptionTexte);
    const std::int64_t Options = OptionTexte == -1 ? 796 : (OptionTexte | platform::kHighQuality);
    std::int64_t ancienne_police = 0, nouvelle_police = 0;
    const bool peint = paint_state(
        BoutonID, NomEtasImage, RenderMode::Text,
        [&](StateLook& p) {
            p.text = Texte;
            p.font = Pocile;
            p.font_size = Taille;
            p.text_options = Options;
            p.text_x = XTexte;
            p.text_y = YTexte;
            p.text_colour = CouleurTexte;
            p.text_background = CouleurFondTexte;
        },
        [&](const RenderJob& rendu) {
            ancienne_police = NumeroPoliceBoutonTemps;
            nouvelle_police = rendu.font;
            TexteBoutonTemps = Texte;
            PocileTexteBoutonTemps = Pocile;
            TailleTexteBoutonTemps = Taille;
            CouleurTexteBoutonTemps = CouleurTexte;
            CouleurFondTexteBoutonTemps = CouleurFondTexte;
            OptionTexteBoutonTemps = Options;
            NumeroPoliceBoutonTemps = rendu.font;
            XTexteBoutonTemps = rendu.drawn_text_x;
            YTexteBoutonTemps = rendu.drawn_text_y;
        });
    if (!peint) return 0;
    // The state now names the new font: the one it named before goes. A name
    // that selects no state records nothing, so its font goes instead.
    if (state_from_name(NomEtasImage) >= 0) {
        if (ancienne_police != nouvelle_police) platform::free_font(ancienne_police);
        model::notify_renamed(BoutonID);
    } else {
        platform::free_font(nouvelle_police);
    }
    return 0;
}

}  // namespace bouton
