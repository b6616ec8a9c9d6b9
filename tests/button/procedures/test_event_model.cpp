// Random pointer sequences over the demonstration's four buttons, checked
// against a small reference model of press and hover and against the rules
// every sequence must keep. A second run adds the keys (Tab, Shift+Tab,
// Space, Return, Escape, the window losing the keyboard), enabling and
// disabling, and painter calls in between.
//
// Raw input (moves, left and right presses and releases, the pointer leaving
// the window) goes through the runtime's event translation; the events come
// back from wait_event(0) and go to TraiterEvenement exactly as the
// demonstration's loop does (the library's event routine). After each input the test reads the window's
// frame to see which state image each button shows, and compares it and the
// reported clicks with the model.
//
// BOUTON_MODEL_SEQUENCES and BOUTON_MODEL_SEED change the number of
// sequences and the seed.
#include <bouton/bouton.h>
#include "core/registry.h"
#include "demo/demo.h"
#include <bouton/headless.h>
#include "runtime_internal.h"
#include "core/render.h"
#include "core/state.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace bouton;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultSequences = 10000;
#else
constexpr long kDefaultSequences = 100000;
#endif

constexpr std::int64_t kFenetre = Fenetre;
constexpr int kLargeurFenetre = 500, kHauteurFenetre = 300;

struct Zone {
    int x, y, w, h;
};
// Buttons 1 to 4 in window coordinates (index 0 unused).
constexpr Zone kZones[5] = {{0, 0, 0, 0}, {10, 10, 115, 25}, {10, 36, 128, 25}, {10, 62, 128, 25}, {10, 88, 128, 25}};

enum Montre { Normal = 0, Survole = 1, Appuye = 2, Desactive = 3, Autre = 4 };
const char* NomMontre(int m) {
    static const char* noms[] = {"normal", "hovered", "pressed", "disabled", "something else"};
    return noms[m];
}

// ------------------------------------------------------------------ input

struct Pas {
    enum Sorte {
        Deplacer, Appuyer, Relacher, Quitter,
        Touche,       // a key pressed and released: x the key code, y the modifiers
        EspaceBas,    // Space goes down (a repeat when it is down already)
        EspaceHaut,   // Space comes up
        PerteClavier, // the window loses the keyboard
        Activer,      // ActiverBouton(bouton, x)
        Peindre,      // a painter (y: 0 borders, 1 interior, 2 text, 3 picture) on state x of `bouton`
    } sorte = Deplacer;
    int x = 0, y = 0;
    int bouton = 1;  // for presses and releases
    int graine = 0;  // the painter's values
};

std::string Decrire(const Pas& p) {
    std::ostringstream o;
    switch (p.sorte) {
    case Pas::Deplacer: o << "move(" << p.x << ", " << p.y << ")"; break;
    case Pas::Appuyer: o << "press(" << p.bouton << ")"; break;
    case Pas::Relacher: o << "release(" << p.bouton << ")"; break;
    case Pas::Quitter: o << "leave()"; break;
    case Pas::Touche:
        o << "key(" << (p.x == platform::kKeyTab ? std::string(p.y ? "shift+Tab" : "Tab")
                        : p.x == platform::kKeyReturn ? std::string("Return")
                        : p.x == platform::kKeyEscape ? std::string("Escape")
                                                      : std::to_string(p.x))
          << ")";
        break;
    case Pas::EspaceBas: o << "space-down"; break;
    case Pas::EspaceHaut: o << "space-up"; break;
    case Pas::PerteClavier: o << "keyboard-lost"; break;
    case Pas::Activer: o << "ActiverBouton(" << p.bouton << ", " << p.x << ")"; break;
    case Pas::Peindre: o << "painter " << p.y << " on button " << p.bouton << " state " << p.x << " (" << p.graine << ")"; break;
    }
    return o.str();
}

int CanevasEn(int x, int y) {
    if (x < 0 || y < 0 || x >= kLargeurFenetre || y >= kHauteurFenetre) return -1;
    for (int b = 1; b <= 4; ++b) {
        const Zone& z = kZones[b];
        if (x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h) return b;
    }
    return -1;
}

bool DansFenetre(int x, int y) { return x >= 0 && y >= 0 && x < kLargeurFenetre && y < kHauteurFenetre; }

// The pointer on a button's own pixels.
bool SurBouton(int b, int x, int y) {
    if (b < 1 || b > 4) return false;
    const Zone& z = kZones[b];
    return x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h;
}

