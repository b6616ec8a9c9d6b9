// Random pointer sequences over the demonstration's four buttons, checked
// against a small reference model of press and hover and against the rules
// every sequence must keep.
//
// Raw input (moves, left and right presses and releases, the pointer leaving
// the window) goes through the runtime's event translation; the events come
// back from wait_event(0) and go to TraiterEvenement exactly as the
// demonstration's loop does. After each input the test reads the window's
// frame to see which state image each button shows, and compares it and the
// reported clicks with the model.
//
// BOUTON_MODEL_SEQUENCES and BOUTON_MODEL_SEED change the number of
// sequences and the seed.
#include <bouton/bouton.h>
#include "registre.h"
#include "demo/demo.h"
#include <bouton/headless.h>
#include "internal.h"
#include "rendu.h"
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

enum Montre { Normal = 0, Survole = 1, Appuye = 2, Autre = 3 };
const char* NomMontre(int m) {
    static const char* noms[] = {"normal", "hovered", "pressed", "something else"};
    return noms[m];
}

// ------------------------------------------------------------------ input

struct Pas {
    enum Sorte { Deplacer, Appuyer, Relacher, Quitter } sorte = Deplacer;
    int x = 0, y = 0;
    int bouton = 1;  // for presses and releases
};

std::string Decrire(const Pas& p) {
    std::ostringstream o;
    switch (p.sorte) {
    case Pas::Deplacer: o << "move(" << p.x << ", " << p.y << ")"; break;
    case Pas::Appuyer: o << "press(" << p.bouton << ")"; break;
    case Pas::Relacher: o << "release(" << p.bouton << ")"; break;
    case Pas::Quitter: o << "leave()"; break;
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
// only when it is down (tenus: which of buttons 1 and 3 are held).
Pas PasAleatoire(std::mt19937_64& g, bool (&tenus)[4]) {
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    Pas p;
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
// the demonstration's loop: a left release over no button, or the pointer
// leaving the window, cancels every pending press unless the pointer is
// still on the latest event's button.
struct Modele {
    int x = -10, y = -10;
    int survol = -1;        // button the pointer counts as inside
    bool dedans = false;    // the pointer counts as inside the window
    std::int64_t dernier = -1;  // button of the latest gadget event
    bool gauche[5] = {};
    bool enfonce[5] = {};
    int montre[5] = {Normal, Normal, Normal, Normal, Normal};
    // What the user did, for the rules.
    bool tenu = false;  // left button held
    int origine = -1;   // button under the pointer when the held press began

    void Annuler() {
        for (int b = 1; b <= 4; ++b) gauche[b] = false, enfonce[b] = false;
    }

    // One event of button b; returns b on a click.
    int Evenement(int b, std::int64_t type) {
        dernier = b;
        switch (type) {
        case platform::kTypeMouseEnter:
            enfonce[b] = gauche[b];
            montre[b] = gauche[b] ? Appuye : Survole;
            return 0;
        case platform::kTypeMouseLeave:
            enfonce[b] = false;
            montre[b] = Normal;
            return 0;
        case platform::kTypeLeftButtonDown:
            montre[b] = Appuye;
            enfonce[b] = gauche[b] = true;
            return 0;
        case platform::kTypeLeftButtonUp:
            if (enfonce[b] && gauche[b]) {
                enfonce[b] = gauche[b] = false;
                montre[b] = Survole;
                return b;
            }
            Annuler();
            return 0;
        default:
            return 0;
        }
    }

    void HorsBouton() {  // codes 514 and 160
        if (!SurBouton(static_cast<int>(dernier), x, y) && dernier < NombreBouton) Annuler();
    }

    void Survol(int sous) {
        if (sous == survol) return;
        if (survol >= 0) Evenement(survol, platform::kTypeMouseLeave);
        survol = sous;
        if (sous >= 0) Evenement(sous, platform::kTypeMouseEnter);
    }

    void Sortir() {
        if (!dedans) return;
        dedans = false;
        HorsBouton();
    }

    // Returns the clicked button, 0 when none.
    int Jouer(const Pas& p) {
        int clic = 0;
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
        }
        return clic;
    }
};

// ------------------------------------------------------------------ the system

class Modele_Boutons : public ::testing::Test {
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

    // Back to rest: the pointer away, no button held, every button normal.
    static void Repos() {
        platform::headless::release(1);
        platform::headless::release(3);
        platform::headless::move(kFenetre, -10, -10);
        platform::headless::leave(kFenetre);
        while (const std::int64_t e = platform::wait_event(0))
            TraiterEvenement(e, platform::event_gadget(), platform::event_type());
        for (int b = 1; b <= 4; ++b) {
            Caracteristiques* f = FicheBouton(b);
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
            AfficherSurCanevas(b, f->ImageNormale);
        }
    }

    // Which state image button b's canvas shows, read from the window's frame.
    static int Montre(int b, int attendu) {
        const platform::detail::WindowRecord* w = platform::detail::find_window(kFenetre);
        const Caracteristiques* f = FicheBouton(b);
        const std::int64_t images[3] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        const Zone& z = kZones[b];
        auto pareil = [&](std::int64_t image) {
            const std::uint8_t* src = platform::image_data(image);
            const std::size_t ligne = static_cast<std::size_t>(z.w) * 3;
            for (int row = 0; row < z.h; ++row)
                if (std::memcmp(w->frame.pixels.get() + (z.y + row) * w->frame.pitch() + z.x * 3, src + row * ligne,
                                ligne) != 0)
                    return false;
            return true;
        };
        if (attendu >= 0 && attendu < 3 && pareil(images[attendu])) return attendu;
        for (int m = 0; m < 3; ++m)
            if (pareil(images[m])) return m;
        return Autre;
    }

    // Plays a sequence from rest; "" when it behaved, else what went wrong.
    static std::string Jouer(const std::vector<Pas>& sequence) {
        Repos();
        Modele m;
        m.dernier = platform::event_gadget();
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const Pas& p = sequence[i];
            switch (p.sorte) {
            case Pas::Deplacer: platform::headless::move(kFenetre, p.x, p.y); break;
            case Pas::Appuyer: platform::headless::press(p.bouton); break;
            case Pas::Relacher: platform::headless::release(p.bouton); break;
            case Pas::Quitter: platform::headless::leave(kFenetre); break;
            }
            std::vector<std::int64_t> clics;
            while (const std::int64_t e = platform::wait_event(0))
                if (const std::int64_t c = TraiterEvenement(e, platform::event_gadget(), platform::event_type()))
                    clics.push_back(c);
            const bool relache_gauche = p.sorte == Pas::Relacher && p.bouton == 1;
            const int origine = m.origine, sous = DansFenetre(m.x, m.y) ? CanevasEn(m.x, m.y) : -1;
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
                montres[b] = Montre(b, m.montre[b]);
                if (montres[b] != m.montre[b])
                    faute << ou << "button " << b << " shows " << NomMontre(montres[b]) << ", model "
                          << NomMontre(m.montre[b]) << "\n";
                if (montres[b] == Survole || montres[b] == Appuye) ++actifs;
                // A pressed image only while the press that began on it is held over it.
                if (montres[b] == Appuye && !(m.tenu && m.origine == b && CanevasEn(m.x, m.y) == b))
                    faute << ou << "button " << b << " shows pressed, but the held press "
                          << (m.tenu ? "began on " + std::to_string(m.origine) : std::string("is over"))
                          << " and the pointer is over " << CanevasEn(m.x, m.y) << "\n";
            }
            if (actifs > 1) faute << ou << actifs << " buttons show hovered or pressed\n";
            // A click only for a left release over the button where the held press began.
            for (const std::int64_t c : clics)
                if (!relache_gauche || origine != c || sous != c)
                    faute << ou << "click on " << c << " but the press began on " << origine << " and the release is over "
                          << sous << "\n";
            if (!faute.str().empty()) return faute.str();
        }
        return {};
    }

    // Whether a sequence keeps to what a user can do with two buttons.
    static bool Possible(const std::vector<Pas>& s) {
        bool tenus[4] = {};
        for (const Pas& p : s) {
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

TEST_F(Modele_Boutons, StateImagesCanBeToldApart) {
    for (int b = 1; b <= 4; ++b) {
        const Caracteristiques* f = FicheBouton(b);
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
TEST_F(Modele_Boutons, HandMadeSequences) {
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

TEST_F(Modele_Boutons, RandomSequencesFollowTheModel) {
    const long n = Parametre("BOUTON_MODEL_SEQUENCES", kDefaultSequences);
    const auto graine = static_cast<std::uint64_t>(Parametre("BOUTON_MODEL_SEED", 20240601));
    std::mt19937_64 g(graine);
    Silence silence;  // the demonstration writes a line per click
    for (long k = 0; k < n; ++k) {
        std::vector<Pas> s(std::uniform_int_distribution<int>(1, 24)(g));
        bool tenus[4] = {};
        for (Pas& p : s) p = PasAleatoire(g, tenus);
        const std::string faute = Jouer(s);
        if (faute.empty()) continue;
        Silence::Fin();
        const std::vector<Pas> court = Reduire(s);
        std::ostringstream o;
        o << "seed " << graine << ", sequence " << k << " fails:\n" << faute << "smallest failing sequence:";
        for (const Pas& p : court) o << " " << Decrire(p);
        o << "\n" << Jouer(court);
        FAIL() << o.str();
    }
}

}  // namespace
