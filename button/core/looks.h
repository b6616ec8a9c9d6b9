// What a state of a button looks like beyond its record: a corner radius,
// a shadow and a nine-slice skin, and the underline of a mnemonic. Plain
// values, kept in the button's side entry (registry.h) and handed to the
// renderer with the state's properties (ProprietesEtat, the whole of what a
// render draws).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bouton {

struct Ombre {
    std::int64_t dx = 0, dy = 0;  // logical pixels, -1000..1000
    std::int64_t flou = 0;        // blur radius, logical pixels, 0..1000
    std::int64_t couleur = 0;     // red + green * 256 + blue * 65536
    std::int64_t opacite = 0;     // 0 (none) to 255
    bool interieure = false;      // inside the body (nothing inset)
    bool active() const { return opacite > 0; }
    bool operator==(const Ombre&) const = default;
};

struct Habillage {
    std::int64_t image = 0;  // the picture (the caller's); 0: none
    std::int64_t gauche = 0, haut = 0, droite = 0, bas = 0;  // the picture's logical pixels, at least 0
    bool repeter = false;
    bool operator==(const Habillage&) const = default;
};

// One state's looks beyond the record.
struct Forme {
    std::int64_t rayon = 0;  // logical pixels, at least 0
    Ombre ombre;
    Habillage habillage;
    // Whether the skin's picture still exists.
    bool habille() const;
    bool active() const { return rayon > 0 || ombre.active() || habille(); }
    bool operator==(const Forme&) const = default;
};

// A mnemonic's underline: the character of `text` that starts at byte
// `at`. It belongs to that text only: a state drawn with another text has
// none (and so has the empty one).
struct Underline {
    std::string text;
    std::size_t at = 0;
    bool active() const { return at < text.size(); }
    bool operator==(const Underline&) const = default;
};

// One state's properties as a render sees them: the working set, with the
// running painter's new values put in their place, and the looks beyond the
// record.
struct ProprietesEtat {
    std::string Texte, Pocile;
    std::int64_t BordureHaut = 0, BordureBas = 0, BordureGauche = 0, BordureDroite = 0, TailleBordures = 0;
    std::int64_t Degrader1 = 0, Degrader2 = 0, OptionDegrader = 0, ActiverDegrader = 0;
    std::int64_t XTexte = 0, YTexte = 0, TailleTexte = 0, CouleurTexte = 0, CouleurFondTexte = 0;
    std::int64_t TexteTransparent = 0, OptionTexte = 0;
    std::int64_t Image = 0, XImage = 0, YImage = 0;
    Forme Apparence;  // shape, shadow and skin (the side entry's, shapes.h)
    Underline underline;  // the mnemonic's underline (the side entry's)
};

}  // namespace bouton