// One step a user can make: a button goes down only when it is up, and up
// only when it is down (tenus: which of buttons 1 and 3 are held; index 0:
// Space). With `clavier`, keys, enabling and painter calls too (without it
// the sequences are exactly the pointer-only ones).
Pas PasAleatoire(std::mt19937_64& g, bool (&tenus)[4], bool clavier = false) {
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    Pas p;
    if (clavier && entre(0, 99) < 30) {
        const int k = entre(0, 99);
        if (k < 25) {
            p.sorte = Pas::Touche, p.x = platform::kKeyTab;
        } else if (k < 37) {
            p.sorte = Pas::Touche, p.x = platform::kKeyTab, p.y = static_cast<int>(platform::kKeyShift);
        } else if (k < 62) {
            const bool repetition = tenus[0] && entre(0, 4) == 0;
            p.sorte = tenus[0] && !repetition ? Pas::EspaceHaut : Pas::EspaceBas;
            if (!repetition) tenus[0] = !tenus[0];
        } else if (k < 72) {
            p.sorte = Pas::Touche, p.x = platform::kKeyReturn;
        } else if (k < 78) {
            p.sorte = Pas::Touche, p.x = platform::kKeyEscape;
        } else if (k < 83) {
            p.sorte = Pas::PerteClavier;
            tenus[0] = false;
        } else if (k < 93) {
            p.sorte = Pas::Activer, p.bouton = entre(1, 4), p.x = entre(0, 2) == 0 ? 1 : 0;
        } else {
            p.sorte = Pas::Peindre, p.bouton = entre(1, 4), p.x = entre(0, 2), p.y = entre(0, 3);
            p.graine = entre(0, 1 << 24);
        }
        return p;
    }
    const int r = entre(0, 99);
    if (r < 50) {
        p.sorte = Pas::Deplacer;
        const int ou = entre(0, 9);
        if (ou <= 4) {  // inside a button, often on its edges
            const Zone& z = kZones[entre(1, 4)];
            p.x = entre(0, 3) == 0 ? (entre(0, 1) ? z.x : z.x + z.w - 1) : entre(z.x, z.x + z.w - 1);
            p.y = entre(0, 3) == 0 ? (entre(0, 1) ? z.y : z.y + z.h - 1) : entre(z.y, z.y + z.h - 1);
        } else if (ou == 5) {  // the 1-pixel gaps between buttons and the columns just right of them
            static const int gaps[] = {35, 61, 87, 113, 9};
            if (entre(0, 1)) {
                p.x = entre(5, 140);
                p.y = gaps[entre(0, 4)];
            } else {
                p.x = entre(0, 1) ? 125 : 138;
                p.y = entre(5, 115);
            }
        } else if (ou <= 7) {  // anywhere in the window
            p.x = entre(0, kLargeurFenetre - 1);
            p.y = entre(0, kHauteurFenetre - 1);
        } else {  // outside the window
            p.x = entre(0, 1) ? entre(-50, -1) : entre(kLargeurFenetre, kLargeurFenetre + 50);
            p.y = entre(-50, kHauteurFenetre + 50);
            if (entre(0, 1)) std::swap(p.x, p.y), p.x = entre(-50, kLargeurFenetre + 50),
                                                  p.y = entre(0, 1) ? entre(-50, -1) : entre(kHauteurFenetre, 350);
        }
    } else if (r < 94) {
        p.bouton = entre(0, 5) == 0 ? 3 : 1;
        p.sorte = tenus[p.bouton] ? Pas::Relacher : Pas::Appuyer;
        tenus[p.bouton] = !tenus[p.bouton];
    } else {
        p.sorte = Pas::Quitter;
    }
    return p;
}

// ------------------------------------------------------------------ model

// What the user sees: the pointer enters and leaves buttons, presses and
// releases. Each button remembers a pending left press (Gauche) and whether
// its press is the live one (Enfonce). The cancellations follow the rules of
// the event routine: a left release over no button, or the pointer leaving
// the window, cancels every pending press unless the pointer is still on the
// latest event's button.
//
// The keys: Tab and Shift+Tab move the focus among the enabled buttons in
// creation order, wrapping; Space held on the focused button shows it
// pressed and clicks on release; Escape, a focus move, the window losing
// the keyboard or disabling give that up; Return clicks the focused button.
// The focus indicator shows on the focused button once a key has been used.
// A disabled button shows its disabled image and takes no part.
//
// What a canvas shows (montre, indic) changes only when the button is
// drawn: on its own pointer events, when its view or indicator changes
// through a key or enabling, and when a painter shows an image (the normal
// one always, the pressed one when it is shown).
struct Modele {
    int x = -10, y = -10;
    int survol = -1;        // button the pointer counts as inside
    bool dedans = false;    // the pointer counts as inside the window
    std::int64_t dernier = -1;  // button of the latest gadget event
    bool gauche[5] = {};
    bool enfonce[5] = {};
    int montre[5] = {Normal, Normal, Normal, Normal, Normal};
    bool indic[5] = {};
    bool actif[5] = {true, true, true, true, true};
    int focus = -1;          // focused button, -1 none
    bool clavier = false;    // a key the buttons react to was used
    int espace_sur = -1;     // button on which Space is held, -1 none
    // What the user did, for the rules.
    bool tenu = false;  // left button held
    int origine = -1;   // button under the pointer when the held press began
    bool espace = false;  // Space held

