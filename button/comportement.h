// A button's behaviour as one pure transition, shared by the pointer and the
// keys: (state, input) -> (state, click). No drawing and no records here;
// evenements.cpp reads the state from a button's record and side state,
// applies an input, writes the state back and shows the view that results.
#pragma once

namespace bouton::comportement {

struct Etat {
    bool survole = false;  // the pointer is over the button
    bool gauche = false;   // a left press began on it and is pending (EtasBoutonGaucheSouris 1)
    bool enfonce = false;  // that press is live: pointer on the button (EtasBouton names the pressed image)
    bool espace = false;   // Space went down while it had the focus and is still down
    bool actif = true;     // enabled
    bool focus = false;    // it has its window's focus
    bool visible = true;   // shown
    bool checkable = false;  // a click flips `checked`
    bool checked = false;

    bool operator==(const Etat& o) const {
        return survole == o.survole && gauche == o.gauche && enfonce == o.enfonce && espace == o.espace &&
               actif == o.actif && focus == o.focus && visible == o.visible && checkable == o.checkable &&
               checked == o.checked;
    }
};

enum class Entree {
    Entrer,        // pointer entered
    Sortir,        // pointer left
    Bas,           // left button down on it
    Haut,          // left button up on it
    Annuler,       // a release elsewhere or the pointer leaving the window: the press is given up
    EspaceBas,     // Space down (not a repeat)
    EspaceHaut,    // Space up
    EspacePerdu,   // the window lost the keyboard while Space was down
    Valider,       // Return or keypad Enter down (not a repeat)
    Echap,         // Escape down
    PrendreFocus,  // the focus comes to it
    PerdreFocus,   // the focus goes elsewhere
    Desactiver,
    Activer,
    Action,        // an assistive technology's click (a screen reader's action)
    Shortcut,      // a key that names the button wherever the focus is: its mnemonic,
                   // Return for the default button, Escape for the cancel button
    Hide,          // the button is hidden
    Show,          // the button is shown again
};

struct Resultat {
    Etat etat;
    bool clic = false;         // the input completed an activation
    bool annuler_tous = false; // every button's pending left press is given up
    bool eclair = false;       // show the pressed view briefly (an activation with no press shown)
    bool toggled = false;      // the click flipped the checked state (a checkable button)
};

// The rules, in one place:
//  - the pointer: entering shows the press again when one is pending (the
//    user left and came back while holding); leaving ends the live press
//    but keeps it pending; a release on the button where the press is live
//    clicks; any other release gives up every pending press;
//  - Space shows the press while held and clicks on release; Escape, the
//    focus moving away or the window losing the keyboard give it up;
//    Return clicks at once;
//  - an assistive technology's action, and a key that names the button
//    (Shortcut), click an enabled button at once, wherever the pointer and
//    the focus are;
//  - a click ends every press of the button, pointer and Space alike: one
//    activation, one click;
//  - a disabled button keeps track of the pointer only (so that enabling it
//    shows what fits), never clicks and gives up its presses and focus when
//    it is disabled; a release over it gives up the other presses;
//  - a hidden button takes no input: it gives up its presses, the pointer
//    and its focus when hidden, and only enabling, disabling, showing and
//    the giving up of presses reach it until it is shown again;
//  - a click of a checkable button flips its checked state (`toggled`).
Resultat Transition(Etat etat, Entree entree);

// Which ready image the button shows.
enum class Vue { Normale, Survolee, Appuyee, Desactivee };
Vue VueDe(const Etat& etat);

}  // namespace bouton::comportement
