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

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
std::string decimal(std::int64_t n) { return std::to_string(n); }

// Family names compared without case, spaces or dashes ("dejavusans").
std::string family_key(const std::string& s) {
    std::string out;
    // Underscores are dropped too, so "DejaVu_Sans" and "dejavu sans" give the same key. Each byte
    // is read as unsigned char because std::tolower needs a value in that range.
    for (const unsigned char c : s)
        if (c != ' ' && c != '-' && c != '_') out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

// A created button with its canvas: one the painters draw.
bool has_canvas(std::int64_t button) { return is_created(button) && platform::is_gadget(button); }

// The button number, as every painter normalises and then looks it up.
// Returns false when the call will be ignored.
bool check_number(const char* proc, std::int64_t button, bool creation) {
    // A negative number is reported as 0, and the remaining checks run on 0, so -5 is then checked
    // as button 0.
    if (button < 0) {
        diagnostic(proc, "BoutonID " + decimal(button) + " became 0");
        button = 0;
    }
    // Valid numbers run from 0 to NombreBoutonMax - 1, and the message names that last one.
    if (button >= NombreBoutonMax) {
        diagnostic(proc, "BoutonID " + decimal(button) + " is past the last button number (" +
                             decimal(NombreBoutonMax - 1) + "); call ignored");
        return false;
    }
    // A creation call makes the button, so only the other procedures need one that already exists
    // with its canvas.
    if (!creation && !has_canvas(button)) {
        diagnostic(proc, "BoutonID " + decimal(button) + " names no button; call ignored");
        return false;
    }
    return true;
}

void check_state_name(const char* proc, const std::string& name) {
    // state_from_name gives a negative value for a name it does not know.
    if (state_from_name(name) < 0)
        diagnostic(proc, "NomEtasImage " + quoted(name) +
                             " names no state (normal, survolé, appuyé); nothing restyled");
}

void check_colour(const char* proc, const char* arg, std::int64_t c) {
    // A colour is valid from 0 to 16777215. A larger one keeps its low 24 bits, so 0x1FF0000 draws
    // as 0xFF0000.
    if (c < 0)
        diagnostic(proc, std::string(arg) + " " + decimal(c) + " became 0");
    else if (c > 0xFFFFFF)
        diagnostic(proc, std::string(arg) + " " + decimal(c) + " is above 16777215; only its low 24 bits are used");
}

// An argument that a normalisation rule (rules.h) changes: "<arg> <value>
// became <what it became><why>".
void check_rule(const char* proc, const char* arg, std::int64_t v, std::int64_t (*rule)(std::int64_t),
                const char* why = "") {
    // The rule itself computes the reported value, so the message shows what the argument becomes.
    // Nothing is written when the value is unchanged.
    const std::int64_t becomes = rule(v);
    if (becomes != v) diagnostic(proc, std::string(arg) + " " + decimal(v) + " became " + decimal(becomes) + why);
}

void check_at_least_zero(const char* proc, const char* arg, std::int64_t v) { check_rule(proc, arg, v, rules::at_least_zero); }

void check_font(const char* proc, const char* arg, const std::string& name) {
    std::string used;
    // font_installed fills used with the family actually loaded, or leaves it empty when nothing
    // loads; that choice picks between the two endings of the message.
    if (font_installed(name, &used)) return;
    diagnostic(proc, std::string(arg) + " " + quoted(name) + " is not installed; " +
                         (used.empty() ? std::string("no font could be loaded") : quoted(used) + " is used"));
}

void check_picture(const char* proc, const char* arg, std::int64_t image) {
    // Zero and negative numbers are not looked up. A negative one is reported by the at_least_zero
    // check that follows each call of this one.
    if (image > 0 && !platform::is_image(image))
        diagnostic(proc, std::string(arg) + " " + decimal(image) + " names no image; no picture is drawn");
}

void check_text_option(const char* proc, std::int64_t option) {
    check_rule(proc, "OptionTexte", option, rules::text_option, " (every style)");
}

}  // namespace

bool diagnostics_on() {
    // The environment is read on the first call only, in a static that is initialised once, so
    // setting BOUTON_DIAGNOSTICS afterwards changes nothing. Any value other than "" or "0", such
    // as "1" or "yes", turns the channel on.
    static const bool on = [] {
        const char* v = std::getenv("BOUTON_DIAGNOSTICS");
        return v && *v && std::string(v) != "0";
    }();
    return on;
}

void diagnostic(const char* procedure, const std::string& line) {
    // Flushed after each line so the line is out before the procedure goes on.
    std::fprintf(stderr, "bouton: %s: %s\n", procedure, line.c_str());
    std::fflush(stderr);
}

