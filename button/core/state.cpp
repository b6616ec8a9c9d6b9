// A button's state read, applied and shown (with the focus indicator), and
// the disabled image.
#include "core/state.h"

#include "core/fade.h"
#include "core/tooltips.h"
#include "core/shapes.h"
#include "core/model.h"
#include "core/registry.h"
#include "internal.h"
#include "draw/effects.h"
#include "text/engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <deque>
#include <utility>
#include <vector>

namespace bouton {

namespace {

// A 1-pixel dotted rectangle inset 2 pixels, on the drawing output.
void DessinerIndicateur(std::int64_t image, std::int64_t L, std::int64_t H) {
    if (L < 6 || H < 6) return;
    const platform::detail::ImageRecord* img = platform::detail::find_image(image);
    const std::uint32_t c = img ? platform::detail::outline_colour(*img, platform::detail::square_outline(L, H)) : 0;
    for (std::int64_t x = 2; x <= L - 3; ++x) {
        if ((x + 2) % 2 == 0) platform::plot(x, 2, c);
        if ((x + H - 3) % 2 == 0) platform::plot(x, H - 3, c);
    }
    for (std::int64_t y = 3; y < H - 3; ++y) {
        if ((2 + y) % 2 == 0) platform::plot(2, y, c);
        if ((L - 3 + y) % 2 == 0) platform::plot(L - 3, y, c);
    }
}

}  // namespace

void NouveauCanevasBouton(std::int64_t BoutonID) {
    SideEntry* e = side_entry(BoutonID);
    if (!e) return;
    e->survole = false;
    e->espace = false;
    stop_fade(BoutonID);
    e->spent = false;
    e->timer = comportement::Timer::None;
    platform::stop_timer(e->timer_id);
    e->timer_id = 0;
    e->timer_fires = 0;
    e->finger = e->finger_over = false;
    e->affichee = 0;
    e->fenetre = platform::gadget_window(BoutonID);
    e->formes = {};  // a created button starts square, without shadow or skin
    // A hidden button stays hidden on its new canvas.
    if (!e->visible) platform::set_gadget_hidden(BoutonID, true);
}

namespace {

// The button where the right mouse button went down, while it is down: one
// pointer, one pending right press (-1: none).
std::int64_t droit_appuye = -1;

// What one button's state is read from and written to: its record, its side
// entry and its window's keyboard state, looked up once for the length of
// one call (nothing in between can grow the side table: every access is to
// this button's entry, which exists from the look-up on, and the windows'
// keyboard entries never move).
struct Acces {
    std::int64_t id = 0;
    Caracteristiques* fiche = nullptr;  // nullptr: no record
    SideEntry* local = nullptr;        // nullptr exactly when fiche is
    ClavierFenetre* clavier = nullptr;  // nullptr: the canvas has no window
};

Acces Acceder(std::int64_t BoutonID) {
    Acces a;
    a.id = BoutonID;
    a.fiche = FicheBouton(BoutonID);
    a.local = side_entry(BoutonID);
    // The window kept at creation (events ask for it often), else the runtime's answer.
    const std::int64_t fenetre = a.local && a.local->fenetre >= 0 ? a.local->fenetre : platform::gadget_window(BoutonID);
    if (fenetre >= 0) a.clavier = &Clavier(fenetre);
    return a;
}

comportement::Etat Lire(const Acces& a) {
    comportement::Etat e;
    if (!a.fiche) return e;
    const Caracteristiques* f = a.fiche;
    e.gauche = f->EtasBoutonGaucheSouris == 1;
    e.enfonce = e.gauche && f->EtasBouton == f->ImageAppuyer;
    if (a.local->finger) {
        e.gauche = true;
        e.enfonce = a.local->finger_over;
    }
    e.survole = a.local->survole;
    e.espace = a.local->espace;
    e.actif = a.local->actif;
    e.focus = a.clavier && a.clavier->focus == a.id;
    e.visible = a.local->visible;
    e.checkable = a.local->checkable();
    e.checked = a.local->checked;
    e.wants_long_press = a.local->long_press;
    e.repeats = a.local->repeat_delay > 0;
    e.timer = a.local->timer;
    e.spent = a.local->spent & (e.gauche | e.espace);  // a press given up elsewhere is over
    e.right = droit_appuye == a.id;
    return e;
}

void Ecrire(const Acces& a, const comportement::Etat& e, bool fiche) {
    Caracteristiques* f = a.fiche;
    if (!f) return;
    SideEntry& l = *a.local;
    if (l.finger) {
        // A finger's press is kept here; the record says the mouse has none.
        l.finger = e.gauche;
        l.finger_over = e.gauche && e.enfonce;
        if (fiche) {
            f->EtasBouton = f->ImageNormale;
            f->EtasBoutonGaucheSouris = 0;
        }
    } else {
        const bool gauche = f->EtasBoutonGaucheSouris == 1;
        if (fiche || gauche != e.gauche || (gauche && (f->EtasBouton == f->ImageAppuyer) != e.enfonce)) {
            f->EtasBouton = e.enfonce ? f->ImageAppuyer : f->ImageNormale;
            f->EtasBoutonGaucheSouris = e.gauche ? 1 : 0;
        }
    }
    l.survole = e.survole;
    l.espace = e.espace;
    l.actif = e.actif;
    l.visible = e.visible;
    l.checked = l.checkable() && e.checked;
    l.timer = e.timer;
    l.spent = e.spent;
    if (e.right)
        droit_appuye = a.id;
    else if (droit_appuye == a.id)
        droit_appuye = -1;
    if (a.clavier) {
        if (e.focus)
            a.clavier->focus = a.id;
        else if (a.clavier->focus == a.id)
            a.clavier->focus = -1;
    }
    modele::NotifierChange(a.id);
}

std::int64_t Image(const Acces& a, comportement::Vue vue) {
    const Caracteristiques* f = a.fiche;
    if (!f) return 0;
    // A checked button shows its checked looks (when they could be made).
    auto checked = [&](int k, std::int64_t otherwise) {
        if (!a.local->checked || !a.local->checkable()) return otherwise;
        const std::int64_t image = a.local->checked_looks->images[static_cast<std::size_t>(k)];
        return platform::is_image(image) ? image : otherwise;
    };
    switch (vue) {
    case comportement::Vue::Normale: return checked(0, f->ImageNormale);
    case comportement::Vue::Survolee: return checked(1, f->ImageSurvoler);
    case comportement::Vue::Appuyee: return checked(2, f->ImageAppuyer);
    case comportement::Vue::Desactivee: {
        const std::int64_t d = a.local->image_desactivee;
        return platform::is_image(d) ? d : checked(0, f->ImageNormale);
    }
    }
    return 0;
}

bool Indicateur(const Acces& a) {
    return a.local && a.clavier && a.clavier->utilise && a.clavier->focus == a.id && a.local->actif;
}

// With `fondu`, a button that has a transition time fades to the image
// instead (fade.h); without, any fade running ends and the image is copied.
void Afficher(const Acces& a, std::int64_t image, bool fondu = false) {
    const bool indicateur = Indicateur(a);
    FadeStart fade = FadeStart::Instant;
    if (fondu)
        fade = prepare_fade(a.id, image, indicateur);
    else
        stop_fade(a.id);
    if (fade == FadeStart::Keep) return;
    if (!platform::start_drawing_canvas(a.id)) return;
    platform::draw_image(image, 0, 0);
    if (indicateur && !DessinerIndicateurForme(a.id, image)) {
        // In logical pixels: the image may be held at the window's scale.
        const double echelle = platform::image_scale(image) > 0 ? platform::image_scale(image) : 1.0;
        DessinerIndicateur(image, std::llround(static_cast<double>(platform::image_width(image)) / echelle),
                           std::llround(static_cast<double>(platform::image_height(image)) / echelle));
    }
    platform::stop_drawing();
    if (a.local) a.local->affichee = image;
    if (fade == FadeStart::Begin) begin_fade(a.id, image, indicateur);
}

}  // namespace

comportement::Etat LireEtat(std::int64_t BoutonID) { return Lire(Acceder(BoutonID)); }

void EcrireEtat(std::int64_t BoutonID, const comportement::Etat& e, bool fiche) {
    Ecrire(Acceder(BoutonID), e, fiche);
}

comportement::Resultat AppliquerPointeur(std::int64_t BoutonID, comportement::Entree entree, Pointer pointer) {
    using comportement::Entree;
    const Acces a = Acceder(BoutonID);
    const comportement::Etat avant = Lire(a);
    const bool finger = pointer == Pointer::Finger;
    const bool finger_press = a.local && a.local->finger;
    comportement::Resultat r;
    if (finger && !(finger_press || (entree == Entree::Bas && !avant.gauche))) {
        // A finger that holds no press here: another pointer's press, or
        // one a release or a new canvas ended.
        r.etat = avant;
        return r;
    }
    if (!finger && finger_press) {
        // The mouse over a button a finger presses: its hover only; a
        // release that clicks nothing gives up the mouse's presses.
        r.etat = avant;
        if (entree == Entree::Entrer || entree == Entree::Bas || entree == Entree::Haut) r.etat.survole = true;
        if (entree == Entree::Sortir) r.etat.survole = false;
        r.annuler_tous = entree == Entree::Haut;
    } else {
        comportement::Etat vu = avant;
        if (finger) vu.survole = finger_press ? a.local->finger_over : false;
        r = comportement::Transition(vu, entree);
        // Hover is the mouse's: a finger leaves it as it was.
        if (finger) r.etat.survole = avant.survole;
        if (finger && !finger_press && r.etat.gauche && a.local) a.local->finger = true;
    }
    const bool fiche = avant.actif && !finger;
    Ecrire(a, r.etat, fiche);
    // A release that clicks nothing because it gives up the presses (the
    // caller's work) leaves the view as it is; one that ends a spent press
    // (a long press, auto-repeat) shows the view that follows.
    if (avant.actif && (entree != comportement::Entree::Haut || !r.annuler_tous))
        Afficher(a, Image(a, comportement::VueDe(Lire(a))), true);
    return r;
}

void EcrireImageDesactivee(std::int64_t BoutonID, std::int64_t image) {
    SideEntry* e = side_entry(BoutonID);
    if (!e) {
        platform::free_image(image);  // nobody would own it
        return;
    }
    if (e->image_desactivee != image) platform::free_image(e->image_desactivee);
    e->image_desactivee = image;
}

std::int64_t ImageDeVue(std::int64_t BoutonID, comportement::Vue vue) { return Image(Acceder(BoutonID), vue); }

bool IndicateurVisible(std::int64_t BoutonID) { return Indicateur(Acceder(BoutonID)); }

void AfficherSurCanevas(std::int64_t BoutonID, std::int64_t image) {
    const Acces a = Acceder(BoutonID);
    Afficher(a, image);
}

std::string NomAccessible(std::int64_t BoutonID) {
    const Caracteristiques* f = FicheBouton(BoutonID);
    if (!f || !EstCree(BoutonID)) return {};
    const std::string& donne = side_entry(BoutonID)->nom_accessible;
    return donne.empty() ? f->TexteBoutonNormale : donne;
}

std::string DescriptionAccessible(std::int64_t BoutonID) {
    if (!EstCree(BoutonID)) return {};
    // The tooltip says what the button does when nobody said it otherwise.
    const SideEntry& e = *side_entry(BoutonID);
    return e.description.empty() ? e.tooltip : e.description;
}

void EcrireNomAccessible(std::int64_t BoutonID, const std::string& nom) {
    if (SideEntry* e = side_entry(BoutonID)) e->nom_accessible = nom;
}
void EcrireDescriptionAccessible(std::int64_t BoutonID, const std::string& description) {
    if (SideEntry* e = side_entry(BoutonID)) e->description = description;
}

namespace {

char32_t lower_case_letter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

// The code point at byte `at` of UTF-8 text (U+FFFD for a byte that starts none).
char32_t code_point_at(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned b0 = byte(at);
    int more = 0;
    char32_t c = 0;
    if (b0 < 0x80) return b0;
    if ((b0 & 0xE0) == 0xC0) more = 1, c = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) more = 2, c = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) more = 3, c = b0 & 0x07;
    else return 0xFFFD;
    for (int k = 1; k <= more; ++k) {
        const unsigned b = byte(at + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

}  // namespace

char32_t mnemonic_of(std::int64_t BoutonID) {
    const Caracteristiques* f = FicheBouton(BoutonID);
    if (!f || !EstCree(BoutonID)) return 0;
    const Underline& u = side_entry(BoutonID)->underlines[0];
    if (!u.active() || u.text != f->TexteBoutonNormale) return 0;
    return lower_case_letter(code_point_at(u.text, u.at));
}

char32_t mnemonic_of_key(std::int64_t key) {
    return key > 0 && key <= 0xFFFF ? lower_case_letter(static_cast<char32_t>(key)) : 0;
}

std::string accessible_key_binding(std::int64_t BoutonID) {
    const char32_t c = mnemonic_of(BoutonID);
    if (c == 0) return {};
    std::string out = "<Alt>";
    platform::detail::text::append_utf8(out, c);
    return out;
}

void MontrerVue(std::int64_t BoutonID, bool fondu) {
    const Acces a = Acceder(BoutonID);
    Afficher(a, Image(a, comportement::VueDe(Lire(a))), fondu);
}

std::int64_t ImageDesactivee(std::int64_t normale) {
    using platform::detail::find_image;
    const platform::detail::ImageRecord* src = find_image(normale);
    if (!src) return 0;
    const std::int64_t image = platform::create_image(src->width, src->height, 24);
    platform::set_image_scale(image, src->scale);
    platform::detail::ImageRecord* dst = find_image(image);
    src = find_image(normale);
    if (!dst || !src) return image;
    platform::detail::fade_image(*src, *dst);  // a shaped image keeps its shape
    return image;
}

namespace {

// The buttons to draw again when a button's rectangle changes what it shows
// (it was hidden or shown), as they lie, from the bottom one up: those that
// overlap it, and those that overlap one of them and lie above it (drawn
// again, a lower one covers them where they meet). The button itself is
// among them when it is shown.
std::vector<std::int64_t> buttons_to_redraw(std::int64_t BoutonID) {
    std::vector<std::int64_t> out;
    platform::Rect r;
    if (!platform::gadget_screen_rect(BoutonID, r)) return out;
    std::vector<platform::Rect> zones{r};
    auto meet = [](const platform::Rect& a, const platform::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const platform::Number n : platform::detail::gadget_stack(platform::gadget_window(BoutonID))) {
        platform::Rect o;
        if (!EstCree(n) || !platform::gadget_screen_rect(n, o)) continue;
        if (std::none_of(zones.begin(), zones.end(), [&](const platform::Rect& z) { return meet(z, o); })) continue;
        out.push_back(n);
        zones.push_back(o);
    }
    return out;
}

}  // namespace

void set_button_visible(std::int64_t BoutonID, bool visible) {
    if (!EstCree(BoutonID) || !platform::is_gadget(BoutonID)) return;
    const comportement::Etat before = LireEtat(BoutonID);
    if (before.visible == visible) return;
    const comportement::Resultat r =
        comportement::Transition(before, visible ? comportement::Entree::Show : comportement::Entree::Hide);
    EcrireEtat(BoutonID, r.etat, false);
    // Hidden, its press is over, and so are the press's timer, a fade and a
    // tooltip (as when the pointer leaves it).
    if (!visible) {
        stop_fade(BoutonID);
        tooltip_event(platform::kEventGadget, BoutonID, platform::kTypeMouseLeave);
    }
    if (r.timer_changed)
        if (SideEntry* e = side_entry(BoutonID)) {
            platform::stop_timer(e->timer_id);
            e->timer_id = 0;
            e->timer_fires = 0;
        }
    platform::set_gadget_hidden(BoutonID, !visible);
    // Its canvas shows nothing now: shown again, it is copied at once, not
    // faded in from what lay under it.
    if (!visible)
        if (SideEntry* e = side_entry(BoutonID)) e->affichee = 0;
    // What lay under it shows again (the window's background, repainted by
    // the runtime, and the buttons there); shown, it is drawn where it lies
    // among them.
    for (const std::int64_t n : buttons_to_redraw(BoutonID)) MontrerVue(n);
}

void set_button_checked(std::int64_t BoutonID, bool checked) {
    SideEntry* e = side_entry(BoutonID);
    if (!e || !EstCree(BoutonID) || !e->checkable() || e->checked == checked) return;
    e->checked = checked;
    if (!e->actif) EcrireImageDesactivee(BoutonID, ImageDesactivee(ImageDeVue(BoutonID, comportement::Vue::Normale)));
    MontrerVue(BoutonID);
    modele::NotifierChange(BoutonID);
}

void set_button_checkable(std::int64_t BoutonID, bool checkable) {
    SideEntry* e = side_entry(BoutonID);
    if (!e || !EstCree(BoutonID) || e->checkable() == checkable) return;
    if (checkable) {
        e->checked_looks = std::make_unique<CheckedLooks>();
    } else {
        const bool checked = e->checked;
        e->checked = false;
        for (const std::int64_t image : e->checked_looks->images) platform::free_image(image);
        e->checked_looks.reset();
        if (checked) {
            if (!e->actif) EcrireImageDesactivee(BoutonID, ImageDesactivee(ImageDeVue(BoutonID, comportement::Vue::Normale)));
            MontrerVue(BoutonID);
        }
    }
    modele::NotifierChange(BoutonID);
}

void checked_image_replaced(std::int64_t BoutonID, int k) {
    const SideEntry* e = side_entry(BoutonID);
    if (!e || !e->checkable() || !e->checked) return;
    if (!e->actif && k == 0) EcrireImageDesactivee(BoutonID, ImageDesactivee(ImageDeVue(BoutonID, comportement::Vue::Normale)));
    MontrerVue(BoutonID);
}

void ImageEtatRemplacee(std::int64_t BoutonID, int etat, std::int64_t ancienne, std::int64_t nouvelle,
                        bool creation) {
    Caracteristiques* f = FicheBouton(BoutonID);
    if (!f) return;
    // A press in progress survives a restyle: the state keeps naming the
    // image it named, under its new number.
    if (!creation && ancienne != 0 && ancienne != nouvelle && f->EtasBouton == ancienne) f->EtasBouton = nouvelle;
    SideEntry* e = side_entry(BoutonID);
    if (!e) return;
    const bool affichee = !creation && ancienne != 0 && e->affichee == ancienne;
    // A fade towards the old picture would end on pixels no state has any more.
    if (affichee && etat != 0 && fading(BoutonID)) {
        AfficherSurCanevas(BoutonID, nouvelle);
        return;
    }
    // A checked button shows its checked looks, and its disabled image is
    // made from them: the unchecked normal image waits.
    if (etat == 0 && e->checkable() && e->checked && platform::is_image(e->checked_looks->images[0])) return;
    if (etat == 0) {
        if (!e->actif) {
            EcrireImageDesactivee(BoutonID, ImageDesactivee(nouvelle));
            AfficherSurCanevas(BoutonID, ImageDeVue(BoutonID, comportement::Vue::Desactivee));
        } else {
            AfficherSurCanevas(BoutonID, nouvelle);
        }
    } else if (etat == 2 && affichee) {
        AfficherSurCanevas(BoutonID, nouvelle);
    }
}

}  // namespace bouton
