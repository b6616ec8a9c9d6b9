// The state image renderer: interior, borders, picture and text of one
// state, drawn into a new image that then replaces the state's image.
#include "core/render.h"

#include <bouton/bouton.h>
#include "core/state.h"
#include "internal.h"

#include <functional>
#include <utility>
#include <limits>
#include <vector>

namespace bouton {

ProprietesEtat ProprietesDuTemps() {
    ProprietesEtat p;
    p.Texte = TexteBoutonTemps;
    p.Pocile = PocileTexteBoutonTemps;
    p.BordureHaut = CouleurBordureHautBoutonTemps;
    p.BordureBas = CouleurBordureBasBoutonTemps;
    p.BordureGauche = CouleurBordureGaucheBoutonTemps;
    p.BordureDroite = CouleurBordureDroiteBoutonTemps;
    p.TailleBordures = TailleDesBorduresBoutonTemps;
    p.Degrader1 = CouleurDegrader1InterieurBoutonTemps;
    p.Degrader2 = CouleurDegrader2InterieurBoutonTemps;
    p.OptionDegrader = OptionDegraderInterieurBoutonTemps;
    p.ActiverDegrader = ActiverDegraderBoutonTemps;
    p.XTexte = XTexteBoutonTemps;
    p.YTexte = YTexteBoutonTemps;
    p.TailleTexte = TailleTexteBoutonTemps;
    p.CouleurTexte = CouleurTexteBoutonTemps;
    p.CouleurFondTexte = CouleurFondTexteBoutonTemps;
    p.TexteTransparent = TexteTransparentBoutonTemps;
    p.OptionTexte = OptionTexteBoutonTemps;
    p.Image = ImageBoutonTemps;
    p.XImage = XImageBoutonTemps;
    p.YImage = YImageBoutonTemps;
    return p;
}

void set_working_set(const ProprietesEtat& p) {
    TexteBoutonTemps = p.Texte;
    PocileTexteBoutonTemps = p.Pocile;
    CouleurBordureHautBoutonTemps = p.BordureHaut;
    CouleurBordureBasBoutonTemps = p.BordureBas;
    CouleurBordureGaucheBoutonTemps = p.BordureGauche;
    CouleurBordureDroiteBoutonTemps = p.BordureDroite;
    TailleDesBorduresBoutonTemps = p.TailleBordures;
    CouleurDegrader1InterieurBoutonTemps = p.Degrader1;
    CouleurDegrader2InterieurBoutonTemps = p.Degrader2;
    OptionDegraderInterieurBoutonTemps = p.OptionDegrader;
    ActiverDegraderBoutonTemps = p.ActiverDegrader;
    XTexteBoutonTemps = p.XTexte;
    YTexteBoutonTemps = p.YTexte;
    TailleTexteBoutonTemps = p.TailleTexte;
    CouleurTexteBoutonTemps = p.CouleurTexte;
    CouleurFondTexteBoutonTemps = p.CouleurFondTexte;
    TexteTransparentBoutonTemps = p.TexteTransparent;
    OptionTexteBoutonTemps = p.OptionTexte;
    ImageBoutonTemps = p.Image;
    XImageBoutonTemps = p.XImage;
    YImageBoutonTemps = p.YImage;
}

bool PreparerRendu(Rendu& rendu, std::int64_t BoutonID, const std::string& NomEtasImage, Depart mode) {
    const Caracteristiques* fiche = FicheBouton(BoutonID);
    if (!fiche) return false;
    rendu.BoutonID = BoutonID;
    rendu.NomEtasImage = NomEtasImage;
    rendu.Largeur = fiche->Largeur;
    rendu.Hauteur = fiche->Hauteur;
    rendu.Mode = mode;
    ChargerEtasBoutonTemps(BoutonID, NomEtasImage);
    rendu.Etat = ProprietesDuTemps();
    rendu.Etat.Apparence = FormeDe(BoutonID, EtatSelonNom(NomEtasImage));
    rendu.Etat.underline = underline_of(BoutonID, EtatSelonNom(NomEtasImage));
    return true;
}

std::int64_t DecalageAppuye(std::int64_t valeur) {
    return valeur == std::numeric_limits<std::int64_t>::max() ? valeur : valeur + 1;
}

std::int64_t LireCentrage(const std::string& chaine, std::int64_t champ) {
    return platform::value(platform::string_field(chaine, champ, "|"));
}

namespace {

std::uint32_t Couleur(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

// v + d without overflowing (d is small).
std::int64_t Decaler(std::int64_t v, std::int64_t d) {
    if (d > 0 && v > std::numeric_limits<std::int64_t>::max() - d) return std::numeric_limits<std::int64_t>::max();
    if (d < 0 && v < std::numeric_limits<std::int64_t>::min() - d) return std::numeric_limits<std::int64_t>::min();
    return v + d;
}

void DessinerInterieur(const ProprietesEtat& p, std::int64_t L, std::int64_t H) {
    const std::int64_t c1 = p.Degrader1, c2 = p.Degrader2;
    if (p.ActiverDegrader == 1) {
        platform::drawing_mode(platform::kModeGradient);
        if (p.OptionDegrader == 0) {
            // Horizontal: what counts is the second segment, from x = L to
            // x = 1; c1 at columns 0 and 1, moving evenly towards c2.
            platform::linear_gradient(1, 1, L, 1);
            platform::gradient_color(1.0, Couleur(c1));
            platform::linear_gradient(L, 1, 1, 1);
            platform::gradient_color(0.0, Couleur(c2));
        } else if (p.OptionDegrader == 1) {
            // Vertical over a length equal to the width: c2 at the top,
            // c1 at 0.6, then towards white.
            platform::linear_gradient(1, L, 1, 1);
            platform::gradient_color(0.6, Couleur(c1));
            platform::linear_gradient(1, 1, 1, L);
            platform::gradient_color(0.0, Couleur(c2));
        }
        platform::box(0, 0, L, H, 0);
        platform::drawing_mode(platform::kModeDefault);
    } else if (p.OptionDegrader == 0) {
        platform::box(0, 0, L / 2, H, Couleur(c1));
        platform::box(L / 2, 0, L / 2, H, Couleur(c2));
    } else if (p.OptionDegrader == 1) {
        platform::box(0, 0, L, H / 2, Couleur(c1));
        platform::box(0, H / 2, L, H, Couleur(c2));
    }
}

// Four bands meeting like a pinwheel: top, right, bottom, left. With a
// thickness above half the size, sizes come out negative and the boxes reach
// left or upwards; later bands paint over earlier ones.
void DessinerBordures(const ProprietesEtat& p, std::int64_t L, std::int64_t H, std::int64_t T) {
    // L, H and T are at least 0 here, so L - T and H - T cannot overflow.
    platform::box(0, 0, L - T, T, Couleur(p.BordureHaut));
    platform::box(L - T, 0, T, H - T, Couleur(p.BordureDroite));
    platform::box(T, H - T, L - T, T, Couleur(p.BordureBas));
    platform::box(0, T, T, H - T, Couleur(p.BordureGauche));
}

}  // namespace

bool RendreEtatBouton(Rendu& r) {
    // 1. The button must have its canvas.
    if (!platform::is_gadget(r.BoutonID)) return false;
    const int etat = EtatSelonNom(r.NomEtasImage);
    // Whose looks this render's stand for among the button's states.
    const int looks_of = r.checked_state >= 0 ? kCheckedStates + r.checked_state : etat;
    const bool text_painted = r.Mode == Depart::Texte || r.Mode == Depart::Painters;
    const bool picture_painted = r.Mode == Depart::Image || r.Mode == Depart::Painters;
    const ProprietesEtat& p = r.Etat;
    const std::int64_t L = r.Largeur, H = r.Hauteur;

    // On a scaled window the image has the canvas's device size; the record
    // and every position stay logical.
    const double echelle = platform::detail::gadget_scale(r.BoutonID);
    const std::int64_t Ld = echelle == 1.0 ? L : platform::detail::to_device(L, echelle);
    const std::int64_t Hd = echelle == 1.0 ? H : platform::detail::to_device(H, echelle);

    // 2. The font, and 3. the image (both before drawing starts).
    r.FontID = platform::load_font(p.Pocile, p.TailleTexte, p.OptionTexte);
    // With a shape, a shadow or a skin the body is drawn in an image of its
    // own, then composed into the state image (shapes.cpp).
    const Corps corps = CorpsDeForme(p.Apparence, button_reach(r.BoutonID, looks_of, p.Apparence), L, H, echelle,
                                     platform::gadget_window(r.BoutonID));
    // A gradient, or two halves one above the other, covers every pixel of
    // the image: it need not be cleared first.
    const bool couvert = !corps.actif && (p.ActiverDegrader == 1 || p.OptionDegrader == 1);
    const std::int64_t ImageEtasBouton =
        couvert ? platform::detail::create_image_to_overwrite(Ld, Hd, 24) : platform::create_image(Ld, Hd, 24);
    const std::int64_t cible =
        !corps.actif ? ImageEtasBouton : corps.Ld > 0 && corps.Hd > 0 ? platform::create_image(corps.Ld, corps.Hd, 24) : 0;

    auto position_texte = [&](std::int64_t donnee, std::int64_t champ, const std::string& centrage) {
        return donnee != 0 ? donnee : LireCentrage(centrage, champ);
    };

    if (ImageEtasBouton == 0 || cible == 0 || !platform::start_drawing_image(cible)) {
        // No image: nothing is drawn; the text painter still works out where
        // its text goes, measured in its own font.
        if (r.Mode == Depart::Texte) {
            platform::draw_font(r.FontID);
            const std::string centrage = CentreTexteSurMonBouton(r.BoutonID, p.Texte);
            r.PositionTexteX = position_texte(p.XTexte, 1, centrage);
            r.PositionTexteY = position_texte(p.YTexte, 2, centrage);
            if (etat == 2) {
                r.PositionTexteX = DecalageAppuye(r.PositionTexteX);
                r.PositionTexteY = DecalageAppuye(r.PositionTexteY);
            }
            platform::draw_font(0);
        }
        platform::free_image(ImageEtasBouton);
        if (cible != ImageEtasBouton) platform::free_image(cible);
        return true;
    }

    if (echelle != 1.0) platform::detail::find_image(ImageEtasBouton)->scale = echelle;
    if (echelle != 1.0) platform::detail::find_image(cible)->scale = echelle;
    // 4: the gradient's formula over device pixels (a skin instead).
    if (!corps.actif || !DessinerHabillage(p.Apparence, corps, cible)) DessinerInterieur(p, corps.Ld, corps.Hd);
    // From here on logical coordinates: borders, picture and text are scaled
    // by the output (borders thicken, the picture is resampled, the text is
    // rasterised at its scaled size).
    platform::detail::set_drawing_scale(echelle);
    // 5. On a body of its own, a border wider than half of it fills it.
    if (!corps.actif)
        DessinerBordures(p, L, H, p.TailleBordures);
    else if (!DessinerBorduresForme(p.Apparence,
                                    {p.BordureHaut, p.BordureDroite, p.BordureBas, p.BordureGauche, p.TailleBordures},
                                    corps, cible))
        DessinerBordures(p, corps.L, corps.H, filling_border(p.TailleBordures, corps.L, corps.H));
    platform::draw_font(r.FontID);  // 6: the default font when loading failed

    // 7. The picture.
    if (platform::is_image(p.Image) && (r.Mode != Depart::Image || etat >= 0)) {
        std::int64_t x = p.XImage, y = p.YImage;
        if (r.Mode == Depart::Painters && (x == 0 || y == 0)) {
            const std::string centrage = CentreImageSurMonBouton(r.BoutonID, p.Image);
            if (x == 0) x = LireCentrage(centrage, 1);
            if (y == 0) y = LireCentrage(centrage, 2);
        }
        if (picture_painted && etat == 2) {
            x = DecalageAppuye(x);
            y = DecalageAppuye(y);
        }
        platform::drawing_mode(platform::kModeAlphaBlend);
        platform::draw_image(p.Image, Decaler(x, corps.dx), Decaler(y, corps.dy));
        platform::drawing_mode(platform::kModeDefault);
    }

    std::int64_t x_texte = p.XTexte, y_texte = p.YTexte;
    if (text_painted) {
        const bool centrer = p.XTexte == 0 || p.YTexte == 0;
        const std::string centrage = centrer ? CentreTexteSurMonBouton(r.BoutonID, p.Texte) : std::string();
        x_texte = position_texte(p.XTexte, 1, centrage);
        y_texte = position_texte(p.YTexte, 2, centrage);
        if (etat == 2) {
            x_texte = DecalageAppuye(x_texte);
            y_texte = DecalageAppuye(y_texte);
        }
        r.PositionTexteX = x_texte;
        r.PositionTexteY = y_texte;
    }

    // 8. Transparent text when the interior has two colours or the flag says so.
    const bool transparent = p.Degrader1 != p.Degrader2 || p.TexteTransparent == 1;
    platform::drawing_mode(transparent ? platform::kModeTransparent : platform::kModeDefault);

    // 9. The text, with its mnemonic underlined.
    if (r.Mode != Depart::Texte || etat >= 0) {
        platform::draw_text(Decaler(x_texte, corps.dx), Decaler(y_texte, corps.dy), p.Texte, Couleur(p.CouleurTexte),
                            Couleur(p.CouleurFondTexte));
        if (p.underline.active() && p.underline.text == p.Texte)
            platform::detail::draw_text_underline(Decaler(x_texte, corps.dx), Decaler(y_texte, corps.dy), p.Texte,
                                                  p.underline.at, Couleur(p.CouleurTexte));
    }

    platform::stop_drawing();  // 10
    if (corps.actif) {
        ComposerForme(ImageEtasBouton, cible, p.Apparence, corps);
        platform::free_image(cible);
    }

    // The default button's frame, over everything.
    if (etat >= 0) draw_default_frame(r.BoutonID, ImageEtasBouton, p.Apparence, looks_of);

    // 11. Store the image; the normal one is shown at once.
    Caracteristiques* fiche = FicheBouton(r.BoutonID);
    if (etat < 0 || !fiche) {
        platform::free_image(ImageEtasBouton);
        return true;
    }
    if (r.checked_state >= 0) {
        SideEntry* e = side_entry(r.BoutonID);
        if (!e || !e->checkable() || r.checked_state >= kCheckedStates) {
            platform::free_image(ImageEtasBouton);
            return true;
        }
        std::int64_t& slot = e->checked_looks->images[static_cast<std::size_t>(r.checked_state)];
        const std::int64_t replaced = std::exchange(slot, ImageEtasBouton);
        if (replaced != ImageEtasBouton) platform::free_image(replaced);
        checked_image_replaced(r.BoutonID, r.checked_state);
        return true;
    }
    std::int64_t& champ = ImageEtat(*fiche, etat);
    const std::int64_t ancienne = champ;
    champ = ImageEtasBouton;
    if (ancienne != ImageEtasBouton) platform::free_image(ancienne);
    ImageEtatRemplacee(r.BoutonID, etat, ancienne, ImageEtasBouton);
    return true;
}

// ------------------------------------------------------------------ looks kept, states rendered again

namespace {

const char* const kStateNames[3] = {"normal", "survolé", "appuyé"};

// How many states a button's looks are kept for: three, six when checkable.
int states_of(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->checkable() ? kAllStates : 3;
}

// The working set, kept across renders of other states.
struct WorkingSetCopy {
#define BOUTON_COPIER(k, souche, temps, S) decltype(temps) souche = temps;
    BOUTON_CHAMPS_ETAT(BOUTON_COPIER, Normale)
#undef BOUTON_COPIER
    void restore() const {
#define BOUTON_REMETTRE(k, souche, temps, S) temps = souche;
        BOUTON_CHAMPS_ETAT(BOUTON_REMETTRE, Normale)
#undef BOUTON_REMETTRE
    }
};

// A window's colour changed: its buttons' shaped states are composed over
// it again (plain states have no corners to show it).
void render_shapes_of_window(platform::Number window) {
    const std::vector<std::int32_t> buttons = EnumerationBouton;
    for (const std::int32_t id : buttons) {
        if (!platform::is_gadget(id) || platform::gadget_window(id) != window) continue;
        const bool inset = !button_reach(id, -1, {}).none();
        for (int state = 0; state < states_of(id); ++state)
            if (inset || FormeDe(id, state).active()) render_state_from_record(id, state);
    }
}

[[maybe_unused]] const bool kWindowColourFollowed =
    (platform::detail::add_window_observer({nullptr, nullptr, nullptr, &render_shapes_of_window}), true);

}  // namespace

void render_state_from_record(std::int64_t button, int state) {
    if (state >= kCheckedStates && state < kAllStates) {
        const SideEntry* e = side_entry(button);
        const Caracteristiques* f = FicheBouton(button);
        if (!e || !f || !e->checkable()) return;
        Rendu render;
        render.BoutonID = button;
        render.NomEtasImage = kStateNames[2];  // drawn as when pressed
        render.Largeur = f->Largeur;
        render.Hauteur = f->Hauteur;
        render.Etat = e->checked_looks->looks[static_cast<std::size_t>(state - kCheckedStates)];
        render.Mode = Depart::Painters;
        render.checked_state = state - kCheckedStates;
        if (RendreEtatBouton(render)) platform::free_font(render.FontID);
        return;
    }
    if (state < 0 || state > 2) return;
    const WorkingSetCopy working_set;
    Rendu render;
    if (PreparerRendu(render, button, kStateNames[state], Depart::Aucun) && RendreEtatBouton(render))
        platform::free_font(render.FontID);
    working_set.restore();
}

void EcrireForme(std::int64_t BoutonID, int etat, const Forme& forme) {
    SideEntry* e = side_entry(BoutonID);
    if (!e || etat < 0 || etat > 2) return;
    const Reach before = button_reach(BoutonID, -1, {});
    e->formes[static_cast<std::size_t>(etat)] = forme;
    // The body moved: the other states follow it (this one is rendered by
    // whoever changed it).
    if (button_reach(BoutonID, -1, {}) == before) return;
    for (int other = 0; other < states_of(BoutonID); ++other)
        if (other != etat) render_state_from_record(BoutonID, other);
}

bool keep_checked_looks(std::int64_t button, const std::array<ProprietesEtat, 3>& looks) {
    SideEntry* e = side_entry(button);
    if (!e || !e->checkable()) return false;
    const Reach before = button_reach(button, -1, {});
    e->checked_looks->looks = looks;
    return !(button_reach(button, -1, {}) == before);
}

void keep_underline(std::int64_t button, int state, const Underline& underline) {
    SideEntry* e = side_entry(button);
    if (e && state >= 0 && state < 3) e->underlines[static_cast<std::size_t>(state)] = underline;
}

void keep_state_properties(std::int64_t BoutonID, const std::string& NomEtasImage,
                      const std::function<void(ProprietesEtat&)>& changer) {
    if (!FicheBouton(BoutonID) || EtatSelonNom(NomEtasImage) < 0) return;
    ChargerEtasBoutonTemps(BoutonID, NomEtasImage);
    ProprietesEtat p = ProprietesDuTemps();
    changer(p);
    set_working_set(p);
    SauvegarderEtasBoutonTemps(BoutonID, NomEtasImage);
}

bool keep_looks(std::int64_t BoutonID, const std::array<Forme, 3>& formes) {
    SideEntry* e = side_entry(BoutonID);
    if (!e) return false;
    const Reach before = button_reach(BoutonID, -1, {});
    e->formes = formes;
    return !(button_reach(BoutonID, -1, {}) == before);
}

}  // namespace bouton
