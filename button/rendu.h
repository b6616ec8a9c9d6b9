// The state image renderer shared by the four painters.
#pragma once

#include "formes.h"
#include "registre.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace bouton {

// One state's properties as a render sees them: the working set, with the
// running painter's new values put in their place.
struct ProprietesEtat {
    std::string Texte, Pocile;
    std::int64_t BordureHaut = 0, BordureBas = 0, BordureGauche = 0, BordureDroite = 0, TailleBordures = 0;
    std::int64_t Degrader1 = 0, Degrader2 = 0, OptionDegrader = 0, ActiverDegrader = 0;
    std::int64_t XTexte = 0, YTexte = 0, TailleTexte = 0, CouleurTexte = 0, CouleurFondTexte = 0;
    std::int64_t TexteTransparent = 0, OptionTexte = 0;
    std::int64_t Image = 0, XImage = 0, YImage = 0;
    Forme Apparence;  // shape, shadow and skin (the side table's, formes.h)
};

// The working set's values, and the working set given those values.
ProprietesEtat ProprietesDuTemps();
void set_working_set(const ProprietesEtat& p);

// Changes a state's properties in its record without rendering it, for a
// restyle that changes several groups and renders once at its end: the
// named state read, `changer` applied, the state written back. Nothing for a
// number that names no record or a name that names no state.
void keep_state_properties(std::int64_t BoutonID, const std::string& NomEtasImage,
                      const std::function<void(ProprietesEtat&)>& changer);

// Where a painter departs from the plain render.
enum class Depart {
    Aucun,  // everything as recorded
    Texte,  // the text painter: the position is worked out after the picture
            // (0 centres that axis), shifted when pressed, no text for a name
            // that is no state
    Image,  // the picture painter: the picture is shifted when pressed and
            // not drawn for a name that is no state
};

struct Rendu {
    std::int64_t BoutonID = 0;
    std::string NomEtasImage;
    std::int64_t Largeur = 0, Hauteur = 0;
    ProprietesEtat Etat;
    Depart Mode = Depart::Aucun;

    // Results.
    std::int64_t FontID = 0;          // the font loaded for this render (the caller owns it)
    std::int64_t PositionTexteX = 0;  // text position as drawn (text painter)
    std::int64_t PositionTexteY = 0;
};

// The start of every painter once its arguments are normalised: the
// button's size from its record, the named state copied into the working
// set, and the working set's values as the properties to render. False when
// the number names no record (the painter then does nothing).
bool PreparerRendu(Rendu& rendu, std::int64_t BoutonID, const std::string& NomEtasImage, Depart mode);

// Renders the named state's image again and stores it (the normal one is
// shown on the canvas at once); the image it replaces is freed. Returns false
// when no gadget has the button's number: nothing was done.
bool RendreEtatBouton(Rendu& rendu);

// The path every painter takes once its arguments are normalised: the
// named state prepared (PreparerRendu), `changer` applied to its
// properties, its image rendered again; then `garder` writes the painter's
// values into the working set (and owns or frees the render's font), and
// the state's record takes the working set. False when nothing was
// rendered (no record, or no canvas): nothing is written then.
template <class Changer, class Garder>
bool paint_state(std::int64_t BoutonID, const std::string& NomEtasImage, Depart mode, Changer changer, Garder garder) {
    Rendu rendu;
    if (!PreparerRendu(rendu, BoutonID, NomEtasImage, mode)) return false;
    changer(rendu.Etat);
    if (!RendreEtatBouton(rendu)) return false;
    garder(rendu);
    SauvegarderEtasBoutonTemps(BoutonID, NomEtasImage);
    return true;
}

// Keeps a state's looks (shape, shadow, skin) in the button's side entry;
// nothing for a number that names no record. When that changes the
// button's reach, the other states are rendered again with the new body.
void EcrireForme(std::int64_t BoutonID, int etat, const Forme& forme);

// Keeps the looks of all three states at once, rendering nothing: for a
// restyle that then renders every state that needs it once. True when the
// button's reach changed (every state's body moved).
bool keep_looks(std::int64_t BoutonID, const std::array<Forme, 3>& formes);

// Renders state `state` (0, 1, 2) of a button again from its record and
// its looks, as the shape procedures do. The working set is left as it was.
void render_state_from_record(std::int64_t button, int state);

// x + 1, staying at the largest value instead of overflowing.
std::int64_t DecalageAppuye(std::int64_t valeur);
// Reads field `champ` (1 X, 2 Y) of a centring string as a number.
std::int64_t LireCentrage(const std::string& chaine, std::int64_t champ);

}  // namespace bouton