    int View(int b) const {
        if (!actif[b]) return Desactive;
        if (enfonce[b] || espace_sur == b) return Appuye;
        return survol == b ? Survole : Normal;
    }
    bool Indic(int b) const { return clavier && focus == b && actif[b]; }
    void Dessiner(int b) { montre[b] = View(b), indic[b] = Indic(b); }

    struct Instantane {
        int vue[5];
        bool indic[5];
    };
    Instantane Prendre() const {
        Instantane i{};
        for (int b = 1; b <= 4; ++b) i.vue[b] = View(b), i.indic[b] = Indic(b);
        return i;
    }
    // Draws the buttons whose view or indicator changed since `avant`.
    void Redessiner(const Instantane& avant) {
        for (int b = 1; b <= 4; ++b)
            if (avant.vue[b] != View(b) || avant.indic[b] != Indic(b)) Dessiner(b);
    }

    void Annuler() {
        for (int b = 1; b <= 4; ++b) gauche[b] = false, enfonce[b] = false;
    }
    // An activation completed: every press of the button ends.
    void Terminer(int b) {
        gauche[b] = enfonce[b] = false;
        if (espace_sur == b) espace_sur = -1;
    }

    bool FocusValide() const { return focus >= 1 && focus <= 4 && actif[focus]; }

    void ChangerFocus(int nouveau) {
        if (focus == nouveau) return;
        const Instantane avant = Prendre();
        if (espace_sur == focus) espace_sur = -1;
        focus = nouveau;
        Redessiner(avant);
    }

    // One event of button b; returns b on a click.
    int Evenement(int b, std::int64_t type) {
        dernier = b;
        if (!actif[b]) {
            // Only the hover counts (kept by Survol); a release over it
            // gives up the presses begun elsewhere.
            if (type == platform::kTypeLeftButtonUp) Annuler();
            return 0;
        }
        switch (type) {
        case platform::kTypeMouseEnter:
            enfonce[b] = gauche[b];
            Dessiner(b);
            return 0;
        case platform::kTypeMouseLeave:
            enfonce[b] = false;
            Dessiner(b);
            return 0;
        case platform::kTypeLeftButtonDown:
            ChangerFocus(b);
            enfonce[b] = gauche[b] = true;
            Dessiner(b);
            return 0;
        case platform::kTypeLeftButtonUp:
            if (enfonce[b] && gauche[b]) {
                Terminer(b);
                Dessiner(b);
                return b;
            }
            Annuler();
            return 0;
        default:
            return 0;
        }
    }

    void HorsBouton() {  // codes 514 and 160
        if (!SurBouton(static_cast<int>(dernier), x, y)) Annuler();
    }

    void Survol(int sous) {
        if (sous == survol) return;
        const int avant = survol;
        survol = -1;
        if (avant >= 0) Evenement(avant, platform::kTypeMouseLeave);
        survol = sous;
        if (sous >= 0) Evenement(sous, platform::kTypeMouseEnter);
    }

    void Sortir() {
        if (!dedans) return;
        dedans = false;
        HorsBouton();
    }

    // Tab (sens 1) or Shift+Tab (-1).
    void Tabulation(int sens) {
        int ordre[4], n = 0, i = -1;
        for (int b = 1; b <= 4; ++b)
            if (actif[b]) {
                if (b == focus) i = n;
                ordre[n++] = b;
            }
        if (n == 0) return;
        ChangerFocus(ordre[i < 0 ? (sens > 0 ? 0 : n - 1) : ((i + sens) % n + n) % n]);
    }