void diagnose_number(const char* procedure, std::int64_t button) {
    // No normalisation here: a negative number falls to the second message, as a number that names
    // no button.
    if (button >= NombreBoutonMax)
        diagnostic(procedure, "BoutonID " + decimal(button) + " is past the last button number (" +
                                  decimal(NombreBoutonMax - 1) + "); call ignored");
    else
        diagnostic(procedure, "BoutonID " + decimal(button) + " names no button; call ignored");
}

bool font_installed(const std::string& name, std::string* used) {
    if (name.empty()) return true;
    // A throwaway font at 9 points with option 0, loaded only to learn which family the name
    // resolves to; it is freed at once.
    const platform::Number font = platform::load_font(name, 9, 0);
    const std::string family = platform::font_family(font);
    platform::free_font(font);
    if (used) *used = family;
    // An empty family means nothing loaded, which gives false. Otherwise "DejaVu-Sans" matches a
    // loaded "DejaVu Sans" through family_key.
    return !family.empty() && family_key(family) == family_key(name);
}

void diagnose_creation(std::int64_t button, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                           std::int64_t Hauteur, const std::string& PoliceTexte, std::int64_t CouleurTexte,
                           std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                           std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                           std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                           std::int64_t OptionBouton) {
    const char* p = "BoutonGadget";
    // creation is true, so the number is checked only for its range.
    if (!check_number(p, button, true)) return;
    // A negative current window means none is open. This is reported, but the argument checks
    // still run.
    if (platform::current_window() < 0) diagnostic(p, "no window is open; the button has no canvas and shows nothing");
    check_at_least_zero(p, "X", X);
    check_at_least_zero(p, "Y", Y);
    check_at_least_zero(p, "Largeur", Largeur);
    check_at_least_zero(p, "Hauteur", Hauteur);
    check_font(p, "PoliceTexte", PoliceTexte);
    check_colour(p, "CouleurTexte", CouleurTexte);
    check_colour(p, "CouleurFondTexte", CouleurFondTexte);
    check_rule(p, "TailleTexte", TailleTexte, rules::text_size);
    check_rule(p, "TexteTransparent", TexteTransparent, rules::switch_value);
    check_text_option(p, OptionTexte);
    check_colour(p, "CouleurBouton", CouleurBouton);
    // Pointer shapes are numbered 0 to 11. Anything else is reported here directly, not through a
    // rule.
    if (CurseurSurBouton < 0 || CurseurSurBouton > 11)
        diagnostic(p, "CurseurSurBouton " + decimal(CurseurSurBouton) + " is no pointer shape (0 to 11); the arrow is kept");
    // Two checks on one value: a positive number that names no image is reported by the first, and
    // a negative one by the second.
    check_picture(p, "ImageBouton", ImageBouton);
    check_at_least_zero(p, "ImageBouton", ImageBouton);
    check_at_least_zero(p, "XImage", XImage);
    check_at_least_zero(p, "YImage", YImage);
    check_at_least_zero(p, "OptionBouton", OptionBouton);
}

void diagnose_border(std::int64_t button, const std::string& state_name, std::int64_t CouleurBordureHaut,
                     std::int64_t CouleurBordureBas, std::int64_t CouleurBordureGauche,
                     std::int64_t CouleurBordureDroite, std::int64_t TailleDesBordures) {
    const char* p = "BordureBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_colour(p, "CouleurBordureHaut", CouleurBordureHaut);
    check_colour(p, "CouleurBordureBas", CouleurBordureBas);
    check_colour(p, "CouleurBordureGauche", CouleurBordureGauche);
    check_colour(p, "CouleurBordureDroite", CouleurBordureDroite);
    check_rule(p, "TailleDesBordures", TailleDesBordures, rules::border_thickness);
}

void diagnose_interior(std::int64_t button, const std::string& state_name, std::int64_t CouleurDegrader1,
                       std::int64_t CouleurDegrader2, std::int64_t ActiverDegrader, std::int64_t OptionDegrader,
                            std::int64_t TexteTransparent) {
    const char* p = "InterieurBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_colour(p, "CouleurDegrader1", CouleurDegrader1);
    check_colour(p, "CouleurDegrader2", CouleurDegrader2);
    check_rule(p, "ActiverDegrader", ActiverDegrader, rules::switch_value);
    check_rule(p, "OptionDegrader", OptionDegrader, rules::switch_value);
    check_rule(p, "TexteTransparent", TexteTransparent, rules::switch_value);
}

void diagnose_text(std::int64_t button, const std::string& state_name, std::int64_t XTexte,
                        std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                        std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, std::int64_t OptionTexte) {
    const char* p = "TexteBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_at_least_zero(p, "XTexte", XTexte);
    check_at_least_zero(p, "YTexte", YTexte);
    check_font(p, "Pocile", Pocile);
    if (Taille < 1) diagnostic(p, "Taille " + decimal(Taille) + " is below 1; the font loads at 1 point");
    check_colour(p, "CouleurTexte", CouleurTexte);
    check_colour(p, "CouleurFondTexte", CouleurFondTexte);
    check_text_option(p, OptionTexte);
}

