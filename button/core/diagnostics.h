// The opt-in diagnostic channel: with BOUTON_DIAGNOSTICS=1 in the
// environment, each procedure call that is ignored, or has an argument
// normalised, writes one line on standard error naming the procedure, the
// argument and what was done:
//
//     bouton: BordureBoutonGadget: TailleDesBordures -2 became 1
//     bouton: TexteBoutonGadget: BoutonID 500 names no button; call ignored
//     bouton: InterieurBoutonGadget: NomEtasImage "hover" names no state (normal, survolé, appuyé); nothing restyled
//
// The checks only read their arguments; the procedures behave the same
// with the channel on or off.
#pragma once

#include <cstdint>
#include <string>

namespace bouton {

// Whether BOUTON_DIAGNOSTICS is set to something other than "" or "0"
// (read once).
bool diagnostics_on();
// Writes "bouton: <procedure>: <line>" on standard error.
void diagnostic(const char* procedure, const std::string& line);

// Whether a font name resolves to a face of that family; when not, `used`
// receives the family actually used (empty when no font loads at all). An
// empty name (the default face) always resolves.
bool font_installed(const std::string& name, std::string* used);

// For the procedures that take a button number as it is (no normalisation)
// and ignore one that names no created button: says why the call is ignored.
void diagnose_number(const char* procedure, std::int64_t button);

// One check per procedure, called first thing with the raw arguments.
void diagnose_creation(std::int64_t button, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                           std::int64_t Hauteur, const std::string& PoliceTexte, std::int64_t CouleurTexte,
                           std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                           std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                           std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                           std::int64_t OptionBouton);
void diagnose_border(std::int64_t button, const std::string& state_name, std::int64_t CouleurBordureHaut,
                     std::int64_t CouleurBordureBas, std::int64_t CouleurBordureGauche,
                     std::int64_t CouleurBordureDroite, std::int64_t TailleDesBordures);
void diagnose_interior(std::int64_t button, const std::string& state_name, std::int64_t CouleurDegrader1,
                       std::int64_t CouleurDegrader2, std::int64_t ActiverDegrader, std::int64_t OptionDegrader,
                            std::int64_t TexteTransparent);
void diagnose_text(std::int64_t button, const std::string& state_name, std::int64_t XTexte,
                        std::int64_t YTexte, const std::string& Pocile, std::int64_t Taille,
                        std::int64_t CouleurTexte, std::int64_t CouleurFondTexte, std::int64_t OptionTexte);
void diagnose_picture(std::int64_t button, const std::string& state_name, std::int64_t ImageBouton,
                        std::int64_t XImage, std::int64_t YImage);
void diagnose_radius(std::int64_t button, const std::string& state_name, std::int64_t Rayon);
void diagnose_shadow(std::int64_t button, const std::string& state_name, std::int64_t DX, std::int64_t DY,
                     std::int64_t Flou, std::int64_t CouleurOmbre, std::int64_t Opacite, std::int64_t Interieure);
void diagnose_skin(std::int64_t button, const std::string& state_name, std::int64_t Image,
                            std::int64_t Gauche, std::int64_t Haut, std::int64_t Droite, std::int64_t Bas,
                            std::int64_t Repeter);

}  // namespace bouton
