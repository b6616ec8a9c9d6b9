// The diagnostic channel's checks. Each one looks at the raw arguments of a
// procedure and says what the procedure is about to do with them.
#include "core/diagnostics.h"

#include "core/registry.h"
#include "core/rules.h"

#include <bouton/runtime.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace bouton {

namespace {

std::string Texte(const std::string& s) { return "\"" + s + "\""; }
std::string Nombre(std::int64_t n) { return std::to_string(n); }

// Family names compared without case, spaces or dashes ("dejavusans").
std::string Cle(const std::string& s) {
    std::string out;
    for (const unsigned char c : s)
        if (c != ' ' && c != '-' && c != '_') out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

bool Cree(std::int64_t BoutonID) { return EstCree(BoutonID) && platform::is_gadget(BoutonID); }

// The button number, as every painter normalises and then looks it up.
// Returns false when the call will be ignored.
bool VerifierNumero(const char* proc, std::int64_t BoutonID, bool creation) {
    if (BoutonID < 0) {
        Diagnostic(proc, "BoutonID " + Nombre(BoutonID) + " became 0");
        BoutonID = 0;
    }
    if (BoutonID >= NombreBoutonMax) {
        Diagnostic(proc, "BoutonID " + Nombre(BoutonID) + " is past the last button number (" +
                             Nombre(NombreBoutonMax - 1) + "); call ignored");
        return false;
    }
    if (!creation && !Cree(BoutonID)) {
        Diagnostic(proc, "BoutonID " + Nombre(BoutonID) + " names no button; call ignored");
        return false;
    }
    return true;
}

void VerifierEtat(const char* proc, const std::string& nom) {
    if (EtatSelonNom(nom) < 0)
        Diagnostic(proc, "NomEtasImage " + Texte(nom) +
                             " names no state (normal, survolé, appuyé); nothing restyled");
}

void VerifierCouleur(const char* proc, const char* arg, std::int64_t c) {
    if (c < 0)
        Diagnostic(proc, std::string(arg) + " " + Nombre(c) + " became 0");
    else if (c > 0xFFFFFF)
        Diagnostic(proc, std::string(arg) + " " + Nombre(c) + " is above 16777215; only its low 24 bits are used");
}

// An argument that a normalisation rule (rules.h) changes: "<arg> <value>
// became <what it became><why>".
void VerifierRegle(const char* proc, const char* arg, std::int64_t v, std::int64_t (*regle)(std::int64_t),
                   const char* pourquoi = "") {
    const std::int64_t devient = regle(v);
    if (devient != v) Diagnostic(proc, std::string(arg) + " " + Nombre(v) + " became " + Nombre(devient) + pourquoi);
}

void VerifierPlancher(const char* proc, const char* arg, std::int64_t v) { VerifierRegle(proc, arg, v, rules::at_least_zero); }

void VerifierPolice(const char* proc, const char* arg, const std::string& nom) {
    std::string used;
    if (PoliceInstallee(nom, &used)) return;
    Diagnostic(proc, std::string(arg) + " " + Texte(nom) + " is not installed; " +
                         (used.empty() ? std::string("no font could be loaded") : Texte(used) + " is used"));
}

void VerifierImage(const char* proc, const char* arg, std::int64_t image) {
    if (image > 0 && !platform::is_image(image))
        Diagnostic(proc, std::string(arg) + " " + Nombre(image) + " names no image; no picture is drawn");
}

void VerifierOptionTexte(const char* proc, std::int64_t option) {
    VerifierRegle(proc, "OptionTexte", option, rules::text_option, " (every style)");
}

}  // namespace

bool DiagnosticsActifs() {
    static const bool actifs = [] {
        const char* v = std::getenv("BOUTON_DIAGNOSTICS");
        return v && *v && std::string(v) != "0";
    }();
    return actifs;
}

void Diagnostic(const char* procedure, const std::string& line) {
    std::fprintf(stderr, "bouton: %s: %s\n", procedure, line.c_str());
    std::fflush(stderr);
}

void DiagnostiquerNumero(const char* procedure, std::int64_t BoutonID) {
    if (BoutonID >= NombreBoutonMax)
        Diagnostic(procedure, "BoutonID " + Nombre(BoutonID) + " is past the last button number (" +
                                  Nombre(NombreBoutonMax - 1) + "); call ignored");
    else
        Diagnostic(procedure, "BoutonID " + Nombre(BoutonID) + " names no button; call ignored");
}

bool PoliceInstallee(const std::string& nom, std::string* used) {
    if (nom.empty()) return true;
    const platform::Number font = platform::load_font(nom, 9, 0);
    const std::string famille = platform::font_family(font);
    platform::free_font(font);
    if (used) *used = famille;
    return !famille.empty() && Cle(famille) == Cle(nom);
}

void DiagnostiquerCreation(std::int64_t BoutonID, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                           std::int64_t Hauteur, const std::string& PoliceTexte, std::int64_t CouleurTexte,
                           std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                           std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                           std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                           std::int64_t OptionBouton) {
    const char* p = "BoutonGadget";
    if (!VerifierNumero(p, BoutonID, true)) return;
    if (platform::current_window() < 0) Diagnostic(p, "no window is open; the button has no canvas and shows nothing");
    VerifierPlancher(p, "X", X);
    VerifierPlancher(p, "Y", Y);
    VerifierPlancher(p, "Largeur", Largeur);
    VerifierPlancher(p, "Hauteur", Hauteur);
    VerifierPolice(p, "PoliceTexte", PoliceTexte);
    VerifierCouleur(p, "CouleurTexte", CouleurTexte);
    VerifierCouleur(p, "CouleurFondTexte", CouleurFondTexte);
    VerifierRegle(p, "TailleTexte", TailleTexte, rules::text_size);
    VerifierRegle(p, "TexteTransparent", TexteTransparent, rules::switch_value);
    VerifierOptionTexte(p, OptionTexte);
    VerifierCouleur(p, "CouleurBouton", CouleurBouton);
    if (CurseurSurBouton < 0 || CurseurSurBouton > 11)
        Diagnostic(p, "CurseurSurBouton " + Nombre(CurseurSurBouton) + " is no pointer shape (0 to 11); the arrow is kept");
    VerifierImage(p, "ImageBouton", ImageBouton);
    VerifierPlancher(p, "ImageBouton", ImageBouton);
    VerifierPlancher(p, "XImage", XImage);
    VerifierPlancher(p, "YImage", YImage);
    VerifierPlancher(p, "OptionBouton", OptionBouton);
}

void DiagnostiquerBordure(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Haut,
                          std::int64_t Bas, std::int64_t Gauche, std::int64_t Droite, std::int64_t Taille) {
    const char* p = "BordureBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierCouleur(p, "CouleurBordureHaut", Haut);
    VerifierCouleur(p, "CouleurBordureBas", Bas);
    VerifierCouleur(p, "CouleurBordureGauche", Gauche);
    VerifierCouleur(p, "CouleurBordureDroite", Droite);
    VerifierRegle(p, "TailleDesBordures", Taille, rules::border_thickness);
}

void DiagnostiquerInterieur(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Couleur1,
                            std::int64_t Couleur2, std::int64_t ActiverDegrader, std::int64_t OptionDegrader,
                            std::int64_t TexteTransparent) {
    const char* p = "InterieurBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierCouleur(p, "CouleurDegrader1", Couleur1);
    VerifierCouleur(p, "CouleurDegrader2", Couleur2);
    VerifierRegle(p, "ActiverDegrader", ActiverDegrader, rules::switch_value);
    VerifierRegle(p, "OptionDegrader", OptionDegrader, rules::switch_value);
    VerifierRegle(p, "TexteTransparent", TexteTransparent, rules::switch_value);
}

void DiagnostiquerTexte(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t XTexte,
                        std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                        std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, std::int64_t OptionTexte) {
    const char* p = "TexteBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierPlancher(p, "XTexte", XTexte);
    VerifierPlancher(p, "YTexte", YTexte);
    VerifierPolice(p, "Pocile", Pocile);
    if (Taille < 1) Diagnostic(p, "Taille " + Nombre(Taille) + " is below 1; the font loads at 1 point");
    VerifierCouleur(p, "CouleurTexte", CouleurTexte);
    VerifierCouleur(p, "CouleurFondTexte", CouleurFondTexte);
    VerifierOptionTexte(p, OptionTexte);
}

void DiagnostiquerImage(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t ImageBouton,
                        std::int64_t XImage, std::int64_t YImage) {
    const char* p = "ImageBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierImage(p, "ImageBouton", ImageBouton);
    VerifierPlancher(p, "ImageBouton", ImageBouton);
    VerifierPlancher(p, "XImage", XImage);
    VerifierPlancher(p, "YImage", YImage);
}

void DiagnostiquerRayon(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Rayon) {
    const char* p = "RayonBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierPlancher(p, "Rayon", Rayon);
    const Caracteristiques* f = FicheBouton(BoutonID);
    if (f && Rayon > 0 && 2 * Rayon > std::min(f->Largeur, f->Hauteur))
        Diagnostic(p, "Rayon " + Nombre(Rayon) + " is more than half the button's smaller side (" +
                          Nombre(std::min(f->Largeur, f->Hauteur)) + "); the corners are drawn as half of it");
}

void DiagnostiquerOmbre(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t DX, std::int64_t DY,
                        std::int64_t Flou, std::int64_t Couleur, std::int64_t Opacite, std::int64_t Interieure) {
    const char* p = "OmbreBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    VerifierCouleur(p, "CouleurOmbre", Couleur);
    VerifierPlancher(p, "Flou", Flou);
    if (Flou > 1000) Diagnostic(p, "Flou " + Nombre(Flou) + " became 1000");
    if (DX < -1000 || DX > 1000) Diagnostic(p, "DX " + Nombre(DX) + " became " + Nombre(DX < 0 ? -1000 : 1000));
    if (DY < -1000 || DY > 1000) Diagnostic(p, "DY " + Nombre(DY) + " became " + Nombre(DY < 0 ? -1000 : 1000));
    VerifierPlancher(p, "Opacite", Opacite);
    if (Opacite > 255) Diagnostic(p, "Opacite " + Nombre(Opacite) + " became 255");
    if (Interieure > 1) Diagnostic(p, "Interieure " + Nombre(Interieure) + " is not 1; the shadow falls outside");
}

void DiagnostiquerHabillage(std::int64_t BoutonID, const std::string& NomEtasImage, std::int64_t Image,
                            std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                            std::int64_t Repeter) {
    const char* p = "HabillageBoutonGadget";
    if (!VerifierNumero(p, BoutonID, false)) return;
    VerifierEtat(p, NomEtasImage);
    if (!platform::is_image(Image)) {
        Diagnostic(p, "Image " + Nombre(Image) + " names no image; the skin is removed");
        return;
    }
    VerifierPlancher(p, "Gauche", Gauche);
    VerifierPlancher(p, "Haut", Haut);
    VerifierPlancher(p, "Droite", Droite);
    VerifierPlancher(p, "Bas", Bas);
    const double echelle = platform::image_scale(Image) > 0 ? platform::image_scale(Image) : 1.0;
    const auto largeur = static_cast<std::int64_t>(static_cast<double>(platform::image_width(Image)) / echelle);
    const auto hauteur = static_cast<std::int64_t>(static_cast<double>(platform::image_height(Image)) / echelle);
    const auto plancher = [](std::int64_t v) { return v < 0 ? 0 : v; };
    if (plancher(Gauche) > largeur - plancher(Droite))
        Diagnostic(p, "Gauche + Droite (" + Nombre(plancher(Gauche)) + " + " + Nombre(plancher(Droite)) +
                          ") exceed the picture's width (" + Nombre(largeur) + "); both are reduced to fit");
    if (plancher(Haut) > hauteur - plancher(Bas))
        Diagnostic(p, "Haut + Bas (" + Nombre(plancher(Haut)) + " + " + Nombre(plancher(Bas)) +
                          ") exceed the picture's height (" + Nombre(hauteur) + "); both are reduced to fit");
    if (Repeter > 1) Diagnostic(p, "Repeter " + Nombre(Repeter) + " is not 1; the skin is stretched");
}

}  // namespace bouton
