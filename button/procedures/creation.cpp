// Button creation: the record, the canvas and the three state images in the
// default look.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "a11y/bridge.h"
#include "core/state.h"
#include "core/model.h"
#include "core/diagnostics.h"
#include "core/rules.h"
#include "core/render.h"

#include <algorithm>

namespace bouton {

namespace {

constexpr std::uint32_t kBlanc = 0xFFFFFF;
constexpr std::uint32_t kGris = 160 | (160 << 8) | (160 << 16);

std::uint32_t Couleur(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

// The arguments after normalisation.
struct Creation {
    std::int64_t BoutonID, Largeur, Hauteur;
    const std::string& Texte;
    const std::string& PoliceTexte;
    std::int64_t XTexte, YTexte, CouleurTexte, CouleurFondTexte, TailleTexte, TexteTransparent;
    std::int64_t OptionTexte;  // becomes 796 during the normal state when it is -1
    std::int64_t CouleurBouton, CurseurSurBouton, ImageBouton, XImage, YImage;
};

// Renders one state (0 normal, 1 hovered, 2 pressed) in the default look.
void RendreEtatParDefaut(Creation& c, Caracteristiques& f, int etat) {
#define BOUTON_CHAMP_ETAT(souche) (etat == 0 ? f.souche##Normale : etat == 1 ? f.souche##Survoler : f.souche##Appuyer)
    if (etat != 0) {
        BOUTON_CHAMP_ETAT(TexteBouton) = c.Texte;
        BOUTON_CHAMP_ETAT(CouleurTexteBouton) = c.CouleurTexte;
        BOUTON_CHAMP_ETAT(CouleurFondTexteBouton) = c.CouleurFondTexte;
        BOUTON_CHAMP_ETAT(CouleurDegrader1InterieurBouton) = c.CouleurBouton;
        BOUTON_CHAMP_ETAT(CouleurDegrader2InterieurBouton) = c.CouleurBouton;
        BOUTON_CHAMP_ETAT(ActiverDegraderBouton) = 1;
        BOUTON_CHAMP_ETAT(OptionDegraderInterieurBouton) = 0;
        BOUTON_CHAMP_ETAT(TexteTransparentBouton) = c.TexteTransparent;
        BOUTON_CHAMP_ETAT(OptionTexteBouton) = c.OptionTexte;
    }

    const std::int64_t L = c.Largeur, H = c.Hauteur;
    const std::int64_t image = platform::create_image(L, H, 24);
    if (image == 0) return;

    std::int64_t style = c.OptionTexte;
    if (etat == 0) {
        if (c.OptionTexte == -1) {
            style = 796;
            c.OptionTexte = 796;
        } else {
            style = c.OptionTexte | platform::kHighQuality;
        }
        f.OptionTexteBoutonNormale = style;
    }
    const std::int64_t police = platform::load_font(c.PoliceTexte, c.TailleTexte, style);

    if (!platform::start_drawing_image(image)) {
        platform::free_image(image);
        platform::free_font(police);
        return;
    }

    // Interior: the horizontal gradient with both colours equal, a flat fill.
    platform::drawing_mode(platform::kModeGradient);
    platform::linear_gradient(1, 1, L, 1);
    platform::gradient_color(1.0, Couleur(c.CouleurBouton));
    platform::linear_gradient(L, 1, 1, 1);
    platform::gradient_color(0.0, Couleur(c.CouleurBouton));
    platform::box(0, 0, L, H, Couleur(c.CouleurBouton));
    platform::drawing_mode(platform::kModeDefault);
    if (etat == 0) {
        f.CouleurDegrader1InterieurBoutonNormale = c.CouleurBouton;
        f.CouleurDegrader2InterieurBoutonNormale = c.CouleurBouton;
        f.ActiverDegraderBoutonNormale = 1;
        f.OptionDegraderInterieurBoutonNormale = 0;
        f.TexteTransparentBoutonNormale = c.TexteTransparent;
    }

    // Borders: light top and left, dark bottom and right; swapped when pressed.
    const std::uint32_t haut_gauche = etat == 2 ? kGris : kBlanc;
    const std::uint32_t bas_droite = etat == 2 ? kBlanc : kGris;
    platform::line(0, 0, L - 2, 0, haut_gauche);
    platform::line(L - 1, 0, L - 1, H - 2, bas_droite);
    platform::line(1, H - 1, L - 1, H - 1, bas_droite);
    platform::line(0, 1, 0, H - 1, haut_gauche);

    // Font.
    const std::int64_t ancienne_police = BOUTON_CHAMP_ETAT(NumeroPoliceBouton);
    if (platform::is_font(police)) {
        platform::draw_font(police);
        BOUTON_CHAMP_ETAT(PocileTexteBouton) = c.PoliceTexte;
        BOUTON_CHAMP_ETAT(TailleTexteBouton) = c.TailleTexte;
        BOUTON_CHAMP_ETAT(NumeroPoliceBouton) = police;
    } else {
        platform::draw_font(0);
        BOUTON_CHAMP_ETAT(PocileTexteBouton) = "Inconnue";
        BOUTON_CHAMP_ETAT(TailleTexteBouton) = 0;
        BOUTON_CHAMP_ETAT(NumeroPoliceBouton) = 0;
    }
    if (ancienne_police != BOUTON_CHAMP_ETAT(NumeroPoliceBouton)) platform::free_font(ancienne_police);

    // Text position: 0 centres that axis.
    std::int64_t x_texte = c.XTexte, y_texte = c.YTexte;
    if (x_texte == 0 || y_texte == 0) {
        const std::string centrage = CentreTexteSurMonBouton(c.BoutonID, c.Texte);
        if (x_texte == 0) x_texte = centring_field(centrage, 1);
        if (y_texte == 0) y_texte = centring_field(centrage, 2);
    }
    if (etat == 2) {
        x_texte = pressed_offset(x_texte);
        y_texte = pressed_offset(y_texte);
    }

    // Picture, then text.
    if (platform::is_image(c.ImageBouton)) {
        std::int64_t x_image = c.XImage, y_image = c.YImage;
        if (x_image == 0 || y_image == 0) {
            const std::string centrage = CentreImageSurMonBouton(c.BoutonID, c.ImageBouton);
            if (x_image == 0) x_image = centring_field(centrage, 1);
            if (y_image == 0) y_image = centring_field(centrage, 2);
        }
        if (etat == 2) {
            x_image = pressed_offset(x_image);
            y_image = pressed_offset(y_image);
        }
        platform::drawing_mode(platform::kModeAlphaBlend);
        platform::draw_image(c.ImageBouton, x_image, y_image);
        platform::drawing_mode(platform::kModeDefault);
        BOUTON_CHAMP_ETAT(ImageBoutonBouton) = c.ImageBouton;
        BOUTON_CHAMP_ETAT(XImageBouton) = x_image;
        BOUTON_CHAMP_ETAT(YImageBouton) = y_image;
    }
    if (c.TexteTransparent == 1) platform::drawing_mode(platform::kModeTransparent);
    platform::draw_text(x_texte, y_texte, c.Texte, Couleur(c.CouleurTexte), Couleur(c.CouleurFondTexte));
    platform::stop_drawing();

    BOUTON_CHAMP_ETAT(CouleurBordureHautBouton) = haut_gauche;
    BOUTON_CHAMP_ETAT(CouleurBordureGaucheBouton) = haut_gauche;
    BOUTON_CHAMP_ETAT(CouleurBordureBasBouton) = bas_droite;
    BOUTON_CHAMP_ETAT(CouleurBordureDroiteBouton) = bas_droite;
    BOUTON_CHAMP_ETAT(XTexteBouton) = x_texte;
    BOUTON_CHAMP_ETAT(YTexteBouton) = y_texte;
    BOUTON_CHAMP_ETAT(TailleDesBorduresBouton) = 1;

    if (etat == 0) platform::set_gadget_attribute(c.BoutonID, platform::kAttributeCursor, c.CurseurSurBouton);

    std::int64_t& champ = state_image(f, etat);
    const std::int64_t ancienne = champ;
    champ = image;
    if (ancienne != image) platform::free_image(ancienne);

    state_image_replaced(c.BoutonID, etat, ancienne, image, true);
#undef BOUTON_CHAMP_ETAT
}

}  // namespace

std::int64_t BoutonGadget(std::int64_t BoutonID, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                          std::int64_t Hauteur, const std::string& Texte, const std::string& PoliceTexte,
                          std::int64_t XTexte, std::int64_t YTexte, std::int64_t CouleurTexte,
                          std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                          std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                          std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                          std::int64_t OptionBouton) {
    FailureReport suivi("BoutonGadget");
    // A program with buttons is followed by the accessibility module from
    // its first button on (the windows already open included).
    a11y::follow_windows();
    // Registry: the number is normalised first, so the list only ever holds
    // numbers that have a record.
    if (diagnostics_on())
        diagnose_creation(BoutonID, X, Y, Largeur, Hauteur, PoliceTexte, CouleurTexte, CouleurFondTexte,
                              TailleTexte, TexteTransparent, OptionTexte, CouleurBouton, CurseurSurBouton,
                              ImageBouton, XImage, YImage, OptionBouton);
    BoutonID = VerificationValeurVariable(BoutonID);
    Caracteristiques* fiche = record_for_creation(BoutonID);
    if (!fiche) return 0;
    const bool deja_cree = !list_button(BoutonID);

    Creation c{BoutonID,
               VerificationValeurVariable(Largeur),
               VerificationValeurVariable(Hauteur),
               Texte,
               PoliceTexte,
               XTexte,
               YTexte,
               VerificationValeurVariable(CouleurTexte),
               VerificationValeurVariable(CouleurFondTexte),
               rules::text_size(TailleTexte),
               rules::switch_value(TexteTransparent),
               rules::text_option(OptionTexte),
               VerificationValeurVariable(CouleurBouton),
               CurseurSurBouton,
               VerificationValeurVariable(ImageBouton),
               VerificationValeurVariable(XImage),
               VerificationValeurVariable(YImage)};
    X = VerificationValeurVariable(X);
    Y = VerificationValeurVariable(Y);
    OptionBouton = VerificationValeurVariable(OptionBouton);

    fiche->BoutonID = BoutonID;
    fiche->X = X;
    fiche->Y = Y;
    fiche->Largeur = c.Largeur;
    fiche->Hauteur = c.Hauteur;
    fiche->TexteBoutonNormale = Texte;
    fiche->CouleurTexteBoutonNormale = c.CouleurTexte;
    fiche->CouleurFondTexteBoutonNormale = c.CouleurFondTexte;
    fiche->Curseur = static_cast<std::int32_t>(static_cast<std::uint32_t>(CurseurSurBouton));
    fiche->OptionBouton = OptionBouton;

    platform::canvas_gadget(BoutonID, X, Y, c.Largeur, c.Hauteur, OptionBouton | platform::kCanvasClipMouse);
    new_canvas(BoutonID);

    for (int etat = 0; etat < 3; ++etat) RendreEtatParDefaut(c, *fiche, etat);
    if (deja_cree)
        model::notify_moved(BoutonID);
    else
        model::notify_created(BoutonID);
    return 0;
}

}  // namespace bouton
