// The text painter.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "core/diagnostics.h"
#include "core/model.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

// Paints text onto one named state of a button and keeps it in that state's record. Diagnostics,
// when on, see the arguments before negative numbers are clamped to 0. The option goes through
// rules::text_option: a result of -1 becomes the fixed value 796, and any other result gets
// platform::kHighQuality added. paint_state takes two callbacks. The first puts the new text,
// font, size, options, position and colours into the state's look before rendering. The second
// runs only after a render and copies those values into the working-set globals, taking the font
// and drawn position from the render. Every path returns 0.
std::int64_t TexteBoutonGadget(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t XTexte,
                               std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                               std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, const std::string& Texte,
                               std::int64_t OptionTexte) {
    FailureReport report("TexteBoutonGadget");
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
    const std::int64_t options = OptionTexte == -1 ? 796 : (OptionTexte | platform::kHighQuality);
    std::int64_t old_font = 0, new_font = 0;
    const bool painted = paint_state(
        BoutonID, NomEtasImage, RenderMode::Text,
        [&](StateLook& p) {
            p.text = Texte;
            p.font = Pocile;
            p.font_size = Taille;
            p.text_options = options;
            p.text_x = XTexte;
            p.text_y = YTexte;
            p.text_colour = CouleurTexte;
            p.text_background = CouleurFondTexte;
        },
        [&](const RenderJob& render) {
            old_font = NumeroPoliceBoutonTemps;
            new_font = render.font;
            TexteBoutonTemps = Texte;
            PocileTexteBoutonTemps = Pocile;
            TailleTexteBoutonTemps = Taille;
            CouleurTexteBoutonTemps = CouleurTexte;
            CouleurFondTexteBoutonTemps = CouleurFondTexte;
            OptionTexteBoutonTemps = options;
            NumeroPoliceBoutonTemps = render.font;
            XTexteBoutonTemps = render.drawn_text_x;
            YTexteBoutonTemps = render.drawn_text_y;
        });
    if (!painted) return 0;
    // The state now names the new font: the one it named before goes. A name
    // that selects no state records nothing, so its font goes instead.
    if (state_from_name(NomEtasImage) >= 0) {
        if (old_font != new_font) platform::free_font(old_font);
        model::notify_renamed(BoutonID);
    } else {
        platform::free_font(new_font);
    }
    return 0;
}

}  // namespace bouton