    // Returns the clicked button, 0 when none.
    int Jouer(const Pas& p) {
        int clic = 0;
        const Instantane avant = Prendre();
        switch (p.sorte) {
        case Pas::Deplacer: {
            x = p.x, y = p.y;
            const bool in = DansFenetre(x, y);
            Survol(in ? CanevasEn(x, y) : -1);
            if (in)
                dedans = true;
            else
                Sortir();
            break;
        }
        case Pas::Appuyer: {
            const bool in = DansFenetre(x, y);
            const int sous = in ? CanevasEn(x, y) : -1;
            Survol(sous);
            if (in) dedans = true;
            if (p.bouton == 1) {
                tenu = true;
                origine = sous;
            }
            if (sous >= 0)
                Evenement(sous, p.bouton == 1 ? platform::kTypeLeftButtonDown : platform::kTypeRightButtonDown);
            break;
        }
        case Pas::Relacher: {
            const bool in = DansFenetre(x, y);
            const int sous = in ? CanevasEn(x, y) : -1;
            Survol(sous);
            if (sous >= 0)
                clic = Evenement(sous, p.bouton == 1 ? platform::kTypeLeftButtonUp : platform::kTypeRightButtonUp);
            else if (p.bouton == 1)
                HorsBouton();
            if (!in) Sortir();
            if (p.bouton == 1) tenu = false, origine = -1;
            break;
        }
        case Pas::Quitter:
            Survol(-1);
            Sortir();
            break;
        case Pas::Touche:
            if (p.x == platform::kKeyTab) {
                clavier = true;
                Redessiner(avant);
                Tabulation(p.y ? -1 : 1);
            } else if (p.x == platform::kKeyReturn) {
                clavier = true;
                Redessiner(avant);
                if (FocusValide()) {
                    clic = focus;
                    Terminer(focus);
                    Dessiner(focus);  // after the pressed image shown briefly
                }
            } else if (p.x == platform::kKeyEscape) {
                if (FocusValide() && espace_sur == focus) espace_sur = -1;
                Redessiner(avant);
            }
            break;
        case Pas::EspaceBas:
            if (espace) break;  // a repeat
            espace = true;
            clavier = true;
            if (FocusValide()) espace_sur = focus;
            Redessiner(avant);
            break;
        case Pas::EspaceHaut:
            espace = false;
            if (FocusValide() && espace_sur == focus) {
                clic = focus;
                Terminer(focus);
            }
            Redessiner(avant);
            break;
        case Pas::PerteClavier:
            espace = false;
            if (FocusValide() && espace_sur == focus) espace_sur = -1;
            Redessiner(avant);
            break;
        case Pas::Activer: {
            const int b = p.bouton;
            if (actif[b] == (p.x > 0)) break;
            if (p.x > 0) {
                actif[b] = true;
            } else {
                Terminer(b);
                actif[b] = false;
                if (focus == b) focus = -1;
            }
            Dessiner(b);
            break;
        }
        case Pas::Peindre: {
            const int b = p.bouton;
            if (p.x == 0)
                Dessiner(b), montre[b] = actif[b] ? Normal : Desactive;
            else if (p.x == 2 && montre[b] == Appuye)
                indic[b] = Indic(b);
            break;
        }
        }
        return clic;
    }
};

// ------------------------------------------------------------------ the system

class EventModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::shutdown();
        ASSERT_TRUE(platform::init("headless"));
        DemarrerDemonstration();
        ASSERT_TRUE(platform::open_window(kFenetre, 327, 177, kLargeurFenetre, kHauteurFenetre, "Fenêtre windows",
                                          13238273));
        CreerBoutonsDemonstration();
        // Buttons 1 to 3 look the same at rest and hovered; a hovered border of
        // their own lets the frame tell the two apart.
        for (int b = 1; b <= 3; ++b) BordureBoutonGadget(b, "survolé", 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 1);
    }
    static void TearDownTestSuite() { platform::shutdown(); }

    // Back to rest: the pointer away, no button or key held, every button
    // enabled and normal, no focus and no key used yet.
    static void Repos() {
        platform::headless::release(1);
        platform::headless::release(3);
        platform::headless::move(kFenetre, -10, -10);
        platform::headless::leave(kFenetre);
        platform::headless::keyboard_lost(kFenetre);
        while (const std::int64_t e = platform::wait_event(0))
            TraiterEvenement(e, platform::event_gadget(), platform::event_type());
        for (int b = 1; b <= 4; ++b) ActiverBouton(b, 1);
        window_keys(kFenetre) = WindowKeys{};
        for (int b = 1; b <= 4; ++b) {
            Caracteristiques* f = record_of(b);
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
            show_on_canvas(b, behaviour::View::Normal);
        }
    }

    // Which state image button b's canvas shows, read from the window's
    // frame, and whether the focus indicator (a dotted rectangle inset 2
    // pixels, in one colour, black or white) is drawn over it.
    static int Montre(int b, int attendu, bool* indicateur = nullptr) {
        const platform::detail::WindowRecord* w = platform::detail::find_window(kFenetre);
        const Caracteristiques* f = record_of(b);
        const std::int64_t images[4] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer,
                                        LireActifBouton(b) ? 0 : view_image(b, behaviour::View::Disabled)};
        const Zone& z = kZones[b];
        auto pointille = [&](int x, int y) {
            const bool bord = x >= 2 && y >= 2 && x <= z.w - 3 && y <= z.h - 3 &&
                              (x == 2 || y == 2 || x == z.w - 3 || y == z.h - 3);
            return bord && (x + y) % 2 == 0;
        };
        // 0: not this image; 1: this image; 2: this image under the indicator.
        auto pareil = [&](std::int64_t image) {
            const std::uint8_t* src = platform::image_data(image);
            if (!src) return 0;
            const std::size_t ligne = static_cast<std::size_t>(z.w) * 3;
            const std::uint8_t* cadre = w->frame.pixels.get() + z.y * w->frame.pitch() + z.x * 3;
            bool exact = true;
            for (int row = 0; row < z.h && exact; ++row)
                exact = std::memcmp(cadre + row * w->frame.pitch(), src + row * ligne, ligne) == 0;
            if (exact) return 1;
            int encre = -1;
            for (int y = 0; y < z.h; ++y)
                for (int x = 0; x < z.w; ++x) {
                    const std::uint8_t* v = cadre + y * w->frame.pitch() + x * 3;
                    const std::uint8_t* i = src + y * ligne + x * 3;
                    if (!pointille(x, y)) {
                        if (std::memcmp(v, i, 3) != 0) return 0;
                        continue;
                    }
                    const int c = v[0] == 0 && v[1] == 0 && v[2] == 0 ? 0 : v[0] == 255 && v[1] == 255 && v[2] == 255 ? 1 : -2;
                    if (c < 0 || (encre >= 0 && c != encre)) return 0;
                    encre = c;
                }
            return 2;
        };
        auto trouve = [&](int m) {
            const int r = pareil(images[m]);
            if (r && indicateur) *indicateur = r == 2;
            return r != 0;
        };
        if (attendu >= 0 && attendu < 4 && trouve(attendu)) return attendu;
        for (int m = 0; m < 4; ++m)
            if (trouve(m)) return m;
        return Autre;
    }

    // The painter of a step, on the state it names.
    static void Peindre(const Pas& p, int etat) {
        static const char* noms[] = {"normal", "survolé", "appuyé"};
        const std::string nom = noms[etat];
        const std::int64_t c1 = (p.graine * 2654435761u) & 0xFFFFFF, c2 = (p.graine * 40503u + 12345) & 0xFFFFFF;
        switch (p.y) {
        case 0: BordureBoutonGadget(p.bouton, nom, c1, c2, c2, c1, 1 + p.graine % 3); break;
        case 1: InterieurBoutonGadget(p.bouton, nom, c1, c2, 1, p.graine % 2, 1); break;
        case 2: {
            static const char* textes[] = {"Un", "Deux boutons", "Trois"};
            TexteBoutonGadget(p.bouton, nom, 0, 0, "", 9, c1, c2, textes[p.graine % 3], 0);
            break;
        }
        default: ImageBoutonGadget(p.bouton, nom, p.graine % 3 == 0 ? Image1 : p.graine % 3 == 1 ? Image2 : Image3, 5, 5); break;
        }
    }

    // Plays a sequence from rest; "" when it behaved, else what went wrong.
    static std::string Jouer(const std::vector<Pas>& sequence) {
        Repos();
        Modele m;
        m.dernier = platform::event_gadget();
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            Pas p = sequence[i];
            // A hovered image being shown stays on the canvas when its state
            // is restyled (the old picture, which no test can name): such a
            // restyle goes to the normal state instead.
            if (p.sorte == Pas::Peindre && p.x == 1 && m.montre[p.bouton] == Survole) p.x = 0;
            switch (p.sorte) {
            case Pas::Deplacer: platform::headless::move(kFenetre, p.x, p.y); break;
            case Pas::Appuyer: platform::headless::press(p.bouton); break;
            case Pas::Relacher: platform::headless::release(p.bouton); break;
            case Pas::Quitter: platform::headless::leave(kFenetre); break;
            case Pas::Touche: platform::headless::key(kFenetre, p.x, p.y); break;
            case Pas::EspaceBas: platform::headless::key_down(kFenetre, platform::kKeySpace); break;
            case Pas::EspaceHaut: platform::headless::key_up(kFenetre, platform::kKeySpace); break;
            case Pas::PerteClavier: platform::headless::keyboard_lost(kFenetre); break;
            case Pas::Activer: ActiverBouton(p.bouton, p.x); break;
            case Pas::Peindre: Peindre(p, p.x); break;
            }
            std::vector<std::int64_t> clics;
            while (const std::int64_t e = platform::wait_event(0))
                if (const std::int64_t c = TraiterEvenement(e, platform::event_gadget(), platform::event_type()))
                    clics.push_back(c);
            const bool relache_gauche = p.sorte == Pas::Relacher && p.bouton == 1;
            const int origine = m.origine, sous = DansFenetre(m.x, m.y) ? CanevasEn(m.x, m.y) : -1;
            const int focus = m.focus;
            const bool espace_tenu = m.espace;
            bool actifs_avant[5];
            for (int b = 1; b <= 4; ++b) actifs_avant[b] = m.actif[b];
            const int clic_attendu = m.Jouer(p);

            std::ostringstream faute;
            const std::string ou = "after step " + std::to_string(i + 1) + " (" + Decrire(p) + "): ";
            // The model.
            if (clics.size() > 1 || (clics.empty() ? 0 : clics[0]) != clic_attendu)
                faute << ou << "clicks reported " << (clics.empty() ? 0 : clics[0]) << " (" << clics.size()
                      << " in all), model " << clic_attendu << "\n";
            int montres[5] = {};
            int actifs = 0;
            for (int b = 1; b <= 4; ++b) {
                bool indicateur = false;
                montres[b] = Montre(b, m.montre[b], &indicateur);
                if (montres[b] != m.montre[b])
                    faute << ou << "button " << b << " shows " << NomMontre(montres[b]) << ", model "
                          << NomMontre(m.montre[b]) << "\n";
                else if (indicateur != m.indic[b])
                    faute << ou << "button " << b << (indicateur ? " shows" : " lacks") << " the focus indicator\n";
                // Space held on the focused button shows it pressed; apart
                // from that, one button at most is hovered or pressed.
                const bool par_espace = m.espace && m.focus == b;
                if ((montres[b] == Survole || montres[b] == Appuye) && !(montres[b] == Appuye && par_espace)) ++actifs;
                // A pressed image only while the press that began on it is
                // held over it, or while Space is held on it.
                if (montres[b] == Appuye && !(m.tenu && m.origine == b && CanevasEn(m.x, m.y) == b) && !par_espace)
                    faute << ou << "button " << b << " shows pressed, but the held press "
                          << (m.tenu ? "began on " + std::to_string(m.origine) : std::string("is over"))
                          << " and the pointer is over " << CanevasEn(m.x, m.y) << (m.espace ? "" : ", Space is up")
                          << "\n";
                if (!m.actif[b] && montres[b] != Desactive && montres[b] != Autre)
                    faute << ou << "button " << b << " is disabled but shows " << NomMontre(montres[b]) << "\n";
            }
            if (actifs > 1) faute << ou << actifs << " buttons show hovered or pressed\n";
            // A click only for a completed activation of an enabled button:
            // a left release over the button where the held press began,
            // Space coming up on the focused button, Return on it.
            for (const std::int64_t c : clics) {
                const bool souris = relache_gauche && origine == c && sous == c;
                const bool espace = p.sorte == Pas::EspaceHaut && espace_tenu && focus == c;
                const bool entree = p.sorte == Pas::Touche && p.x == platform::kKeyReturn && focus == c;
                if (!souris && !espace && !entree)
                    faute << ou << "click on " << c << " but the press began on " << origine << ", the release is over "
                          << sous << " and the focus is on " << focus << "\n";
                if (c < 1 || c > 4 || !actifs_avant[c]) faute << ou << "click on " << c << ", not an enabled button\n";
            }
            if (!faute.str().empty()) return faute.str();
        }
        return {};
    }

    // Whether a sequence keeps to what a user can do with two buttons and
    // the keyboard.
    static bool Possible(const std::vector<Pas>& s) {
        bool tenus[4] = {};
        for (const Pas& p : s) {
            if (p.sorte == Pas::EspaceBas) tenus[0] = true;
            if (p.sorte == Pas::PerteClavier) tenus[0] = false;
            if (p.sorte == Pas::EspaceHaut) {
                if (!tenus[0]) return false;
                tenus[0] = false;
            }
            if (p.sorte != Pas::Appuyer && p.sorte != Pas::Relacher) continue;
            if (tenus[p.bouton] != (p.sorte == Pas::Relacher)) return false;
            tenus[p.bouton] = !tenus[p.bouton];
        }
        return true;
    }

    // Drops steps (keeping the sequence possible) while it still fails.
    static std::vector<Pas> Reduire(std::vector<Pas> s) {
        for (bool progres = true; progres;) {
            progres = false;
            for (std::size_t i = 0; i < s.size(); ++i) {
                std::vector<Pas> t = s;
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
                if (Possible(t) && !Jouer(t).empty()) {
                    s = std::move(t);
                    progres = true;
                    --i;
                }
            }
        }
        return s;
    }
};

