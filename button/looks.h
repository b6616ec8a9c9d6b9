// What a state of a button looks like beyond its record: a corner radius,
// a shadow and a nine-slice skin. Plain values, kept in the button's side
// entry (registre.h) and handed to the renderer with the state's
// properties.
#pragma once

#include <cstdint>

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

}  // namespace bouton
