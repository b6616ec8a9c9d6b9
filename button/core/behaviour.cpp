#include "core/behaviour.h"

namespace bouton::comportement {

namespace {

void Terminer(Etat& e) { e.gauche = e.enfonce = e.espace = false; }

// Whether a hidden button takes this input.
bool reaches_a_hidden_button(Entree entree) {
    switch (entree) {
    case Entree::Annuler:
    case Entree::EspacePerdu:
    case Entree::PerdreFocus:
    case Entree::Desactiver:
    case Entree::Activer:
    case Entree::Hide:
    case Entree::Show: return true;
    default: return false;
    }
}

// A press that counts for the gestures: enabled, and the pointer's press on
// the button, or Space held.
bool Vivant(const Etat& e) { return e.actif && ((e.gauche && e.enfonce) || e.espace); }

}  // namespace

Resultat Transition(Etat e, Entree entree) {
    const bool vivant_avant = Vivant(e);
    const Timer timer_avant = e.timer;
    Resultat r;
    if (!e.visible && !reaches_a_hidden_button(entree)) {
        r.etat = e;
        return r;
    }
    switch (entree) {
    case Entree::Entrer:
        e.survole = true;
        if (e.actif) e.enfonce = e.gauche;
        break;
    case Entree::Sortir:
        e.survole = false;
        e.enfonce = false;
        break;
    case Entree::Bas:
        e.survole = true;
        if (e.actif) e.gauche = e.enfonce = true;
        break;
    case Entree::Haut:
        e.survole = true;
        if (e.actif && e.gauche && e.enfonce) {
            r.clic = !e.spent;
            Terminer(e);
        } else {
            r.annuler_tous = true;
        }
        break;
    case Entree::Annuler:
        e.gauche = e.enfonce = false;
        break;
    case Entree::EspaceBas:
        if (e.actif && e.focus) e.espace = true;
        break;
    case Entree::EspaceHaut:
        if (e.actif && e.espace) {
            r.clic = !e.spent;
            Terminer(e);
        }
        e.espace = false;
        break;
    case Entree::EspacePerdu:
    case Entree::Echap:
        e.espace = false;
        break;
    case Entree::Valider:
        if (e.actif && e.focus) {
            Terminer(e);
            r.clic = true;
            r.eclair = true;
        }
        break;
    case Entree::Action:
    case Entree::Shortcut:
        if (e.actif) {
            Terminer(e);
            r.clic = true;
            r.eclair = true;
        }
        break;
    case Entree::PrendreFocus:
        if (e.actif) e.focus = true;
        break;
    case Entree::PerdreFocus:
        e.focus = false;
        e.espace = false;
        break;
    case Entree::Desactiver:
        Terminer(e);
        e.actif = false;
        e.focus = false;
        e.right = false;
        break;
    case Entree::Activer:
        e.actif = true;
        break;
    case Entree::Hide:
        Terminer(e);
        e.survole = false;
        e.focus = false;
        e.visible = false;
        break;
    case Entree::Show:
        e.visible = true;
        break;
    case Entree::TimerDue:
        if (!Vivant(e)) break;
        if (e.timer == Timer::LongPress) {
            r.long_press = true;
            e.spent = true;
            e.timer = Timer::None;
        } else if (e.timer == Timer::Repeat) {
            r.clic = true;
            e.spent = true;
        }
        break;
    case Entree::Moved:
        if (e.gauche && e.timer == Timer::LongPress) e.timer = Timer::None;
        break;
    case Entree::RightDown:
        e.right = e.actif;
        break;
    case Entree::RightUp:
        r.secondary = e.actif && e.right;
        e.right = false;
        break;
    case Entree::MenuKey:
        r.secondary = e.actif && e.focus;
        break;
    }
    if (r.clic && e.checkable) {
        e.checked = !e.checked;
        r.toggled = true;
    }
    // The gestures' timer follows the press: armed when it becomes live,
    // disarmed when it is no longer; a press that is over is no longer spent.
    if (!Vivant(e))
        e.timer = Timer::None;
    else if (!vivant_avant)
        e.timer = e.repeats ? Timer::Repeat : e.wants_long_press && !e.spent ? Timer::LongPress : Timer::None;
    e.spent = e.spent & (e.gauche | e.espace);
    r.timer_changed = e.timer != timer_avant;
    r.etat = e;
    return r;
}

Vue VueDe(const Etat& e) {
    if (!e.actif) return Vue::Desactivee;
    if (e.enfonce || e.espace) return Vue::Appuyee;
    if (e.survole) return Vue::Survolee;
    return Vue::Normale;
}

}  // namespace bouton::comportement