// Standard error goes to /dev/null while it lives (or until Fin()).
struct Silence {
    Silence() {
        std::fflush(stderr);
        sauve = dup(2);
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) dup2(nul, 2), close(nul);
    }
    ~Silence() { Fin(); }
    static void Fin() {
        if (sauve < 0) return;
        std::fflush(stderr);
        dup2(sauve, 2);
        close(sauve);
        sauve = -1;
    }
    static inline int sauve = -1;
};

long Parametre(const char* nom, long defaut) {
    const char* v = std::getenv(nom);
    return v && *v ? std::strtol(v, nullptr, 10) : defaut;
}

TEST_F(EventModel, StateImagesCanBeToldApart) {
    for (int b = 1; b <= 4; ++b) {
        const Caracteristiques* f = record_of(b);
        EXPECT_EQ(Montre(b, -1), Normal) << b;
        const std::int64_t images[3] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_NE(0, std::memcmp(platform::image_data(images[i]), platform::image_data(images[j]),
                                         static_cast<std::size_t>(kZones[b].w * kZones[b].h * 3)))
                    << "button " << b << " states " << i << " and " << j;
    }
}

// Sequences a user can make by hand, one behaviour each.
TEST_F(EventModel, HandMadeSequences) {
    const std::vector<std::vector<Pas>> cas = {
        // Press and release on a button: a click.
        {{Pas::Deplacer, 50, 20}, {Pas::Appuyer}, {Pas::Relacher}},
        // Press, drag out and back, release: a click.
        {{Pas::Deplacer, 50, 45}, {Pas::Appuyer}, {Pas::Deplacer, 300, 200}, {Pas::Deplacer, 60, 50}, {Pas::Relacher}},
        // Press on one button, release on its neighbour: no click.
        {{Pas::Deplacer, 50, 70}, {Pas::Appuyer}, {Pas::Deplacer, 50, 100}, {Pas::Relacher}},
        // Fast jumps across all four, then out of the window while held.
        {{Pas::Deplacer, 20, 12}, {Pas::Deplacer, 20, 110}, {Pas::Deplacer, 20, 40}, {Pas::Appuyer},
         {Pas::Deplacer, 600, 40}, {Pas::Relacher}, {Pas::Deplacer, 20, 40}},
        // A double click.
        {{Pas::Deplacer, 30, 100}, {Pas::Appuyer}, {Pas::Relacher}, {Pas::Appuyer}, {Pas::Relacher}},
        // A release on the column just right of button 2, outside every
        // canvas, cancels its press: coming back shows it hovered.
        // A press that then begins elsewhere and ends over it is no click.
        {{Pas::Deplacer, 75, 51}, {Pas::Appuyer}, {Pas::Deplacer, 138, 61}, {Pas::Relacher}, {Pas::Deplacer, 22, 36},
         {Pas::Deplacer, 300, 200}, {Pas::Appuyer}, {Pas::Deplacer, 22, 40}, {Pas::Relacher}},
        // The right button does nothing; leaving the window ends the hover.
        {{Pas::Deplacer, 30, 30}, {Pas::Appuyer, 0, 0, 3}, {Pas::Relacher, 0, 0, 3}, {Pas::Quitter}},
    };
    for (std::size_t i = 0; i < cas.size(); ++i) EXPECT_EQ(Jouer(cas[i]), "") << "case " << i;
}