void diagnose_picture(std::int64_t button, const std::string& state_name, std::int64_t ImageBouton,
                        std::int64_t XImage, std::int64_t YImage) {
    const char* p = "ImageBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_picture(p, "ImageBouton", ImageBouton);
    check_at_least_zero(p, "ImageBouton", ImageBouton);
    check_at_least_zero(p, "XImage", XImage);
    check_at_least_zero(p, "YImage", YImage);
}

void diagnose_radius(std::int64_t button, const std::string& state_name, std::int64_t Rayon) {
    const char* p = "RayonBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_at_least_zero(p, "Rayon", Rayon);
    const Caracteristiques* f = record_of(button);
    // f is null when there is no record. For a 40 by 30 button, Rayon 20 gives 40 > 30 and is
    // reported; the corners are then drawn with 15, half the smaller side.
    if (f && Rayon > 0 && 2 * Rayon > std::min(f->Largeur, f->Hauteur))
        diagnostic(p, "Rayon " + decimal(Rayon) + " is more than half the button's smaller side (" +
                          decimal(std::min(f->Largeur, f->Hauteur)) + "); the corners are drawn as half of it");
}

void diagnose_shadow(std::int64_t button, const std::string& state_name, std::int64_t DX, std::int64_t DY,
                     std::int64_t Flou, std::int64_t CouleurOmbre, std::int64_t Opacite, std::int64_t Interieure) {
    const char* p = "OmbreBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    check_colour(p, "CouleurOmbre", CouleurOmbre);
    check_at_least_zero(p, "Flou", Flou);
    // Flou runs 0 to 1000, DX and DY -1000 to 1000, and Opacite 0 to 255. For example, a DX of
    // -1500 is reported as becoming -1000.
    if (Flou > 1000) diagnostic(p, "Flou " + decimal(Flou) + " became 1000");
    if (DX < -1000 || DX > 1000) diagnostic(p, "DX " + decimal(DX) + " became " + decimal(DX < 0 ? -1000 : 1000));
    if (DY < -1000 || DY > 1000) diagnostic(p, "DY " + decimal(DY) + " became " + decimal(DY < 0 ? -1000 : 1000));
    check_at_least_zero(p, "Opacite", Opacite);
    if (Opacite > 255) diagnostic(p, "Opacite " + decimal(Opacite) + " became 255");
    // Only values above 1 are reported; 0 and negative values pass without a line.
    if (Interieure > 1) diagnostic(p, "Interieure " + decimal(Interieure) + " is not 1; the shadow falls outside");
}

void diagnose_skin(std::int64_t button, const std::string& state_name, std::int64_t Image,
                            std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                            std::int64_t Repeter) {
    const char* p = "HabillageBoutonGadget";
    if (!check_number(p, button, false)) return;
    check_state_name(p, state_name);
    // Without an image there is no size to check the margins against, so the remaining checks are
    // skipped.
    if (!platform::is_image(Image)) {
        diagnostic(p, "Image " + decimal(Image) + " names no image; the skin is removed");
        return;
    }
    check_at_least_zero(p, "Gauche", Gauche);
    check_at_least_zero(p, "Haut", Haut);
    check_at_least_zero(p, "Droite", Droite);
    check_at_least_zero(p, "Bas", Bas);
    // The picture's size in logical pixels is its device pixels divided by the image's scale,
    // which counts as 1 when it is not positive. A 200 by 100 image at scale 2 measures 100 by 50.
    const double scale = platform::image_scale(Image) > 0 ? platform::image_scale(Image) : 1.0;
    const auto width = static_cast<std::int64_t>(static_cast<double>(platform::image_width(Image)) / scale);
    const auto height = static_cast<std::int64_t>(static_cast<double>(platform::image_height(Image)) / scale);
    const auto floored = [](std::int64_t v) { return v < 0 ? 0 : v; };
    // Negative margins count as 0, as the at_least_zero checks report. With a width of 100, Gauche
    // 60 and Droite 50 give 60 > 50, so both are reported as reduced.
    if (floored(Gauche) > width - floored(Droite))
        diagnostic(p, "Gauche + Droite (" + decimal(floored(Gauche)) + " + " + decimal(floored(Droite)) +
                          ") exceed the picture's width (" + decimal(width) + "); both are reduced to fit");
    if (floored(Haut) > height - floored(Bas))
        diagnostic(p, "Haut + Bas (" + decimal(floored(Haut)) + " + " + decimal(floored(Bas)) +
                          ") exceed the picture's height (" + decimal(height) + "); both are reduced to fit");
    // Only values above 1 are reported; 0 and negative values pass without a line.
    if (Repeter > 1) diagnostic(p, "Repeter " + decimal(Repeter) + " is not 1; the skin is stretched");
}

}  // namespace bouton