// Random sequences of `n` runs (with keys, enabling and painters when
// `clavier`); the first failure, shrunk, as a test failure.
void Hasard(long n, bool clavier, std::string (*jouer)(const std::vector<Pas>&),
            std::vector<Pas> (*reduire)(std::vector<Pas>)) {
    const auto graine = static_cast<std::uint64_t>(Parametre("BOUTON_MODEL_SEED", 20240601));
    std::mt19937_64 g(graine);
    Silence silence;  // the demonstration writes a line per click
    for (long k = 0; k < n; ++k) {
        std::vector<Pas> s(std::uniform_int_distribution<int>(1, 24)(g));
        bool tenus[4] = {};
        for (Pas& p : s) p = PasAleatoire(g, tenus, clavier);
        const std::string faute = jouer(s);
        if (faute.empty()) continue;
        Silence::Fin();
        const std::vector<Pas> court = reduire(s);
        std::ostringstream o;
        o << "seed " << graine << ", sequence " << k << " fails:\n" << faute << "smallest failing sequence:";
        for (const Pas& p : court) o << " " << Decrire(p);
        o << "\n" << jouer(court);
        FAIL() << o.str();
    }
}

TEST_F(EventModel, RandomSequencesFollowTheModel) {
    Hasard(Parametre("BOUTON_MODEL_SEQUENCES", kDefaultSequences), false, Jouer, Reduire);
}

// Keys, enabling and disabling, and painter calls (a restyle while a button
// is held keeps its click) interleaved with the pointer.
TEST_F(EventModel, RandomSequencesWithKeysEnablingAndRestyles) {
    Hasard(Parametre("BOUTON_MODEL_SEQUENCES", kDefaultSequences) / 4, true, Jouer, Reduire);
}

// Sequences with keys and restyles by hand, one behaviour each.
TEST_F(EventModel, HandMadeSequencesWithKeys) {
    const int tab = static_cast<int>(platform::kKeyTab), shift = static_cast<int>(platform::kKeyShift);
    const int entree = static_cast<int>(platform::kKeyReturn), echap = static_cast<int>(platform::kKeyEscape);
    const Pas peindre_appuye{Pas::Peindre, 2, 0, 1, 77};
    const std::vector<std::vector<Pas>> cas = {
        // Tab then Space: a click on button 1.
        {{Pas::Touche, tab}, {Pas::EspaceBas}, {Pas::EspaceHaut}},
        // Shift+Tab then Return: button 4.
        {{Pas::Touche, tab, shift}, {Pas::Touche, entree}},
        // Space given up by Escape, by Tab, by the window losing the keyboard.
        {{Pas::Touche, tab}, {Pas::EspaceBas}, {Pas::Touche, echap}, {Pas::EspaceHaut}},
        {{Pas::Touche, tab}, {Pas::EspaceBas}, {Pas::Touche, tab}, {Pas::EspaceHaut}},
        {{Pas::Touche, tab}, {Pas::EspaceBas}, {Pas::PerteClavier}},
        // A disabled button is skipped by Tab and ignores a click.
        {{Pas::Activer, 0, 0, 2}, {Pas::Touche, tab}, {Pas::Touche, tab}, {Pas::Deplacer, 50, 45}, {Pas::Appuyer},
         {Pas::Relacher}, {Pas::Activer, 1, 0, 2}},
        // Press, restyle the pressed state, release: still a click.
        {{Pas::Deplacer, 50, 20}, {Pas::Appuyer}, {Pas::Peindre, 2, 0, 1, 77}, {Pas::Relacher}},
        // The same with each painter, and Space.
        {{Pas::Deplacer, 50, 45}, {Pas::Appuyer}, {Pas::Peindre, 2, 1, 2, 5}, {Pas::Peindre, 2, 2, 2, 6},
         {Pas::Peindre, 2, 3, 2, 7}, {Pas::Peindre, 0, 0, 2, 8}, {Pas::Relacher}},
        {{Pas::Touche, tab}, {Pas::EspaceBas}, peindre_appuye, {Pas::EspaceHaut}},
        // Disabled while held: no click at the release.
        {{Pas::Deplacer, 50, 70}, {Pas::Appuyer}, {Pas::Activer, 0, 0, 3}, {Pas::Relacher}, {Pas::Activer, 1, 0, 3}},
        // A mouse click gives the focus; Tab goes on from there.
        {{Pas::Deplacer, 50, 45}, {Pas::Appuyer}, {Pas::Relacher}, {Pas::Touche, tab}, {Pas::Touche, entree}},
    };
    for (std::size_t i = 0; i < cas.size(); ++i) EXPECT_EQ(Jouer(cas[i]), "") << "case " << i;
}

}  // namespace
